// A monitor with the web mirror on a free loopback port, on a small host
// tree that brelmsim plays into, and plain-socket clients that talk to it
// while the test serves the mirror from the monitor's loop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brelmsim/hosttree.h"
#include "core/monitor.h"
#include "support/monitor_fixture.h"

namespace tw::test {

class WebFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Plays a brelmsim command on the tree ("login", "2", "Kari", "Holm", ...)
  // and runs the monitor's passes that take it in.
  void Play(const std::vector<std::string>& command, int passes = 3);
  // A connected client socket (blocking off), -1 on failure; from names
  // another loopback address to connect from.
  int Connect(int receiveBuffer = 0, const char* from = nullptr);
  // Sends the request and serves the mirror until the reply is complete
  // (the server closed, or the body of its Content-Length is there).
  std::string Exchange(const std::string& request, const char* from = nullptr);
  // Serves the mirror until a whole reply has come on fd, or the server
  // closed, or five seconds passed; what came.
  std::string ReadReply(int fd);
  // Serves the mirror until the client has more to read or the time is up;
  // appends what came and returns false when the server closed.
  bool ReadSome(int fd, std::string& into, int milliseconds = 2000);
  // Serves the mirror until text has come on fd (true) or the server closed
  // or five seconds passed (false).
  bool ReadUntil(int fd, std::string& into, const std::string& text);
  // A request with the listener's own Host and the token as Bearer.
  std::string Get(const std::string& path, const std::string& extra = "");
  // The same as HTTP/1.0, for a stream read without chunks.
  std::string GetStream(const std::string& path);
  static int Status(const std::string& reply);
  static std::string Body(const std::string& reply);

  TempDir dir;
  HeadlessPlatform hp;
  sim::HostTree tree;
  std::unique_ptr<Monitor> mon;
  std::string token;
  int port = 0;
  std::string httpSetting = "127.0.0.1:0";
};

}  // namespace tw::test
