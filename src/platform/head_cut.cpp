#include "platform/head_cut.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "common/lecodec.h"

namespace tw {

namespace {

// The journal: a 40-byte head, then the name, the path and the kept part.
//   0  "TWC1"        8  size of the file when the cut began (64 bits)
//   4  owner         16 bytes removed from its head (64 bits)
//   5  kind          24 length of the name, 26 length of the path (16 bits)
constexpr char kMagic[] = "TWC1";
constexpr size_t kHeadSize = 40;
constexpr size_t kResumeBlock = 16384;

struct Journal {
  HeadCut cut;
  int64_t sizeThen = 0;
  std::string_view kept;
};

const uint8_t* Bytes(std::string_view b) { return reinterpret_cast<const uint8_t*>(b.data()); }

std::string JournalBytes(const Journal& j) {
  std::string b(kHeadSize, '\0');
  b.replace(0, 4, kMagic, 4);
  uint8_t* h = reinterpret_cast<uint8_t*>(b.data());
  PutU8(h, 4, static_cast<uint8_t>(j.cut.owner));
  PutU8(h, 5, static_cast<uint8_t>(j.cut.kind));
  PutU64(h, 8, static_cast<uint64_t>(j.sizeThen));
  PutU64(h, 16, static_cast<uint64_t>(j.cut.removed));
  PutU16(h, 24, static_cast<uint16_t>(j.cut.name.size()));
  PutU16(h, 26, static_cast<uint16_t>(j.cut.path.size()));
  b += j.cut.name;
  b += j.cut.path;
  b += j.kept;
  return b;
}

// False for anything that is no whole journal.
bool ParseJournal(std::string_view b, Journal& j) {
  if (b.size() < kHeadSize || b.substr(0, 4) != std::string_view(kMagic, 4)) return false;
  const size_t nameLen = GetU16(Bytes(b), 24), pathLen = GetU16(Bytes(b), 26);
  j.sizeThen = static_cast<int64_t>(GetU64(Bytes(b), 8));
  j.cut.removed = static_cast<int64_t>(GetU64(Bytes(b), 16));
  if (kHeadSize + nameLen + pathLen > b.size() || j.cut.removed <= 0 || j.sizeThen <= j.cut.removed) return false;
  const size_t keptLen = b.size() - kHeadSize - nameLen - pathLen;
  if (static_cast<int64_t>(keptLen) != j.sizeThen - j.cut.removed || pathLen == 0) return false;
  j.cut.owner = GetU8(Bytes(b), 4);
  j.cut.kind = GetU8(Bytes(b), 5);
  j.cut.name = b.substr(kHeadSize, nameLen);
  j.cut.path = b.substr(kHeadSize + nameLen, pathLen);
  j.kept = b.substr(kHeadSize + nameLen + pathLen);
  return true;
}

void Step(const CutStepHook& step, int n) {
  if (step) step(n);
}

// The cut from the journal on: the kept part over the start, the file cut
// behind it, the journal gone. Doing it twice does no harm.
bool ApplyJournal(SharedFile& f, const Journal& j, const std::string& journal, size_t block, int& err,
                  const CutStepHook& step) {
  const int64_t kept = static_cast<int64_t>(j.kept.size());
  for (int64_t at = 0; at < kept; at += static_cast<int64_t>(block)) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block), kept - at));
    if (!f.WriteAt(at, j.kept.data() + at, n)) {
      err = f.Error();
      return false;
    }
    if (at == 0) Step(step, 2);
  }
  if (!f.Sync()) {
    err = f.Error();
    return false;
  }
  Step(step, 3);
  if (!f.Truncate(kept) || !f.Sync()) {
    err = f.Error();
    return false;
  }
  Step(step, 4);
  if (::unlink(journal.c_str()) != 0) {
    err = errno;
    return false;
  }
  // Should the deletion be lost, the next start finds a file shorter than
  // the journal's and leaves it alone.
  SyncFolderOf(journal);
  return true;
}

// Whether f still holds, behind what the copy writes, the bytes it had
// when the cut began: a file that was truncated already, or replaced,
// does not.
bool StillUncut(const SharedFile& f, const Journal& j) {
  const int64_t kept = static_cast<int64_t>(j.kept.size());
  const int64_t from = std::max(kept, j.cut.removed);
  std::string tail(static_cast<size_t>(j.sizeThen - from), '\0');
  return f.ReadAt(from, tail.data(), tail.size()) == static_cast<int64_t>(tail.size()) &&
         j.kept.substr(static_cast<size_t>(from - j.cut.removed)) == tail;
}

bool ReadWhole(const std::string& path, std::string& bytes, int& err) {
  SharedFile f;
  if (f.Open(path, ShareMode::ReadDenyWrite, FileRetry{0, 0}) != kDosOk) {
    err = f.Error();
    return false;
  }
  const int64_t size = f.Size();
  bytes.assign(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (size < 0 || f.ReadAt(0, bytes.data(), bytes.size()) != size) {
    err = f.Error();
    return false;
  }
  return true;
}

}  // namespace

CutEnd CutFileHead(SharedFile& f, const HeadCut& cut, std::string& kept, const std::string& journal, size_t block,
                   int& err, const CutStepHook& step) {
  if (f.ReadAt(cut.removed, kept.data(), kept.size()) != static_cast<int64_t>(kept.size())) return CutEnd::Unread;
  const Journal j{cut, cut.removed + static_cast<int64_t>(kept.size()), kept};
  if (ReplaceFileContents(journal, JournalBytes(j), &err) != kDosOk) return CutEnd::Failed;
  Step(step, 1);
  return ApplyJournal(f, j, journal, block, err, step) ? CutEnd::Done : CutEnd::Failed;
}

PendingCut FinishPendingCut(const std::string& journal, const FileRetry& retry, HeadCut& cut, int& err,
                            const std::function<bool(const HeadCut&)>& mayCut) {
  std::string bytes;
  // A journal that cannot be read holds nothing to finish; a new cut
  // meets the same problem when it writes its own.
  if (!ReadWhole(journal, bytes, err)) return PendingCut::None;
  Journal j;
  // The journal is written under another name and renamed, so one that
  // is not whole is no journal of ours (a copy left by an older version).
  if (!ParseJournal(bytes, j)) {
    ::unlink(journal.c_str());
    return PendingCut::None;
  }
  cut = j.cut;
  if (mayCut && !mayCut(j.cut)) {
    ::unlink(journal.c_str());
    return PendingCut::Refused;
  }
  SharedFile f;
  const int r = f.Open(j.cut.path, ShareMode::ReadWriteDenyAll, retry);
  if (r == kDosFileNotFound || r == kDosPathNotFound) {
    ::unlink(journal.c_str());
    return PendingCut::None;
  }
  if (r != kDosOk) {
    err = f.Error();
    return PendingCut::Failed;
  }
  const int64_t size = f.Size();
  if (size < 0) {
    err = f.Error();
    return PendingCut::Failed;
  }
  if (size < j.sizeThen || !StillUncut(f, j)) {
    ::unlink(journal.c_str());
    return PendingCut::None;
  }
  std::string grown;
  if (size > j.sizeThen) {
    // What the host appended meanwhile joins the kept part, in a new
    // journal, before the copy may write over it.
    grown.assign(j.kept);
    grown.resize(j.kept.size() + static_cast<size_t>(size - j.sizeThen));
    const size_t more = grown.size() - j.kept.size();
    if (f.ReadAt(j.sizeThen, grown.data() + j.kept.size(), more) != static_cast<int64_t>(more)) {
      err = f.Error();
      return PendingCut::Failed;
    }
    j.kept = grown;
    j.sizeThen = size;
    if (ReplaceFileContents(journal, JournalBytes(j), &err) != kDosOk) return PendingCut::Failed;
  }
  return ApplyJournal(f, j, journal, kResumeBlock, err, {}) ? PendingCut::Finished : PendingCut::Failed;
}

}  // namespace tw
