/*
 * Runs a monitor with its web mirror inside the test process and talks to it over plain TCP
 * sockets. SetUp builds the tree, starts the monitor, then takes the port and key that requests
 * need. ReadSome serves the mirror between short polls, and the other reading helpers are built on
 * it, so a test that waits for an answer also drives the server that gives it.
 */
#include "web/web_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "brelmsim/commands.h"
#include "core/lifecycle.h"
#include "support/host_tree.h"
#include "web/web_mirror.h"

namespace tw::test {

void WebFixture::SetUp() {
#if !TW_HAVE_WEB
  GTEST_SKIP() << "libmicrohttpd or nlohmann-json is not installed (Debian libmicrohttpd-dev, nlohmann-json3-dev): "
                  "the web mirror was not built";
#endif
  tree = BuildSmallHostTree(dir.Path());
  EnterMonitorFolder(tree);
  // httpSetting is read when the hook is called, so a derived fixture has to change it before this
  // SetUp starts the monitor.
  hp.platform.env = [this](const std::string& name) -> std::optional<std::string> {
    if (name == "TW_HTTP") return httpSetting;
    return SystemEnv()(name);
  };
  mon = std::make_unique<Monitor>(hp.platform);
  StartMonitor(*mon);
  BeginCycle(*mon);
  port = WebPort(mon->web);
  ASSERT_GT(port, 0) << mon->Screen().Dump();
  std::getline(std::ifstream("TW_HTTP.KEY"), token);
}

// Destroys the monitor while all members still exist; httpSetting, which the env hook reads, is
// declared after mon and would otherwise go first.
void WebFixture::TearDown() { mon.reset(); }

void WebFixture::Play(const std::vector<std::string>& command, int passes) {
  std::vector<std::string> args = command;
  // The tree's root goes in after the command word: {"logout", "2"} becomes {"logout", root, "2"}.
  // The command must not be empty.
  args.insert(args.begin() + 1, tree.root);
  std::ostringstream out, err;
  ASSERT_EQ(sim::RunCommand(args, out, err, [](int) { return true; }), 0) << err.str();
  for (int i = 0; i < passes; ++i) RunPass(*mon);
}

int WebFixture::Connect(int receiveBuffer, const char* from) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set before connect, because TCP settles its window scaling during the handshake.
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  if (from != nullptr) {
    sockaddr_in own{};
    own.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &own.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
      ::close(fd);
      return -1;
    }
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WebFixture::ReadSome(int fd, std::string& into, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    ServeWeb(mon->web);
    pollfd p{fd, POLLIN, 0};
    // The short wait brings the loop back to ServeWeb about every 5 ms while nothing arrives.
    if (::poll(&p, 1, 5) <= 0) continue;
    char buf[65536];
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) return false;
    into.append(buf, static_cast<size_t>(n));
    return true;
  }
  // Running out of time also gives true; a caller tells it from new data by whether the string
  // grew.
  return true;
}

std::string WebFixture::Exchange(const std::string& request, const char* from) {
  const int fd = Connect(0, from);
  if (fd < 0) return "";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply = ReadReply(fd);
  ::close(fd);
  return reply;
}

std::string WebFixture::ReadReply(int fd) {
  std::string reply;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end && ReadSome(fd, reply, 100)) {
    const size_t head = reply.find("\r\n\r\n");
    const size_t length = reply.find("Content-Length: ");
    // "Content-Length: " is 16 characters long, and stoul stops at the line end. With the blank
    // line found at 80 and a length of 10, the reply is whole at 80 + 4 + 10 = 94 bytes.
    if (head != std::string::npos && length != std::string::npos && length < head &&
        reply.size() >= head + 4 + std::stoul(reply.substr(length + 16)))
      break;
  }
  return reply;
}

bool WebFixture::ReadUntil(int fd, std::string& into, const std::string& text) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (into.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= end || !ReadSome(fd, into, 100))
      return into.find(text) != std::string::npos;
  }
  return true;
}

std::string WebFixture::GetStream(const std::string& path) {
  std::string r = Get(path);
  r.replace(r.find("HTTP/1.1"), 8, "HTTP/1.0");
  return r;
}

std::string WebFixture::Get(const std::string& path, const std::string& extra) {
  // extra holds whole header lines, each with its own line end; the last line end closes the
  // header block.
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nAuthorization: Bearer " + token +
         "\r\n" + extra + "\r\n";
}

int WebFixture::Status(const std::string& reply) {
  // In "HTTP/1.1 200 OK" the code stands at positions 9 to 11. An empty reply, as after a failed
  // connect, gives 0.
  return reply.size() > 12 && reply.starts_with("HTTP/1.") ? std::stoi(reply.substr(9, 3)) : 0;
}

std::string WebFixture::Body(const std::string& reply) {
  const size_t head = reply.find("\r\n\r\n");
  return head == std::string::npos ? "" : reply.substr(head + 4);
}

}  // namespace tw::test
