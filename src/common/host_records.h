// The host BBS's record layouts shared by several programs: node-status
// record, message-queue record, user record, file-directory record and
// message header, and the node log's record size. Each record keeps its
// raw bytes, so that bytes the system does not own survive a load and
// store; the named fields are decoded from and encoded to their offsets,
// which host_records.cpp's field tables give, one table per record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tw {

// A node's log is a file of 72-byte records, one line each: the line's 70
// characters padded with blanks, then 2 bytes that are not read.
inline constexpr size_t kLogRecordSize = 72;

// One record of the host node-status file; record n-1 is node n.
struct HostNodeRecord {
  static constexpr size_t kSize = 130;
  std::array<uint8_t, kSize> raw{};
  uint8_t status = 0;
  std::string userName;
  std::string secondText;
  // Unsigned: a caller at 38400 or 57600 bps is stored above 32767.
  uint16_t speed = 0;  // 0 = local user
  int16_t argument = 0;
  uint8_t ansi = 0;
  uint8_t modem = 0;
  std::string text;

  void Load(const uint8_t* b);
  void Store(uint8_t* b) const;
};

// One record of a node's message-queue file.
struct QueueRecord {
  static constexpr size_t kSize = 77;
  static constexpr size_t kTextCapacity = 72;
  std::array<uint8_t, kSize> raw{};
  uint16_t senderNode = 0;
  uint8_t kind = 0;
  uint16_t textLength = 0;  // as the file holds it; Store writes text's own
  std::string text;         // the first textLength bytes (cut to 72)

  void Load(const uint8_t* b);
  // Stores text (cut to 72) with its length.
  void Store(uint8_t* b) const;
};

// One 1024-byte record of users.dat.
struct UserRecord {
  static constexpr size_t kSize = 1024;
  static constexpr int kConferences = 226;
  // The conference access table: an entry of 3 bytes per conference.
  static constexpr size_t kAccessOffset = 346;
  static constexpr size_t kAccessEntrySize = 3;
  std::array<uint8_t, kSize> raw{};
  std::string name;
  std::string address1;
  std::string address2;
  std::string phone2;  // second telephone number
  std::string phone1;  // first telephone number
  std::string password;
  std::string alias;
  std::array<uint8_t, 5> stamp{};      // year, month, day, hour, minute
  std::array<uint8_t, 5> lastVisit{};  // the same
  uint16_t resumeNumber = 0;
  int16_t timeLimit = 0;
  int16_t minutesLastVisit = 0;
  int16_t fileMinutesLastVisit = 0;
  int16_t fileTimeLimit = 0;
  int32_t totalVisits = 0;
  int32_t filesUploaded = 0;
  int32_t filesDownloaded = 0;
  int32_t messagesLeft = 0;
  int32_t messagesRead = 0;
  int32_t messagesDumped = 0;
  int32_t minutesAllVisits = 0;
  int32_t bytesDownloaded = 0;
  int32_t bytesUploaded = 0;
  uint8_t deleted = 0;
  uint8_t language = 0;
  uint8_t smallNumber = 0;

  void Load(const uint8_t* b);
  void Store(uint8_t* b) const;

  // Conference access table entry c (0..225), read from and written to raw.
  uint16_t Membership(int c) const;
  uint8_t Access(int c) const;
  void SetConference(int c, uint16_t membership, uint8_t access);
};

// Access bits of a conference entry.
enum AccessBit : uint8_t {
  kAccessR = 1,
  kAccessW = 2,
  kAccessU = 4,
  kAccessD = 8,
  kAccessS = 16,
  kAccessZ = 32,
  kAccessO = 64,
  kAccessPlus = 128,
};

// One 256-byte record of fildir.
struct FileRecord {
  static constexpr size_t kSize = 256;
  std::array<uint8_t, kSize> raw{};
  std::string name;
  std::string path;
  std::string description;
  uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
  int32_t size = 0;
  uint16_t uploader = 0;
  uint16_t receiver = 0;
  int32_t downloads = 0;
  int16_t directory = 0;  // negative = sent privately to one user
  int16_t privateConference = 0;
  int16_t infoMessage = 0;
  uint8_t notify = 0;

  void Load(const uint8_t* b);
  void Store(uint8_t* b) const;
};

// One 62-byte message header of a conference's message file.
struct MessageHeader {
  static constexpr size_t kSize = 62;
  std::array<uint8_t, kSize> raw{};
  uint16_t number = 0;
  uint8_t deletion = 0;  // 0 none, 1 by author, 2 by SysOp, 3 archived, 4 moved
  uint8_t privacy = 0;   // 0 public, 1 password, 2 private
  int16_t author = 0;
  int16_t recipient = 0;  // negative = All
  std::string subject;
  std::array<uint8_t, 5> written{};  // year, month, day, hour, minute
  uint8_t readFlag = 0;
  uint16_t replyTo = 0xFFFF;
  uint16_t firstReply = 0xFFFF;
  int16_t lines = 0;
  int16_t textLength = 0;
  int64_t textPosition = 0;  // a 6-byte real, rounded

  void Load(const uint8_t* b);
  void Store(uint8_t* b) const;
};

}  // namespace tw
