// The running monitor's live outputs: every event it shows reaches a
// reader of its socket and the system log as it happens, --status asks
// the monitor itself, and the stop is the feed's last line.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "brelmsim/commands.h"
#include "core/lifecycle.h"
#include "core/live_serving.h"
#include "core/monitor.h"
#include "live/live_socket.h"
#include "services/event_window.h"
#include "status/status_command.h"
#include "support/host_tree.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

// Drives a Monitor over a small host tree and checks what it gives out while running. Play runs a
// simulator command on the tree and then some monitor passes, in which the monitor finds the
// change and reports it. The reports are caught at two ends: the feed socket, which Reader
// connects and Lines drains, and the system log callback, which fills logged. Reader has to come
// before the events a test expects on the feed. Passes run on the test's own thread, so nothing is
// served between them.
class LiveMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree = test::BuildSmallHostTree(dir.Path());
    test::EnterMonitorFolder(tree);
    mon = std::make_unique<Monitor>(hp.platform);
    StartMonitor(*mon);
    BeginCycle(*mon);
    // Takes the place of the system log: an entry is kept as its priority number, a blank and the
    // text, so a test can compare both at once.
    mon->live.syslog.Open(LOG_DAEMON, [this](int priority, const std::string& text) {
      logged.push_back(std::to_string(priority) + " " + text);
    });
  }

  // The tree's root goes in after the command word: {"logout", "2"} becomes {"logout", root, "2"}.
  // The command must therefore hold at least one word.
  void Play(const std::vector<std::string>& command, int passes = 3) {
    std::vector<std::string> args = command;
    args.insert(args.begin() + 1, tree.root);
    std::ostringstream out, err;
    ASSERT_EQ(sim::RunCommand(args, out, err, [](int) { return true; }), 0) << err.str();
    for (int i = 0; i < passes; ++i) RunPass(*mon);
  }

  // Returns the connected descriptor, which the caller closes. The kernel queues the connection
  // until the monitor takes it, so the pass at the end is what makes this client a reader.
  int Reader() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string(kLiveSocketName).copy(a.sun_path, sizeof a.sun_path - 1);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::send(fd, "events\n", 7, MSG_NOSIGNAL), 7);
    RunPass(*mon);
    return fd;
  }

  // The whole lines that came on fd so far.
  static std::vector<std::string> Lines(int fd) {
    // Keeps the start of a line whose end has not come yet for the next call. It is shared by all
    // calls, so only one reader can be followed at a time.
    static std::string pending;
    char buf[65536];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) pending.append(buf, static_cast<size_t>(n));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(pending.substr(start, end - start));
    pending.erase(0, start);
    return lines;
  }

  // The kinds in order, parted by blanks. The 8 is the length of "kind":" with its quotes, so the
  // name starts at at + 8 and runs to the next quote.
  static std::string Kinds(const std::vector<std::string>& lines) {
    std::string kinds;
    for (const std::string& l : lines) {
      const size_t at = l.find("\"kind\":\"");
      kinds += (kinds.empty() ? "" : " ") + l.substr(at + 8, l.find('"', at + 8) - at - 8);
    }
    return kinds;
  }

  test::TempDir dir;
  test::HeadlessPlatform hp;
  sim::HostTree tree;
  std::unique_ptr<Monitor> mon;
  std::vector<std::string> logged;
};

TEST_F(LiveMonitorTest, EveryEventShownReachesTheFeedAndTheSystemLog) {
  const int fd = Reader();
  mon->nodes.wanted.names[0] = "Kari Holm";
  Play({"login", "2", "Kari", "Holm", "--speed", "14400"});
  Play({"say", "2", "Hi\\x07there\\x1b[2J"});
  const std::string password = mon->cfg.callPassword;
  // An empty password would be found at position 0 of every line and make the search below
  // meaningless.
  ASSERT_FALSE(password.empty());
  Play({"say", "2", "CALL " + password});
  Play({"say", "2", "HELP"});
  Play({"logout", "2"});
  std::vector<std::string> lines = Lines(fd);
  // This tree has no help text: the SysOp sees its error, and so does the feed.
  EXPECT_EQ(Kinds(lines), "login wanted nodemsg call help error logout");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_NE(lines[0].find("\"node\":2,\"user\":\"Kari Holm\",\"text\":\"Kari Holm entered the system at "),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[2].find("\"text\":\"Hi there [2J\""), std::string::npos) << "no control byte: " << lines[2];
  for (const std::string& l : lines) EXPECT_EQ(l.find(password), std::string::npos) << "the CALL password: " << l;
  EXPECT_EQ(mon->live.counts.logins, 1u);

  // The same seven events as on the feed: login also raises wanted, and HELP also raises error.
  ASSERT_EQ(logged.size(), 7u);
  EXPECT_EQ(logged[0].rfind(std::to_string(LOG_NOTICE) + " node=2 kind=login user=\"Kari Holm\": Kari Holm entered", 0),
            0u)
      << logged[0];
  EXPECT_EQ(logged[1].rfind(std::to_string(LOG_WARNING) + " node=2 kind=wanted", 0), 0u) << logged[1];
  EXPECT_EQ(logged[5].rfind(std::to_string(LOG_ERR) + " kind=error: Error : Cannot open", 0), 0u) << logged[5];

  ShowError(mon->window, "disk full");
  RunPass(*mon);
  EXPECT_NE(Lines(fd).at(0).find("\"kind\":\"error\",\"node\":null,\"user\":\"\",\"text\":\"Error : disk full\""),
            std::string::npos);

  // The stop is the last line; then the socket and its name are gone.
  FinishLive(*mon, 0);
  lines = Lines(fd);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"kind\":\"stop\",\"node\":3"), std::string::npos) << lines[0];
  char c;
  // 0 means the other end closed; an open socket with nothing to read would give -1.
  EXPECT_EQ(::recv(fd, &c, 1, MSG_DONTWAIT), 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(kLiveSocketName)));
  ::close(fd);
  EXPECT_GT(mon->live.passes.count, 0u) << "the passes are timed";
}

TEST_F(LiveMonitorTest, StatusAsksTheRunningMonitorAndFallsBackToTheFilesWhenItIsSilent) {
  Play({"login", "2", "Kari", "Holm", "--speed", "14400"});
  // No pass can run during this first call, because it blocks the thread that runs them.
  std::string out, err;
  // Not served: the monitor is busy; the files answer, and say so.
  EXPECT_EQ(RunStatusCommand(true, hp.clock, hp.platform.env, hp.platform.retry, out, err), 0) << err;
  EXPECT_NE(err.find("did not answer on TW_LIVE.SOCK within a second"), std::string::npos) << err;
  EXPECT_NE(out.find("\"uptime\": null"), std::string::npos) << out;

  // Atomic because both threads use it; code, out and err are plain and are read only after the
  // join.
  std::atomic<bool> done = false;
  int code = -1;
  std::thread status([&] {
    code = RunStatusCommand(true, hp.clock, hp.platform.env, hp.platform.retry, out, err);
    done = true;
  });
  while (!done) RunPass(*mon);
  status.join();
  EXPECT_EQ(code, 0);
  // err still held the first call's message, so this also requires the command to start it afresh.
  EXPECT_EQ(err, "");
  for (const char* field :
       {"\"monitorRunning\": true", "\"user\": \"Kari Holm\"", "\"online\": true", "\"sounds\": true"})
    EXPECT_NE(out.find(field), std::string::npos) << field << " in\n" << out;
  EXPECT_EQ(out.find("null"), std::string::npos) << "the running monitor knows every field:\n" << out;
}

}  // namespace
}  // namespace tw
