// The host's configuration record (19375 bytes), read and never written by
// this system. Only the fields the programs use have accessors; setters
// exist for building test trees and for the host substitute.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

class HostConfigRecord {
 public:
  static constexpr size_t kSize = 19375;
  HostConfigRecord() : raw_(kSize, 0) {}

  uint8_t* Data() { return raw_.data(); }
  const uint8_t* Data() const { return raw_.data(); }

  // The format mark at offset 1: "B" in a valid record.
  char FormatMark() const { return static_cast<char>(raw_[1]); }
  std::string BbsName() const;             // text at 6, up to 16 characters
  uint16_t HighestConference() const;      // 16-bit at 327
  std::string DataDir() const;             // text at 339, up to 40
  std::string BulletinDir() const;         // text at 524
  std::string UncountedPath() const;       // text at 585
  std::string LogPath() const;             // text at 646
  std::string ToSysOpPath() const;         // text at 707, up to 40
  std::string NodesFilePath() const;       // text at 768, up to 40
  uint16_t LogFileCount() const;           // 16-bit at 892
  std::string ConferenceName(int c) const;  // text 30, c = 0..225
  uint8_t ConferenceFlags(int c) const;     // c = 0..225
  uint8_t SearchConference() const;         // byte at 3657
  std::string DirectoryName(int d) const;   // text 30
  std::string QueueDir() const;             // text at 8416, up to 40
  uint16_t ExcludedConference() const;      // 16-bit at 8481
  std::string OneLineMessageDir() const;    // text at 9065

  // Conference c whose name equals the given one, searching 0 to the
  // highest conference number; the last equal one counts; -1 when none.
  int FindConference(const std::string& name) const;

  void SetFormatMark(char c) { raw_[1] = static_cast<uint8_t>(c); }
  void SetBbsName(const std::string& s);
  void SetHighestConference(uint16_t n);
  void SetDataDir(const std::string& s);
  void SetBulletinDir(const std::string& s);
  void SetUncountedPath(const std::string& s);
  void SetLogPath(const std::string& s);
  void SetToSysOpPath(const std::string& s);
  void SetNodesFilePath(const std::string& s);
  void SetLogFileCount(uint16_t n);
  void SetConferenceName(int c, const std::string& s);
  void SetConferenceFlags(int c, uint8_t f);
  void SetSearchConference(uint8_t c) { raw_[3657] = c; }
  void SetDirectoryName(int d, const std::string& s);
  void SetQueueDir(const std::string& s);
  void SetExcludedConference(uint16_t n);
  void SetOneLineMessageDir(const std::string& s);

 private:
  std::string Text(size_t off, size_t cap) const;
  void SetText(size_t off, size_t cap, const std::string& s);
  static size_t ConferenceNameOffset(int c);
  static size_t DirectoryNameOffset(int d);

  std::vector<uint8_t> raw_;
};

}  // namespace tw
