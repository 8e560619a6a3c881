/*
 * Opens the monitor's numbered data files and keeps the reason when that fails. A number leads to
 * a DOS name, the name to a Linux path, and the path to a shared open that may wait for other
 * programs. BindDataFileNames has to run before the opens, and each open overwrites the number,
 * path, errno and cause that FileErrorDetail later turns into text. Functions that end in OrFail
 * stop the monitor with fatal error 2, while the plain opens leave the decision to the caller.
 */
#include "services/data_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "config/record/config_check.h"
#include "config/record/config_record.h"

namespace tw {

namespace {

// Indexed by file number; its 22 places and the range in ValidNumber have to change together.
constexpr int kRecordSizes[22] = {1024, 256,  130,  77, 72, 1, 1, 1,     1208, 72, 3280,
                                  1,    3834, 2310, 62, 1,  1, 4, 19375, 330,  2,  73};

bool ValidNumber(int n) { return n >= 0 && n <= 21; }

// Tells the SysOp, once per drive, which variable maps an unmapped drive.
void NoticeUnmappedDrive(DataFiles& files, char drive) {
  if (files.unmappedDrivesNoticed.find(drive) != std::string::npos) return;
  // Noted even when there is nobody to tell, so each drive letter is handled once.
  files.unmappedDrivesNoticed += drive;
  if (files.notices) files.notices->Line(std::string(1, '\x0C') + UnmappedDriveNotice(drive), false);
}

// Called during a wait; false ends the waiting. The notice appears once the wait has lasted a
// second: at 0, 500, 1200 and 2000 ms it is shown at 1200 alone. A call below one second marks a
// new wait and allows the notice again.
bool WatchLockWait(DataFiles& files, const std::string& path, int waitedMs) {
  if (files.notices && files.notices->StopEndsWait()) return false;
  if (waitedMs < 1000) {
    files.lockWaitShown = false;
  } else if (!files.lockWaitShown) {
    files.lockWaitShown = true;
    // The end of a long path tells the file; its start is cut instead.
    const std::string tail = FileExists(path) ? ", another program holds it..." : ", which is missing...";
    // The whole line is kept to 76 characters, of which "Waiting for " takes 12. The longer tail
    // has 29, which leaves 35: a path of 50 is shown as "..." and its last 32 characters.
    const size_t room = 76 - 12 - tail.size();
    const std::string shown = path.size() > room ? "..." + path.substr(path.size() - (room - 3)) : path;
    if (files.notices) files.notices->Line(Chr(14) + "Waiting for " + shown + tail, true);
  }
  return true;
}

// Keeps the path of the last open and, when it failed, why: the errno of
// the open or of its share lock; an open that was never tried (no path)
// is asked about again.
void NoteOpen(DataFiles& files, const std::string& path, const SharedFile& f, bool forWriting, bool creating) {
  int err = 0;
  if (!f.IsOpen()) err = f.Error() != 0 ? f.Error() : OpenFailureReason(path, forWriting, creating);
  NoteFileFailure(files, path, err);
}

// Where TW_CFG sets the path of file n, named name: the question that asks
// for it, or the field that holds it (TW_CFG --export shows them all); ""
// for the monitor's own files.
std::string ConfigOrigin(const ConfigRecord& cfg, int n, const std::string& name) {
  switch (n) {
    case kFileNodeLog:
      // Log names differ by node, so the node is found by comparing names, and the first match is
      // named. The bound keeps the index inside logFiles when nodeCount is larger.
      for (int node = 1; node <= std::min<int>(cfg.nodeCount, ConfigRecord::kMaxNodes); ++node)
        if (cfg.logFiles[static_cast<size_t>(node - 1)] == name)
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

// Copies the settings and adds the watcher. The callback holds a reference to files, so the result
// must not outlive it.
FileRetry RetryFor(DataFiles& files) {
  FileRetry r = *files.retry;
  r.onWait = [&files](const std::string& path, int waitedMs) { return WatchLockWait(files, path, waitedMs); };
  return r;
}

// Starts a new record of a failure, with err 0 for none. It drops the cause, so NoteFileCause has
// to come after it.
void NoteFileFailure(DataFiles& files, const std::string& path, int err) {
  files.lastFilePath = path;
  files.lastFileErrno = err;
  files.lastFileCause.clear();
}

void NoteNamedFileFailure(DataFiles& files, const std::string& name, const std::string& path, int err) {
  // The number that names no data file carries the name.
  SetDataFileName(files, kFileNone, name);
  files.lastFileNumber = kFileNone;
  NoteFileFailure(files, path, err);
}

void NoteFileCause(DataFiles& files, const std::string& cause) { files.lastFileCause = cause; }

// Words why a read found too few records; it must run while f is open. With 700 bytes and records
// of 256 the file holds 2, as the rest is no full record. Record 2 is then past its end, and three
// records from 1 on would need 4. An unknown size or a record size of zero notes nothing.
void NoteShortFile(DataFiles& files, const SharedFile& f, int64_t first, int64_t count, size_t recordSize) {
  const int64_t size = f.Size();
  const int64_t width = static_cast<int64_t>(recordSize);
  if (size < 0 || recordSize == 0) return;
  const int64_t have = size / width;
  if (first >= 0 && first + count <= have) return;  // long enough: the system's reason stands
  const std::string records =
      IntToStr(have) + (have == 1 ? " record" : " records") + " of " + IntToStr(width) + " bytes";
  if (first < 0)
    NoteFileCause(files, "record " + IntToStr(first) + " was asked for, and there is none such");
  else if (first == 0 && count == 1)
    NoteFileCause(files,
                  "it is " + IntToStr(size) + " bytes long, shorter than its record of " + IntToStr(width) + " bytes");
  else if (count == 1)
    NoteFileCause(files, "record " + IntToStr(first) + " is past its end: it holds " + records);
  else
    NoteFileCause(files, "it holds " + records + ", fewer than the " + IntToStr(first + count) + " needed");
}

void OpenDataFileOrFail(DataFiles& files, int n, bool forWriting, SharedFile& f) {
  if (!OpenDataFile(files, n, forWriting, f)) FatalError(2);
}

// False means that the file refuses writing, which has then been told to the SysOp; other failures
// are fatal. FatalError must not return, since no value is given after it.
bool OpenDataFileForWriting(DataFiles& files, int n, SharedFile& f) {
  if (OpenDataFile(files, n, true, f)) return true;
  if (RefusedDataFile(files)) return false;
  FatalError(2);
}

void ReadRecordsOrFail(DataFiles& files, const SharedFile& f, int64_t first, size_t recordSize, int64_t count,
                       void* out) {
  // A negative first record is caught before the read, and a partial read counts as a failure too.
  // The cause is noted before FatalFileError, which does not come back to do it.
  if (first >= 0 && f.ReadRecords(first, recordSize, count, out) == count) return;
  NoteShortFile(files, f, first, count, recordSize);
  FatalFileError(files, f);
}

int64_t RecordCountOrFail(DataFiles& files, const SharedFile& f, size_t recordSize) {
  const int64_t n = f.RecordCount(recordSize);
  if (n < 0) FatalFileError(files, f);
  return n;
}

int64_t CountDataRecords(DataFiles& files, int n, size_t recordSize) {
  SharedFile f;
  OpenDataFileOrFail(files, n, false, f);
  return RecordCountOrFail(files, f, recordSize);
}

// Reaching the end early is no failure here: the result says how many records were read. buf is
// sized for count records either way, so callers must go by the result and not by its size.
int64_t ReadDataRecords(DataFiles& files, int n, int64_t first, size_t recordSize, int64_t count,
                        std::vector<uint8_t>& buf) {
  SharedFile f;
  OpenDataFileOrFail(files, n, false, f);
  buf.resize(static_cast<size_t>(count) * recordSize);
  const int64_t got = f.ReadRecords(first, recordSize, count, buf.data());
  if (got < 0) FatalFileError(files, f);
  return got;
}

void FatalFileError(DataFiles& files, const SharedFile& f) {
  // Sets the errno alone, because NoteFileFailure would wipe the path from the open and the cause
  // just noted.
  files.lastFileErrno = f.Error();
  FatalError(2);
}

std::string FileErrorDetail(const DataFiles& files) {
  const std::string& cause = files.lastFileCause;
  const std::string& path = files.lastFilePath;
  // A noted cause is more exact than the errno and takes its place; without one the errno is put
  // into words.
  if (!cause.empty() && !path.empty()) {
    std::error_code ec;
    const std::string shown = path[0] == '/' ? path : std::filesystem::current_path(ec).string() + "/" + path;
    return DataFileName(files, files.lastFileNumber) + ", mapped to " + shown + ": " + cause;
  }
  return FileProblemText(files, files.lastFileNumber, files.lastFilePath, files.lastFileErrno);
}

std::string FileProblemText(const DataFiles& files, int n, const std::string& path, int err) {
  const std::string& name = DataFileName(files, n);
  if (name.empty()) return "File #" + IntToStr(n) + " has no name";
  const char drive = DosDriveOf(name);
  // No path means that mapping failed before an open was tried, so err says nothing here.
  if (path.empty())
    return drive ? name + ": " + UnmappedDriveNotice(drive) : name + ": the name cannot be mapped to a Linux path";
  std::error_code ec;
  // The error code argument keeps current_path from throwing when the working folder is gone.
  const std::string cwd = std::filesystem::current_path(ec).string();
  const std::string shown = path[0] == '/' ? path : cwd + "/" + path;
  const std::string origin = ConfigOrigin(*files.cfg, n, name);
  if (drive) return PathProblem(name, shown, err, *files.env, origin);
  std::string t = name + ", mapped to " + shown + ": " + FileErrorReason(err);
  // A relative path depends on the folder the monitor runs in, so that folder is named instead of
  // a setting.
  if (path[0] != '/') {
    t += "; check the monitor folder " + cwd;
  } else if (!origin.empty()) {
    t += "; check " + origin;
  }
  return t;
}

// Takes the names from the configuration as it is now; after a change they stay as they were until
// this runs again. File numbers not listed here keep their names.
void BindDataFileNames(DataFiles& files) {
  const ConfigRecord& c = *files.cfg;
  SetDataFileName(files, kFileHostConfig, c.hostConfigPath);
  SetDataFileName(files, kFileToSysOp, c.toSysOpPath);
  SetDataFileName(files, kFileNodes, c.nodesFilePath);
  // The parts are simply joined, so dataDir has to end in its own separator.
  SetDataFileName(files, kFileUsers, c.dataDir + "users.dat");
  SetDataFileName(files, kFileUserIndex, c.dataDir + "users.idx");
  SetDataFileName(files, kFileFildir, c.dataDir + "fildir");
  SetDataFileName(files, kFileFileIndex, "TW_FIL");
  SetDataFileName(files, kFileLastCallers, "TW_LAS");
  SetDataFileName(files, kFileStats, "TW_STA");
  SetDataFileName(files, kFileSaved, "TW_SAV");
  SetDataFileName(files, kFileWanted, "TW_WAN");
  SetDataFileName(files, kFileCookies, "TW_COO");
}

// A number out of range counts as a file of single bytes.
int DataFileRecordSize(int n) { return ValidNumber(n) ? kRecordSizes[n] : 1; }

void SetDataFileName(DataFiles& files, int n, const std::string& name) {
  if (ValidNumber(n)) files.names[static_cast<size_t>(n)] = name;
}

const std::string& DataFileName(const DataFiles& files, int n) {
  static const std::string kNone;
  return ValidNumber(n) ? files.names[static_cast<size_t>(n)] : kNone;
}

// True when err means that the file refuses writing, whether or not a notice is shown. Each path
// is told once: insert reports a path already in the set, and the second call ends there.
bool RefusedFile(DataFiles& files, const std::string& path, int err) {
  if (!IsRefusedFile(err)) return false;
  if (!files.refusedFilesNoticed.insert(path).second) return true;
  std::error_code ec;
  const std::string shown =
      path.empty() || path[0] == '/' ? path : std::filesystem::current_path(ec).string() + "/" + path;
  if (files.notices) files.notices->Refused(shown + " is not written: " + FileErrorReason(err));
  return true;
}

bool RefusedDataFile(DataFiles& files) { return RefusedFile(files, files.lastFilePath, files.lastFileErrno); }

// Gives "" when the name cannot be mapped, after telling of an unmapped drive. Callers test for
// the empty string before opening.
std::string ResolvePath(DataFiles& files, const std::string& dosPath) {
  ResolvedPath r = files.paths.Resolve(dosPath);
  if (!r.ok) {
    if (r.unmappedDrive) NoticeUnmappedDrive(files, r.unmappedDrive);
    return {};
  }
  return r.path;
}

std::string DataFilePath(DataFiles& files, int n) { return ResolvePath(files, DataFileName(files, n)); }

namespace {

// What every open of file n starts with: the number checked and noted, the
// last failure cleared, f closed; gives the file's name ("" for none).
const std::string& BeginOpen(DataFiles& files, int n, SharedFile& f) {
  if (!ValidNumber(n)) FatalError(1);
  files.lastFileNumber = n;
  // Cleared before anything can fail, so an open that stops at the name or the mapping leaves an
  // empty path, which FileProblemText and OpenRenewedDataFile rely on.
  NoteFileFailure(files, "", 0);
  f.Close();
  return files.names[static_cast<size_t>(n)];
}

}  // namespace

// Writers shut out every other user of the file, readers only writers. A missing name or mapping
// returns false without trying to open.
bool OpenDataFile(DataFiles& files, int n, bool forWriting, SharedFile& f) {
  const std::string& name = BeginOpen(files, n, f);
  if (name.empty()) return false;
  ShareMode mode = forWriting ? ShareMode::ReadWriteDenyAll : ShareMode::ReadDenyWrite;
  std::string path = ResolvePath(files, name);
  if (path.empty()) return false;
  int err = f.Open(path, mode, RetryFor(files));
  if (err == kDosFileNotFound || err == kDosPathNotFound) {
    // The directory may have changed since the path was resolved.
    files.paths.Forget(name);
    std::string again = ResolvePath(files, name);
    // Opened again only if the fresh lookup gives another path; the same path would fail the same
    // way after a second wait.
    if (!again.empty() && again != path) err = f.Open(again, mode, RetryFor(files));
  }
  NoteOpen(files, path, f, forWriting, false);
  return err == kDosOk;
}

// Opens for reading a file that may be absent for a moment, waiting for it to appear. Other
// failures return at once, since OpenDataFile has already done its own waiting for locks.
bool OpenRenewedDataFile(DataFiles& files, int n, SharedFile& f) {
  const FileRetry retry = RetryFor(files);
  // The total time allowed: 10 tries of 200 ms make 2000 ms, however the single pauses are spread.
  const int64_t budget = static_cast<int64_t>(retry.count) * std::max(retry.delayMs, 0);
  int64_t waited = 0;
  for (int k = 0;; ++k) {
    if (OpenDataFile(files, n, false, f)) return true;
    if (files.lastFileErrno != ENOENT || files.lastFilePath.empty()) return false;
    const int pause = LockRetryPause(retry.delayMs, k);
    // A pause that would pass the budget is not begun. Without pauses time cannot limit the loop,
    // so the number of tries does.
    if (pause > 0 ? waited + pause > budget : k >= retry.count) return false;
    if (!retry.onWait(files.lastFilePath, static_cast<int>(waited))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    waited += pause;
  }
}

bool CreateDataFile(DataFiles& files, int n, SharedFile& f) {
  const std::string& name = BeginOpen(files, n, f);
  if (name.empty()) return false;
  // Drops what is remembered of the name, so that the path is worked out from the directory as it
  // is now.
  files.paths.Forget(name);
  std::string path = ResolvePath(files, name);
  if (path.empty()) return false;
  bool ok = f.Create(path, RetryFor(files)) == kDosOk;
  NoteOpen(files, path, f, true, true);
  files.paths.Forget(name);  // the new file's own name is found next time
  return ok;
}

}  // namespace tw
