// One monitor per folder: a lock file in the monitor's folder, held with an
// open-file-description lock for the whole run. The lock ends with the
// process however it ends; the file keeps the holder's process number so
// that a second start can name it.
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
  void Release();

 private:
  int fd_ = -1;
};

// Whether some run holds the lock on path, and its process number; the
// file is not created.
bool FolderLockHeld(const std::string& path, long& holderPid);

}  // namespace tw
