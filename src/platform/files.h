// Shared files with DOS-like share modes, retried while another program
// holds them.
//
// A share mode is an open-file-description lock (fcntl F_OFD_SETLK) on the
// single byte at offset 0x100000000: deny-write is a read lock, deny-all a
// write lock. Keeping the lock off the data bytes leaves record locks on
// real offsets free and matches how DOSBox-X maps DOS share modes onto host
// files. Where the file system refuses a lock that far out, the byte at
// 0x7FFFFFFF is used instead. A conflict is retried soon first and then
// less often (LockRetryPause), for count × delayMs in all; every other
// error fails at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tw {

enum class ShareMode {
  ReadDenyWrite,       // read-only, others may read but not write
  ReadWriteDenyAll,    // read/write, all access denied to others
  ReadWriteDenyWrite,  // read/write, others may read but not write
};

struct FileRetry {
  FileRetry(int delay = 100, int retries = 1000) : delayMs(delay), count(retries) {}
  int delayMs;  // the longest pause between two attempts
  int count;    // the wait lasts about count × delayMs (with no pause: count retries)
  // Called before each pause of a lock wait with the path and the
  // milliseconds waited so far (0 at the first pause of a wait); false
  // ends the wait, and the open fails as a conflict. It may also throw
  // (the file is then closed).
  std::function<bool(const std::string& path, int waitedMs)> onWait;
};

// The pause in milliseconds before retry k (from 0) of a lock conflict:
// about a millisecond first, doubling up to delayMs. Most conflicts are
// another program's short append, which this waits about as long as; the
// first pause is spent in shorter steps, each followed by a try.
int LockRetryPause(int delayMs, int k);

// DOS error numbers, as the system reports them.
enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosInvalidData = 13,
  kDosGeneralFailure = 31,
};

// Which file an open file is (its device and inode): the same name may
// come to stand for another file (a log renamed away and made anew).
struct FileId {
  uint64_t device = 0, inode = 0;  // 0, 0: not known
  bool operator==(const FileId&) const = default;
};

// One open file. Closed by the destructor; never held across operations by
// the callers.
class SharedFile {
 public:
  SharedFile() = default;
  ~SharedFile();
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  SharedFile(SharedFile&& o) noexcept;
  SharedFile& operator=(SharedFile&& o) noexcept;

  // Opens an existing file in the share mode; returns a DosError.
  int Open(const std::string& path, ShareMode mode, const FileRetry& retry);
  // Creates (or truncates) the file and opens it read/write, deny-all.
  int Create(const std::string& path, const FileRetry& retry);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

  // Size in bytes, -1 on error.
  int64_t Size() const;
  // Which file it is; not known (0, 0) on error.
  FileId Id() const;
  // Reads up to n bytes at offset; returns the count read, -1 on error.
  int64_t ReadAt(int64_t offset, void* buf, size_t n) const;
  // Writes n bytes at offset; false on error or short write.
  bool WriteAt(int64_t offset, const void* buf, size_t n);
  // Writes n bytes at the current end. A write that fails part-way is cut
  // back off, so the file keeps its old end and no torn piece of it.
  bool Append(const void* buf, size_t n);
  // Appends one record after the last whole record, as Append: a torn
  // record that another writer left at the end is written over, so the
  // records after it keep their places.
  bool AppendRecord(const void* buf, size_t recordSize);
  bool Truncate(int64_t size);
  // Flushes what was written to the disk.
  bool Sync();
  // The errno of the last call on this file that failed: the open (EAGAIN
  // when the share lock stayed taken), a size, read, write, truncate or
  // flush; 0 when none did or a read was only short.
  int Error() const { return error_; }

  // Record helpers over fixed-size records.
  int64_t RecordCount(size_t recordSize) const;
  // Reads up to count records from record first; returns records read (-1 on error).
  int64_t ReadRecords(int64_t first, size_t recordSize, int64_t count, void* buf) const;
  bool WriteRecord(int64_t n, size_t recordSize, const void* buf);

 private:
  // Writes n bytes at end; a failure cuts the file back to end.
  bool WriteAtEnd(int64_t end, const void* buf, size_t n);
  int fd_ = -1;
  mutable int error_ = 0;
};

// Replaces the whole file with bytes: they are written to a temporary file
// in the same folder, flushed and renamed over the old one, and the folder
// is flushed too, so a failed write (a full disk, a kill) never leaves a
// short or empty file behind and a power cut brings back neither the old
// file nor none. A link of another user, a folder or another file that is
// no regular file in its place is refused (errnoOut: kForeignLink, EISDIR,
// kNotRegularFile), and the temporary file is always made anew. Returns a DosError; errnoOut, when given, receives the
// errno of the call that failed.
int ReplaceFileContents(const std::string& path, const std::string& bytes, int* errnoOut = nullptr);
// Flushes the folder that holds path (its entries: a rename, a new or a
// deleted file); 0 or the errno. A file system that cannot flush a folder
// counts as done.
int SyncFolderOf(const std::string& path);

// The reason given for a path that names a FIFO, a device or a socket:
// no errno says "not a regular file".
inline constexpr int kNotRegularFile = -1;
// The reason given for a file to be written whose last name is a link
// that neither the monitor's own user nor root owns.
inline constexpr int kForeignLink = -2;

// Opens path with the open flags given (O_WRONLY or O_RDWR, O_CREAT to
// create it) as every write does: a link in the last name's place is
// followed only when the monitor's own user or root owns it, so another
// user who may write a shared folder cannot send a write elsewhere
// (folder links are followed as ever). Returns the descriptor, or -1 with
// err the errno or kForeignLink.
int OpenWithoutForeignLink(const std::string& path, int flags, int& err);
// True for the reasons that refuse a file to be written: a link of
// another user, a folder, or anything else that is no regular file.
bool IsRefusedFile(int err);

// Why an open of path failed, asked again without the share lock: the
// errno of the open (for a new file: of its folder), EISDIR for a folder,
// kNotRegularFile for anything else that is no regular file, kForeignLink
// (for writing), EAGAIN when the file opens and so the share lock was
// what failed.
int OpenFailureReason(const std::string& path, bool forWriting, bool creating);
// The reason as a SysOp reads it: the system's text, a share lock held by
// another program for EAGAIN, what kNotRegularFile means, and for 0 a file that opened but whose
// records could not be read or written.
std::string FileErrorReason(int err);

// Deletes a file; returns a DosError.
int DeleteFile(const std::string& path);
bool FileExists(const std::string& path);

// Text files. Reading accepts CR LF or LF line ends; writing uses CR LF.
// Reads all lines (share mode deny-write); false when the file cannot be opened.
bool ReadTextLines(const std::string& path, const FileRetry& retry, std::vector<std::string>& lines);
// Appends one line with CR LF, creating the file when it is missing. A
// write that fails leaves the file as it was. Returns a DosError;
// errnoOut, when given, receives the errno of the call that failed.
int AppendTextLine(const std::string& path, const std::string& line, const FileRetry& retry, int* errnoOut = nullptr);

}  // namespace tw
