// The listener: libmicrohttpd in its external-poll mode with one epoll
// descriptor, run only from the monitor's wait, so no thread is added.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <list>
#include <string>
#include <vector>

#include "common/bytestr.h"
#include "live/metrics_text.h"
#include "stats/stats.h"
#include "web/access_key.h"
#include "web/feed_stream.h"
#include "web/http_setting.h"
#include "web/mirror_page.h"
#include "web/screen_rows.h"
#include "web/status_json.h"
#include "web/web_mirror.h"
#include "web/web_peers.h"

#if TW_HAVE_WEB
#include <microhttpd.h>
#endif

namespace tw {

namespace {

// Why the mirror did not start.
WebStartNote NotStarted(const std::string& why) { return {"Web mirror not started: " + why, true}; }

}  // namespace

#if TW_HAVE_WEB

namespace {

constexpr unsigned kMaxClients = 8;  // connections served at once; the next get 503
// Connections kept in all, and of one address group (web_peers.h). Past
// these a new connection takes the place of the oldest one still waiting
// for its request head, or, when every place holds a request under way,
// gets 503 and is closed at once.
constexpr unsigned kMaxSockets = 32;
constexpr unsigned kPerAddress = 8;
// Requests held for their 429 (web_peers.h), well within the library's
// bound; past these a failed token is answered 429 at once.
constexpr unsigned kMaxHeld = 128;
// A request head must be whole within this, however it trickles in: the
// library's idle time-out restarts with every byte, so it alone would let
// a few slow clients hold every place.
constexpr int64_t kHeadSeconds = 5;
// The library's own bound stays far above ours: at its bound it stops
// listening, and resumes only as its connections end.
constexpr unsigned kLibrarySockets = 512;
constexpr size_t kConnectionMemory = 16 * 1024;  // a request head larger than this is refused
constexpr unsigned kTimeoutSeconds = 10;         // a silent or stalled connection is closed
constexpr size_t kUnsentBound = 256 * 1024;      // bytes waiting for one page before it is dropped
constexpr int64_t kKeepAliveSeconds = 15;        // a quiet stream gets a comment this often

struct Stream {
  WebServer* server;
  MHD_Connection* conn;
  std::string unsent;
  int64_t lastQueued = 0;
  bool suspended = false;
  bool dropped = false;
};

}  // namespace

class WebServer {
 public:
  explicit WebServer(const WebView& v) : view(v) {}
  ~WebServer() {
    if (daemon == nullptr) return;
    // The library must not be stopped with suspended connections.
    for (Stream& s : streams)
      if (s.suspended) {
        s.suspended = false;
        MHD_resume_connection(s.conn);
      }
    for (WebPeer& p : peers)
      if (p.held && p.connection != nullptr) {
        MHD_resume_connection(static_cast<MHD_Connection*>(p.connection));
        p.connection = nullptr;
      }
    ResumeFeedStreams(feeds);
    MHD_stop_daemon(daemon);
  }

  const WebView view;
  MHD_Daemon* daemon = nullptr;
  std::string token;
  std::vector<std::string> names;  // what the Host header may name, besides the connection's own address
  int port = 0;
  std::list<WebPeer> peers;  // every connection open now, the refused ones too
  TokenFailures failures;
  std::list<Stream> streams;
  FeedStreams feeds;  // the pages that follow the event feed (/feed)
  ScreenCells last{};
  bool haveLast = false;
};

namespace {

int64_t NowSeconds(const WebServer& w) { return TimerNow(w.view.status.clock); }

// GET /metrics.
std::string Metrics(const WebServer& w) {
  const StatusView& s = w.view.status;
  std::array<uint16_t, 10> today{};
  for (int c = 0; c < 10; ++c) today[static_cast<size_t>(c)] = TodayValue(s.stats, s.clock, c);
  const int64_t up = TimerNow(s.clock) - *s.startedAt;
  MetricsView v{s.nodes, today, w.view.live.counts, w.view.live.passes};
  v.uptimeSeconds = up > 0 ? up : 0;
  v.sounds = *s.soundsOn;
  v.feedReaders = w.view.live.socket.Readers() + FeedStreamCount(w.feeds);
  return MetricsText(v);
}

const char* const kRetryAfter = "5";

WebPeer* PeerOf(MHD_Connection* c) {
  const MHD_ConnectionInfo* i = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return i != nullptr ? static_cast<WebPeer*>(i->socket_context) : nullptr;
}

// Writes a whole short reply straight to a socket the library has not
// written to yet.
void SendRaw(int fd, std::string_view reply) {
  (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::string ClientGroup(int fd) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return "";
  return AddressGroup(a);
}

// Lets the library go on with a held connection: its 429 is due, or it is
// cut (the handler then closes it).
void Release(WebPeer& p) {
  if (p.connection == nullptr) return;
  MHD_resume_connection(static_cast<MHD_Connection*>(p.connection));
  p.connection = nullptr;
}

// Releases the held connections whose answer is due.
void ReleaseDue(WebServer& w) {
  const int64_t now = NowSeconds(w);
  for (WebPeer& p : w.peers)
    if (p.held && p.releaseAt <= now) Release(p);
}

// Shuts the connections whose request head is overdue; the library sees
// them fail and closes them.
void CutOverdueHeads(WebServer& w) {
  const int64_t now = NowSeconds(w);
  for (WebPeer& p : w.peers) {
    if (p.headDone || p.cut || now - p.headSince < kHeadSeconds) continue;
    p.cut = true;
    if (!p.refused) SendRaw(p.fd, "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ::shutdown(p.fd, SHUT_RDWR);
  }
}

void Drop(Stream& s) {
  s.dropped = true;
  s.unsent.clear();
  s.unsent.shrink_to_fit();
  // Shutting the socket down makes the library see it fail and close it,
  // even when the page reads nothing any more.
  if (const MHD_ConnectionInfo* i = MHD_get_connection_info(s.conn, MHD_CONNECTION_INFO_CONNECTION_FD))
    ::shutdown(i->connect_fd, SHUT_RDWR);
  if (s.suspended) {
    s.suspended = false;
    MHD_resume_connection(s.conn);
  }
}

void Queue(Stream& s, const std::string& text, int64_t now) {
  if (s.dropped) return;
  s.unsent += text;
  s.lastQueued = now;
  if (s.unsent.size() > kUnsentBound) {
    Drop(s);
    return;
  }
  if (s.suspended) {
    s.suspended = false;
    MHD_resume_connection(s.conn);
  }
}

// Queues the rows that changed since the last look, and a keep-alive
// comment on streams that were quiet for a while.
void PushScreen(WebServer& w) {
  if (w.streams.empty()) {
    w.haveLast = false;
    return;
  }
  const ScreenCells now = CopyCells(w.view.screen);
  const std::string event = RowsEvent(now, w.haveLast ? &w.last : nullptr, w.view.status.page);
  w.last = now;
  w.haveLast = true;
  const int64_t t = NowSeconds(w);
  for (Stream& s : w.streams) {
    if (!event.empty())
      Queue(s, event, t);
    else if (t - s.lastQueued >= kKeepAliveSeconds)
      Queue(s, ":\n\n", t);
  }
}

ssize_t ReadStream(void* cls, uint64_t, char* buf, size_t max) {
  Stream& s = *static_cast<Stream*>(cls);
  if (s.dropped) return MHD_CONTENT_READER_END_WITH_ERROR;
  if (s.unsent.empty()) {
    // Nothing to send: rest until the screen changes, so that the wait
    // does not wake for this stream.
    MHD_suspend_connection(s.conn);
    s.suspended = true;
    return 0;
  }
  const size_t n = std::min(max, s.unsent.size());
  std::memcpy(buf, s.unsent.data(), n);
  s.unsent.erase(0, n);
  return static_cast<ssize_t>(n);
}

void FreeStream(void* cls) {
  Stream* s = static_cast<Stream*>(cls);
  s->server->streams.remove_if([s](const Stream& x) { return &x == s; });
}

MHD_Result Reply(MHD_Connection* c, unsigned code, std::string_view body = {}, const char* type = nullptr) {
  MHD_Response* r = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (r == nullptr) return MHD_NO;
  if (type != nullptr) MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, type);
  MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(r, "Referrer-Policy", "no-referrer");
  if (code == MHD_HTTP_UNAUTHORIZED) MHD_add_response_header(r, MHD_HTTP_HEADER_WWW_AUTHENTICATE, "Bearer");
  if (code == MHD_HTTP_METHOD_NOT_ALLOWED) MHD_add_response_header(r, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
  if (code == MHD_HTTP_SERVICE_UNAVAILABLE) {
    MHD_add_response_header(r, MHD_HTTP_HEADER_RETRY_AFTER, kRetryAfter);
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
  }
  if (type != nullptr && std::string_view(type).starts_with("text/html"))
    MHD_add_response_header(r, "Content-Security-Policy",
                            "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
                            "connect-src 'self'; frame-ancestors 'none'");
  const MHD_Result ok = MHD_queue_response(c, code, r);
  MHD_destroy_response(r);
  return ok;
}

// The address a connection came in on, as a URL writes it, and whether it
// is a loopback address.
std::string LocalName(MHD_Connection* c, bool& loopback) {
  loopback = false;
  const MHD_ConnectionInfo* i = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (i == nullptr) return "";
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (::getsockname(i->connect_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return "";
  char text[INET6_ADDRSTRLEN] = "";
  if (a.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
    loopback = (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    return text;
  }
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
  loopback = IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
  inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
  return "[" + std::string(text) + "]";
}

bool OwnHost(WebServer& w, MHD_Connection* c) {
  const char* host = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
  if (host == nullptr) return false;
  std::vector<std::string> names = w.names;
  bool loopback = false;
  const std::string local = LocalName(c, loopback);
  if (!local.empty()) names.push_back(local);
  if (loopback) names.push_back("localhost");
  return HostIsOwn(host, names, w.port);
}

bool Authorised(WebServer& w, MHD_Connection* c) {
  std::string_view offered;
  if (const char* a = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_AUTHORIZATION))
    offered = BearerToken(a);
  else if (const char* t = MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, "token"))
    offered = t;
  return TokensEqual(offered, w.token);
}

// A Host or Content-Length header given twice makes the request mean two
// things (which server, where its body ends): it is answered 400.
bool DuplicateHeader(MHD_Connection* c) {
  struct Count {
    int host = 0, length = 0;
  } n;
  MHD_get_connection_values(
      c, MHD_HEADER_KIND,
      [](void* cls, MHD_ValueKind, const char* key, const char*) -> MHD_Result {
        Count& n = *static_cast<Count*>(cls);
        n.host += strcasecmp(key, MHD_HTTP_HEADER_HOST) == 0;
        n.length += strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0;
        return MHD_YES;
      },
      &n);
  return n.host > 1 || n.length > 1;
}

// The answer to a request past its group's rate of failed tokens: a time
// to come back. One that was held keeps its connection, so that the next
// try comes on it, to be held again, rather than on a new connection that
// needs a place; one answered at once (too many held) is closed.
MHD_Result TooManyFailures(MHD_Connection* c, int seconds, bool close) {
  MHD_Response* r = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
  if (r == nullptr) return MHD_NO;
  MHD_add_response_header(r, MHD_HTTP_HEADER_RETRY_AFTER, std::to_string(seconds).c_str());
  if (close) MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
  MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  const MHD_Result ok = MHD_queue_response(c, MHD_HTTP_TOO_MANY_REQUESTS, r);
  MHD_destroy_response(r);
  return ok;
}

bool HasBody(MHD_Connection* c) {
  if (MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr) return true;
  const char* length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  return length != nullptr && std::string_view(length) != "0";
}

MHD_Result OpenStream(WebServer& w, MHD_Connection* c) {
  // The streams already open get what changed up to now first, so that
  // the new one's whole screen and everybody's later changes agree.
  PushScreen(w);
  w.streams.push_back(
      Stream{&w, c, "retry: 3000\n" + RowsEvent(CopyCells(w.view.screen), nullptr, w.view.status.page), NowSeconds(w)});
  Stream& s = w.streams.back();
  if (!w.haveLast) {
    w.last = CopyCells(w.view.screen);
    w.haveLast = true;
  }
  MHD_Response* r = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &ReadStream, &s, &FreeStream);
  if (r == nullptr) {
    w.streams.pop_back();
    return MHD_NO;
  }
  MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream");
  MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
  const MHD_Result ok = MHD_queue_response(c, MHD_HTTP_OK, r);
  MHD_destroy_response(r);
  return ok;
}

MHD_Result Route(WebServer& w, MHD_Connection* c, const char* url, const char* method, size_t* uploadSize,
                 void** state) {
  WebPeer* peer = PeerOf(c);
  if (*state != nullptr) {
    if (peer != nullptr && peer->held) {
      // Its wait is over, or it was cut for a newcomer.
      peer->held = false;
      if (peer->cut) return MHD_NO;
      return TooManyFailures(c, peer->retryAfter, false);
    }
    if (*uploadSize != 0 || HasBody(c)) {
      // More of a body than was refused already: nothing to take.
      *uploadSize = 0;
      return MHD_YES;
    }
  } else {
    *state = &w;
    if (peer != nullptr) {
      if (peer->refused || peer->cut) return MHD_NO;  // it has had its answer
      peer->headDone = true;
    }
    // A request without a body is answered at the library's next call,
    // when it has taken the request whole: an answer given with the head
    // makes it close the connection after the reply, so that a client
    // could never send its next request on it.
    if (!HasBody(c)) return MHD_YES;
  }
  if (DuplicateHeader(c)) return Reply(c, MHD_HTTP_BAD_REQUEST, "Bad request\n", "text/plain");
  if (!OwnHost(w, c)) return Reply(c, MHD_HTTP_FORBIDDEN);
  if (!Authorised(w, c)) {
    const int64_t now = NowSeconds(w);
    const int wait = w.failures.Failed(peer != nullptr ? peer->group : std::string(), now);
    if (wait == 0) return Reply(c, MHD_HTTP_UNAUTHORIZED);
    if (peer == nullptr || HeldForFailures(w.peers) >= kMaxHeld) return TooManyFailures(c, wait, true);
    peer->held = true;
    peer->releaseAt = now + wait;
    peer->retryAfter = wait;
    peer->connection = c;
    MHD_suspend_connection(c);
    return MHD_YES;
  }
  // Served at once are the requests under way; a head still coming in
  // holds a place of its address only until its deadline.
  unsigned served = 0;
  for (const WebPeer& p : w.peers) served += p.headDone && !p.refused && !p.cut && !p.held;
  if (served > kMaxClients) return Reply(c, MHD_HTTP_SERVICE_UNAVAILABLE, "Too many clients\n", "text/plain");
  const std::string_view verb = method;
  if (verb != MHD_HTTP_METHOD_GET && verb != MHD_HTTP_METHOD_HEAD)
    return Reply(c, MHD_HTTP_METHOD_NOT_ALLOWED, "Read-only\n", "text/plain");
  if (HasBody(c)) return Reply(c, MHD_HTTP_CONTENT_TOO_LARGE, "No request body is taken\n", "text/plain");
  const std::string_view path = url;
  if (path == "/") return Reply(c, MHD_HTTP_OK, MirrorPage(), "text/html; charset=utf-8");
  if (path == "/status") return Reply(c, MHD_HTTP_OK, StatusJson(w.view.status), "application/json");
  if (path == "/events") return OpenStream(w, c);
  if (path == "/feed") return OpenFeedStream(w.feeds, w.view.live.feed, c, NowSeconds(w));
  if (path == "/metrics") return Reply(c, MHD_HTTP_OK, Metrics(w), "text/plain; version=0.0.4; charset=utf-8");
  return Reply(c, MHD_HTTP_NOT_FOUND, "Not found\n", "text/plain");
}

MHD_Result Handle(void* cls, MHD_Connection* c, const char* url, const char* method, const char*, const char*,
                  size_t* uploadSize, void** state) {
  // Nothing may unwind through the library's C frames.
  try {
    return Route(*static_cast<WebServer*>(cls), c, url, method, uploadSize, state);
  } catch (const std::exception&) {
    return MHD_NO;
  }
}

// A connection past the places, in all or of its address group, takes the
// place of the oldest one still waiting for its request head, which is
// closed; when every place holds a request under way it is answered 503
// at once, before it sends anything, and closed: it takes no place, and
// the library lets go of it at its next run.
void NoteConnection(void* cls, MHD_Connection* c, void** context, MHD_ConnectionNotificationCode code) {
  WebServer& w = *static_cast<WebServer*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
    WebPeer* p = static_cast<WebPeer*>(*context);
    if (p == nullptr) return;
    w.peers.remove_if([p](const WebPeer& x) { return &x == p; });
    *context = nullptr;
    return;
  }
  const MHD_ConnectionInfo* i = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (i == nullptr) return;
  WebPeer p;
  p.fd = i->connect_fd;
  p.group = ClientGroup(p.fd);
  p.headSince = NowSeconds(w);
  // Bytes waiting on a connection that the library has yet to read: a
  // request that has come.
  const auto arriving = [](const WebPeer& q) {
    int waiting = 0;
    return ::ioctl(q.fd, FIONREAD, &waiting) == 0 && waiting > 0;
  };
  if (WebPeer* room = MakeRoom(w.peers, p.group, kMaxSockets, kPerAddress, arriving, p.refused)) {
    room->cut = true;
    ::shutdown(room->fd, SHUT_RDWR);
  }
  w.peers.push_back(p);
  *context = &w.peers.back();
  if (!p.refused) return;
  SendRaw(p.fd, std::string("HTTP/1.1 503 Service Unavailable\r\nRetry-After: ") + kRetryAfter +
                    "\r\nContent-Type: text/plain\r\nContent-Length: 17\r\nCache-Control: no-store\r\n"
                    "Connection: close\r\n\r\nToo many clients\n");
  ::shutdown(p.fd, SHUT_RDWR);
}

// A request is done: the next one on the same connection has its own
// deadline from now.
void NoteCompleted(void* cls, MHD_Connection* c, void**, MHD_RequestTerminationCode) {
  if (WebPeer* p = PeerOf(c)) {
    p->headDone = false;
    p->headSince = NowSeconds(*static_cast<WebServer*>(cls));
  }
}

// The socket address of the setting; false with the reason when it names none.
bool ListenAddress(const HttpSetting& s, sockaddr_storage& out, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(s.port);
  if (const int rc = getaddrinfo(s.address.c_str(), port.c_str(), &hints, &found); rc != 0) {
    error = s.address + ": " + gai_strerror(rc);
    return false;
  }
  std::memcpy(&out, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  return true;
}

}  // namespace

void WebServerDeleter::operator()(WebServer* s) const { delete s; }

WebStartNote StartWebMirror(WebState& web, const WebView& view, const EnvLookup& env) {
  const std::optional<std::string> text = env("TW_HTTP");
  if (!text || text->empty()) return {};
  const HttpSetting s = ParseHttpSetting(*text);
  if (!s.error.empty()) return NotStarted("TW_HTTP=" + *text + ": " + s.error + ".");
  sockaddr_storage addr{};
  std::string error;
  if (!ListenAddress(s, addr, error)) return NotStarted(error + ".");
  const AccessKey key = LoadOrMakeAccessKey("TW_HTTP.KEY");
  if (key.token.empty()) return NotStarted(key.error + ".");
  auto w = std::unique_ptr<WebServer, WebServerDeleter>(new WebServer(view));
  w->token = key.token;
  const bool v6 = addr.ss_family == AF_INET6;
  w->names.push_back(v6 && s.address.front() != '[' && s.address.find(':') != std::string::npos ? "[" + s.address + "]"
                                                                                                : s.address);
  w->daemon = MHD_start_daemon(MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | (v6 ? MHD_USE_IPv6 : 0), 0, nullptr, nullptr,
                               &Handle, w.get(), MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&addr),
                               MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u, MHD_OPTION_CONNECTION_LIMIT, kLibrarySockets,
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_CONNECTION_TIMEOUT,
                               kTimeoutSeconds, MHD_OPTION_NOTIFY_CONNECTION, &NoteConnection, w.get(),
                               MHD_OPTION_NOTIFY_COMPLETED, &NoteCompleted, w.get(), MHD_OPTION_END);
  if (w->daemon == nullptr) {
    const int err = errno;
    return NotStarted("cannot listen on " + *text + (err != 0 ? ": " + std::string(std::strerror(err)) : "") + ".");
  }
  if (const MHD_DaemonInfo* i = MHD_get_daemon_info(w->daemon, MHD_DAEMON_INFO_BIND_PORT)) w->port = i->port;
  // The kernel hands a connection over only once its request begins, or
  // when a head's deadline has passed: one that sends nothing takes no
  // place meanwhile.
  if (const MHD_DaemonInfo* i = MHD_get_daemon_info(w->daemon, MHD_DAEMON_INFO_LISTEN_FD)) {
    const int seconds = static_cast<int>(kHeadSeconds);
    ::setsockopt(i->listen_fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
  }
  const std::string where =
      "Web mirror on http://" + w->names.front() + ":" + std::to_string(w->port) + "/ (token in TW_HTTP.KEY)";
  web.server = std::move(w);
  return {where, false};
}

void ServeWeb(WebState& web) {
  WebServer* w = web.server.get();
  if (w == nullptr) return;
  PushScreen(*w);
  PushFeed(w->feeds, w->view.live.feed, NowSeconds(*w));
  ReleaseDue(*w);
  CutOverdueHeads(*w);
  MHD_run(w->daemon);
}

int WebDescriptor(const WebState& web) {
  const WebServer* w = web.server.get();
  if (w == nullptr) return -1;
  const MHD_DaemonInfo* i = MHD_get_daemon_info(w->daemon, MHD_DAEMON_INFO_EPOLL_FD);
  return i != nullptr ? i->epoll_fd : -1;
}

int WebWaitLimit(const WebState& web) {
  const WebServer* w = web.server.get();
  if (w == nullptr) return -1;
  int64_t limit = -1;
  MHD_UNSIGNED_LONG_LONG ms = 0;
  if (MHD_get_timeout(w->daemon, &ms) == MHD_YES)
    limit = static_cast<int64_t>(std::min<MHD_UNSIGNED_LONG_LONG>((ms + 9) / 10, 1000000));
  // An awaited request head is cut when its deadline passes, and a held
  // request answered when its wait is over.
  const int64_t now = NowSeconds(*w);
  for (const WebPeer& p : w->peers) {
    if (p.cut || (p.headDone && !p.held)) continue;
    const int64_t at = p.held ? p.releaseAt : p.headSince + kHeadSeconds;
    const int64_t due = std::max<int64_t>((at - now) * 100, 1);
    if (limit < 0 || due < limit) limit = due;
  }
  return static_cast<int>(limit);
}

int WebPort(const WebState& web) { return web.server ? web.server->port : 0; }

int WebConnections(const WebState& web) { return web.server ? static_cast<int>(HeldPlaces(web.server->peers)) : 0; }

int WebFeedReaders(const WebState& web) {
  return web.server ? static_cast<int>(FeedStreamCount(web.server->feeds)) : 0;
}

#else

class WebServer {};
void WebServerDeleter::operator()(WebServer* s) const { delete s; }

WebStartNote StartWebMirror(WebState&, const WebView&, const EnvLookup& env) {
  const std::optional<std::string> text = env("TW_HTTP");
  if (text && !text->empty()) return NotStarted("this Tarnwick was built without libmicrohttpd.");
  return {};
}
void ServeWeb(WebState&) {}
int WebDescriptor(const WebState&) { return -1; }
int WebWaitLimit(const WebState&) { return -1; }
int WebPort(const WebState&) { return 0; }
int WebConnections(const WebState&) { return 0; }
int WebFeedReaders(const WebState&) { return 0; }

#endif

}  // namespace tw
