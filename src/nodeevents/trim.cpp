// Cutting a file's head off in place: the part to keep is copied to TW_$$$
// and back over the start of the file, which is then truncated. The file
// is held deny-write all the while, so a node that wants to append waits
// for the cut and then appends to the shortened file. Working in place
// (rather than renaming a new file over it) keeps the node's lock and the
// file itself the same.
#include "nodeevents/trim.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/bytestr.h"
#include "console/output.h"
#include "core/datafiles.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "logmon/log_follow.h"

namespace tw {

namespace {

constexpr const char* kTempFile = "TW_$$$";
constexpr size_t kChatBlock = 16384;
constexpr size_t kLogRecordSize = 72;
constexpr size_t kLogBlock = 200 * kLogRecordSize;

// Opens a host file for the cut with one attempt: a node that holds it
// now has it back tomorrow.
bool OpenForCut(Monitor& m, const std::string& recordPath, SharedFile& f) {
  std::string path = ResolvePath(m, recordPath);
  return !path.empty() && f.Open(path, ShareMode::ReadWriteDenyWrite, FileRetry{0, 0}) == kDosOk;
}

bool TakeBuffer(std::vector<uint8_t>& buf, size_t n) {
  try {
    buf.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Copies from..end of in to the start of out in blocks; the bytes copied,
// -1 when in could not be read. A write that fails is fatal error 7.
int64_t CopyTail(Monitor& m, const SharedFile& in, int64_t from, SharedFile& out, std::vector<uint8_t>& buf) {
  int64_t done = 0;
  for (;;) {
    int64_t got = in.ReadAt(from + done, buf.data(), buf.size());
    if (got < 0) return -1;
    if (got == 0) return done;
    if (!out.WriteAt(done, buf.data(), static_cast<size_t>(got))) FatalError(m, 7);
    done += got;
  }
}

// Keeps the bytes of f from keepFrom on; false when f could not be read
// (it is then unchanged). Every failure of TW_$$$, and any failure once f
// is being overwritten, is fatal error 7.
bool CutHead(Monitor& m, SharedFile& f, int64_t keepFrom, std::vector<uint8_t>& buf) {
  SharedFile temp;
  if (temp.Create(kTempFile, m.platform.retry) != kDosOk) FatalError(m, 7);
  const int64_t kept = CopyTail(m, f, keepFrom, temp, buf);
  if (kept >= 0) {
    if (CopyTail(m, temp, 0, f, buf) != kept || !f.Truncate(kept)) FatalError(m, 7);
  }
  temp.Close();
  if (DeleteFile(kTempFile) != kDosOk) FatalError(m, 7);
  return kept >= 0;
}

}  // namespace

void TrimChatFiles(Monitor& m) {
  const int64_t max = m.cfg.chatMaxBytes;
  if (max <= 0) return;
  for (int n = 1; n <= m.nodes.nodeCount; ++n) {
    SharedFile f;
    if (!OpenForCut(m, m.cfg.dataDir + "CHAT" + IntToStr(n), f)) continue;
    const int64_t size = f.Size();
    if (size <= max) continue;
    std::vector<uint8_t> buf;
    if (!TakeBuffer(buf, kChatBlock)) {
      ShowError(m, "Not enough memory to trim chat files");
      return;
    }
    ShowStatus(m, "Trimming chat file for node #" + IntToStr(n));
    CutHead(m, f, size - max, buf);
  }
}

void TrimLogFiles(Monitor& m) {
  const int64_t max = m.cfg.logMaxLines;
  if (max <= 0) return;
  const int count = std::min<int>(m.nodes.nodeCount, static_cast<int>(m.cfg.logFiles.size()));
  for (int n = 1; n <= count; ++n) {
    SharedFile f;
    if (!OpenForCut(m, m.cfg.logFiles[static_cast<size_t>(n - 1)], f)) continue;
    const int64_t records = f.RecordCount(kLogRecordSize);
    if (records <= max) continue;
    ShowStatus(m, "Trimming Brelm log file for node #" + IntToStr(n));
    std::vector<uint8_t> buf;
    if (!TakeBuffer(buf, kLogBlock)) {
      ShowError(m, "Not enough memory to trim log files");
      return;
    }
    const int64_t removed = records - max;
    if (CutHead(m, f, removed * static_cast<int64_t>(kLogRecordSize), buf)) LogWasCut(m, n, removed);
  }
}

void TrimChatAndLogFiles(Monitor& m) {
  TrimChatFiles(m);
  TrimLogFiles(m);
}

}  // namespace tw
