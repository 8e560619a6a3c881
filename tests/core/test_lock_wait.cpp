// Waiting for a file another program holds: the screen names it after a
// second, and a stop request ends the wait, but not the stop's own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "core/lifecycle.h"
#include "core/script_side.h"
#include "nodeevents/intake.h"
#include "services/data_files.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

class LockWaitTest : public test::MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    for (const char* f : {"TW_LAS", "TW_STA", "TW_SAV"}) std::filesystem::remove(f);
  }
  // Holds a file deny-all, as a node writing it would.
  SharedFile Hold(const std::string& path) {
    SharedFile f;
    EXPECT_EQ(f.Open(path, ShareMode::ReadWriteDenyAll, FileRetry{1, 0}), kDosOk);
    return f;
  }
  std::string OwnQueue() const { return cfg.queueDir + "MSGQ3"; }
  // Lines shown that begin with head and end with tail.
  int Shown(const std::string& head, const std::string& tail) const {
    int count = 0;
    for (const std::string& raw : test::RecordedLines(m)) {
      const std::string l = test::Visible(raw);
      const bool ends = l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
      count += l.rfind(head, 0) == 0 && ends;
    }
    return count;
  }
};

TEST_F(LockWaitTest, AfterASecondTheScreenNamesTheFileWaitedFor) {
  hp.platform.retry = FileRetry{40, 30};  // 1.2 s, then the open gives up
  SharedFile held = Hold(OwnQueue());
  EXPECT_EQ(test::ExitCodeOf([&] { QueueIntakePass(m.eventsRoom); }), 2);
  EXPECT_EQ(Shown("Waiting for ", "MSGQ3, another program holds it..."), 1);
}

TEST_F(LockWaitTest, AStopRequestEndsTheWaitWithTheOrderlyStop) {
  hp.platform.retry = FileRetry{10, 300};
  SharedFile held = Hold(OwnQueue());
  hp.console.RequestStop();  // a SIGTERM while the queue is held
  EXPECT_EQ(test::ExitCodeOf([&] { QueueIntakePass(m.eventsRoom); }), 0);
  for (const char* f : {"TW_LAS", "TW_STA", "TW_SAV"}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

// A stop requested by a signal while a node keeps the node-status file for
// a moment waits for it like any other write: the own node's record says
// the monitor went (status 5), and the stop ends well. Held all the time,
// the file is named once the wait runs out, and the rest is written.
TEST_F(LockWaitTest, TheStopsOwnWritesWaitForALockAsAnyOther) {
  hp.platform.retry = FileRetry{5, 100};  // half a second in all
  struct Case {
    int heldMs;
    int code;
  } cases[] = {{150, 0}, {2000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldMs);
    std::string nodes = test::ReadFileBytes(cfg.nodesFilePath);
    nodes[2 * HostNodeRecord::kSize] = 10;  // the own node (3) as the running monitor has it
    test::WriteFileBytes(cfg.nodesFilePath, nodes);
    // The node is another process, which lets go when its time is up.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t node = fork();
    if (node == 0) {
      SharedFile held;
      if (held.Open(cfg.nodesFilePath, ShareMode::ReadWriteDenyAll, FileRetry{1, 0}) != kDosOk) _exit(1);
      (void)!write(ready[1], "x", 1);
      usleep(static_cast<useconds_t>(c.heldMs) * 1000);
      _exit(0);
    }
    char x = 0;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    hp.console.RequestStop();
    m.core.stopDepth = 0;  // each case is a stop of its own
    EXPECT_EQ(test::ExitCodeOf([&] { Terminate(m, 0); }), c.code);
    kill(node, SIGKILL);
    waitpid(node, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    for (const char* f : {"TW_LAS", "TW_STA", "TW_SAV"}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
    const uint8_t ownStatus = static_cast<uint8_t>(test::ReadFileBytes(cfg.nodesFilePath)[2 * HostNodeRecord::kSize]);
    EXPECT_EQ(ownStatus, c.code == 0 ? 5 : 10);
    EXPECT_EQ(test::ReadFileBytes("TW_LOG.TXT").find("Error in file #2") != std::string::npos, c.code == 2);
  }
}

TEST(LockWaitBeforeTheStart, AStopRequestEndsItWithoutANodeTable) {
  test::TempDir dir;
  test::HeadlessPlatform hp;
  hp.platform.retry = FileRetry{10, 300};
  test::WriteFileBytes("test.scr", "0\n0\n");
  SharedFile held;
  ASSERT_EQ(held.Open("test.scr", ShareMode::ReadWriteDenyAll, FileRetry{1, 0}), kDosOk);
  hp.console.RequestStop();
  Monitor m(hp.platform);
  EXPECT_EQ(test::ExitCodeOf([&] { LoadMonitorScript(m, "test.scr"); }), 0);
}

}  // namespace
}  // namespace tw
