// The web mirror's share of the live outputs: the event feed as server-sent
// events and the Prometheus metrics, each only with the token.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "web/web_fixture.h"

namespace tw {
namespace {

using test::WebFixture;

// Both tests drive the monitor with Play and check what a client gets over its socket: one holds a
// feed connection open while events happen, the other fetches the metrics after a login. Each also
// sends its request without the token and expects 401.
class LiveWebTest : public WebFixture {};

TEST_F(LiveWebTest, TheFeedIsServerSentEventsForTheTokenOnly) {
  // The head is left without its closing blank line, so it can be ended as it is or take the
  // Authorization line first.
  const std::string request = "GET /feed HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  std::string reply = Exchange(request + "\r\n");
  EXPECT_EQ(Status(reply), 401);
  EXPECT_EQ(Body(reply), "");

  const int fd = Connect();
  ASSERT_GE(fd, 0);
  const std::string withToken = request + "Authorization: Bearer " + token + "\r\n\r\n";
  ::send(fd, withToken.data(), withToken.size(), MSG_NOSIGNAL);
  std::string stream;
  // The stream must be open before the login is played, so that the login reaches it as a live
  // event.
  ASSERT_TRUE(ReadUntil(fd, stream, "retry: 3000\n\n")) << stream;
  EXPECT_EQ(Status(stream), 200);
  EXPECT_NE(stream.find("Content-Type: text/event-stream"), std::string::npos) << stream;
  Play({"login", "2", "Kari", "Holm", "--speed", "14400"});
  // The doubled backslash passes the four characters \x07, not a bell byte; the feed's text has a
  // space in their place.
  Play({"say", "2", "Hello\\x07web"});
  ASSERT_TRUE(ReadUntil(fd, stream, "\"kind\":\"nodemsg\"")) << stream;
  const std::string body = Body(stream);
  EXPECT_NE(body.find("\n\ndata: {\"time\":\""), std::string::npos) << body;
  EXPECT_NE(body.find("\"kind\":\"login\",\"node\":2,\"user\":\"Kari Holm\""), std::string::npos) << body;
  EXPECT_NE(body.find("\"text\":\"Hello web\",\"level\":10}\n\n"), std::string::npos) << body;
  ::close(fd);
}

TEST_F(LiveWebTest, MetricsPassPromtoolForTheTokenOnly) {
  Play({"login", "2", "Kari", "Holm", "--speed", "14400"});
  EXPECT_EQ(Status(Exchange("GET /metrics HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n")), 401);
  const std::string reply = Exchange(Get("/metrics"));
  ASSERT_EQ(Status(reply), 200) << reply;
  EXPECT_NE(reply.find("Content-Type: text/plain; version=0.0.4"), std::string::npos) << reply;
  const std::string text = Body(reply);
  // The newline ending each sample pins its value: 1 does not match 10.
  for (const char* line : {"tarnwick_nodes_online 1\n", "tarnwick_logins_total 1\n",
                           "tarnwick_node_online{node=\"2\"} 1\n", "tarnwick_events_total{kind=\"login\"} 1\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;

  // Skipping only here keeps the checks above in force without promtool.
  if (std::system("command -v promtool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "promtool is not installed (Debian prometheus, scripts/setup): /metrics not checked by it";
  { std::ofstream("metrics.txt", std::ios::binary) << text; }
  // The block above has closed the file, so its text is on disk before the shell opens it; 2>&1
  // brings error output into the pipe too.
  FILE* p = ::popen("promtool check metrics < metrics.txt 2>&1", "r");
  ASSERT_NE(p, nullptr);
  std::string said;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) said += buf;
  EXPECT_EQ(::pclose(p), 0) << said << "\n" << text;
  EXPECT_EQ(said, "") << "no lint remarks either";
}

}  // namespace
}  // namespace tw
