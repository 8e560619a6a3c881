// One intake pass over the own queue file: whole records only, at most 80,
// emptied in the same deny-all open, and nothing lost to a node appending
// at the same time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "board/node_table.h"
#include "common/bytestr.h"
#include "core/lifecycle.h"
#include "nodeevents/intake.h"
#include "nodeevents/node_fixture.h"

namespace tw {
namespace {

using test::QueueBytes;
using test::ReadFileBytes;
using test::WriteFileBytes;

class QueuePassTest : public test::NodesFixture {
 protected:
  void SetUp() override {
    Start(4, 3);
    // Node 1's user is on and the SysOp has written to him: his node
    // messages are shown and get no replies.
    M().nodes.State(1).userOn = true;
    M().nodes.State(1).sysOpMessaged = true;
  }
  std::string Own() { return QueuePath(3); }
};

TEST_F(QueuePassTest, EmptyQueueLeavesTheFileAlone) {
  QueueIntakePass(M().eventsRoom);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ReadFileBytes(Own()), "");
}

TEST_F(QueuePassTest, ALoneTornRecordIsDroppedSoTheNextRecordStaysWhole) {
  WriteFileBytes(Own(), std::string(30, 'z'));  // what a writer killed mid-append leaves
  QueueIntakePass(M().eventsRoom);
  EXPECT_EQ(ReadFileBytes(Own()), "");
  std::ofstream(Own(), std::ios::binary | std::ios::app) << QueueBytes(1, "after");  // the next one appended
  QueueIntakePass(M().eventsRoom);
  EXPECT_EQ(Lines(), std::vector<std::string>{"#1  after"});
}

TEST_F(QueuePassTest, RecordsBeyondEightyWaitInOrderForTheNextPass) {
  std::string q;
  for (int i = 1; i <= 200; ++i) q += QueueBytes(1, "m" + std::to_string(i));
  WriteFileBytes(Own(), q + std::string(30, 'z'));  // and a torn last record
  for (int pass = 0, next = 1; pass < 3; ++pass) {
    Mark();
    QueueIntakePass(M().eventsRoom);
    auto lines = Lines();
    const int handled = pass < 2 ? 80 : 40;
    ASSERT_EQ(lines.size(), static_cast<size_t>(handled)) << pass;
    for (const std::string& l : lines) EXPECT_EQ(l, "#1  m" + std::to_string(next++)) << pass;
    const int left = 200 - next + 1;
    EXPECT_EQ(ReadFileBytes(Own()), q.substr(q.size() - static_cast<size_t>(left) * QueueRecord::kSize)) << pass;
  }
}

TEST_F(QueuePassTest, OddRecords) {
  std::string longLen = QueueBytes(1, std::string(72, 'L'));
  longLen[3] = static_cast<char>(200);  // text_length above 72 is cut to 72
  std::string highSender = QueueBytes(0x0201, "high byte ignored");
  std::string empty = QueueBytes(1, "");
  WriteFileBytes(Own(), longLen + highSender + empty + std::string(30, 'z'));  // a torn last record
  QueueIntakePass(M().eventsRoom);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"#1  " + std::string(72, 'L'), "#1  high byte ignored", "#1"}));
  EXPECT_EQ(ReadFileBytes(Own()), "");
}

// The pass read the node-status file, then waited for the queue that a node
// held; meanwhile the host marked node 2 online and wrote its login notice.
// The notice is judged by the status as it is once the queue is taken.
TEST_F(QueuePassTest, ALoginIsJudgedByTheStatusReadAfterTheQueueWasTaken) {
  WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser("Kari Holm")});
  ReloadHostTable(M().nodeRecords);  // node 2 idle, as read before the wait
  HostLogin(2, "Kari Holm");
  QueueIntakePass(M().eventsRoom);
  const auto lines = Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Kari Holm entered the system at") != std::string::npos;
  })) << "the login was dropped";
  EXPECT_TRUE(M().nodes.State(2).userOn);
  EXPECT_FALSE(QueueTexts(2).empty()) << "no greeting";
}

TEST_F(QueuePassTest, MissingOwnQueueIsFatal) {
  std::remove(Own().c_str());
  EXPECT_EQ(ExitCode([&] { QueueIntakePass(M().eventsRoom); }), 2);
}

// A node process appends records, one by one and in bursts of more than a
// pass takes, while the monitor drains its queue pass after pass; every
// record arrives exactly once.
TEST_F(QueuePassTest, NothingAppendedMeanwhileIsLost) {
  constexpr int kRecords = 400;
  hp.platform.retry = FileRetry{1, 5000};
  const std::string path = Own();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0; i < kRecords;) {
      SharedFile f;
      // No pause between attempts: the appender takes any gap the monitor leaves.
      if (f.Open(path, ShareMode::ReadWriteDenyAll, FileRetry{0, 100000000}) != kDosOk) _exit(3);
      const int burst = i % 200 == 0 ? 120 : 1;
      for (int k = 0; k < burst && i < kRecords; ++k, ++i) {
        std::string rec = QueueBytes(1, "X\x03" + std::to_string(i));
        if (!f.Append(rec.data(), rec.size())) _exit(4);
      }
      f.Close();
      usleep(100);
    }
    _exit(0);
  }
  std::set<std::string> seen;
  int duplicates = 0;
  int status = 0;
  bool childDone = false;
  for (int pass = 0; pass < 200000; ++pass) {
    Mark();
    QueueIntakePass(M().eventsRoom);
    for (const auto& l : Lines()) {
      if (!seen.insert(l).second) ++duplicates;
    }
    if (!childDone && waitpid(child, &status, WNOHANG) == child) childDone = true;
    if (childDone && ReadFileBytes(path).empty()) break;
  }
  ASSERT_TRUE(childDone);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(duplicates, 0);
  EXPECT_EQ(seen.count("Error : Chat file excceded internal buffer size, had to truncate"), 0u);
  EXPECT_EQ(seen.size(), static_cast<size_t>(kRecords));
  EXPECT_EQ(seen.count("Error : Unknown function type in MSGQ received: X " + std::to_string(kRecords - 1)), 1u);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// A login and a logout as the host writes them, carried through whole
// passes of the main cycle.
TEST_F(QueuePassTest, LoginAndLogoutThroughThePass) {
  WriteUsers({test::MakeUser("Sam Sysop", kAccessZ), test::MakeUser("John Smith")});
  std::string nodes = ReadFileBytes(cfg.nodesFilePath);
  HostNodeRecord h;
  h.userName = "John Smith";
  h.status = 1;
  h.speed = 9600;
  h.text = "NUL";
  uint8_t b[HostNodeRecord::kSize];
  h.Store(b);
  nodes.replace(0, HostNodeRecord::kSize, reinterpret_cast<const char*>(b), sizeof b);
  WriteFileBytes(cfg.nodesFilePath, nodes);
  WriteFileBytes(Own(), QueueBytes(1, "617\x03"));
  M().nodes.State(1) = NodeState{};
  RunPass(M());
  EXPECT_TRUE(M().nodes.State(1).userOn);
  EXPECT_EQ(M().nodes.State(1).userNumber, 1);
  bool shown = false;
  for (const auto& l : Lines()) shown = shown || l == "#1  John Smith entered the system at 12:00, 9600   [W]";
  EXPECT_TRUE(shown);
  EXPECT_EQ(ReadFileBytes(Own()), "");

  WriteFileBytes(Own(), QueueBytes(1, "618\x03"));
  Mark();
  RunPass(M());
  EXPECT_FALSE(M().nodes.State(1).userOn);
  EXPECT_EQ(M().outbound.lastCallers.count, 1);
}

}  // namespace
}  // namespace tw
