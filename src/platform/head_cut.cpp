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
//                    28 and 32 the two numbers of the note (32 bits; 0 in
//                       the journal of a version without them)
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
  PutI32(h, 28, j.cut.note[0]);
  PutI32(h, 32, j.cut.note[1]);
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
  j.cut.note = {GetI32(Bytes(b), 28), GetI32(Bytes(b), 32)};
  j.cut.name = b.substr(kHeadSize, nameLen);
  j.cut.path = b.substr(kHeadSize + nameLen, pathLen);
  j.kept = b.substr(kHeadSize + nameLen + pathLen);
  return true;
}

void Step(const CutStepHook& step, int n) {
  if (step) step(n);
}

bool Failed(CutError& err, const std::string& path, int e) {
  err.path = path;
  err.err = e;
  return false;
}

// The end of a cut whose file is cut: the caller's last step, then the
// journal's removal, flushed.
bool Conclude(const Journal& j, const std::string& journal, const CutLastStep& last, CutError& err,
              const CutStepHook& step) {
  if (last && !last(j.cut, err)) return false;
  Step(step, 5);
  if (::unlink(journal.c_str()) != 0) return Failed(err, journal, errno);
  // Should the deletion be lost, the next start finds the file cut and
  // only runs the last step again.
  SyncFolderOf(journal);
  return true;
}

// The cut from the journal on: the kept part over the start, the file cut
// behind it, the caller's last step, the journal gone. Doing it twice does
// no harm.
bool ApplyJournal(SharedFile& f, const Journal& j, const std::string& journal, size_t block, const CutLastStep& last,
                  CutError& err, const CutStepHook& step) {
  const int64_t kept = static_cast<int64_t>(j.kept.size());
  for (int64_t at = 0; at < kept; at += static_cast<int64_t>(block)) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block), kept - at));
    if (!f.WriteAt(at, j.kept.data() + at, n)) return Failed(err, j.cut.path, f.Error());
    if (at == 0) Step(step, 2);
  }
  // The kept part is on the disk before the truncation can be: a power
  // cut between the two must not leave a short file of old bytes.
  if (!f.Sync()) return Failed(err, j.cut.path, f.Error());
  Step(step, 3);
  if (!f.Truncate(kept) || !f.Sync()) return Failed(err, j.cut.path, f.Error());
  Step(step, 4);
  return Conclude(j, journal, last, err, step);
}

// Whether f still holds, behind what the copy writes, the bytes it had
// when the cut began: a file that was truncated already, or replaced,
// does not.
bool StillUncut(const SharedFile& f, int64_t size, const Journal& j) {
  const int64_t kept = static_cast<int64_t>(j.kept.size());
  const int64_t from = std::max(kept, j.cut.removed);
  if (size < j.sizeThen) return false;
  std::string tail(static_cast<size_t>(j.sizeThen - from), '\0');
  return f.ReadAt(from, tail.data(), tail.size()) == static_cast<int64_t>(tail.size()) &&
         j.kept.substr(static_cast<size_t>(from - j.cut.removed)) == tail;
}

// Whether f is the cut file already: the kept part at its start (and what
// the host appended since behind it).
bool AlreadyCut(const SharedFile& f, int64_t size, const Journal& j) {
  if (size < static_cast<int64_t>(j.kept.size())) return false;
  std::string head(j.kept.size(), '\0');
  return f.ReadAt(0, head.data(), head.size()) == static_cast<int64_t>(head.size()) && head == j.kept;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  SharedFile f;
  if (f.Open(path, ShareMode::ReadDenyWrite, FileRetry{0, 0}) != kDosOk) return false;
  const int64_t size = f.Size();
  bytes.assign(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  return size >= 0 && f.ReadAt(0, bytes.data(), bytes.size()) == size;
}

}  // namespace

CutEnd CutFileHead(SharedFile& f, const HeadCut& cut, std::string& kept, const std::string& journal, size_t block,
                   const CutLastStep& last, CutError& err, const CutStepHook& step) {
  if (f.ReadAt(cut.removed, kept.data(), kept.size()) != static_cast<int64_t>(kept.size())) return CutEnd::Unread;
  const Journal j{cut, cut.removed + static_cast<int64_t>(kept.size()), kept};
  int e = 0;
  if (ReplaceFileContents(journal, JournalBytes(j), &e) != kDosOk) {
    Failed(err, journal, e);
    return CutEnd::Failed;
  }
  Step(step, 1);
  return ApplyJournal(f, j, journal, block, last, err, step) ? CutEnd::Done : CutEnd::Failed;
}

PendingCut FinishPendingCut(const std::string& journal, const FileRetry& retry, const CutLastStep& last, HeadCut& cut,
                            CutError& err, const std::function<bool(const HeadCut&)>& mayCut) {
  std::string bytes;
  // A journal that cannot be read holds nothing to finish; a new cut
  // meets the same problem when it writes its own.
  if (!ReadWhole(journal, bytes)) return PendingCut::None;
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
    Failed(err, j.cut.path, f.Error());
    return PendingCut::Failed;
  }
  const int64_t size = f.Size();
  if (size < 0) {
    Failed(err, j.cut.path, f.Error());
    return PendingCut::Failed;
  }
  if (!StillUncut(f, size, j)) {
    if (!AlreadyCut(f, size, j)) {
      ::unlink(journal.c_str());
      return PendingCut::None;
    }
    return Conclude(j, journal, last, err, {}) ? PendingCut::Truncated : PendingCut::Failed;
  }
  std::string grown;
  if (size > j.sizeThen) {
    // What the host appended meanwhile joins the kept part, in a new
    // journal, before the copy may write over it.
    grown.assign(j.kept);
    grown.resize(j.kept.size() + static_cast<size_t>(size - j.sizeThen));
    const size_t more = grown.size() - j.kept.size();
    if (f.ReadAt(j.sizeThen, grown.data() + j.kept.size(), more) != static_cast<int64_t>(more)) {
      Failed(err, j.cut.path, f.Error());
      return PendingCut::Failed;
    }
    j.kept = grown;
    j.sizeThen = size;
    int e = 0;
    if (ReplaceFileContents(journal, JournalBytes(j), &e) != kDosOk) {
      Failed(err, journal, e);
      return PendingCut::Failed;
    }
  }
  return ApplyJournal(f, j, journal, kResumeBlock, last, err, {}) ? PendingCut::Finished : PendingCut::Failed;
}

}  // namespace tw
