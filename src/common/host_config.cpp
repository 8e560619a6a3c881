/*
 * Reads and writes single fields of the host's configuration record, which stays in raw_ as the
 * bytes the host lays out. A table of Field constants gives each field its offset and codec; Get
 * and Set work from it, and the functions ending in At find one element of a run. No decoded copy
 * is kept, so a getter sees at once what a setter wrote. Numbers without a place in the record
 * read as an empty text or 0, and writes to them are dropped.
 */
#include "common/host_config.h"

#include "common/lecodec.h"
#include "common/record_layout.h"

namespace tw {

namespace {

using namespace layout;

// Fields whose capacity the host does not state are read up to the 60
// characters that fit before the next known field.
constexpr size_t kPathCap = 60;

// The fields the programs use, in the order of their bytes; the rest of
// the record is the host's. Conferences 0 to 75 and 76 to 225, and file
// directories 0 to 99 and from 100 on, lie in two places each.
// clang-format off
constexpr Field kFormatMark{           1,                Byte{}};
constexpr Field kBbsName{              6,                Text{16}};
constexpr Field kHighestConference{    327,              Word{}};
constexpr Field kDataDir{              339,              Text{40}};
// With its length byte a path of 60 characters takes 61 bytes: 524 + 61 = 585, where the next
// field begins, and the two after it follow in the same way.
constexpr Field kBulletinDir{          524,              Text{kPathCap}};
constexpr Field kUncountedPath{        585,              Text{kPathCap}};
constexpr Field kLogPath{              646,              Text{kPathCap}};
constexpr Field kToSysOpPath{          707,              Text{40}};
constexpr Field kNodesFilePath{        768,              Text{40}};
constexpr Field kLogFileCount{         892,              Word{}};
// 76 names of 31 bytes end at 1225 + 2356 = 3581, where the flags begin; 76 flag bytes then end at
// 3657, the search conference.
constexpr Field kConferenceNames{      1225,             EachOf<76>(Text{30})};
constexpr Field kConferenceFlags{      3581,             EachOf<76>(Byte{})};
constexpr Field kSearchConference{     3657,             Byte{}};
constexpr Field kDirectoryNames{       3885,             EachOf<100>(Text{30})};
constexpr Field kQueueDir{             8416,             Text{40}};
constexpr Field kExcludedConference{   8481,             Word{}};
constexpr Field kOneLineMessageDir{    9065,             Text{kPathCap}};
// Directory 100's name; the names of those after it follow as far as the
// record goes.
constexpr Field kLaterDirectoryName{   6033 + 31 * 100,  Text{30}};
// Written so that conference c lies at 11769 + 31 * c. The first one kept here is 76, at 14125,
// and the 150 names end at 18775, where the later flags begin.
constexpr Field kLaterConferenceNames{ 11769 + 31 * 76,  EachOf<150>(Text{30})};
// In the same way the flags of conference c lie at 18699 + c, from c = 76 on.
constexpr Field kLaterConferenceFlags{ 18699 + 76,       EachOf<150>(Byte{})};
// clang-format on

static_assert(FirstOverlap(HostConfigRecord::kSize, kFormatMark, kBbsName, kHighestConference, kDataDir, kBulletinDir,
                           kUncountedPath, kLogPath, kToSysOpPath, kNodesFilePath, kLogFileCount, kConferenceNames,
                           kConferenceFlags, kSearchConference, kDirectoryNames, kQueueDir, kExcludedConference,
                           kOneLineMessageDir, kLaterDirectoryName, kLaterConferenceNames,
                           kLaterConferenceFlags) == kFits);

// These go with the element counts above: 0 to 75 are the 76 of the first run, 76 to 225 the 150
// of the second, and 100 directories come before the later ones. Changing a count without its
// limit here would send ElementAt outside its run.
constexpr int kLastLowConference = 75, kLastConference = 225, kFirstLaterDirectory = 100;

// The codec type in the Field picks the overload, so a text field cannot be read as a number by
// mistake. Single bytes have no overload; their accessors index raw_ directly.
std::string Get(const uint8_t* b, const Field<Text>& f) { return GetShortString(b, f.offset, f.codec.capacity); }
uint16_t Get(const uint8_t* b, const Field<Word>& f) { return GetU16(b, f.offset); }
void Set(uint8_t* b, const Field<Text>& f, const std::string& s) { f.codec.Store(b + f.offset, s); }
void Set(uint8_t* b, const Field<Word>& f, uint16_t v) { PutU16(b, f.offset, v); }

// Where element i of a run of elements lies.
template <typename Codec, size_t N>
size_t ElementAt(const Field<Each<Codec, N>>& f, int i) {
  // Element i is not checked against N; the callers do that with the conference or directory
  // number.
  return f.offset + f.codec.element.Width() * static_cast<size_t>(i);
}
// The second run counts from 0 again: conference 75 is element 75 of the first run, at 3550, and
// conference 76 is element 0 of the second, at 14125. The number must already be known to lie in 0
// to 225.
size_t ConferenceNameAt(int c) {
  return c <= kLastLowConference ? ElementAt(kConferenceNames, c)
                                 : ElementAt(kLaterConferenceNames, c - kLastLowConference - 1);
}
// Split at the same conference as the names: 75 has its flags at 3656, 76 at 18775.
size_t ConferenceFlagsAt(int c) {
  return c <= kLastLowConference ? ElementAt(kConferenceFlags, c)
                                 : ElementAt(kLaterConferenceFlags, c - kLastLowConference - 1);
}
// Directory 99 lies at 3885 + 31 * 99 = 6954, directory 100 at 9133 and 101 at 9164. There is no
// upper limit here, so the caller has to compare the result with the record's size.
size_t DirectoryNameAt(int d) {
  return d < kFirstLaterDirectory ? ElementAt(kDirectoryNames, d)
                                  : kLaterDirectoryName.offset + kLaterDirectoryName.codec.Width() *
                                                                     static_cast<size_t>(d - kFirstLaterDirectory);
}
// Taken from the conference names but used for the directory names as well, so the two must keep
// the same capacity.
constexpr size_t kNameCap = kConferenceNames.codec.element.capacity;
constexpr size_t kNameWidth = kConferenceNames.codec.element.Width();

}  // namespace

char HostConfigRecord::FormatMark() const { return static_cast<char>(raw_[kFormatMark.offset]); }
std::string HostConfigRecord::BbsName() const { return Get(raw_.data(), kBbsName); }
uint16_t HostConfigRecord::HighestConference() const { return Get(raw_.data(), kHighestConference); }
std::string HostConfigRecord::DataDir() const { return Get(raw_.data(), kDataDir); }
std::string HostConfigRecord::BulletinDir() const { return Get(raw_.data(), kBulletinDir); }
std::string HostConfigRecord::UncountedPath() const { return Get(raw_.data(), kUncountedPath); }
std::string HostConfigRecord::LogPath() const { return Get(raw_.data(), kLogPath); }
std::string HostConfigRecord::ToSysOpPath() const { return Get(raw_.data(), kToSysOpPath); }
std::string HostConfigRecord::NodesFilePath() const { return Get(raw_.data(), kNodesFilePath); }
uint16_t HostConfigRecord::LogFileCount() const { return Get(raw_.data(), kLogFileCount); }

std::string HostConfigRecord::ConferenceName(int c) const {
  // The limit is what the record has room for, not HighestConference, so a name above the highest
  // conference in use can still be read.
  if (c < 0 || c > kLastConference) return {};
  return GetShortString(raw_.data(), ConferenceNameAt(c), kNameCap);
}
uint8_t HostConfigRecord::ConferenceFlags(int c) const {
  if (c < 0 || c > kLastConference) return 0;
  return raw_[ConferenceFlagsAt(c)];
}
uint8_t HostConfigRecord::SearchConference() const { return raw_[kSearchConference.offset]; }
std::string HostConfigRecord::DirectoryName(int d) const {
  if (d < 0) return {};
  const size_t off = DirectoryNameAt(d);
  // The number of directories is not stated, so the record's end decides: a name is read only when
  // all its 31 bytes fit before it.
  if (off + kNameWidth > kSize) return {};
  return GetShortString(raw_.data(), off, kNameCap);
}
std::string HostConfigRecord::QueueDir() const { return Get(raw_.data(), kQueueDir); }
uint16_t HostConfigRecord::ExcludedConference() const { return Get(raw_.data(), kExcludedConference); }
std::string HostConfigRecord::OneLineMessageDir() const { return Get(raw_.data(), kOneLineMessageDir); }

// Compares names exactly, case included, and returns -1 when none matches. The scan does not stop
// at a match, so of several conferences with the same name the highest number is returned. An
// empty name matches conferences that have none.
int HostConfigRecord::FindConference(const std::string& name) const {
  int found = -1;
  int last = HighestConference();
  // The stored word can be as high as 65535, but names exist only up to 225.
  if (last > kLastConference) last = kLastConference;
  for (int c = 0; c <= last; ++c)
    if (ConferenceName(c) == name) found = c;
  return found;
}

void HostConfigRecord::SetFormatMark(char c) { raw_[kFormatMark.offset] = static_cast<uint8_t>(c); }
void HostConfigRecord::SetBbsName(const std::string& s) { Set(raw_.data(), kBbsName, s); }
// Changes the number alone. Names and flags above it stay in the record, and FindConference no
// longer looks at them.
void HostConfigRecord::SetHighestConference(uint16_t n) { Set(raw_.data(), kHighestConference, n); }
void HostConfigRecord::SetDataDir(const std::string& s) { Set(raw_.data(), kDataDir, s); }
void HostConfigRecord::SetBulletinDir(const std::string& s) { Set(raw_.data(), kBulletinDir, s); }
void HostConfigRecord::SetUncountedPath(const std::string& s) { Set(raw_.data(), kUncountedPath, s); }
void HostConfigRecord::SetLogPath(const std::string& s) { Set(raw_.data(), kLogPath, s); }
void HostConfigRecord::SetToSysOpPath(const std::string& s) { Set(raw_.data(), kToSysOpPath, s); }
void HostConfigRecord::SetNodesFilePath(const std::string& s) { Set(raw_.data(), kNodesFilePath, s); }
void HostConfigRecord::SetLogFileCount(uint16_t n) { Set(raw_.data(), kLogFileCount, n); }
void HostConfigRecord::SetConferenceName(int c, const std::string& s) {
  // A number out of range is ignored without a sign to the caller.
  if (c >= 0 && c <= kLastConference) PutShortString(raw_.data(), ConferenceNameAt(c), kNameCap, s);
}
void HostConfigRecord::SetConferenceFlags(int c, uint8_t f) {
  if (c >= 0 && c <= kLastConference) raw_[ConferenceFlagsAt(c)] = f;
}
void HostConfigRecord::SetSearchConference(uint8_t c) { raw_[kSearchConference.offset] = c; }
void HostConfigRecord::SetDirectoryName(int d, const std::string& s) {
  if (d < 0) return;
  const size_t off = DirectoryNameAt(d);
  // The same test as in DirectoryName, so what can be written can also be read back; without it a
  // high number would write past the end of raw_.
  if (off + kNameWidth <= kSize) PutShortString(raw_.data(), off, kNameCap, s);
}
void HostConfigRecord::SetQueueDir(const std::string& s) { Set(raw_.data(), kQueueDir, s); }
void HostConfigRecord::SetExcludedConference(uint16_t n) { Set(raw_.data(), kExcludedConference, n); }
void HostConfigRecord::SetOneLineMessageDir(const std::string& s) { Set(raw_.data(), kOneLineMessageDir, s); }

}  // namespace tw
