// The numbered data files of the monitor: their names (bound at start-up,
// or set by the caller just before an open), record sizes, share modes,
// the retried open, and what the last failed operation met, for the line
// below a file's fatal error.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/dospath.h"
#include "platform/files.h"

namespace tw {

struct ConfigRecord;

enum DataFileNo : int {
  kFileUsers = 0,
  kFileFildir = 1,
  kFileNodes = 2,
  kFileQueue = 3,
  kFileToSysOp = 4,
  kFileUserIndex = 5,
  kFileLog = 6,
  kFileText = 7,
  kFileStats = 8,
  kFileNodeLog = 9,
  kFileLastCallers = 10,
  kFileNone = 11,
  kFileConfig = 12,
  kFileWanted = 13,
  kFileMsgHeaders = 14,
  kFileMsgTexts = 15,
  kFileChat = 16,
  kFileFileIndex = 17,
  kFileHostConfig = 18,
  kFileSaved = 19,
  kFileMsgIndex = 20,
  kFileCookies = 21,
};

// What the data files tell the SysOp, and what they ask of the main cycle
// while they wait for a file another program holds.
class DataFileNotices {
 public:
  virtual ~DataFileNotices() = default;
  // An event line (colour code first); now: shown on the screen at once.
  virtual void Line(const std::string& colouredText, bool now) = 0;
  // A file refused for writing: a problem for the SysOp to mend, on the
  // screen and in TW_LOG.TXT.
  virtual void Refused(const std::string& text) = 0;
  // Whether a stop request ends a wait now; before a stop the stop starts
  // here, and the call does not return.
  virtual bool StopEndsWait() = 0;
};

struct DataFiles {
  DataFiles(const FileRetry& r, const EnvLookup& e, const ConfigRecord& c) : retry(&r), env(&e), cfg(&c), paths(e) {}

  const FileRetry* retry;              // how long a file another program holds is waited for
  const EnvLookup* env;                // the drives' folders
  const ConfigRecord* cfg;             // the settings that name the host's files
  DataFileNotices* notices = nullptr;  // none: nothing is told, no wait ends early
  std::array<std::string, 22> names;
  PathCache paths;
  // What the last failed operation on a data file met, for the line below
  // fatal error 2: its number, the Linux path ("" when the name could not
  // be mapped) and the system's error (0 when the file opened but a read
  // or write failed); and what is wrong with a file that opened, when it
  // is not its path (a record past its end, a file too short for its
  // records), "" otherwise.
  int lastFileNumber = 0;
  std::string lastFilePath;
  int lastFileErrno = 0;
  std::string lastFileCause;
  std::string unmappedDrivesNoticed;          // drives already named in a notice
  std::set<std::string> refusedFilesNoticed;  // files to be written that were refused, named once
  bool lockWaitShown = false;                 // the current lock wait has been named on the screen
};

// Record size of file number n (1 for byte files and text files).
int DataFileRecordSize(int n);
// Binds the names of the files that keep one name for the whole run: the
// host's files from the configuration, the monitor's own in its folder.
void BindDataFileNames(DataFiles& files);
// Sets the name (a DOS or Linux path) of file n for the next open.
void SetDataFileName(DataFiles& files, int n, const std::string& name);
const std::string& DataFileName(const DataFiles& files, int n);
// Opens file n read-only deny-write, or read/write deny-all when
// forWriting, retrying while another program holds it. A number outside
// 0..21 is fatal error 1. Returns false when the file did not open; the
// last file number is remembered for fatal error 2.
bool OpenDataFile(DataFiles& files, int n, bool forWriting, SharedFile& f);
// The same; fatal error 2 when the file does not open.
void OpenDataFileOrFail(DataFiles& files, int n, bool forWriting, SharedFile& f);
// Opens file n for writing; false when it was refused (the SysOp has been
// told, the caller goes on without the write), fatal error 2 when it does
// not open for another reason.
bool OpenDataFileForWriting(DataFiles& files, int n, SharedFile& f);
// Reads count records of recordSize from record first of f, the data file
// opened last; fatal error 2 when fewer came (or first is negative), with
// the cause noted when the file is too short to hold them.
void ReadRecordsOrFail(DataFiles& files, const SharedFile& f, int64_t first, size_t recordSize, int64_t count,
                       void* out);
// The records of recordSize that f holds; fatal error 2 when its size
// cannot be had.
int64_t RecordCountOrFail(DataFiles& files, const SharedFile& f, size_t recordSize);
// The records of recordSize that file n holds, a file that must be there:
// fatal error 2 when it does not open or its size cannot be had.
int64_t CountDataRecords(DataFiles& files, int n, size_t recordSize);
// Reads up to count records of recordSize of file n from record first in
// one open, into buf (sized to hold them); the number read. Fatal error 2
// when it does not open or cannot be read.
int64_t ReadDataRecords(DataFiles& files, int n, int64_t first, size_t recordSize, int64_t count,
                        std::vector<uint8_t>& buf);
// Opens file n read-only as OpenDataFile does; a file that is missing is
// waited for as a held lock is, since one renamed away (a rotated log) is
// missing until its new one is made.
bool OpenRenewedDataFile(DataFiles& files, int n, SharedFile& f);
// Creates (or truncates) file n and opens it read/write deny-all.
bool CreateDataFile(DataFiles& files, int n, SharedFile& f);
// The Linux path of file n's current name ("" when it cannot be mapped;
// a notice about an unmapped drive is shown once per drive).
std::string DataFilePath(DataFiles& files, int n);
// Records a failure met outside OpenDataFile (a whole-file replace) for the
// detail line of fatal error 2.
void NoteFileFailure(DataFiles& files, const std::string& path, int err);
// Records a failure of a file known by its name alone (TW_$$$, the login
// bulletin, a host file named in TW_CFG) for the detail line of fatal
// errors 7 and 8: name as the SysOp knows it, its Linux path ("" when it
// cannot be mapped) and the errno. Only a failure noted so names the file
// below those errors.
void NoteNamedFileFailure(DataFiles& files, const std::string& name, const std::string& path, int err);
// Records, for the detail line of fatal error 2, what is wrong with the
// last file that opened when its path is right: the line then names this
// cause instead of a setting to check.
void NoteFileCause(DataFiles& files, const std::string& cause);
// After a read of records first..first+count-1 of f came back short: when
// the file is too short to hold them, that is the cause noted (a record
// past its end, a file shorter than its record); otherwise nothing is.
void NoteShortFile(DataFiles& files, const SharedFile& f, int64_t first, int64_t count, size_t recordSize);
// Fatal error 2 for the data file opened last, which opened but whose last
// call failed: the line below the error gives that call's reason.
[[noreturn]] void FatalFileError(DataFiles& files, const SharedFile& f);
// The line shown and logged below a file's fatal error: the last file's DOS name,
// the Linux path it mapped to, and the cause noted for it, or else the
// system's reason and the setting to check (TW_DRIVE_X, the monitor
// folder, TW_CFG).
std::string FileErrorDetail(const DataFiles& files);
// The same line for file n, its Linux path ("" when unmapped) and an errno
// (0: it opened, but reading or writing failed).
std::string FileProblemText(const DataFiles& files, int n, const std::string& path, int err);
// After a write to path failed with err: true when the file was refused
// (a link that another user owns, a folder, a FIFO ...). The SysOp is told
// once a run which file and why, on the screen and in TW_LOG.TXT; the
// caller goes on without the write.
bool RefusedFile(DataFiles& files, const std::string& path, int err);
// The same for the data file whose open for writing failed last.
bool RefusedDataFile(DataFiles& files);
// Resolves any DOS or Linux path the way data files are resolved.
std::string ResolvePath(DataFiles& files, const std::string& dosPath);
// The platform's retry settings, watched by the monitor: after a second of
// waiting for a file another program holds, an event line names it; a stop
// request ends the wait as the notices' StopEndsWait says (outside a stop
// it starts the stop at once; the stop's own writes wait on).
FileRetry RetryFor(DataFiles& files);

}  // namespace tw
