#include "live/live_socket.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>

namespace tw {

namespace {

constexpr size_t kMaxRequest = 64;    // a longer request line is no request
constexpr int kAcceptsPerServe = 64;  // a flood of connections waits for the next serve

bool Address(const std::string& name, sockaddr_un& a, std::string& error) {
  a = sockaddr_un{};
  a.sun_family = AF_UNIX;
  if (name.empty() || name.size() >= sizeof a.sun_path) {
    error = "the socket name " + name + " is too long";
    return false;
  }
  std::memcpy(a.sun_path, name.data(), name.size());
  return true;
}

std::string Reason(int err) { return std::strerror(err); }

// What stands at a name that is not a socket of this user's.
std::string WhatIsThere(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  if (!S_ISSOCK(st.st_mode)) return "no socket";
  return "a socket of user " + std::to_string(st.st_uid);
}

bool PeerIsOwnUser(int fd) {
  ucred cr{};
  socklen_t len = sizeof cr;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cr, &len) == 0 && cr.uid == ::geteuid();
}

// A connected client socket to name, -1 with errno when none could be had.
int ConnectTo(const std::string& name, bool nonBlocking) {
  sockaddr_un a{};
  std::string error;
  if (!Address(name, a, error)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

bool NothingListens(int err) { return err == ENOENT || err == ECONNREFUSED || err == ENOTDIR; }

int64_t MsNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Writes all of text to fd; false when fd fails.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

LiveRequest ParseLiveRequest(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line == "status") return LiveRequest::Status;
  if (line == "status json") return LiveRequest::StatusJson;
  if (line == "events") return LiveRequest::Events;
  return LiveRequest::Unknown;
}

LiveSocket::~LiveSocket() { Close(); }

bool LiveSocket::Open(const std::string& name, std::string& error) {
  Close();
  sockaddr_un a{};
  if (!Address(name, a, error)) return false;
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) {
    // Only a socket of this user's, left by an earlier run (the folder's
    // lock says no monitor runs here now), is ours to replace.
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
      error = name + " is " + WhatIsThere(st) + "; it is left as it is (remove it to have the live status and feed)";
      return false;
    }
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
      error = "cannot remove the old " + name + ": " + Reason(errno);
      return false;
    }
  } else if (errno != ENOENT) {
    error = name + ": " + Reason(errno);
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = "no socket: " + Reason(errno);
    return false;
  }
  // The socket file is made with the mode the umask leaves: the owner's
  // read and write only, from its first moment.
  const mode_t before = ::umask(0177);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  const int bindErr = errno;
  ::umask(before);
  if (bound != 0 || ::listen(fd, static_cast<int>(kMaxClients)) != 0) {
    error = "cannot listen on " + name + ": " + Reason(bound != 0 ? bindErr : errno);
    ::close(fd);
    if (bound == 0) ::unlink(name.c_str());
    return false;
  }
  if (::lstat(name.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || (st.st_mode & 077) != 0) {
    error = name + " did not come out as a socket of mode 0600";
    ::close(fd);
    return false;
  }
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.ptr = nullptr;
  if (epoll_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
    error = "no epoll: " + Reason(errno);
    if (epoll_ >= 0) ::close(epoll_);
    epoll_ = -1;
    ::close(fd);
    ::unlink(name.c_str());
    return false;
  }
  listen_ = fd;
  name_ = name;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  return true;
}

void LiveSocket::Close() {
  while (!clients_.empty()) Drop(clients_.begin());
  if (listen_ >= 0) {
    ::close(listen_);
    listen_ = -1;
    // Another name may stand there by now (a SysOp's hand): only our own
    // socket file goes.
    struct stat st {};
    if (::lstat(name_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) ::unlink(name_.c_str());
  }
  if (epoll_ >= 0) {
    ::close(epoll_);
    epoll_ = -1;
  }
}

size_t LiveSocket::Readers() const {
  return static_cast<size_t>(
      std::count_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.phase == Phase::Feed; }));
}

void LiveSocket::Drop(std::list<Client>::iterator it) {
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->fd, nullptr);
  ::close(it->fd);
  clients_.erase(it);
}

void LiveSocket::Watch(Client& c, bool out) {
  if (c.wantsOut == out) return;
  c.wantsOut = out;
  Rewatch(c);
}

void LiveSocket::Rewatch(Client& c) {
  epoll_event ev{};
  // A client whose sending side is shut would be named by every look.
  if (!c.readDone) ev.events |= EPOLLIN;
  if (c.wantsOut) ev.events |= EPOLLOUT;
  ev.data.ptr = &c;
  ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
}

void LiveSocket::Accept(const EventFeed& feed, int64_t now) {
  for (int i = 0; i < kAcceptsPerServe; ++i) {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // The mode keeps other users out; the check keeps them out even where
    // the mode does not count (another user's link to it, root).
    if (!PeerIsOwnUser(fd)) {
      ::close(fd);
      continue;
    }
    if (clients_.size() >= kMaxClients) {
      // The place of the one that has waited longest: a client still at its
      // request or answer first, else the oldest reader.
      auto it = std::find_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.phase != Phase::Feed; });
      Drop(it != clients_.end() ? it : clients_.begin());
    }
    Client c;
    c.fd = fd;
    c.since = now;
    // A reader hears what happened from its coming on, even before its
    // request is read: the start of a monitor it was waiting for.
    c.cursor = feed.Join();
    c.ready = true;  // its request may be there already
    clients_.push_back(std::move(c));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = &clients_.back();
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      ::close(fd);
      clients_.pop_back();
    }
  }
}

bool LiveSocket::Read(Client& c, const std::function<std::string(bool)>& status, int64_t now) {
  char buf[512];
  while (!c.readDone) {
    const ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) {
      // A reader that has gone is closed; a status client may have shut
      // its sending side and still read its answer.
      c.readDone = true;
      Rewatch(c);
      return c.phase == Phase::Answer;
    }
    if (c.phase != Phase::Request) continue;  // nothing more is taken after the request
    c.in.append(buf, static_cast<size_t>(n));
    const size_t end = c.in.find('\n');
    if (end == std::string::npos) {
      if (c.in.size() > kMaxRequest) return false;
      continue;
    }
    switch (ParseLiveRequest(std::string_view(c.in).substr(0, end))) {
      case LiveRequest::Status: c.out = status(false); break;
      case LiveRequest::StatusJson: c.out = status(true); break;
      case LiveRequest::Events:
        c.phase = Phase::Feed;
        c.in.clear();
        continue;
      case LiveRequest::Unknown: c.out = "unknown request; ask \"status\", \"status json\" or \"events\"\n"; break;
    }
    c.phase = Phase::Answer;
    c.since = now;
    c.in.clear();
  }
  return true;
}

bool LiveSocket::Write(Client& c, const EventFeed& feed) {
  for (;;) {
    if (c.out.empty()) {
      if (c.phase == Phase::Answer) return false;  // answered whole: the close ends it
      if (c.phase != Phase::Feed) break;
      std::optional<std::string> line = feed.Next(c.cursor);
      if (!line) break;
      c.out = std::move(*line);
    }
    const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The line begun stays whole in out; the feed's later lines wait in
      // its ring, and the oldest go when the reader lags too far.
      Watch(c, true);
      return true;
    }
    if (n < 0) return false;
    c.out.erase(0, static_cast<size_t>(n));
  }
  Watch(c, false);
  return true;
}

void LiveSocket::Serve(const EventFeed& feed, const std::function<std::string(bool json)>& status, int64_t now) {
  if (epoll_ < 0) return;
  // Every client and the listener fit in one look.
  epoll_event events[kMaxClients + 8];
  const int n = ::epoll_wait(epoll_, events, static_cast<int>(std::size(events)), 0);
  bool listener = false;
  for (int i = 0; i < n; ++i) {
    if (events[i].data.ptr == nullptr)
      listener = true;
    else
      static_cast<Client*>(events[i].data.ptr)->ready = true;
  }
  if (listener) Accept(feed, now);
  for (auto it = clients_.begin(); it != clients_.end();) {
    Client& c = *it;
    bool keep = !c.ready || Read(c, status, now);
    const int64_t limit = c.phase == Phase::Request ? kRequestHundredths : kAnswerHundredths;
    if (keep && c.phase != Phase::Feed && now - c.since > limit) keep = false;
    // A reader whose socket took no more is left alone until it does: one
    // that has stopped reading costs nothing.
    if (keep && c.phase != Phase::Request && (c.ready || !c.wantsOut)) keep = Write(c, feed);
    c.ready = false;
    auto next = std::next(it);
    if (!keep) Drop(it);
    it = next;
  }
}

int LiveSocket::WaitLimit(int64_t now) const {
  int64_t limit = -1;
  for (const Client& c : clients_) {
    if (c.phase == Phase::Feed) continue;
    const int64_t due =
        std::max<int64_t>(c.since + (c.phase == Phase::Request ? kRequestHundredths : kAnswerHundredths) + 1 - now, 1);
    if (limit < 0 || due < limit) limit = due;
  }
  return static_cast<int>(limit);
}

LiveAnswer AskLiveStatus(const std::string& name, bool json, int timeoutMs, std::string& out) {
  out.clear();
  const int64_t end = MsNow() + timeoutMs;
  const int fd = ConnectTo(name, true);
  if (fd < 0) return NothingListens(errno) ? LiveAnswer::NoMonitor : LiveAnswer::Silent;
  // Something of another user's at our name gets nothing from us and is
  // not believed.
  if (!PeerIsOwnUser(fd)) {
    ::close(fd);
    return LiveAnswer::Silent;
  }
  const std::string request = json ? "status json\n" : "status\n";
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    ::close(fd);
    return LiveAnswer::Silent;
  }
  for (;;) {
    const int64_t left = end - MsNow();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[8192];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      ::close(fd);
      return out.empty() ? LiveAnswer::Silent : LiveAnswer::Answered;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out.clear();
  return LiveAnswer::Silent;
}

FollowEnd FollowLiveEvents(const std::string& name, int outFd, std::string& error) {
  const int fd = ConnectTo(name, false);
  if (fd < 0) {
    // A socket bound and not yet listening is a monitor on its way up.
    if (NothingListens(errno) || errno == EAGAIN) return FollowEnd::NoMonitor;
    error = name + ": " + Reason(errno);
    return FollowEnd::Refused;
  }
  if (!PeerIsOwnUser(fd)) {
    ::close(fd);
    error = name + " is not served by a monitor of this user's";
    return FollowEnd::Refused;
  }
  if (!WriteAll(fd, "events\n")) {
    ::close(fd);
    return FollowEnd::Stopped;
  }
  std::string pending;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buf, static_cast<size_t>(n));
    // Only whole lines go out, each in one write: a pipe takes a line of
    // this size at once, so a reader never sees a part of one.
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      if (!WriteAll(outFd, std::string_view(pending).substr(start, end + 1 - start))) {
        ::close(fd);
        return FollowEnd::OutFailed;
      }
    }
    pending.erase(0, start);
  }
  ::close(fd);
  return FollowEnd::Stopped;
}

FolderWatch::FolderWatch() {
  fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd_ >= 0 && ::inotify_add_watch(fd_, ".", IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderWatch::Wait(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  if (fd_ < 0) {
    ::poll(nullptr, 0, timeoutMs);
    return false;
  }
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  alignas(inotify_event) char buf[4096];
  while (::read(fd_, buf, sizeof buf) > 0) {
  }
  return true;
}

}  // namespace tw
