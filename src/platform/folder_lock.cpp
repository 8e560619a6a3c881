#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace tw {

namespace {

// The whole file is locked; nobody opens the lock file with a share mode.
struct flock WholeFile(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  fl.l_pid = 0;  // must be 0 for open-file-description locks
  return fl;
}

long ReadPid(int fd) {
  char buf[32] = {};
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  return std::strtol(buf, nullptr, 10);
}

bool IsConflict(int e) { return e == EAGAIN || e == EACCES; }

// Whether another open file description holds a lock that a write lock on
// fd would meet.
bool HeldByOther(int fd) {
  struct flock fl = WholeFile(F_WRLCK);
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Whether fd is the file at path now.
bool AtPath(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing releases the lock; the file may stay
    fd_ = -1;
  }
}

FolderLockResult FolderLock::Acquire(const std::string& path, long& holderPid, int& error) {
  // A file locked just as it was removed or replaced is no lock on the
  // name: the one now at the path is tried again.
  FolderLockResult r = FolderLockResult::Unavailable;
  for (int attempt = 0; attempt < 3; ++attempt) {
    r = AcquireOnce(path, holderPid, error);
    if (r != FolderLockResult::Held || AtPath(fd_, path)) return r;
  }
  return r;
}

FolderLockResult FolderLock::Keep(long& holderPid, int& error) {
  holderPid = 0;
  error = 0;
  if (fd_ < 0) return FolderLockResult::Unavailable;
  if (AtPath(fd_, path_)) return FolderLockResult::Held;
  const std::string path = path_;
  return Acquire(path, holderPid, error);
}

FolderLockResult FolderLock::AcquireOnce(const std::string& path, long& holderPid, int& error) {
  Release();
  holderPid = 0;
  error = 0;
  int fd = OpenWithoutForeignLink(path, O_RDWR | O_CREAT, error);
  if (fd < 0) {
    // A file that cannot be opened for writing may still be held by a run
    // that opened it before its rights changed.
    if (FolderLockHeld(path, holderPid)) return FolderLockResult::Busy;
    return FolderLockResult::Unavailable;
  }
  struct flock fl = WholeFile(F_WRLCK);
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int e = errno;
    if (IsConflict(e)) holderPid = ReadPid(fd);
    ::close(fd);
    error = e;
    return IsConflict(e) ? FolderLockResult::Busy : FolderLockResult::Unavailable;
  }
  const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
  const bool noted =
      ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  (void)noted;  // without the number the lock still holds; a second start names no process
  fd_ = fd;
  path_ = path;
  return FolderLockResult::Held;
}

bool FolderLockHeld(const std::string& path, long& holderPid) {
  holderPid = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = HeldByOther(fd);
  if (held) holderPid = ReadPid(fd);
  ::close(fd);
  return held;
}

}  // namespace tw
