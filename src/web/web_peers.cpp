/*
 * Decides which connections keep a place and how soon a failed token may be answered. AddressGroup
 * gives the key that both the places and the failures are counted by. MakeRoom only names the
 * connection to give way; its caller marks it cut and shuts the socket, then adds the newcomer to
 * the list. TokenFailures keeps its own state, an allowance per group that time refills.
 */
#include "web/web_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace tw {

namespace {

// The address is in network order; after ntohl the top byte is its first number, so the whole 127
// block matches.
bool IsLoopback(const in_addr& v4) { return (ntohl(v4.s_addr) >> 24) == 127; }

std::string Text(const in_addr& v4) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &v4, text, sizeof text);
  return text;
}

// The oldest connection of group (any group when null) still waiting for
// its request head, one that sends nothing first; nullptr when none is.
// The list is in the order the connections came.
WebPeer* OldestWaiting(std::list<WebPeer>& peers, const std::string* group,
                       const std::function<bool(const WebPeer&)>& arriving) {
  WebPeer* busy = nullptr;
  for (WebPeer& p : peers) {
    // Refused and cut connections hold no place, so choosing one would free nothing.
    if (p.refused || p.cut || p.headDone || (group != nullptr && p.group != *group)) continue;
    if (!arriving || !arriving(p)) return &p;
    if (busy == nullptr) busy = &p;
  }
  return busy;
}

}  // namespace

std::string AddressGroup(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) {
    const in_addr& v4 = reinterpret_cast<const sockaddr_in&>(a).sin_addr;
    return IsLoopback(v4) ? "loopback" : Text(v4);
  }
  if (a.ss_family != AF_INET6) return "";
  const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return "loopback";
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    in_addr v4{};
    std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
    return IsLoopback(v4) ? "loopback" : Text(v4);
  }
  // Clears the lower 64 bits, so that addresses differing only there give the same text.
  in6_addr prefix = v6;
  std::memset(prefix.s6_addr + 8, 0, 8);
  char text[INET6_ADDRSTRLEN] = "";
  inet_ntop(AF_INET6, &prefix, text, sizeof text);
  return std::string(text) + "/64";
}

unsigned HeldPlaces(const std::list<WebPeer>& peers, const std::string* group) {
  unsigned n = 0;
  for (const WebPeer& p : peers) n += !p.refused && !p.cut && !p.held && (group == nullptr || p.group == *group);
  return n;
}

unsigned HeldForFailures(const std::list<WebPeer>& peers) {
  unsigned n = 0;
  for (const WebPeer& p : peers) n += p.held;
  return n;
}

WebPeer* MakeRoom(std::list<WebPeer>& peers, const std::string& group, unsigned maxAll, unsigned maxGroup,
                  const std::function<bool(const WebPeer&)>& arriving, bool& refuse) {
  refuse = false;
  // A full group must give way itself, even when all places are taken too: cutting another group's
  // connection would leave it over its bound.
  const bool groupFull = HeldPlaces(peers, &group) >= maxGroup;
  if (!groupFull && HeldPlaces(peers) < maxAll) return nullptr;
  WebPeer* victim = OldestWaiting(peers, groupFull ? &group : nullptr, arriving);
  refuse = victim == nullptr;
  return victim;
}

int TokenFailures::Failed(const std::string& group, int64_t now) {
  auto it = groups_.find(group);
  if (it == groups_.end()) {
    if (groups_.size() >= kGroups) {
      // The group whose refills began longest ago has been quiet longest.
      auto quiet = std::min_element(groups_.begin(), groups_.end(),
                                    [](const auto& a, const auto& b) { return a.second.since < b.second.since; });
      groups_.erase(quiet);
    }
    it = groups_.emplace(group, Bucket{kBurst, now}).first;
  }
  Bucket& b = it->second;
  if (now < b.since) b.since = now;  // a clock that stepped back refills nothing
  const int64_t refills = (now - b.since) / kRefillSeconds;
  if (refills > 0) {
    b.left = static_cast<int>(std::min<int64_t>(kBurst, b.left + refills));
    // Moves on by whole refills only, so that a part of an interval still counts next time.
    b.since += refills * kRefillSeconds;
  }
  // A full allowance gathers nothing more, however long the group was quiet.
  if (b.left == kBurst) b.since = now;
  if (b.left > 0) {
    --b.left;
    return 0;
  }
  // Nothing is taken here, so further failures do not lengthen the wait. Of eleven failures of a
  // new group in one second, ten return 0 and the last returns 1.
  return static_cast<int>(std::max<int64_t>(1, b.since + kRefillSeconds - now));
}

}  // namespace tw
