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
#include "services/event_window.h"
#include "services/data_files.h"
#include "hostdata/hostdata_room.h"

namespace tw {

void LoadUserIndex(HostDataRoom& room) {
  SharedFile f;
  OpenDataFileOrFail(room.files, kFileUserIndex, false, f);
  int64_t size = f.Size();
  if (size < 0) FatalFileError(room.files, f);
  // Two bytes per user; an odd last byte belongs to no entry.
  size_t entries = static_cast<size_t>(size / 2);
  std::vector<uint8_t> bytes(entries * 2);
  if (entries > 0 && f.ReadAt(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) FatalFileError(room.files, f);
  f.Close();
  auto& index = room.hostData.userIndex;
  index.resize(entries);
  for (size_t i = 0; i < entries; ++i) index[i] = GetU16(bytes.data(), 2 * i);
}

void ReadUserRecord(HostDataRoom& room, int32_t n, UserRecord& rec) {
  SharedFile f;
  OpenDataFileOrFail(room.files, kFileUsers, false, f);
  std::array<uint8_t, UserRecord::kSize> buf{};
  ReadRecordsOrFail(room.files, f, n, UserRecord::kSize, 1, buf.data());
  f.Close();
  rec.Load(buf.data());
}

std::string UserNameOf(HostDataRoom& room, int32_t n) {
  // A number from another file (a file record's uploader) may be broken;
  // it is shown as such rather than stopping the monitor.
  SharedFile f;
  OpenDataFileOrFail(room.files, kFileUsers, false, f);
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
void ForEachNamePart(HostDataRoom& room, const std::vector<int32_t>& records, F&& f) {
  constexpr int64_t kBlock = 64 * 1024;
  constexpr int64_t kRecord = UserRecord::kSize;
  bool pastEnd = false;
  {
    SharedFile file;
    if (!records.empty() && !OpenDataFile(room.files, kFileUsers, false, file)) FatalError(2);
    std::vector<uint8_t> block;
    for (size_t i = 0; i < records.size() && !pastEnd;) {
      // The block runs from this record to the name part of the last one that fits.
      const int64_t from = records[i] * kRecord;
      size_t j = i + 1;
      while (j < records.size() && records[j] * kRecord + static_cast<int64_t>(kNamePart) - from <= kBlock) ++j;
      const int64_t span = records[j - 1] * kRecord + static_cast<int64_t>(kNamePart) - from;
      block.resize(static_cast<size_t>(span));
      const int64_t got = file.ReadAt(from, block.data(), block.size());
      if (got < 0) FatalFileError(room.files, file);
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
  if (pastEnd && !room.hostData.indexPastEndShown) {
    room.hostData.indexPastEndShown = true;
    ShowLine(room.window, Chr(13) + "NB: " + Chr(14) + "users.idx names users beyond the end of users.dat; they are skipped");
  }
}

}  // namespace

int32_t FindUser(HostDataRoom& room, const std::string& name, bool verbose, std::string* nearest) {
  std::string wanted = UpCaseNational(name);
  if (wanted == "SYSOP" && !room.hostData.userIndex.empty())
    ForEachNamePart(room, {0}, [&](int32_t, const uint8_t* rec) {
      wanted = UpCaseNational(GetShortString(rec, 0, 30));
      return true;
    });
  const uint16_t key = NameKey(wanted);
  bool anyNear = false;
  std::vector<int32_t> matches;
  for (int pass = 1; pass <= 2; ++pass) {
    // Users added by the host since the index was loaded are only in the
    // file, so the second pass works on a fresh copy.
    if (pass == 2) LoadUserIndex(room);
    const auto& index = room.hostData.userIndex;
    matches.clear();
    for (size_t n = 0; n < index.size(); ++n)
      if (index[n] == key) matches.push_back(static_cast<int32_t>(n));
    int32_t result = -1;
    std::vector<std::string> near;
    ForEachNamePart(room, matches, [&](int32_t n, const uint8_t* rec) {
      if (rec[275] != 0) return false;  // deleted users are neither found nor offered
      if (SameName(rec, wanted)) {
        result = n;
        return true;
      }
      if (pass == 2 && verbose) near.push_back(GetShortString(rec, 0, 30));
      return false;
    });
    // Shown once the file is closed again.
    for (const std::string& found : near) {
      if (!anyNear) {
        ShowLine(room.window, Chr(14));
        ShowLine(room.window, Chr(14) + "Near match : " + Chr(13) + PlainText(found));
      } else {
        ShowLine(room.window, Chr(14) + Repeat(' ', 13) + Chr(13) + PlainText(found));
      }
      anyNear = true;
      if (nearest) *nearest = UpCaseNational(found);
    }
    if (result >= 0) return result;
  }
  return -1;
}

bool PatchUserRecord(HostDataRoom& room, int32_t n, PatchPart part) {
  SharedFile f;
  if (!OpenDataFileForWriting(room.files, kFileUsers, f)) return false;
  std::array<uint8_t, UserRecord::kSize> buf{};
  ReadRecordsOrFail(room.files, f, n, UserRecord::kSize, 1, buf.data());
  const auto& work = room.hostData.work.raw;
  if (part == PatchPart::AccessTable) {
    std::memcpy(buf.data() + UserRecord::kAccessOffset, work.data() + UserRecord::kAccessOffset,
                UserRecord::kSize - UserRecord::kAccessOffset);
  } else {
    PutI16(buf.data(), 197, room.hostData.work.fileTimeLimit);
  }
  if (!f.WriteRecord(n, UserRecord::kSize, buf.data())) FatalFileError(room.files, f);
  f.Close();
  return true;
}

}  // namespace tw
