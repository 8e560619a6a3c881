// Who the web mirror lets in, so that no client can lock it for everybody:
// the connections it keeps and the places they hold, the address groups
// whose bound a client counts against, and the failed tokens that slow an
// address group down.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>

namespace tw {

// One accepted connection, from its start to its close.
struct WebPeer {
  int fd = -1;
  std::string group;      // AddressGroup of its client
  int64_t headSince = 0;  // when the request head now awaited began
  bool headDone = false;  // a request is under way (its head was whole)
  bool refused = false;   // answered 503 at once and shut; it holds no place
  bool cut = false;       // shut (its deadline, or room for a newer one); the library closes it next
  // A request past its group's rate of failed tokens is held, unread, until
  // its 429 is due: a flood gets one answer a connection per wait. A held
  // one takes no place, so that the others need not close it for a
  // newcomer, which would only bring it back at once.
  bool held = false;
  int64_t releaseAt = 0;
  int retryAfter = 0;
  void* connection = nullptr;  // the library's handle of a held one
};

// The group of a client address that one bound counts: every loopback
// address is one group ("loopback"), an IPv6 address counts by its /64 (a
// host has a whole /64 to pick addresses from), an IPv4 address, also one
// mapped into IPv6, by itself. "" for another family.
std::string AddressGroup(const sockaddr_storage& a);

// The connections that hold a place, in all or of one group.
unsigned HeldPlaces(const std::list<WebPeer>& peers, const std::string* group = nullptr);
// The connections held for their 429.
unsigned HeldForFailures(const std::list<WebPeer>& peers);

// Makes room for a new connection of group when at most maxAll places in
// all and maxGroup of one group are kept. Returns nullptr when there is
// room; else the connection to cut for it, the oldest one still waiting
// for a request head (of the group when the group is full, else of all),
// one that sends nothing before one whose bytes are arriving
// (arriving says which, so that a client's whole request that has just
// come is not cut for the next newcomer); else, when every place that it
// could take holds a request under way, nullptr with refuse set.
WebPeer* MakeRoom(std::list<WebPeer>& peers, const std::string& group, unsigned maxAll, unsigned maxGroup,
                  const std::function<bool(const WebPeer&)>& arriving, bool& refuse);

// Failed tokens per address group: a burst of kBurst, then one each
// kRefillSeconds. Past that a group's failures are answered 429 once their
// wait is over, with the close, so a flood costs the monitor one answer a
// connection per wait, however fast it sends; a correct token is never
// held up.
class TokenFailures {
 public:
  static constexpr int kBurst = 10;
  static constexpr int kRefillSeconds = 1;
  static constexpr size_t kGroups = 1024;  // groups remembered; the longest quiet one goes first

  // Notes a failed token of group at now (seconds): 0 while within the
  // rate, else the seconds until the group's next failure is taken again.
  int Failed(const std::string& group, int64_t now);

 private:
  struct Bucket {
    int left = kBurst;
    int64_t since = 0;  // the time from which refills count
  };
  std::map<std::string, Bucket> groups_;
};

}  // namespace tw
