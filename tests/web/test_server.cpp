// The listener served from the monitor's loop: who gets an answer, what
// /status says about a call, the live rows of /events, and the bounds
// that keep slow or greedy clients from costing the monitor anything.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "core/file_wake.h"
#include "core/lifecycle.h"
#include "services/event_window.h"
#include "web/access_key.h"
#include "web/web_fixture.h"
#include "web/web_mirror.h"

#if TW_HAVE_WEB
#include <nlohmann/json.hpp>
#endif

namespace tw {
namespace {

using test::WebFixture;

class WebServerTest : public WebFixture {};

TEST_F(WebServerTest, OnlyTheTokenAndTheOwnHostGetIn) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  const std::string bearer = "Authorization: Bearer " + token + "\r\n";
  struct Case {
    std::string name, request;
    int status;
  } cases[] = {
      {"no token", "GET /status HTTP/1.1\r\n" + host + "\r\n", 401},
      {"wrong token", "GET /status HTTP/1.1\r\n" + host + "Authorization: Bearer " + std::string(64, 'a') + "\r\n\r\n",
       401},
      {"wrong token in the address", "GET /?token=" + token.substr(1) + " HTTP/1.1\r\n" + host + "\r\n", 401},
      {"foreign Host", "GET /status HTTP/1.1\r\nHost: evil.example:" + std::to_string(port) + "\r\n" + bearer + "\r\n",
       403},
      {"no Host", "GET /status HTTP/1.0\r\n" + bearer + "\r\n", 403},
      {"right token", "GET /status HTTP/1.1\r\n" + host + bearer + "\r\n", 200},
      {"token in the address", "GET /?token=" + token + " HTTP/1.1\r\n" + host + "\r\n", 200},
      {"localhost", "GET /status HTTP/1.1\r\nHost: localhost:" + std::to_string(port) + "\r\n" + bearer + "\r\n", 200},
      {"typing by POST", "POST /status HTTP/1.1\r\n" + host + bearer + "Content-Length: 2\r\n\r\nxy", 405},
      {"a body", "GET /status HTTP/1.1\r\n" + host + bearer + "Content-Length: 5\r\n\r\nhello", 413},
      {"unknown path", "GET /keys HTTP/1.1\r\n" + host + bearer + "\r\n", 404},
      // A request that means two things (which server, where its body ends)
      {"two lengths", "GET /status HTTP/1.1\r\n" + host + bearer + "Content-Length: 0\r\nContent-Length: 5\r\n\r\n",
       400},
      {"two Hosts", "GET /status HTTP/1.1\r\n" + host + "Host: evil.example\r\n" + bearer + "\r\n", 400},
  };
  const std::string before = mon->core.pendingKeys;
  for (const Case& c : cases) {
    const std::string reply = Exchange(c.request);
    EXPECT_EQ(Status(reply), c.status) << c.name << "\n" << reply;
    if (c.status == 401 || c.status == 403) {
      EXPECT_EQ(Body(reply), "") << c.name << ": nothing else";
    }
  }
  EXPECT_EQ(mon->core.pendingKeys, before) << "nothing sent types a key";
  EXPECT_FALSE(hp.console.KeyPressed());
}

TEST_F(WebServerTest, AnOversizedRequestIsRefused) {
  const std::string reply = Exchange(Get("/status", "X-Filler: " + std::string(64 * 1024, 'x') + "\r\n"));
  EXPECT_GE(Status(reply), 400) << reply.substr(0, 200);
  EXPECT_EQ(Body(reply).find("nodes"), std::string::npos);
  EXPECT_EQ(Status(Exchange(Get("/status"))), 200) << "and the next one is served";
}

TEST_F(WebServerTest, PageAndEventsAreServed) {
  const std::string page =
      Exchange("GET /?token=" + token + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
  EXPECT_NE(page.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
  EXPECT_NE(page.find("new EventSource(\"/events?token=\""), std::string::npos);
  EXPECT_EQ(page.find(token), std::string::npos) << "the page does not repeat the token";
}

#if TW_HAVE_WEB

nlohmann::json Node(const nlohmann::json& status, int n) {
  for (const auto& node : status["nodes"])
    if (node["node"] == n) return node;
  return {};
}

TEST_F(WebServerTest, StatusAfterALoginAndALogout) {
  auto status = [&] {
    const std::string reply = Exchange(Get("/status"));
    EXPECT_NE(reply.find("Content-Type: application/json"), std::string::npos);
    return nlohmann::json::parse(Body(reply));
  };
  hp.clock.AdvanceSeconds(90);
  Play({"login", "2", "Kari", "Holm", "--speed", "14400"});
  nlohmann::json s = status();
  EXPECT_EQ(s["version"], "Tarnwick v1.0");
  EXPECT_GE(s["uptime"].get<int>(), 90);
  EXPECT_EQ(s["sysop"], "OUT");
  EXPECT_EQ(s["sounds"], true);
  ASSERT_EQ(s["nodes"].size(), 4u);
  nlohmann::json n2 = Node(s, 2);
  EXPECT_EQ(n2["user"], "Kari Holm");
  EXPECT_EQ(n2["online"], true);
  EXPECT_EQ(n2["speed"], 14400);
  EXPECT_EQ(n2["own"], false);
  EXPECT_EQ(n2["status"], mon->nodes.State(2).statusText);
  EXPECT_EQ(n2["statusCode"], mon->nodes.Host(2).status);
  EXPECT_EQ(n2["lsc"], mon->nodes.State(2).lsc.elapsed);
  EXPECT_EQ(n2["lac"], mon->nodes.State(2).lac.elapsed);
  EXPECT_EQ(Node(s, 3)["own"], true);
  EXPECT_EQ(Node(s, 3)["user"], "Tarnwick [SysOp OUT]");
  EXPECT_EQ(s["today"]["visitors"], 1);
  EXPECT_EQ(s["today"].size(), 10u);
  EXPECT_EQ(s["lastCallers"].size(), 0u);

  hp.clock.AdvanceSeconds(125);
  Play({"logout", "2"});
  s = status();
  n2 = Node(s, 2);
  EXPECT_EQ(n2["online"], false);
  EXPECT_EQ(n2["status"], "Logged out");
  EXPECT_LT(n2["lac"].get<int>(), 125) << "the call's timer restarts at the logout";
  ASSERT_EQ(s["lastCallers"].size(), 1u);
  EXPECT_EQ(s["lastCallers"][0]["user"], "Kari Holm");
  EXPECT_EQ(s["lastCallers"][0]["local"], false);
  EXPECT_EQ(s["lastCallers"][0]["time"], TimeText(hp.clock.Now()));
  EXPECT_EQ(s["today"]["visitors"], 1);

  // The SysOp's marks follow: IN with the Home key, sounds off.
  DispatchKey(*mon, 0, false);
  hp.console.PushExtended(71);
  DispatchKey(*mon, 0, false);
  mon->screen.soundsOn = false;
  s = status();
  EXPECT_EQ(s["sysop"], mon->nodes.sysOpIn ? "IN" : "OUT");
  EXPECT_EQ(s["sounds"], false);
}

// The data lines of the events read so far, each parsed.
std::vector<nlohmann::json> Events(const std::string& stream) {
  std::vector<nlohmann::json> events;
  for (size_t at = stream.find("\ndata: "); at != std::string::npos; at = stream.find("\ndata: ", at + 1)) {
    const size_t end = stream.find("\n\n", at + 1);
    if (end == std::string::npos) break;
    events.push_back(nlohmann::json::parse(stream.substr(at + 7, end - at - 7)));
  }
  return events;
}

TEST_F(WebServerTest, EventsSendTheWholeScreenThenOnlyChangedRows) {
  const int fd = Connect();
  const std::string request = GetStream("/events");
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string stream;
  ASSERT_TRUE(ReadUntil(fd, stream, "]}\n\n")) << stream;
  ASSERT_EQ(Events(stream).size(), 1u) << stream.substr(0, 300);
  EXPECT_NE(stream.find("Content-Type: text/event-stream"), std::string::npos);
  EXPECT_EQ(Events(stream)[0]["rows"].size(), 25u);

  // Past the request head's deadline the stream goes on.
  hp.clock.AdvanceSeconds(6);
  EXPECT_TRUE(ReadSome(fd, stream, 50));
  Play({"login", "2", "Kari", "Holm", "--speed", "14400"});
  ReadUntil(fd, stream, "Kari Holm");
  ReadUntil(fd, stream, "\n\n");
  const std::vector<nlohmann::json> events = Events(stream);
  ASSERT_GE(events.size(), 2u);
  for (size_t i = 1; i < events.size(); ++i) EXPECT_LT(events[i]["rows"].size(), 25u) << "only the rows that changed";
  EXPECT_NE(stream.find("Kari Holm"), std::string::npos);
  ::close(fd);
}

TEST_F(WebServerTest, AStalledPageIsDroppedAndOthersGoOn) {
  const std::string request = GetStream("/events");
  const int stalled = Connect(2048);
  const int reader = Connect();
  ::send(stalled, request.data(), request.size(), MSG_NOSIGNAL);
  ::send(reader, request.data(), request.size(), MSG_NOSIGNAL);
  std::string seen, stalledSeen;
  ReadSome(reader, seen);
  bool dropped = false;
  for (int i = 0; i < 4000 && !dropped; ++i) {
    ShowLine(mon->window,
             "\x0E"
             "Line " +
                 std::to_string(i) + " pushes the event window up");
    ServeWeb(mon->web);
    if (i % 8 == 0) {
      seen.clear();
      ReadSome(reader, seen, 50);
    }
    dropped = WebConnections(mon->web) == 1;
  }
  EXPECT_TRUE(dropped) << "the server gave up on the page that read nothing";
  Play({"login", "2", "Kari", "Holm", "--speed", "14400"});
  seen.clear();
  EXPECT_TRUE(ReadUntil(reader, seen, "Kari Holm")) << "the reading page still follows";
  ::close(stalled);
  ::close(reader);
}

TEST_F(WebServerTest, ManyClientsAreAnswered503AndTheMonitorGoesOn) {
  // Eight requests are served at once; past them a client is answered 503
  // with a time to come back, at once, whatever loopback address it uses.
  std::vector<int> pages;
  const std::string request = Get("/events");
  for (int i = 0; i < 8; ++i) {
    pages.push_back(Connect());
    ::send(pages.back(), request.data(), request.size(), MSG_NOSIGNAL);
    std::string s;
    ReadSome(pages.back(), s);
    ASSERT_EQ(Status(s), 200) << i;
  }
  for (const char* from : {"127.0.0.1", "127.0.0.2"}) {
    const std::string reply = Exchange(Get("/status"), from);
    EXPECT_EQ(Status(reply), 503) << from;
    EXPECT_NE(reply.find("\r\nRetry-After: 5\r\n"), std::string::npos) << from << ": " << reply;
  }
  for (int fd : pages) ::close(fd);
  // A resting stream hears of its close when it next has rows to send.
  for (int i = 0; i < 100 && WebConnections(mon->web) > 0; ++i) {
    ShowLine(mon->window,
             "\x0E"
             "The screen changes " +
                 std::to_string(i));
    ServeWeb(mon->web);
    ::usleep(1000);
  }
  ASSERT_EQ(WebConnections(mon->web), 0);

  // A hundred clients of one address that send half a request and stall:
  // each past the eight places of the address takes the place of the
  // oldest, which is closed without an answer, so a whole request of that
  // address is served too. The stalled ones left are cut when their head's
  // deadline passes, while the monitor's passes go on.
  std::vector<int> slow;
  for (int i = 0; i < 100; ++i) {
    const int fd = Connect();
    ASSERT_GE(fd, 0);
    ::send(fd, "GET /status HTTP/1.1\r\nHo", 24, MSG_NOSIGNAL);
    slow.push_back(fd);
    ServeWeb(mon->web);
  }
  int closed = 0;
  for (int fd : slow) {
    std::string s;
    closed += !ReadSome(fd, s, 1) && s.empty();
  }
  EXPECT_EQ(closed, 92) << "all but the newest eight, with no answer";
  EXPECT_EQ(WebConnections(mon->web), 8);
  EXPECT_EQ(Status(Exchange(Get("/status"))), 200);

  // More than the deadline on the monitor's clock.
  for (int i = 0; i < 13; ++i) {
    const int phase = mon->core.phase;
    RunPass(*mon);
    EXPECT_EQ(mon->core.phase, (phase + 1) % 13) << "pass " << i << " ran to its end";
  }
  closed = 0;
  for (int fd : slow) {
    std::string s;
    while (ReadSome(fd, s, 100)) {
    }
    ++closed;
  }
  EXPECT_EQ(closed, 100);
  EXPECT_EQ(WebConnections(mon->web), 0);
  for (int fd : slow) ::close(fd);
  EXPECT_EQ(Status(Exchange(Get("/status"))), 200) << "served again once they are gone";
}

// Connections from four loopback addresses, eight each, that send a byte
// of a request and stall, renewed as soon as they are cut, neither lock
// out a correct request nor fill the library: loopback counts as one
// address, a newcomer takes the place of the oldest that still waits for
// its head, and that one is closed at once. Connections that send nothing
// at all are not even handed over until a head's deadline has passed.
TEST_F(WebServerTest, StalledConnectionsRenewedFromManyAddressesLockNobodyOut) {
  std::vector<int> stalled;
  auto open = [&](int count, bool send) {
    for (int i = 0; i < count; ++i) {
      const std::string from = "127.0.0." + std::to_string(2 + i % 4);
      stalled.push_back(Connect(0, from.c_str()));
      if (send) ::send(stalled.back(), "G", 1, MSG_NOSIGNAL);
      ServeWeb(mon->web);
    }
  };
  auto closed = [](int fd) {
    char b;
    const ssize_t n = ::recv(fd, &b, 1, MSG_DONTWAIT | MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN);
  };
  open(40, false);
  ServeWeb(mon->web);
  EXPECT_EQ(WebConnections(mon->web), 0) << "silent ones hold no place";
  EXPECT_EQ(Status(Exchange(Get("/status"))), 200);
  for (int fd : stalled) ::close(fd);
  stalled.clear();

  open(32, true);
  int renewed = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Those cut are renewed at once, and eight more come.
    ServeWeb(mon->web);
    int cut = 0;
    for (auto it = stalled.begin(); it != stalled.end();) {
      if (!closed(*it)) {
        ++it;
        continue;
      }
      ::close(*it);
      it = stalled.erase(it);
      ++cut;
    }
    renewed += cut;
    open(cut + 8, true);
    EXPECT_EQ(Status(Exchange(Get("/status"))), 200);
    EXPECT_LE(WebConnections(mon->web), 8);
  }
  EXPECT_GT(renewed, 25 * 8) << "the cut ones were closed at once, and renewed";
  for (int fd : stalled) ::close(fd);
}

// A flood of wrong tokens is let through at a small rate only: past it a
// request is held unread until its wait is over, then answered 429 with
// the time to come back, on the connection kept open, so eight
// connections that send as fast as they can get eight answers a second. A
// held one takes no place, so a correct token is answered all the while.
TEST_F(WebServerTest, FailedTokensPastASmallRateAreHeldThenAnswered429) {
  const std::string wrong = "GET /status HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nAuthorization: Bearer " + std::string(64, 'a') + "\r\n\r\n";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Status(Exchange(wrong, i % 2 ? "127.0.0.2" : nullptr)), 401) << i;
  auto reply = [&](int fd) {
    std::string s;
    for (int k = 0; k < 5 && ReadSome(fd, s, 100) && s.find("\r\n\r\n") == std::string::npos; ++k) {
    }
    return s;
  };
  std::vector<int> flood;
  for (int i = 0; i < 8; ++i) {
    flood.push_back(Connect(0, i % 2 ? "127.0.0.2" : nullptr));
    ::send(flood.back(), wrong.data(), wrong.size(), MSG_NOSIGNAL);
    ServeWeb(mon->web);
  }
  for (int fd : flood) EXPECT_EQ(reply(fd), "") << "held";
  EXPECT_EQ(Status(Exchange(Get("/status"))), 200) << "a correct token is answered meanwhile";
  hp.clock.AdvanceSeconds(1);
  int answered = 0;
  for (int fd : flood) {
    const std::string s = reply(fd);
    if (Status(s) != 429) continue;
    ++answered;
    EXPECT_NE(s.find("\r\nRetry-After: 1\r\n"), std::string::npos) << s;
    EXPECT_EQ(s.find("\r\nConnection: close\r\n"), std::string::npos) << s;
  }
  EXPECT_EQ(answered, 8);
  for (int fd : flood) ::close(fd);
  // Time lets failures through again, one a second: four by now.
  hp.clock.AdvanceSeconds(3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Status(Exchange(wrong)), 401) << i;
  const int fd = Connect();
  ::send(fd, wrong.data(), wrong.size(), MSG_NOSIGNAL);
  EXPECT_EQ(reply(fd), "") << "held";
  ::close(fd);
}

// A request head must be whole within five seconds of the monitor's time,
// counted from the connection's start or, on a kept-alive connection, from
// the end of the request before; a byte every three seconds keeps the
// library's idle time-out from ever ending it first.
TEST_F(WebServerTest, ARequestHeadThatTricklesInIsCutAtItsDeadline) {
  struct Case {
    const char* what;
    int firstAt;    // seconds from the start to a first request, served whole; -1 none
    int gap;        // seconds from its end to the next head
    bool trickles;  // the next head a byte every three seconds, else whole at once
    bool setBack;   // the time of day set back an hour at its first byte
    int status;
  } cases[] = {
      {"a new connection", -1, 0, true, false, 408},
      {"the time of day set back meanwhile", -1, 0, true, true, 408},
      {"the next request on a kept-alive connection", 0, 0, true, false, 408},
      {"a whole next request 6 s after the connection's start", 4, 2, false, false, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int fd = Connect();
    std::string seen;
    ASSERT_TRUE(ReadSome(fd, seen, 20));  // the monitor takes the connection in
    if (c.firstAt >= 0) {
      hp.clock.AdvanceSeconds(c.firstAt);
      const std::string first = Get("/status");
      ::send(fd, first.data(), first.size(), MSG_NOSIGNAL);
      const std::string reply = ReadReply(fd);
      ASSERT_EQ(Status(reply), 200);
      ASSERT_EQ(reply.find("Connection: close"), std::string::npos) << "kept alive";
      hp.clock.AdvanceSeconds(c.gap);
    }
    const std::string head = c.trickles ? "GET /status HTTP/1.1\r\n" : Get("/status");
    bool open = true;
    int sent = 0;
    for (const char ch : c.trickles ? head : std::string()) {
      ::send(fd, &ch, 1, MSG_NOSIGNAL);
      if (++sent == 1 && c.setBack) {
        LocalTime t = hp.clock.Now();
        t.hour = (t.hour + 23) % 24;
        hp.clock.Set(t);
      }
      open = ReadSome(fd, seen, 20);
      if (!open || !seen.empty()) break;
      hp.clock.AdvanceSeconds(3);
    }
    if (c.trickles) {
      while (open) open = ReadSome(fd, seen, 100);
      EXPECT_LE(sent, 3) << "cut within the deadline, whatever came meanwhile";
    } else {
      ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
      seen = ReadReply(fd);
    }
    EXPECT_EQ(Status(seen), c.status) << seen.substr(0, 200);
    ::close(fd);
    for (int i = 0; i < 100 && WebConnections(mon->web) > 0; ++i) ServeWeb(mon->web);
    EXPECT_EQ(WebConnections(mon->web), 0);
  }
}

TEST(WebMirrorStart, AKeyOpenToOthersIsRefusedWithAWholeLineOnTheScreenAndInTheLog) {
  test::TempDir dir;
  test::HeadlessPlatform hp;
  hp.platform.env = [](const std::string& name) -> std::optional<std::string> {
    if (name == "TW_HTTP") return "127.0.0.1:0";
    return std::nullopt;
  };
  test::WriteMinimalTree(dir.Path());
  test::WriteFileBytes("TW_HTTP.KEY", "my-own-long-secret-token\n");
  ::chmod("TW_HTTP.KEY", 0644);
  Monitor m(hp.platform);
  StartMonitor(m);
  EXPECT_EQ(WebPort(m.web), 0);
  const std::string key = std::filesystem::current_path().string() + "/TW_HTTP.KEY";
  const std::string whole = "Web mirror not started: " + LooseKeyText(key, 0644) + ".";
  // The line goes on below rather than being cut at the screen's edge.
  std::string shown;
  for (const std::string& raw : test::RecordedLines(m)) {
    const std::string l = test::Visible(raw);
    if (l.starts_with(Chr(254) + " Web mirror not started"))
      shown = l.substr(2);
    else if (!shown.empty() && l.starts_with("  ") && !shown.ends_with("."))
      shown += " " + l.substr(2);
  }
  EXPECT_EQ(shown, whole);
  EXPECT_NE(test::ReadFileBytes("TW_LOG.TXT").find("  " + whole + "\r\n"), std::string::npos);
}

#endif

TEST_F(WebServerTest, TheWaitWakesOnARequest) {
  const std::vector<int> fds = WaitDescriptors(*mon);
  ASSERT_NE(std::find(fds.begin(), fds.end(), WebDescriptor(mon->web)), fds.end());
  const int fd = Connect();
  const std::string request = Get("/status");
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  const int wakes = hp.console.Wakes();
  WaitSlice(*mon, 80);
  EXPECT_GT(hp.console.Wakes(), wakes) << "the request ended the wait early";
  std::string reply;
  ReadSome(fd, reply, 500);
  EXPECT_EQ(Status(reply), 200) << "and was answered within it";
  ::close(fd);
}

}  // namespace
}  // namespace tw
