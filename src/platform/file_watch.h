// Change notices for files that other programs write, through inotify
// watches on the files' folders. A folder is watched rather than the file,
// because DOS programs and emulators may replace a file (write a new one,
// rename it over the old) and a watch on the old inode would go quiet.
//
// The watcher only marks files as changed; the caller polls Fd() in its
// wait, calls Drain() when it is readable and asks TakeChanged() per file.
// A file whose folder cannot be watched (a network file system, where
// inotify sees only local writes, or the limit of watches reached) gets no
// id, and its reader keeps polling it.
#pragma once

#include <string>
#include <vector>

namespace tw {

class FileWatcher {
 public:
  FileWatcher() = default;
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Watches path (a Linux path) for changes; returns its id (0, 1, ...) or
  // -1 when its folder cannot be watched.
  int Watch(const std::string& path);
  // The descriptor to poll; -1 before the first watch or without inotify.
  int Fd() const { return fd_; }
  // Reads the waiting notices without blocking and marks the files they
  // name; true when any watched file changed. A lost notice (the kernel's
  // queue overflowed) or a folder that went away marks every file it may
  // concern, so nothing is missed.
  bool Drain();
  // Whether file id changed since the last call; clears the mark.
  bool TakeChanged(int id);
  // Whether file id is still watched (its folder may have gone away).
  bool Watched(int id) const;

 private:
  struct Entry {
    int wd;
    std::string folder, name;  // name upper-cased: DOS names ignore case
    bool changed = false;
  };
  std::vector<Entry> files_;
  int fd_ = -1;
  bool failed_ = false;  // inotify itself is not available
};

}  // namespace tw
