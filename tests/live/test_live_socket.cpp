// The monitor's socket: what it answers and to whom, what it leaves alone
// at its name, and that no client holds a place or the monitor.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "live/event_record.h"
#include "live/live_socket.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

// Tests the socket from both ends: LiveSocket with its EventFeed as the server, plain descriptors
// and AskLiveStatus as clients. The server works only inside Serve, so most tests play both parts
// on one thread: they send a request, then ReadSome serves and polls in turn until something
// comes. Time is the number handed to Serve, so a deadline passes by raising now, without waiting.
// The client test needs a second thread, since AskLiveStatus blocks until it has its answer or
// gives up.
const std::string kName = kLiveSocketName;

// Returns a descriptor the caller closes, or -1 when the connection is refused. A receiveBuffer of
// 0 leaves the system's size.
int Connect(int receiveBuffer = 0) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  kName.copy(a.sun_path, kName.size());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// MSG_NOSIGNAL turns a write to a closed socket into an error that fails the assertion; without it
// SIGPIPE would end the whole test program.
void Send(int fd, const std::string& text) {
  ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

class LiveSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(socket.Open(kName, error)) << error;
  }
  void Serve() {
    socket.Serve(
        feed, [](bool json) { return json ? std::string("{\"live\": true}\n") : "#1 lines\n"; }, now);
  }
  // Serves until fd has text or closed; false when it closed.
  bool ReadSome(int fd, std::string& into) {
    // At most 400 rounds of 5 ms, about two seconds. Silence for that long also returns true, with
    // into unchanged, so true alone does not mean that text came.
    for (int i = 0; i < 400; ++i) {
      Serve();
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) return false;
      into.append(buf, static_cast<size_t>(n));
      return true;
    }
    return true;
  }
  // For requests whose answer ends with a close. It closes fd itself, so the caller must not.
  std::string ReadToClose(int fd) {
    std::string all;
    while (ReadSome(fd, all)) {
    }
    ::close(fd);
    return all;
  }

  test::TempDir dir;
  EventFeed feed;
  LiveSocket socket;
  // In hundredths of a second, the unit of kRequestHundredths.
  int64_t now = 1000;
};

TEST_F(LiveSocketTest, AnswersEachRequestAndIsItsUsersAlone) {
  struct stat st {};
  ASSERT_EQ(::lstat(kName.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Each answer is compared after reading to the close, so extra text behind it would fail too.
  // The second case shows that a carriage return before the line end is accepted.
  struct Case {
    std::string request, answer;
  } cases[] = {
      {"status json\n", "{\"live\": true}\n"},
      {"status\r\n", "#1 lines\n"},
      {"keys F1\n", "unknown request; ask \"status\", \"status json\" or \"events\"\n"},
  };
  for (const Case& c : cases) {
    const int fd = Connect();
    ASSERT_GE(fd, 0);
    Send(fd, c.request);
    EXPECT_EQ(ReadToClose(fd), c.answer) << c.request;
  }

  const int reader = Connect();
  Send(reader, "events\n");
  Serve();
  feed.Publish("{\"a\":1}\n", "t");
  feed.Publish("{\"b\":2}\n", "t");
  std::string got;
  // Two lines of 8 bytes each, line ends included, make the 16.
  while (got.size() < 16 && ReadSome(reader, got)) {
  }
  EXPECT_EQ(got, "{\"a\":1}\n{\"b\":2}\n");
  EXPECT_EQ(socket.Readers(), 1u);
  ::close(reader);

  socket.Close();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(kName))) << "the stop removes its name";
}

TEST_F(LiveSocketTest, APeerOfAnotherUserGetsNothing) {
  if (::geteuid() != 0) return;  // only root can be another user here; the mode keeps others out
  // The mode alone would refuse the connection: opened, the socket still
  // serves only its own user.
  ASSERT_EQ(::chmod(kName.c_str(), 0666), 0);
  // Another user needs search permission on the folder to reach the name in it.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
  // The child leaves by _exit only, so that it does not run the parent's test cleanup on the
  // shared folder.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setuid(65534) != 0) _exit(2);
    const int fd = Connect();
    if (fd < 0) _exit(3);
    (void)::send(fd, "status json\n", 12, MSG_NOSIGNAL);
    char buf[64];
    pollfd p{fd, POLLIN, 0};
    // 99 stands for three seconds of silence. It is above 0, so a socket left open without an
    // answer fails like one that answered.
    const ssize_t n = ::poll(&p, 1, 3000) > 0 ? ::recv(fd, buf, sizeof buf, 0) : 99;
    _exit(n <= 0 ? 0 : 1);  // closed (or reset) without a word
  }
  int status = 0;
  // The parent has to serve while the child waits. Its 400 rounds of at least 10 ms outlast the
  // child's three seconds.
  for (int i = 0; i < 400 && ::waitpid(child, &status, WNOHANG) == 0; ++i) {
    Serve();
    ::usleep(10000);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: it got an answer, 2/3: the test could not be another user";
}

TEST_F(LiveSocketTest, NoClientHoldsAPlace) {
  // Silent clients fill every place; a new one still gets its answer, and
  // one that never sends its request is closed at its deadline.
  std::vector<int> silent;
  for (size_t i = 0; i < LiveSocket::kMaxClients; ++i) silent.push_back(Connect());
  Serve();
  EXPECT_EQ(socket.Clients(), LiveSocket::kMaxClients);
  const int asking = Connect();
  Send(asking, "status\n");
  EXPECT_EQ(ReadToClose(asking), "#1 lines\n");
  EXPECT_GT(socket.WaitLimit(now), 0) << "a deadline for the wait";
  // Every silent client was taken at the same now, so one step puts them all past their deadline.
  now += LiveSocket::kRequestHundredths + 1;
  Serve();
  EXPECT_EQ(socket.Clients(), 0u);
  for (int fd : silent) {
    char c;
    EXPECT_EQ(::recv(fd, &c, 1, MSG_DONTWAIT), 0) << "closed";
    ::close(fd);
  }
}

TEST_F(LiveSocketTest, AReaderThatStopsReadingLosesLinesButEachLineItGetsIsWhole) {
  const int reader = Connect(4096);
  Send(reader, "events\n");
  Serve();
  // Four times what the feed keeps, so a reader that stands still must fall behind.
  const int lines = static_cast<int>(EventFeed::kKept) * 4;
  const std::string pad(180, 'x');
  for (int i = 0; i < lines; ++i) {
    feed.Publish("{\"n\":" + std::to_string(i) + ",\"p\":\"" + pad + "\"}\n", "t" + std::to_string(i));
    if (i % 50 == 0) Serve();  // the monitor's waits go on; the reader reads nothing
  }
  std::string got;
  while (ReadSome(reader, got) && got.find("\"n\":" + std::to_string(lines - 1) + ",") == std::string::npos) {
  }
  ::close(reader);
  int lost = 0, whole = 0, last = -1;
  size_t start = 0;
  for (size_t end; (end = got.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = got.substr(start, end - start);
    ASSERT_TRUE(line.front() == '{' && line.back() == '}') << line;
    if (line.find("\"kind\":\"lost\"") != std::string::npos) {
      ++lost;
      continue;
    }
    // Skips the five characters {"n": and stops at the comma, so {"n":42,"p" gives 42.
    const int n = std::stoi(line.substr(5));
    EXPECT_GT(n, last) << "in order";
    last = n;
    ++whole;
  }
  // start is just behind the last line end; anything left after it would be a broken line.
  EXPECT_EQ(start, got.size()) << "no part of a line";
  EXPECT_GE(lost, 1);
  EXPECT_EQ(last, lines - 1) << "the newest line came";
  EXPECT_LT(whole, lines);
}

TEST(LiveSocketName, WhatIsNotItsOwnSocketIsLeftAlone) {
  test::TempDir dir;
  // The link's target need not exist: the name itself is what Open has to judge.
  ASSERT_EQ(::symlink("/tmp/elsewhere", kName.c_str()), 0);
  LiveSocket s;
  std::string error;
  EXPECT_FALSE(s.Open(kName, error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(kName));
  std::filesystem::remove(kName);

  test::WriteFileBytes(kName, "mine");
  EXPECT_FALSE(s.Open(kName, error));
  EXPECT_EQ(test::ReadFileBytes(kName), "mine");
  std::filesystem::remove(kName);

  // One left by a monitor that was killed is replaced.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  kName.copy(a.sun_path, kName.size());
  // bind creates the name and closing the descriptor does not remove it, which leaves just what a
  // killed process would.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::close(fd);
  EXPECT_TRUE(s.Open(kName, error)) << error;
}

TEST(LiveClient, TellsNoMonitorFromASilentOneAndTakesAnAnswer) {
  test::TempDir dir;
  std::string out;
  EXPECT_EQ(AskLiveStatus(kName, true, 200, out), LiveAnswer::NoMonitor);

  LiveSocket s;
  std::string error;
  ASSERT_TRUE(s.Open(kName, error)) << error;
  // Listening but not served: the monitor is busy or hung.
  const auto begin = std::chrono::steady_clock::now();
  // The kernel accepts the connection for a listening socket even when nobody serves it, so only
  // the 300 ms limit can tell that the monitor is silent.
  EXPECT_EQ(AskLiveStatus(kName, true, 300, out), LiveAnswer::Silent);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));

  EventFeed feed;
  std::atomic<bool> done = false;
  // From here to the join only this thread touches s and feed; done is the one thing shared.
  std::thread monitor([&] {
    for (int64_t t = 0; !done; ++t) {
      s.Serve(
          feed, [](bool json) { return json ? "{}\n" : "lines\n"; }, t);
      ::usleep(2000);
    }
  });
  EXPECT_EQ(AskLiveStatus(kName, false, 2000, out), LiveAnswer::Answered);
  EXPECT_EQ(out, "lines\n");
  done = true;
  monitor.join();
}

}  // namespace
}  // namespace tw
