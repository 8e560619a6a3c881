/*
 * Turns the monitor's data-file numbers into DOS names and then Linux paths, opens or creates the
 * files with share modes, and words the reason when that fails. Names are kept by number in m.core
 * and must be set before a file is opened; the path is resolved anew at each open. Every attempt
 * overwrites one shared note of the last number, path, errno and cause, and the error texts are
 * built from it. A caller that wants the detail of a failure must therefore ask before the next
 * open. Waits for locked files run through RetryFor, which keeps the SysOp informed and lets a
 * stop request end them.
 */
#include "common/program_exit.h"
#include "core/datafiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "common/bytestr.h"
#include "config/record/config_check.h"
#include "console/output.h"
#include "core/lifecycle.h"
#include "core/monitor.h"

namespace tw {

namespace {

// Indexed by data-file number, so the order must follow the kFile constants. A size of 1 makes the
// record a single byte.
constexpr int kRecordSizes[22] = {1024, 256, 130, 77, 72, 1, 1, 1, 1208, 72, 3280,
                                  1,    3834, 2310, 62, 1, 1, 4, 19375, 330, 2, 73};

// The upper bound matches the 22 entries of kRecordSizes; a new file number needs both changed.
bool ValidNumber(int n) { return n >= 0 && n <= 21; }

// Tells the SysOp, once per drive, which variable maps an unmapped drive.
void NoticeUnmappedDrive(Monitor& m, char drive) {
  if (m.core.unmappedDrivesNoticed.find(drive) != std::string::npos) return;
  m.core.unmappedDrivesNoticed += drive;
  ShowLine(m, std::string(1, '\x0C') + UnmappedDriveNotice(drive));
}

// Called between tries while a file cannot be had; returning false gives up the wait. The first
// second passes silently and clears lockWaitShown, so each longer wait is announced once.
bool WatchLockWait(Monitor& m, const std::string& path, int waitedMs) {
  Console& con = m.platform.console;
  if (StopRequestEnds(m)) {
    HonourStopRequest(m);  // before the stop, it starts it
    return false;
  }
  if (waitedMs < 1000) {
    m.core.lockWaitShown = false;
  } else if (!m.core.lockWaitShown) {
    m.core.lockWaitShown = true;
    // The end of a long path tells the file; its start is cut instead.
    const std::string tail = FileExists(path) ? ", another program holds it..." : ", which is missing...";
    // 12 is the length of "Waiting for ", and the whole line is held to 76 columns. With the
    // 21-character "missing" tail, room is 43, so a path of 60 characters shows as "..." and its
    // last 40.
    const size_t room = 76 - 12 - tail.size();
    const std::string shown = path.size() > room ? "..." + path.substr(path.size() - (room - 3)) : path;
    ShowLine(m, Chr(14) + "Waiting for " + shown + tail);
    // The wait goes on blocking after this, so the line has to be put on the screen now.
    con.Present();
  }
  return true;
}

// Keeps the path of the last open and, when it failed, why: the errno of
// the open or of its share lock; an open that was never tried (no path)
// is asked about again.
void NoteOpen(Monitor& m, const std::string& path, const SharedFile& f, bool forWriting, bool creating) {
  int err = 0;
  if (!f.IsOpen()) err = f.Error() != 0 ? f.Error() : OpenFailureReason(path, forWriting, creating);
  NoteFileFailure(m, path, err);
}

// Where TW_CFG sets the path of file n, named name: the question that asks
// for it, or the field that holds it (TW_CFG --export shows them all); ""
// for the monitor's own files.
std::string ConfigOrigin(const Monitor& m, int n, const std::string& name) {
  switch (n) {
    case kFileNodeLog:
      // All node logs share one file number, so the name tells which node's question to cite; if
      // two nodes have the same log, the first is cited.
      for (int node = 1; node <= std::min<int>(m.cfg.nodeCount, ConfigRecord::kMaxNodes); ++node)
        if (m.cfg.logFiles[static_cast<size_t>(node - 1)] == name)
          return "TW_CFG's \"" + TrimRightBlanks(QuestionText(ConfigQuestion::LogFile, node)) + "\"";
      return "LogFiles in TW_CFG";
    case kFileUsers:
    case kFileUserIndex:
    case kFileFildir:
    case kFileMsgHeaders:
    case kFileMsgTexts:
    case kFileMsgIndex:
    case kFileChat: return "DataDir in TW_CFG";
    case kFileNodes: return "NodesFilePath in TW_CFG";
    case kFileToSysOp: return "ToSysOpPath in TW_CFG";
    case kFileHostConfig: return "HostConfigPath in TW_CFG";
    case kFileQueue: return "QueueDir in TW_CFG";
    default: return {};
  }
}

}  // namespace

// Copies the platform's retry settings and adds the watcher. The callback holds a reference to the
// monitor, so the result must not outlive it.
FileRetry RetryFor(Monitor& m) {
  FileRetry r = m.platform.retry;
  r.onWait = [&m](const std::string& path, int waitedMs) { return WatchLockWait(m, path, waitedMs); };
  return r;
}

// Also called with err 0, to reset the note or record a success. It drops the old cause, so
// NoteFileCause has to come after it.
void NoteFileFailure(Monitor& m, const std::string& path, int err) {
  m.core.lastFilePath = path;
  m.core.lastFileErrno = err;
  m.core.lastFileCause.clear();
}

void NoteNamedFileFailure(Monitor& m, const std::string& name, const std::string& path, int err) {
  // The number that names no data file carries the name.
  SetDataFileName(m, kFileNone, name);
  m.core.lastFileNumber = kFileNone;
  NoteFileFailure(m, path, err);
}

// A cause set here takes precedence over the errno in FileErrorDetail, provided a path was noted.
void NoteFileCause(Monitor& m, const std::string& cause) { m.core.lastFileCause = cause; }

// Explains a read that came up short by comparing the file's size with the records asked for. With
// 700 bytes and records of 256, two whole records exist; asking for record 2 gives "record 2 is
// past its end: it holds 2 records of 256 bytes".
void NoteShortFile(Monitor& m, const SharedFile& f, int64_t first, int64_t count, size_t recordSize) {
  const int64_t size = f.Size();
  const int64_t width = static_cast<int64_t>(recordSize);
  // An unknown size gives nothing to explain, and a record size of 0 would divide by zero below.
  if (size < 0 || recordSize == 0) return;
  const int64_t have = size / width;
  if (first >= 0 && first + count <= have) return;  // long enough: the system's reason stands
  const std::string records = IntToStr(have) + (have == 1 ? " record" : " records") + " of " + IntToStr(width) + " bytes";
  if (first < 0)
    NoteFileCause(m, "record " + IntToStr(first) + " was asked for, and there is none such");
  else if (first == 0 && count == 1)
    NoteFileCause(m, "it is " + IntToStr(size) + " bytes long, shorter than its record of " + IntToStr(width) + " bytes");
  else if (count == 1)
    NoteFileCause(m, "record " + IntToStr(first) + " is past its end: it holds " + records);
  else
    NoteFileCause(m, "it holds " + records + ", fewer than the " + IntToStr(first + count) + " needed");
}

// For a failure after the open: the number and path noted by the last open stay, and just the
// errno is replaced. Call it before another data file is opened.
void FatalFileError(Monitor& m, const SharedFile& f) {
  m.core.lastFileErrno = f.Error();
  FatalError(2);
}

std::string FileErrorDetail(const Monitor& m) {
  const std::string& cause = m.core.lastFileCause;
  const std::string& path = m.core.lastFilePath;
  if (!cause.empty() && !path.empty()) {
    std::error_code ec;
    const std::string shown = path[0] == '/' ? path : std::filesystem::current_path(ec).string() + "/" + path;
    return DataFileName(m, m.core.lastFileNumber) + ", mapped to " + shown + ": " + cause;
  }
  return FileProblemText(m, m.core.lastFileNumber, m.core.lastFilePath, m.core.lastFileErrno);
}

// The checks go from the earliest obstacle to the latest: no name, no path, then the system's
// error. A name with a drive letter is explained through its drive mapping; otherwise a relative
// path points to the monitor folder and an absolute one to the setting it came from.
std::string FileProblemText(const Monitor& m, int n, const std::string& path, int err) {
  const std::string& name = DataFileName(m, n);
  if (name.empty()) return "File #" + IntToStr(n) + " has no name";
  const char drive = DosDriveOf(name);
  if (path.empty())
    return drive ? name + ": " + UnmappedDriveNotice(drive) : name + ": the name cannot be mapped to a Linux path";
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  const std::string shown = path[0] == '/' ? path : cwd + "/" + path;
  const std::string origin = ConfigOrigin(m, n, name);
  if (drive) return PathProblem(name, shown, err, m.platform.env, origin);
  std::string t = name + ", mapped to " + shown + ": " + FileErrorReason(err);
  if (path[0] != '/') {
    t += "; check the monitor folder " + cwd;
  } else if (!origin.empty()) {
    t += "; check " + origin;
  }
  return t;
}

// Needs m.cfg loaded. File names are appended straight to dataDir, so that must already end in its
// separator. Files whose name changes in use, such as kFileText, are named by their users.
void BindDataFileNames(Monitor& m) {
  const ConfigRecord& c = m.cfg;
  SetDataFileName(m, kFileHostConfig, c.hostConfigPath);
  SetDataFileName(m, kFileToSysOp, c.toSysOpPath);
  SetDataFileName(m, kFileNodes, c.nodesFilePath);
  SetDataFileName(m, kFileUsers, c.dataDir + "users.dat");
  SetDataFileName(m, kFileUserIndex, c.dataDir + "users.idx");
  SetDataFileName(m, kFileFildir, c.dataDir + "fildir");
  SetDataFileName(m, kFileFileIndex, "TW_FIL");
  SetDataFileName(m, kFileLastCallers, "TW_LAS");
  SetDataFileName(m, kFileStats, "TW_STA");
  SetDataFileName(m, kFileSaved, "TW_SAV");
  SetDataFileName(m, kFileWanted, "TW_WAN");
  SetDataFileName(m, kFileCookies, "TW_COO");
}

int DataFileRecordSize(int n) { return ValidNumber(n) ? kRecordSizes[n] : 1; }

void SetDataFileName(Monitor& m, int n, const std::string& name) {
  if (ValidNumber(n)) m.core.fileNames[static_cast<size_t>(n)] = name;
}

// An invalid number yields a reference to a static empty string, so the reference stays valid
// after the return.
const std::string& DataFileName(const Monitor& m, int n) {
  static const std::string kNone;
  return ValidNumber(n) ? m.core.fileNames[static_cast<size_t>(n)] : kNone;
}

// The result says whether err is a refusal, not whether a notice was shown: a path already
// reported returns true without a second message.
bool RefusedFile(Monitor& m, const std::string& path, int err) {
  if (!IsRefusedFile(err)) return false;
  if (!m.core.refusedFilesNoticed.insert(path).second) return true;
  std::error_code ec;
  const std::string shown =
      path.empty() || path[0] == '/' ? path : std::filesystem::current_path(ec).string() + "/" + path;
  const std::string text = shown + " is not written: " + FileErrorReason(err);
  ShowProblemLines(m, text);
  TryLogToFile(m, text, false);
  return true;
}

bool RefusedDataFile(Monitor& m) { return RefusedFile(m, m.core.lastFilePath, m.core.lastFileErrno); }

// An empty result means the name has no Linux path; callers test for that before opening.
std::string ResolvePath(Monitor& m, const std::string& dosPath) {
  ResolvedPath r = m.paths.Resolve(dosPath);
  if (!r.ok) {
    if (r.unmappedDrive) NoticeUnmappedDrive(m, r.unmappedDrive);
    return {};
  }
  return r.path;
}

std::string DataFilePath(Monitor& m, int n) { return ResolvePath(m, DataFileName(m, n)); }

// Closes whatever f held and clears the note first. When the name is missing or cannot be mapped,
// it returns false with an empty path and errno 0, which sets these cases apart from a failed
// open. An invalid number is fatal.
bool OpenDataFile(Monitor& m, int n, bool forWriting, SharedFile& f) {
  if (!ValidNumber(n)) FatalError(1);
  m.core.lastFileNumber = n;
  NoteFileFailure(m, "", 0);
  f.Close();
  const std::string& name = m.core.fileNames[static_cast<size_t>(n)];
  if (name.empty()) return false;
  // A writer shuts out everyone else; a reader still lets others read but not write.
  ShareMode mode = forWriting ? ShareMode::ReadWriteDenyAll : ShareMode::ReadDenyWrite;
  std::string path = ResolvePath(m, name);
  if (path.empty()) return false;
  int err = f.Open(path, mode, RetryFor(m));
  if (err == kDosFileNotFound || err == kDosPathNotFound) {
    // The directory may have changed since the path was resolved.
    m.paths.Forget(name);
    std::string again = ResolvePath(m, name);
    // Tried again just when the fresh lookup gives a different path; the same path would only fail
    // the same way.
    if (!again.empty() && again != path) err = f.Open(again, mode, RetryFor(m));
  }
  NoteOpen(m, path, f, forWriting, false);
  return err == kDosOk;
}

// Rides out the moment in which a file being replaced does not exist. Only ENOENT is waited for;
// other failures return at once. With a count of 5 and a delay of 200 ms, the pauses may add up to
// 1000 ms.
bool OpenRenewedDataFile(Monitor& m, int n, SharedFile& f) {
  const FileRetry retry = RetryFor(m);
  const int64_t budget = static_cast<int64_t>(retry.count) * std::max(retry.delayMs, 0);
  int64_t waited = 0;
  for (int k = 0;; ++k) {
    if (OpenDataFile(m, n, false, f)) return true;
    if (m.core.lastFileErrno != ENOENT || m.core.lastFilePath.empty()) return false;
    const int pause = LockRetryPause(retry.delayMs, k);
    // Without a pause the waited time would stay 0 and never reach the budget, so the tries are
    // counted instead.
    if (pause > 0 ? waited + pause > budget : k >= retry.count) return false;
    if (!retry.onWait(m.core.lastFilePath, static_cast<int>(waited))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    waited += pause;
  }
}

bool CreateDataFile(Monitor& m, int n, SharedFile& f) {
  if (!ValidNumber(n)) FatalError(1);
  m.core.lastFileNumber = n;
  NoteFileFailure(m, "", 0);
  f.Close();
  const std::string& name = m.core.fileNames[static_cast<size_t>(n)];
  if (name.empty()) return false;
  // Drops the remembered lookup, so the path is worked out from the directory as it is now.
  m.paths.Forget(name);
  std::string path = ResolvePath(m, name);
  if (path.empty()) return false;
  bool ok = f.Create(path, RetryFor(m)) == kDosOk;
  NoteOpen(m, path, f, true, true);
  m.paths.Forget(name);  // the new file's own name is found next time
  return ok;
}

}  // namespace tw
