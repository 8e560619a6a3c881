#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>

namespace tw {

namespace {

static_assert(sizeof(off_t) >= 8, "share-mode locks need a 64-bit off_t");

// The byte that carries the share mode, and the one used where a file
// system refuses locks beyond 2 GB.
constexpr off_t kShareByte = 0x100000000LL;
constexpr off_t kShareByteFallback = 0x7FFFFFFF;

constexpr char kCtrlZ = 26;

bool IsConflict(int e) { return e == EAGAIN || e == EACCES; }

// One lock attempt: 0 when held, EAGAIN on a conflict, else the errno.
int TryShareLock(int fd, short type) {
  for (off_t at : {kShareByte, kShareByteFallback}) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    fl.l_pid = 0;  // must be 0 for open-file-description locks
    int r;
    do {
      r = fcntl(fd, F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return 0;
    if (IsConflict(errno)) return EAGAIN;
  }
  return errno;
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  struct timespec ts {};
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// The first pause of a lock wait, spent in steps of 50, 100, 200 and 400
// microseconds with a try after each: most conflicts are another program's
// append, which lets go within microseconds of its write, and a wake on
// that write meets it. True when the lock was taken.
bool TakenWithinFirstPause(int fd, short lockType, int pauseMs) {
  int left = pauseMs * 1000;
  for (int step : {50, 100, 200, 400}) {
    if (step > left) break;
    usleep(static_cast<useconds_t>(step));
    left -= step;
    if (TryShareLock(fd, lockType) == 0) return true;
  }
  if (left > 0) usleep(static_cast<useconds_t>(left));
  return false;
}

int OpenErrorToDos(int e) {
  switch (e) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kDosAccessDenied;
    default: return kDosGeneralFailure;
  }
}

bool WritesOrCreates(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// Opens path and takes the share lock, retrying while another holder has
// it. Returns a DosError; fd is set only on success, errOut on a failure
// (the errno of the open or the lock, EAGAIN for a lock that stayed taken,
// EISDIR or kNotRegularFile for a path that names no regular file).
int OpenLocked(const std::string& path, int flags, short lockType, const FileRetry& retry, int& fdOut, int& errOut) {
  int fd;
  // Non-blocking only for the open itself, so that a FIFO in a data
  // file's place cannot hang the open.
  if (WritesOrCreates(flags)) {
    fd = OpenWithoutForeignLink(path, flags | O_NONBLOCK, errOut);
    if (fd < 0) return errOut == kForeignLink ? kDosAccessDenied : OpenErrorToDos(errOut);
  } else {
    do {
      fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      errOut = errno;
      return OpenErrorToDos(errOut);
    }
  }
  // Only a regular file holds records: a directory, a device or a FIFO
  // where a data file belongs is that file's error, as on DOS.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    errOut = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    ::close(fd);
    return kDosAccessDenied;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const int64_t budget = static_cast<int64_t>(retry.count) * std::max(retry.delayMs, 0);
  int64_t waited = 0;
  for (int attempt = 0;; ++attempt) {
    int r = TryShareLock(fd, lockType);
    if (r == 0) {
      fdOut = fd;
      return kDosOk;
    }
    const int pause = LockRetryPause(retry.delayMs, attempt);
    bool wait = r == EAGAIN && (pause > 0 ? waited + pause <= budget : attempt < retry.count);
    if (wait && retry.onWait) {
      try {
        wait = retry.onWait(path, static_cast<int>(std::min<int64_t>(waited, INT32_MAX)));
      } catch (...) {
        ::close(fd);
        throw;
      }
    }
    if (!wait) {
      ::close(fd);
      errOut = r;
      return r == EAGAIN ? kDosAccessDenied : kDosGeneralFailure;
    }
    if (attempt == 0 ? TakenWithinFirstPause(fd, lockType, pause) : (SleepMs(pause), false)) {
      fdOut = fd;
      return kDosOk;
    }
    waited += pause;
  }
}

// Writes all n bytes at offset; 0 or the errno of the write that failed.
int WriteAll(int fd, int64_t offset, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(offset));
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return ENOSPC;
    p += w;
    n -= static_cast<size_t>(w);
    offset += w;
  }
  return 0;
}

int TruncateFd(int fd, int64_t size) {
  int r;
  do {
    r = ::ftruncate(fd, static_cast<off_t>(size));
  } while (r != 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

// Where a text line is appended to a file of size bytes: after the last
// line end. A line that another writer left half-written (no CR LF) is
// written over, as a torn record is, so the new line does not run on into
// it; a closing ^Z is written over too, since DOS readers stop there. A
// line of these files holds at most 255 characters: a longer rest without
// a line end is no half line, and is kept, the line appended behind it.
int64_t TextAppendPoint(int fd, int64_t size) {
  constexpr int64_t kLongestLine = 257;  // 255 characters, CR, LF
  char c = 0;
  if (size > 0 && ::pread(fd, &c, 1, static_cast<off_t>(size - 1)) == 1 && c == kCtrlZ) --size;
  char block[kLongestLine];
  for (int64_t to = size; to > 0 && size - to < kLongestLine;) {
    const int64_t from = std::max<int64_t>(0, to - static_cast<int64_t>(sizeof block));
    if (::pread(fd, block, static_cast<size_t>(to - from), static_cast<off_t>(from)) != to - from) return size;
    for (int64_t i = to - from; i > 0; --i)
      if (block[i - 1] == '\n') return from + i;
    to = from;
    if (to == 0) return 0;
  }
  return size;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// The owners whose links a write follows: the monitor's own user and root.
static bool LinkOwnerTrusted(uid_t owner) { return owner == ::geteuid() || owner == 0; }

int OpenWithoutForeignLink(const std::string& path, int flags, int& err) {
  auto open = [&](int extra) {
    int fd;
    do {
      fd = ::open(path.c_str(), flags | extra | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
  };
  err = 0;
  int fd = open(O_NOFOLLOW);
  if (fd >= 0) return fd;
  err = errno;
  struct stat link {};
  // Without O_NOFOLLOW's ELOOP the last name is no link; otherwise it is
  // followed only when its owner is trusted.
  if (err != ELOOP || ::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return -1;
  err = kForeignLink;
  if (!LinkOwnerTrusted(link.st_uid)) return -1;
  fd = open(0);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  // Another user who may write the folder could have swapped the link for
  // one of theirs between the look and the open: the link must still be
  // the one looked at, and the file opened the one it names.
  struct stat again {};
  struct stat named {};
  struct stat opened {};
  if (::lstat(path.c_str(), &again) != 0 || again.st_ino != link.st_ino || again.st_dev != link.st_dev ||
      ::stat(path.c_str(), &named) != 0 || ::fstat(fd, &opened) != 0 || named.st_ino != opened.st_ino ||
      named.st_dev != opened.st_dev) {
    ::close(fd);
    return -1;
  }
  err = 0;
  return fd;
}

bool IsRefusedFile(int err) { return err == kForeignLink || err == kNotRegularFile || err == EISDIR; }

int LockRetryPause(int delayMs, int k) {
  if (delayMs <= 0) return 0;
  return k >= 30 ? delayMs : static_cast<int>(std::min<int64_t>(int64_t{1} << k, delayMs));
}

SharedFile::~SharedFile() { Close(); }

SharedFile::SharedFile(SharedFile&& o) noexcept : fd_(o.fd_), error_(o.error_) { o.fd_ = -1; }

SharedFile& SharedFile::operator=(SharedFile&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    error_ = o.error_;
    o.fd_ = -1;
  }
  return *this;
}

int SharedFile::Open(const std::string& path, ShareMode mode, const FileRetry& retry) {
  Close();
  error_ = 0;
  if (mode == ShareMode::ReadDenyWrite) return OpenLocked(path, O_RDONLY, F_RDLCK, retry, fd_, error_);
  if (mode == ShareMode::ReadWriteDenyWrite) return OpenLocked(path, O_RDWR, F_RDLCK, retry, fd_, error_);
  return OpenLocked(path, O_RDWR, F_WRLCK, retry, fd_, error_);
}

int SharedFile::Create(const std::string& path, const FileRetry& retry) {
  Close();
  error_ = 0;
  // Truncating only once the lock is held keeps a file that someone else
  // has open intact when the create fails.
  int r = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, retry, fd_, error_);
  if (r != kDosOk) return r;
  if (!Truncate(0)) {
    Close();
    return kDosGeneralFailure;
  }
  return kDosOk;
}

void SharedFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the last descriptor releases the lock
    fd_ = -1;
  }
}

int64_t SharedFile::Size() const {
  struct stat st {};
  if (fd_ < 0) return -1;
  if (::fstat(fd_, &st) != 0) {
    error_ = errno;
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

FileId SharedFile::Id() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return {};
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

int64_t SharedFile::ReadAt(int64_t offset, void* buf, size_t n) const {
  if (fd_ < 0 || offset < 0) return -1;
  char* p = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(done);
}

bool SharedFile::WriteAt(int64_t offset, const void* buf, size_t n) {
  if (fd_ < 0 || offset < 0) return false;
  const int err = WriteAll(fd_, offset, static_cast<const char*>(buf), n);
  if (err != 0) error_ = err;
  return err == 0;
}

bool SharedFile::WriteAtEnd(int64_t end, const void* buf, size_t n) {
  if (WriteAt(end, buf, n)) return true;
  // Half a record at the end would shift every record appended after it.
  // The write's own reason is what the caller reports.
  const int err = error_;
  Truncate(end);
  error_ = err;
  return false;
}

bool SharedFile::Append(const void* buf, size_t n) {
  // The share lock keeps other writers out, so the end found here stays
  // the end until the write is done.
  const int64_t end = Size();
  return end >= 0 && WriteAtEnd(end, buf, n);
}

bool SharedFile::AppendRecord(const void* buf, size_t recordSize) {
  const int64_t size = Size();
  if (size < 0 || recordSize == 0) return false;
  return WriteAtEnd(size - size % static_cast<int64_t>(recordSize), buf, recordSize);
}

bool SharedFile::Truncate(int64_t size) {
  if (fd_ < 0 || size < 0) return false;
  const int err = TruncateFd(fd_, size);
  if (err != 0) error_ = err;
  return err == 0;
}

bool SharedFile::Sync() {
  if (fd_ < 0) return false;
  if (::fsync(fd_) == 0) return true;
  error_ = errno;
  return false;
}

int64_t SharedFile::RecordCount(size_t recordSize) const {
  int64_t size = Size();
  if (size < 0 || recordSize == 0) return -1;
  return size / static_cast<int64_t>(recordSize);
}

int64_t SharedFile::ReadRecords(int64_t first, size_t recordSize, int64_t count, void* buf) const {
  if (first < 0 || count < 0 || recordSize == 0) return -1;
  int64_t got = ReadAt(first * static_cast<int64_t>(recordSize), buf, static_cast<size_t>(count) * recordSize);
  if (got < 0) return -1;
  return got / static_cast<int64_t>(recordSize);
}

bool SharedFile::WriteRecord(int64_t n, size_t recordSize, const void* buf) {
  if (n < 0) return false;
  return WriteAt(n * static_cast<int64_t>(recordSize), buf, recordSize);
}

namespace {

// Why what stands at path may not be replaced: a link that another user
// owns, a folder or anything else that is no regular file; 0 when nothing
// stands there or it may.
int ReplaceRefusal(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  if (S_ISLNK(st.st_mode)) return LinkOwnerTrusted(st.st_uid) ? 0 : kForeignLink;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return S_ISREG(st.st_mode) ? 0 : kNotRegularFile;
}

// Creates the temporary file anew: never through a name that someone put
// there first (a link of theirs would be written through), which goes.
int CreateTemporary(const std::string& tmp, int& err) {
  for (int attempt = 0;; ++attempt) {
    int fd;
    do {
      fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST || attempt > 0 || ::unlink(tmp.c_str()) != 0) {
      err = fd < 0 ? errno : 0;
      return fd;
    }
  }
}

}  // namespace

int ReplaceFileContents(const std::string& path, const std::string& bytes, int* errnoOut) {
  const std::string tmp = path + ".tw-new-" + std::to_string(::getpid());
  int err = ReplaceRefusal(path);
  const int fd = err == 0 ? CreateTemporary(tmp, err) : -1;
  if (fd >= 0) {
    err = WriteAll(fd, 0, bytes.data(), bytes.size());
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) ::unlink(tmp.c_str());
    // The new name is on the disk only once the folder is.
    if (err == 0) err = SyncFolderOf(path);
  }
  if (errnoOut) *errnoOut = err;
  return err == 0 ? kDosOk : IsRefusedFile(err) ? kDosAccessDenied : OpenErrorToDos(err);
}

int SyncFolderOf(const std::string& path) {
  int fd;
  do {
    fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err == EINVAL ? 0 : err;
}

int OpenFailureReason(const std::string& path, bool forWriting, bool creating) {
  if (path.empty()) return ENOENT;
  int fd, err = 0;
  // Non-blocking, so that a FIFO named like a data file cannot hang the probe.
  if (forWriting || creating) {
    fd = OpenWithoutForeignLink(path, O_RDWR | O_NONBLOCK, err);
    if (fd < 0 && err == kForeignLink) return err;
  } else {
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd >= 0) {
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (known && S_ISDIR(st.st_mode)) return EISDIR;
    if (known && !S_ISREG(st.st_mode)) return kNotRegularFile;
    return EAGAIN;
  }
  const int e = forWriting || creating ? err : errno;
  if (e != ENOENT || !creating) return e;
  // A new file: whether its folder exists and takes new files.
  return ::access(FolderOf(path).c_str(), W_OK | X_OK) == 0 ? e : errno;
}

std::string FileErrorReason(int err) {
  if (err == 0) return "it opened, but its records could not be read or written as expected";
  if (err == EAGAIN) return "another program held it locked all the time";
  if (err == kNotRegularFile) return "Not a regular file (a FIFO, a device or a socket)";
  if (err == kForeignLink) return "a link that another user owns, which the monitor does not follow";
  return std::strerror(err);
}

int DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return kDosOk;
  return OpenErrorToDos(errno);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool ReadTextLines(const std::string& path, const FileRetry& retry, std::vector<std::string>& lines) {
  lines.clear();
  SharedFile f;
  if (f.Open(path, ShareMode::ReadDenyWrite, retry) != kDosOk) return false;
  int64_t size = f.Size();
  if (size < 0) return false;
  std::string text(static_cast<size_t>(size), '\0');
  int64_t got = f.ReadAt(0, text.data(), text.size());
  if (got < 0) return false;
  text.resize(static_cast<size_t>(got));
  // DOS editors end a text file with ^Z.
  if (!text.empty() && text.back() == kCtrlZ) text.pop_back();

  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string::npos ? text.size() : lf;
    size_t len = end - start;
    if (len > 0 && text[end - 1] == '\r') --len;
    lines.push_back(text.substr(start, len));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  return true;
}

int AppendTextLine(const std::string& path, const std::string& line, const FileRetry& retry, int* errnoOut) {
  int fd = -1, err = 0;
  int r = OpenLocked(path, O_RDWR | O_CREAT, F_WRLCK, retry, fd, err);
  if (r == kDosOk) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) err = errno;
    const int64_t size = err == 0 ? static_cast<int64_t>(st.st_size) : 0;
    const int64_t end = err == 0 ? TextAppendPoint(fd, size) : size;
    // What the line writes over, put back should the write fail.
    std::string over(static_cast<size_t>(size - end), '\0');
    if (err == 0 && !over.empty() && ::pread(fd, over.data(), over.size(), static_cast<off_t>(end)) < 0) err = errno;
    const std::string text = line + "\r\n";
    if (err == 0) {
      err = WriteAll(fd, end, text.data(), text.size());
      // A half line longer than the new one leaves no rest behind it.
      const int64_t written = end + static_cast<int64_t>(text.size());
      if (err == 0 && written < size) err = TruncateFd(fd, written);
      if (err != 0) {
        // What part of the line got out is cut off again, and what it
        // wrote over put back.
        TruncateFd(fd, end);
        WriteAll(fd, end, over.data(), over.size());
      }
    }
    ::close(fd);
    r = err == 0 ? kDosOk : kDosGeneralFailure;
  }
  if (errnoOut) *errnoOut = err;
  return r;
}

}  // namespace tw
