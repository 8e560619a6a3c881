#include "common/host_records.h"

#include <algorithm>
#include <cstring>

#include "common/lecodec.h"

namespace tw {

namespace {
template <size_t N>
void Keep(std::array<uint8_t, N>& raw, const uint8_t* b) {
  std::memcpy(raw.data(), b, N);
}
template <size_t N>
void Start(const std::array<uint8_t, N>& raw, uint8_t* b) {
  std::memcpy(b, raw.data(), N);
}
}  // namespace

void HostNodeRecord::Load(const uint8_t* b) {
  Keep(raw, b);
  status = b[0];
  userName = GetShortString(b, 1, 30);
  secondText = GetShortString(b, 32, 30);
  speed = GetU16(b, 63);
  argument = GetI16(b, 65);
  ansi = b[67];
  modem = b[68];
  text = GetShortString(b, 69, 60);
}

void HostNodeRecord::Store(uint8_t* b) const {
  Start(raw, b);
  b[0] = status;
  PutShortString(b, 1, 30, userName);
  PutShortString(b, 32, 30, secondText);
  PutU16(b, 63, speed);
  PutI16(b, 65, argument);
  b[67] = ansi;
  b[68] = modem;
  PutShortString(b, 69, 60, text);
}

void QueueRecord::Load(const uint8_t* b) {
  Keep(raw, b);
  senderNode = GetU16(b, 0);
  kind = b[2];
  textLength = GetU16(b, 3);
  size_t n = std::min<size_t>(textLength, kTextCapacity);
  text.assign(reinterpret_cast<const char*>(b + 5), n);
}

void QueueRecord::Store(uint8_t* b) const {
  Start(raw, b);
  size_t n = std::min<size_t>(text.size(), kTextCapacity);
  PutU16(b, 0, senderNode);
  b[2] = kind;
  PutU16(b, 3, static_cast<uint16_t>(n));
  std::memcpy(b + 5, text.data(), n);
}

void UserRecord::Load(const uint8_t* b) {
  Keep(raw, b);
  name = GetShortString(b, 0, 30);
  address1 = GetShortString(b, 31, 30);
  address2 = GetShortString(b, 62, 30);
  phone2 = GetShortString(b, 93, 16);
  phone1 = GetShortString(b, 110, 16);
  password = GetShortString(b, 127, 8);
  alias = GetShortString(b, 136, 30);
  std::memcpy(stamp.data(), b + 170, 5);
  std::memcpy(lastVisit.data(), b + 182, 5);
  resumeNumber = GetU16(b, 188);
  timeLimit = GetI16(b, 191);
  minutesLastVisit = GetI16(b, 193);
  fileMinutesLastVisit = GetI16(b, 195);
  fileTimeLimit = GetI16(b, 197);
  totalVisits = GetI32(b, 199);
  filesUploaded = GetI32(b, 207);
  filesDownloaded = GetI32(b, 215);
  messagesLeft = GetI32(b, 223);
  messagesRead = GetI32(b, 231);
  messagesDumped = GetI32(b, 235);
  minutesAllVisits = GetI32(b, 239);
  bytesDownloaded = GetI32(b, 247);
  bytesUploaded = GetI32(b, 255);
  deleted = b[275];
  language = b[280];
  smallNumber = b[296];
}

void UserRecord::Store(uint8_t* b) const {
  Start(raw, b);
  PutShortString(b, 0, 30, name);
  PutShortString(b, 31, 30, address1);
  PutShortString(b, 62, 30, address2);
  PutShortString(b, 93, 16, phone2);
  PutShortString(b, 110, 16, phone1);
  PutShortString(b, 127, 8, password);
  PutShortString(b, 136, 30, alias);
  std::memcpy(b + 170, stamp.data(), 5);
  std::memcpy(b + 182, lastVisit.data(), 5);
  PutU16(b, 188, resumeNumber);
  PutI16(b, 191, timeLimit);
  PutI16(b, 193, minutesLastVisit);
  PutI16(b, 195, fileMinutesLastVisit);
  PutI16(b, 197, fileTimeLimit);
  PutI32(b, 199, totalVisits);
  PutI32(b, 207, filesUploaded);
  PutI32(b, 215, filesDownloaded);
  PutI32(b, 223, messagesLeft);
  PutI32(b, 231, messagesRead);
  PutI32(b, 235, messagesDumped);
  PutI32(b, 239, minutesAllVisits);
  PutI32(b, 247, bytesDownloaded);
  PutI32(b, 255, bytesUploaded);
  b[275] = deleted;
  b[280] = language;
  b[296] = smallNumber;
}

uint16_t UserRecord::Membership(int c) const { return GetU16(raw.data(), kAccessOffset + 3 * static_cast<size_t>(c)); }
uint8_t UserRecord::Access(int c) const { return raw[kAccessOffset + 3 * static_cast<size_t>(c) + 2]; }
void UserRecord::SetConference(int c, uint16_t membership, uint8_t access) {
  PutU16(raw.data(), kAccessOffset + 3 * static_cast<size_t>(c), membership);
  raw[kAccessOffset + 3 * static_cast<size_t>(c) + 2] = access;
}

void FileRecord::Load(const uint8_t* b) {
  Keep(raw, b);
  name = GetShortString(b, 0, 12);
  path = GetShortString(b, 13, 60);
  description = GetShortString(b, 74, 40);
  year = b[115];
  month = b[116];
  day = b[117];
  hour = b[118];
  minute = b[119];
  size = GetI32(b, 121);
  uploader = GetU16(b, 125);
  receiver = GetU16(b, 127);
  downloads = GetI32(b, 129);
  directory = GetI16(b, 134);
  privateConference = GetI16(b, 136);
  infoMessage = GetI16(b, 139);
  notify = b[141];
}

void FileRecord::Store(uint8_t* b) const {
  Start(raw, b);
  PutShortString(b, 0, 12, name);
  PutShortString(b, 13, 60, path);
  PutShortString(b, 74, 40, description);
  b[115] = year;
  b[116] = month;
  b[117] = day;
  b[118] = hour;
  b[119] = minute;
  PutI32(b, 121, size);
  PutU16(b, 125, uploader);
  PutU16(b, 127, receiver);
  PutI32(b, 129, downloads);
  PutI16(b, 134, directory);
  PutI16(b, 136, privateConference);
  PutI16(b, 139, infoMessage);
  b[141] = notify;
}

void MessageHeader::Load(const uint8_t* b) {
  Keep(raw, b);
  number = GetU16(b, 0);
  deletion = b[2];
  privacy = b[3];
  author = GetI16(b, 4);
  recipient = GetI16(b, 6);
  subject = GetShortString(b, 8, 30);
  std::memcpy(written.data(), b + 39, 5);
  readFlag = b[45];
  replyTo = GetU16(b, 46);
  firstReply = GetU16(b, 48);
  lines = GetI16(b, 52);
  textLength = GetI16(b, 54);
  textPosition = DecodeReal48Rounded(b + 56);
}

void MessageHeader::Store(uint8_t* b) const {
  Start(raw, b);
  PutU16(b, 0, number);
  b[2] = deletion;
  b[3] = privacy;
  PutI16(b, 4, author);
  PutI16(b, 6, recipient);
  PutShortString(b, 8, 30, subject);
  std::memcpy(b + 39, written.data(), 5);
  b[45] = readFlag;
  PutU16(b, 46, replyTo);
  PutU16(b, 48, firstReply);
  PutI16(b, 52, lines);
  PutI16(b, 54, textLength);
  EncodeReal48(static_cast<double>(textPosition), b + 56);
}

}  // namespace tw
