// users.dat and users.idx: the in-memory index, the two-pass lookup by name,
// reading one record and patching one part of a record.
#include "hostdata/users.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "hostdata/hostdata_room.h"
#include "services/data_files.h"
#include "services/event_window.h"

namespace tw {

void LoadUserIndex(UserFiles& users) {
  SharedFile f;
  OpenDataFileOrFail(users.files, kFileUserIndex, false, f);
  int64_t size = f.Size();
  if (size < 0) FatalFileError(users.files, f);
  // Two bytes per user; an odd last byte belongs to no entry.
  size_t entries = static_cast<size_t>(size / 2);
  std::vector<uint8_t> bytes(entries * 2);
  if (entries > 0 && f.ReadAt(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()))
    FatalFileError(users.files, f);
  f.Close();
  auto& index = users.hostData.userIndex;
  index.resize(entries);
  for (size_t i = 0; i < entries; ++i) index[i] = GetU16(bytes.data(), 2 * i);
}

void ReadUserRecord(UserFiles& users, int32_t n, UserRecord& rec) {
  SharedFile f;
  OpenDataFileOrFail(users.files, kFileUsers, false, f);
  std::array<uint8_t, UserRecord::kSize> buf{};
  ReadRecordsOrFail(users.files, f, n, UserRecord::kSize, 1, buf.data());
  f.Close();
  rec.Load(buf.data());
}

std::string UserNameOf(UserFiles& users, int32_t n) {
  // A number from another file (a file record's uploader) may be broken;
  // it is shown as such rather than stopping the monitor.
  SharedFile f;
  OpenDataFileOrFail(users.files, kFileUsers, false, f);
  const int64_t count = f.RecordCount(UserRecord::kSize);
  if (count < 0) FatalError(2);
  if (n < 0 || n >= count) return "User #" + IntToStr(n);
  std::array<uint8_t, UserRecord::kSize> buf{};
  if (f.ReadRecords(n, UserRecord::kSize, 1, buf.data()) != 1) FatalError(2);
  UserRecord rec;
  rec.Load(buf.data());
  return rec.name;
}

namespace {

// What the lookup needs of a record: the name (text 30 at 0) and the
// deleted flag at 275.
constexpr size_t kNamePart = 276;

bool SameName(const uint8_t* rec, const std::string& wanted) {
  const size_t len = std::min<size_t>(rec[0], 30);
  if (len != wanted.size()) return false;
  for (size_t i = 0; i < len; ++i)
    if (UpCaseNational(static_cast<char>(rec[1 + i])) != wanted[i]) return false;
  return true;
}

// Calls f with the number and the first kNamePart bytes of every record in
// records (ascending) until f returns true. One open for all of them, and
// neighbouring records read together in blocks of up to 64 KiB: a name key
// shared by 40,000 users means looking at 40 MB of records, which one read
// per record would take ten times as long for. The file is read, not
// mapped: a writer that ignores the share lock may shorten it meanwhile,
// and a short read is only an end. An index entry without its record (a
// host that stopped halfway through adding a user, a restored users.dat)
// matches nobody; the SysOp is told once, after the file is closed again.
template <typename F>
void ForEachNamePart(UserFiles& users, const std::vector<int32_t>& records, F&& f) {
  constexpr int64_t kBlock = 64 * 1024;
  constexpr int64_t kRecord = UserRecord::kSize;
  bool pastEnd = false;
  {
    SharedFile file;
    if (!records.empty() && !OpenDataFile(users.files, kFileUsers, false, file)) FatalError(2);
    std::vector<uint8_t> block;
    for (size_t i = 0; i < records.size() && !pastEnd;) {
      // The block runs from this record to the name part of the last one that fits.
      const int64_t from = records[i] * kRecord;
      size_t j = i + 1;
      while (j < records.size() && records[j] * kRecord + static_cast<int64_t>(kNamePart) - from <= kBlock) ++j;
      const int64_t span = records[j - 1] * kRecord + static_cast<int64_t>(kNamePart) - from;
      block.resize(static_cast<size_t>(span));
      const int64_t got = file.ReadAt(from, block.data(), block.size());
      if (got < 0) FatalFileError(users.files, file);
      for (; i < j; ++i) {
        const int64_t at = records[i] * kRecord - from;
        if (at + static_cast<int64_t>(kNamePart) > got) {
          pastEnd = true;  // the records are ascending: the rest lie beyond the end too
          break;
        }
        if (f(records[i], block.data() + at)) return;
      }
    }
  }
  if (pastEnd && !users.hostData.indexPastEndShown) {
    users.hostData.indexPastEndShown = true;
    if (users.files.notices)
      users.files.notices->Line(
          Chr(13) + "NB: " + Chr(14) + "users.idx names users beyond the end of users.dat; they are skipped", false);
  }
}

// The record of the user, and with collectNear the names of the second
// pass that share his name's key (the near matches), in record order.
struct Lookup {
  int32_t record = -1;
  std::vector<std::string> near;
};

Lookup LookUp(UserFiles& users, const std::string& name, bool collectNear) {
  Lookup found;
  std::string wanted = UpCaseNational(name);
  if (wanted == "SYSOP" && !users.hostData.userIndex.empty())
    ForEachNamePart(users, {0}, [&](int32_t, const uint8_t* rec) {
      wanted = UpCaseNational(GetShortString(rec, 0, 30));
      return true;
    });
  const uint16_t key = NameKey(wanted);
  std::vector<int32_t> matches;
  for (int pass = 1; pass <= 2; ++pass) {
    // Users added by the host since the index was loaded are only in the
    // file, so the second pass works on a fresh copy.
    if (pass == 2) LoadUserIndex(users);
    const auto& index = users.hostData.userIndex;
    matches.clear();
    for (size_t n = 0; n < index.size(); ++n)
      if (index[n] == key) matches.push_back(static_cast<int32_t>(n));
    ForEachNamePart(users, matches, [&](int32_t n, const uint8_t* rec) {
      if (rec[275] != 0) return false;  // deleted users are neither found nor offered
      if (SameName(rec, wanted)) {
        found.record = n;
        return true;
      }
      if (pass == 2 && collectNear) found.near.push_back(GetShortString(rec, 0, 30));
      return false;
    });
    if (found.record >= 0 || pass == 2) return found;
  }
  return found;
}

}  // namespace

int32_t FindUser(UserFiles& users, const std::string& name) { return LookUp(users, name, false).record; }

int32_t FindUser(HostDataRoom& room, const std::string& name, bool verbose, std::string* nearest) {
  const Lookup found = LookUp(room.users, name, verbose);
  // Shown once the file is closed again.
  bool anyNear = false;
  for (const std::string& n : found.near) {
    if (!anyNear) {
      ShowLine(room.window, Chr(14));
      ShowLine(room.window, Chr(14) + "Near match : " + Chr(13) + PlainText(n));
    } else {
      ShowLine(room.window, Chr(14) + Repeat(' ', 13) + Chr(13) + PlainText(n));
    }
    anyNear = true;
    if (nearest) *nearest = UpCaseNational(n);
  }
  return found.record;
}

bool PatchUserRecord(UserFiles& users, int32_t n, PatchPart part) {
  SharedFile f;
  if (!OpenDataFileForWriting(users.files, kFileUsers, f)) return false;
  std::array<uint8_t, UserRecord::kSize> buf{};
  ReadRecordsOrFail(users.files, f, n, UserRecord::kSize, 1, buf.data());
  const auto& work = users.hostData.work.raw;
  if (part == PatchPart::AccessTable) {
    std::memcpy(buf.data() + UserRecord::kAccessOffset, work.data() + UserRecord::kAccessOffset,
                UserRecord::kSize - UserRecord::kAccessOffset);
  } else {
    PutI16(buf.data(), 197, users.hostData.work.fileTimeLimit);
  }
  if (!f.WriteRecord(n, UserRecord::kSize, buf.data())) FatalFileError(users.files, f);
  f.Close();
  return true;
}

}  // namespace tw
