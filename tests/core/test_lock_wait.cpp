// Waiting for a file another program holds: the screen names it after a
// second, and a stop request ends the wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/datafiles.h"
#include "core/lifecycle.h"
#include "nodeevents/intake.h"
#include "script/events.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

class LockWaitTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HeadlessPlatform hp;
  ConfigRecord cfg;
  Monitor m{hp.platform};

  void SetUp() override {
    cfg = test::WriteMinimalTree(dir.Path());
    StartMonitor(m);
    BeginCycle(m);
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
  EXPECT_EQ(test::ExitCodeOf([&] { QueueIntakePass(m); }), 2);
  EXPECT_EQ(Shown("Waiting for ", "MSGQ3, another program holds it..."), 1);
}

TEST_F(LockWaitTest, AStopRequestEndsTheWaitWithTheOrderlyStop) {
  hp.platform.retry = FileRetry{10, 300};
  SharedFile held = Hold(OwnQueue());
  hp.console.RequestStop();  // a SIGTERM while the queue is held
  EXPECT_EQ(test::ExitCodeOf([&] { QueueIntakePass(m); }), 0);
  for (const char* f : {"TW_LAS", "TW_STA", "TW_SAV"}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

TEST_F(LockWaitTest, AStopThatMustWaitWritesWhatItCan) {
  hp.platform.retry = FileRetry{10, 300};
  SharedFile held = Hold(cfg.nodesFilePath);
  hp.console.RequestStop();
  EXPECT_EQ(test::ExitCodeOf([&] { Terminate(m, 0); }), 2);  // the node-status file is named
  for (const char* f : {"TW_LAS", "TW_STA", "TW_SAV"}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
  EXPECT_NE(test::ReadFileBytes("TW_LOG.TXT").find("Error in file #2"), std::string::npos);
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
