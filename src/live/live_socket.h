// The monitor's local socket in its folder (TW_LIVE.SOCK): Tarnwick
// --status asks it for the live status, Tarnwick --events follows the event
// feed through it. It is the monitor's user's alone: made with mode 0600,
// every peer's user checked on both ends, a name that is no socket of that
// user's left alone. The monitor serves it from its own wait, without ever
// waiting for a client: a client that does not send its request in time,
// or does not read, is dropped or loses lines, and a new one always gets a
// place.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>

#include "live/event_feed.h"

namespace tw {

// The socket's name in the monitor folder.
inline constexpr const char* kLiveSocketName = "TW_LIVE.SOCK";

// What a client asks for, in one line: "status", "status json" or "events".
enum class LiveRequest { Unknown, Status, StatusJson, Events };
LiveRequest ParseLiveRequest(std::string_view line);

class LiveSocket {
 public:
  // Clients at once; the next one takes the place of the one that has
  // waited longest.
  static constexpr size_t kMaxClients = 16;
  // A request line must be whole within this, a status answer read.
  static constexpr int64_t kRequestHundredths = 100;
  static constexpr int64_t kAnswerHundredths = 500;

  LiveSocket() = default;
  ~LiveSocket();
  LiveSocket(const LiveSocket&) = delete;
  LiveSocket& operator=(const LiveSocket&) = delete;

  // Listens on name in the current folder; a socket of this user's that is
  // left from an earlier run is replaced, anything else at that name (a
  // file, a link, another user's socket) is not touched. False with the
  // reason otherwise.
  bool Open(const std::string& name, std::string& error);
  bool IsOpen() const { return epoll_ >= 0; }
  // The descriptor the wait polls: readable when a client is to be served.
  int Descriptor() const { return epoll_; }
  // Takes the new clients and what they sent, answers the status requests
  // with status(json), and sends the feed's new lines to its readers, as
  // far as each takes them without a wait. now: steady hundredths.
  void Serve(const EventFeed& feed, const std::function<std::string(bool json)>& status, int64_t now);
  // Hundredths until a client's deadline, -1 for none.
  int WaitLimit(int64_t now) const;
  // The clients connected now, and those of them that follow the feed.
  size_t Clients() const { return clients_.size(); }
  size_t Readers() const;
  // Closes every client and the socket, and removes the name (only when it
  // is still this socket).
  void Close();

 private:
  enum class Phase { Request, Answer, Feed };
  struct Client {
    int fd = -1;
    Phase phase = Phase::Request;
    int64_t since = 0;  // when it came, or when its answer began
    std::string in;     // the request line so far
    std::string out;    // what is to be sent: the answer, or the rest of a feed line begun
    FeedCursor cursor;
    bool wantsOut = false;  // waiting for the socket to take more
    bool readDone = false;  // its sending side is shut
    bool ready = false;     // the socket has something for us, or room
  };

  void Accept(const EventFeed& feed, int64_t now);
  // Takes what the client sent, and answers a whole request; false when
  // it is to be closed.
  bool Read(Client& c, const std::function<std::string(bool)>& status, int64_t now);
  // Sends what the client takes now; false when it is to be closed.
  bool Write(Client& c, const EventFeed& feed);
  void Watch(Client& c, bool out);
  void Rewatch(Client& c);
  void Drop(std::list<Client>::iterator it);

  int listen_ = -1;
  int epoll_ = -1;
  std::string name_;
  uint64_t dev_ = 0, ino_ = 0;  // the socket's own file, to remove only that
  std::list<Client> clients_;
};

// What asking a running monitor gave.
enum class LiveAnswer {
  NoMonitor,  // nothing listens at the name
  Answered,   // out holds the answer
  Silent,     // something listens but gave no answer in time, or is not this user's
};
// Asks the monitor that listens on name for its status (as JSON or as node
// lines), waiting timeoutMs in all at most.
LiveAnswer AskLiveStatus(const std::string& name, bool json, int timeoutMs, std::string& out);
// What following a monitor's feed ended with.
enum class FollowEnd {
  Stopped,    // the monitor stopped (its stop line was the last)
  OutFailed,  // outFd took no more (a closed pipe)
  NoMonitor,  // nothing listens on name
  Refused,    // something at name that is not this user's monitor; error says what
};
// Follows the event feed of the monitor on name and writes each line whole
// to outFd as it comes, until the monitor stops.
FollowEnd FollowLiveEvents(const std::string& name, int outFd, std::string& error);
// The names made in the current folder, for a client that waits for a
// monitor to come: made before the first look, it misses none.
class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  // Waits up to timeoutMs for a name to be made (or moved or changed) in
  // the folder since the last wait; without a watch it only sleeps. True
  // when a notice ended it.
  bool Wait(int timeoutMs);

 private:
  int fd_ = -1;
};

}  // namespace tw
