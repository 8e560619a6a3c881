#include "core/datafiles.h"

#include "common/bytestr.h"
#include "console/output.h"
#include "core/lifecycle.h"
#include "core/monitor.h"

namespace tw {

namespace {

constexpr int kRecordSizes[22] = {1024, 256, 130, 77, 72, 1, 1, 1, 1208, 72, 3280,
                                  1,    3834, 2310, 62, 1, 1, 4, 19375, 330, 2, 73};

bool ValidNumber(int n) { return n >= 0 && n <= 21; }

// Tells the SysOp, once per drive, which variable maps an unmapped drive.
void NoticeUnmappedDrive(Monitor& m, char drive) {
  if (m.core.unmappedDrivesNoticed.find(drive) != std::string::npos) return;
  m.core.unmappedDrivesNoticed += drive;
  ShowLine(m, std::string(1, '\x0C') + UnmappedDriveNotice(drive));
}

bool WatchLockWait(Monitor& m, const std::string& path, int waitedMs) {
  Console& con = m.platform.console;
  if (con.StopRequested()) {
    HonourStopRequest(m);
    return false;
  }
  if (waitedMs < 1000) {
    m.core.lockWaitShown = false;
  } else if (!m.core.lockWaitShown) {
    m.core.lockWaitShown = true;
    // The end of a long path tells the file; its start is cut instead.
    const std::string tail = ", another program holds it...";
    const size_t room = 76 - 12 - tail.size();
    const std::string shown = path.size() > room ? "..." + path.substr(path.size() - (room - 3)) : path;
    ShowLine(m, Chr(14) + "Waiting for " + shown + tail);
    con.Present();
  }
  return true;
}

}  // namespace

FileRetry RetryFor(Monitor& m) {
  FileRetry r = m.platform.retry;
  r.onWait = [&m](const std::string& path, int waitedMs) { return WatchLockWait(m, path, waitedMs); };
  return r;
}

int DataFileRecordSize(int n) { return ValidNumber(n) ? kRecordSizes[n] : 1; }

void SetDataFileName(Monitor& m, int n, const std::string& name) {
  if (ValidNumber(n)) m.core.fileNames[static_cast<size_t>(n)] = name;
}

const std::string& DataFileName(const Monitor& m, int n) {
  static const std::string kNone;
  return ValidNumber(n) ? m.core.fileNames[static_cast<size_t>(n)] : kNone;
}

std::string ResolvePath(Monitor& m, const std::string& dosPath) {
  ResolvedPath r = m.paths.Resolve(dosPath);
  if (!r.ok) {
    if (r.unmappedDrive) NoticeUnmappedDrive(m, r.unmappedDrive);
    return {};
  }
  return r.path;
}

std::string DataFilePath(Monitor& m, int n) { return ResolvePath(m, DataFileName(m, n)); }

bool OpenDataFile(Monitor& m, int n, bool forWriting, SharedFile& f) {
  if (!ValidNumber(n)) FatalError(m, 1);
  m.core.lastFileNumber = n;
  f.Close();
  const std::string& name = m.core.fileNames[static_cast<size_t>(n)];
  if (name.empty()) return false;
  ShareMode mode = forWriting ? ShareMode::ReadWriteDenyAll : ShareMode::ReadDenyWrite;
  std::string path = ResolvePath(m, name);
  if (path.empty()) return false;
  int err = f.Open(path, mode, RetryFor(m));
  if (err == kDosFileNotFound || err == kDosPathNotFound) {
    // The directory may have changed since the path was resolved.
    m.paths.Forget(name);
    std::string again = ResolvePath(m, name);
    if (!again.empty() && again != path) err = f.Open(again, mode, RetryFor(m));
  }
  return err == kDosOk;
}

bool CreateDataFile(Monitor& m, int n, SharedFile& f) {
  if (!ValidNumber(n)) FatalError(m, 1);
  m.core.lastFileNumber = n;
  f.Close();
  const std::string& name = m.core.fileNames[static_cast<size_t>(n)];
  if (name.empty()) return false;
  m.paths.Forget(name);
  std::string path = ResolvePath(m, name);
  if (path.empty()) return false;
  bool ok = f.Create(path, RetryFor(m)) == kDosOk;
  m.paths.Forget(name);  // the new file's own name is found next time
  return ok;
}

}  // namespace tw
