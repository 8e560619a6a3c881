#include "common/host_config.h"

#include "common/lecodec.h"

namespace tw {

// Fields whose capacity the host does not state are read up to the 60
// characters that fit before the next known field.
constexpr size_t kPathCap = 60;

std::string HostConfigRecord::Text(size_t off, size_t cap) const { return GetShortString(raw_.data(), off, cap); }
void HostConfigRecord::SetText(size_t off, size_t cap, const std::string& s) { PutShortString(raw_.data(), off, cap, s); }

size_t HostConfigRecord::ConferenceNameOffset(int c) {
  return c <= 75 ? 1225 + 31 * static_cast<size_t>(c) : 11769 + 31 * static_cast<size_t>(c);
}
size_t HostConfigRecord::DirectoryNameOffset(int d) {
  return d < 100 ? 3885 + 31 * static_cast<size_t>(d) : 6033 + 31 * static_cast<size_t>(d);
}

std::string HostConfigRecord::BbsName() const { return Text(6, 16); }
uint16_t HostConfigRecord::HighestConference() const { return GetU16(raw_.data(), 327); }
std::string HostConfigRecord::DataDir() const { return Text(339, 40); }
std::string HostConfigRecord::BulletinDir() const { return Text(524, kPathCap); }
std::string HostConfigRecord::UncountedPath() const { return Text(585, kPathCap); }
std::string HostConfigRecord::LogPath() const { return Text(646, kPathCap); }
std::string HostConfigRecord::ToSysOpPath() const { return Text(707, 40); }
std::string HostConfigRecord::NodesFilePath() const { return Text(768, 40); }
uint16_t HostConfigRecord::LogFileCount() const { return GetU16(raw_.data(), 892); }

std::string HostConfigRecord::ConferenceName(int c) const {
  if (c < 0 || c > 225) return {};
  return Text(ConferenceNameOffset(c), 30);
}
uint8_t HostConfigRecord::ConferenceFlags(int c) const {
  if (c < 0 || c > 225) return 0;
  return c <= 75 ? raw_[3581 + static_cast<size_t>(c)] : raw_[18699 + static_cast<size_t>(c)];
}
uint8_t HostConfigRecord::SearchConference() const { return raw_[3657]; }
std::string HostConfigRecord::DirectoryName(int d) const {
  if (d < 0) return {};
  size_t off = DirectoryNameOffset(d);
  if (off + 31 > kSize) return {};
  return Text(off, 30);
}
std::string HostConfigRecord::QueueDir() const { return Text(8416, 40); }
uint16_t HostConfigRecord::ExcludedConference() const { return GetU16(raw_.data(), 8481); }
std::string HostConfigRecord::OneLineMessageDir() const { return Text(9065, kPathCap); }

int HostConfigRecord::FindConference(const std::string& name) const {
  int found = -1;
  int last = HighestConference();
  if (last > 225) last = 225;
  for (int c = 0; c <= last; ++c)
    if (ConferenceName(c) == name) found = c;
  return found;
}

void HostConfigRecord::SetBbsName(const std::string& s) { SetText(6, 16, s); }
void HostConfigRecord::SetHighestConference(uint16_t n) { PutU16(raw_.data(), 327, n); }
void HostConfigRecord::SetDataDir(const std::string& s) { SetText(339, 40, s); }
void HostConfigRecord::SetBulletinDir(const std::string& s) { SetText(524, kPathCap, s); }
void HostConfigRecord::SetUncountedPath(const std::string& s) { SetText(585, kPathCap, s); }
void HostConfigRecord::SetLogPath(const std::string& s) { SetText(646, kPathCap, s); }
void HostConfigRecord::SetToSysOpPath(const std::string& s) { SetText(707, 40, s); }
void HostConfigRecord::SetNodesFilePath(const std::string& s) { SetText(768, 40, s); }
void HostConfigRecord::SetLogFileCount(uint16_t n) { PutU16(raw_.data(), 892, n); }
void HostConfigRecord::SetConferenceName(int c, const std::string& s) {
  if (c >= 0 && c <= 225) SetText(ConferenceNameOffset(c), 30, s);
}
void HostConfigRecord::SetConferenceFlags(int c, uint8_t f) {
  if (c < 0 || c > 225) return;
  (c <= 75 ? raw_[3581 + static_cast<size_t>(c)] : raw_[18699 + static_cast<size_t>(c)]) = f;
}
void HostConfigRecord::SetDirectoryName(int d, const std::string& s) {
  if (d < 0) return;
  size_t off = DirectoryNameOffset(d);
  if (off + 31 <= kSize) SetText(off, 30, s);
}
void HostConfigRecord::SetQueueDir(const std::string& s) { SetText(8416, 40, s); }
void HostConfigRecord::SetExcludedConference(uint16_t n) { PutU16(raw_.data(), 8481, n); }
void HostConfigRecord::SetOneLineMessageDir(const std::string& s) { SetText(9065, kPathCap, s); }

}  // namespace tw
