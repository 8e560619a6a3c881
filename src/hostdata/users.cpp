// users.dat and users.idx: the in-memory index, the two-pass lookup by name,
// reading one record and patching one part of a record.
#include "hostdata/users.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "console/output.h"
#include "core/datafiles.h"
#include "core/lifecycle.h"
#include "core/monitor.h"

namespace tw {

void LoadUserIndex(Monitor& m) {
  SharedFile f;
  if (!OpenDataFile(m, kFileUserIndex, false, f)) FatalError(m, 2);
  int64_t size = f.Size();
  if (size < 0) FatalError(m, 2);
  // Two bytes per user; an odd last byte belongs to no entry.
  size_t entries = static_cast<size_t>(size / 2);
  std::vector<uint8_t> bytes(entries * 2);
  if (entries > 0 && f.ReadAt(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) FatalError(m, 2);
  f.Close();
  auto& index = m.hostData.userIndex;
  index.resize(entries);
  for (size_t i = 0; i < entries; ++i) index[i] = GetU16(bytes.data(), 2 * i);
}

void ReadUserRecord(Monitor& m, int32_t n, UserRecord& rec) {
  SharedFile f;
  if (!OpenDataFile(m, kFileUsers, false, f)) FatalError(m, 2);
  std::array<uint8_t, UserRecord::kSize> buf{};
  if (n < 0 || f.ReadRecords(n, UserRecord::kSize, 1, buf.data()) != 1) FatalError(m, 2);
  f.Close();
  rec.Load(buf.data());
}

std::string UserNameOf(Monitor& m, int32_t n) {
  UserRecord rec;
  ReadUserRecord(m, n, rec);
  return rec.name;
}

int32_t FindUser(Monitor& m, const std::string& name, bool verbose) {
  std::string wanted = UpCaseNational(name);
  if (wanted == "SYSOP" && !m.hostData.userIndex.empty()) wanted = UpCaseNational(UserNameOf(m, 0));
  const uint16_t key = NameKey(wanted);
  bool anyNear = false;
  for (int pass = 1; pass <= 2; ++pass) {
    // Users added by the host since the index was loaded are only in the
    // file, so the second pass works on a fresh copy.
    if (pass == 2) LoadUserIndex(m);
    const auto& index = m.hostData.userIndex;
    for (size_t n = 0; n < index.size(); ++n) {
      if (index[n] != key) continue;
      UserRecord rec;
      ReadUserRecord(m, static_cast<int32_t>(n), rec);
      std::string found = UpCaseNational(rec.name);
      if (rec.deleted != 0) continue;
      if (found == wanted) return static_cast<int32_t>(n);
      if (pass == 2 && verbose) {
        if (!anyNear) {
          ShowLine(m, Chr(14));
          ShowLine(m, Chr(14) + "Near match : " + Chr(13) + PlainText(rec.name));
        } else {
          ShowLine(m, Chr(14) + Repeat(' ', 13) + Chr(13) + PlainText(rec.name));
        }
        anyNear = true;
        m.prompt.input = found;
      }
    }
  }
  return -1;
}

void PatchUserRecord(Monitor& m, int32_t n, PatchPart part) {
  SharedFile f;
  if (!OpenDataFile(m, kFileUsers, true, f)) FatalError(m, 2);
  std::array<uint8_t, UserRecord::kSize> buf{};
  if (n < 0 || f.ReadRecords(n, UserRecord::kSize, 1, buf.data()) != 1) FatalError(m, 2);
  const auto& work = m.hostData.work.raw;
  if (part == PatchPart::AccessTable) {
    std::memcpy(buf.data() + UserRecord::kAccessOffset, work.data() + UserRecord::kAccessOffset,
                UserRecord::kSize - UserRecord::kAccessOffset);
  } else {
    PutI16(buf.data(), 197, m.hostData.work.fileTimeLimit);
  }
  if (!f.WriteRecord(n, UserRecord::kSize, buf.data())) FatalError(m, 2);
  f.Close();
}

}  // namespace tw
