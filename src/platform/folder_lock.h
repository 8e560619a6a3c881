// One monitor per folder: a lock file in the monitor's folder, held with an
// open-file-description lock for the whole run. The lock ends with the
// process however it ends; the file keeps the holder's process number so
// that a second start can name it. The lock is on the file, not the name:
// a lock file removed or replaced while the holder runs must be taken
// again (Keep), or a second start would lock the new one.
#pragma once

#include <string>

namespace tw {

enum class FolderLockResult {
  Held,         // this process holds the lock now
  Busy,         // another run holds it
  Unavailable,  // the lock file can be neither made nor opened
};

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock on the file at path (created when missing) and writes
  // this process's number into it. For Busy, holderPid is the holder's
  // number (0 when unknown); for Unavailable, error is the errno.
  FolderLockResult Acquire(const std::string& path, long& holderPid, int& error);
  // Takes the lock again when the file at its path is no longer the one
  // held (removed, or another put in its place). Held when the lock is on
  // the file at the path (again); Busy when another run took the new one;
  // Unavailable when no lock is held or none can be made.
  FolderLockResult Keep(long& holderPid, int& error);
  void Release();

 private:
  FolderLockResult AcquireOnce(const std::string& path, long& holderPid, int& error);
  int fd_ = -1;
  std::string path_;
};

// Whether some run holds the lock on path, and its process number; the
// file is not created.
bool FolderLockHeld(const std::string& path, long& holderPid);

}  // namespace tw
