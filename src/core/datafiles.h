// The numbered data files of the monitor: names bound at start-up (or set
// by the caller just before an open), record sizes, share modes and the
// retried open.
#pragma once

#include <string>

#include "platform/files.h"

namespace tw {

struct Monitor;

enum DataFileNo : int {
  kFileUsers = 0, kFileFildir = 1, kFileNodes = 2, kFileQueue = 3, kFileToSysOp = 4, kFileUserIndex = 5,
  kFileLog = 6, kFileText = 7, kFileStats = 8, kFileNodeLog = 9, kFileLastCallers = 10, kFileNone = 11,
  kFileConfig = 12, kFileWanted = 13, kFileMsgHeaders = 14, kFileMsgTexts = 15, kFileChat = 16,
  kFileFileIndex = 17, kFileHostConfig = 18, kFileSaved = 19, kFileMsgIndex = 20, kFileCookies = 21,
};

// Record size of file number n (1 for byte files and text files).
int DataFileRecordSize(int n);
// Binds the names of the files that keep one name for the whole run: the
// host's files from the configuration, the monitor's own in its folder.
void BindDataFileNames(Monitor& m);
// Sets the name (a DOS or Linux path) of file n for the next open.
void SetDataFileName(Monitor& m, int n, const std::string& name);
const std::string& DataFileName(const Monitor& m, int n);
// Opens file n read-only deny-write, or read/write deny-all when
// forWriting, retrying while another program holds it. A number outside
// 0..21 is fatal error 1. Returns false when the file did not open; the
// last file number is remembered for fatal error 2.
bool OpenDataFile(Monitor& m, int n, bool forWriting, SharedFile& f);
// Opens file n read-only as OpenDataFile does; a file that is missing is
// waited for as a held lock is, since one renamed away (a rotated log) is
// missing until its new one is made.
bool OpenRenewedDataFile(Monitor& m, int n, SharedFile& f);
// Creates (or truncates) file n and opens it read/write deny-all.
bool CreateDataFile(Monitor& m, int n, SharedFile& f);
// The Linux path of file n's current name ("" when it cannot be mapped;
// a notice about an unmapped drive is shown once per drive).
std::string DataFilePath(Monitor& m, int n);
// Records a failure met outside OpenDataFile (a whole-file replace) for the
// detail line of fatal error 2.
void NoteFileFailure(Monitor& m, const std::string& path, int err);
// Records a failure of a file known by its name alone (TW_$$$, the login
// bulletin, a host file named in TW_CFG) for the detail line of fatal
// errors 7 and 8: name as the SysOp knows it, its Linux path ("" when it
// cannot be mapped) and the errno. Only a failure noted so names the file
// below those errors.
void NoteNamedFileFailure(Monitor& m, const std::string& name, const std::string& path, int err);
// Records, for the detail line of fatal error 2, what is wrong with the
// last file that opened when its path is right: the line then names this
// cause instead of a setting to check.
void NoteFileCause(Monitor& m, const std::string& cause);
// After a read of records first..first+count-1 of f came back short: when
// the file is too short to hold them, that is the cause noted (a record
// past its end, a file shorter than its record); otherwise nothing is.
void NoteShortFile(Monitor& m, const SharedFile& f, int64_t first, int64_t count, size_t recordSize);
// Fatal error 2 for the data file opened last, which opened but whose last
// call failed: the line below the error gives that call's reason.
[[noreturn]] void FatalFileError(Monitor& m, const SharedFile& f);
// The line shown and logged below a file's fatal error: the last file's DOS name,
// the Linux path it mapped to, and the cause noted for it, or else the
// system's reason and the setting to check (TW_DRIVE_X, the monitor
// folder, TW_CFG).
std::string FileErrorDetail(const Monitor& m);
// The same line for file n, its Linux path ("" when unmapped) and an errno
// (0: it opened, but reading or writing failed).
std::string FileProblemText(const Monitor& m, int n, const std::string& path, int err);
// After a write to path failed with err: true when the file was refused
// (a link that another user owns, a folder, a FIFO ...). The SysOp is told
// once a run which file and why, on the screen and in TW_LOG.TXT; the
// caller goes on without the write.
bool RefusedFile(Monitor& m, const std::string& path, int err);
// The same for the data file whose open for writing failed last.
bool RefusedDataFile(Monitor& m);
// Resolves any DOS or Linux path the way data files are resolved.
std::string ResolvePath(Monitor& m, const std::string& dosPath);
// The platform's retry settings, watched by the monitor: after a second of
// waiting for a file another program holds, an event line names it; a stop
// request ends the wait as StopRequestEnds says (outside a stop it starts
// the stop at once; the stop's own writes wait on).
FileRetry RetryFor(Monitor& m);

}  // namespace tw
