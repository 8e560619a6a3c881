#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

#include "common/bytestr.h"
#include "platform/multitasker.h"

namespace tw {

namespace {

// Writes, truncations, new files and files renamed into or out of the
// folder. Closing after writing is left out: the monitor's own deny-all
// opens of its queue would wake it for nothing on every pass.
constexpr uint32_t kMask =
    IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// Whether an event's file name is upper, ignoring the case of ASCII
// letters as UpCase does.
bool SameName(const std::string& upper, std::string_view name) {
  if (name.size() != upper.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

FileWatcher::~FileWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

int FileWatcher::Watch(const std::string& path) {
  if (failed_) return -1;
  std::string folder, name;
  SplitPath(path, folder, name);
  if (name.empty() || DetectNetwork(folder)) return -1;
  if (fd_ < 0) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      failed_ = true;
      return -1;
    }
  }
  // Adding the same folder again gives the same descriptor.
  const int wd = ::inotify_add_watch(fd_, folder.c_str(), kMask);
  if (wd < 0) return -1;
  files_.push_back(Entry{wd, folder, UpCase(name)});
  return static_cast<int>(files_.size()) - 1;
}

bool FileWatcher::Drain() {
  if (fd_ < 0) return false;
  bool any = false;
  alignas(inotify_event) char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A read with room left for another notice emptied the queue; reading
    // again at once would only chase a writer that goes on writing, and
    // what it writes next wakes the next wait.
    const bool emptied = static_cast<size_t>(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buf;
    for (ssize_t at = 0; at < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      const bool all = (ev->mask & IN_Q_OVERFLOW) != 0;
      const bool gone = (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0;
      // A folder moved away keeps its watch; it no longer sees our paths.
      if (ev->mask & IN_MOVE_SELF) ::inotify_rm_watch(fd_, ev->wd);
      const std::string_view name = ev->len > 0 ? std::string_view(ev->name) : std::string_view();
      for (Entry& e : files_) {
        if (e.wd < 0 && !all) continue;
        if (all || (e.wd == ev->wd && (gone || SameName(e.name, name)))) {
          e.changed = true;
          any = true;
          // The folder was removed or moved away: its files fall back to
          // being polled.
          if (gone && e.wd == ev->wd) e.wd = -1;
        }
      }
    }
    if (emptied) break;
  }
  return any;
}

bool FileWatcher::TakeChanged(int id) {
  if (id < 0 || id >= static_cast<int>(files_.size())) return false;
  const bool c = files_[static_cast<size_t>(id)].changed;
  files_[static_cast<size_t>(id)].changed = false;
  return c;
}

bool FileWatcher::Watched(int id) const {
  return id >= 0 && id < static_cast<int>(files_.size()) && files_[static_cast<size_t>(id)].wd >= 0;
}

}  // namespace tw
