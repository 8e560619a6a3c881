// The wait ends when a node writes a watched file; the early wake does
// what the change needs, in the order the host wrote it, and the phases
// keep their clock cadence.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/file_wake.h"
#include "core/lifecycle.h"
#include "core/script_side.h"
#include "nodeevents/chat.h"
#include "nodeevents/intake.h"
#include "nodeevents/node_fixture.h"
#include "services/sounds.h"

namespace tw {
namespace {

using test::QueueBytes;

std::string LogRecord(const std::string& line) {
  std::string r = line;
  r.resize(70, ' ');
  return r + "\r\n";
}

class FileWakeTest : public test::NodesFixture {
 protected:
  void StartWatching(bool watch = true) {
    hp.platform.watchFiles = watch;
    Start(4, 3);
    WriteUsers({test::MakeUser("Sam Sysop", 0x7F), test::MakeUser("Ola Dunk")});
  }
  void AppendQueue(const std::string& bytes) { std::ofstream(QueuePath(3), std::ios::binary | std::ios::app) << bytes; }
  void AppendLog(int node, const std::string& line) {
    std::ofstream(cfg.logFiles[static_cast<size_t>(node - 1)], std::ios::binary | std::ios::app) << LogRecord(line);
  }
  // Writes node n's record in the node-status file as the host does.
  void WriteNode(int n, const std::string& name, uint8_t status) {
    HostNodeRecord r;
    r.userName = name;
    r.status = status;
    r.speed = 2400;
    r.text = "NUL";
    test::WriteNodeRecord(cfg.nodesFilePath, n, r);
  }
  bool Shown(const std::string& part) {
    for (const std::string& l : Lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  void PassTheTicker() {
    while (M().screen.ticker.active) RunPass(M());
  }
};

TEST_F(FileWakeTest, AQueueTextWrittenByAnotherProcessEndsTheWait) {
  StartWatching();
  ASSERT_TRUE(M().watch.on);
  PassTheTicker();
  Mark();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ofstream(QueuePath(3), std::ios::binary | std::ios::app) << QueueBytes(1, "hello from one");
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const int wakes = hp.console.Wakes();
  const long waited = hp.console.WaitedHundredths();
  WaitSlice(M(), 80);
  // Emptying the queue is a change too: one more wake, which finds it empty.
  EXPECT_GE(hp.console.Wakes(), wakes + 1);
  EXPECT_TRUE(Shown("#1  hello from one")) << "handled during the wait, before the pass goes on";
  EXPECT_EQ(hp.console.WaitedHundredths() - waited, 80) << "the wait goes on for the rest of its time";
}

TEST_F(FileWakeTest, WithoutWatchesTheNextPassStillSeesTheChange) {
  StartWatching(false);
  EXPECT_FALSE(M().watch.on);
  PassTheTicker();
  Mark();
  AppendQueue(QueueBytes(1, "polled"));
  RunPass(M());
  EXPECT_TRUE(Shown("#1  polled"));
  EXPECT_EQ(hp.console.Wakes(), 0);
}

TEST_F(FileWakeTest, ALogLineIsShownInTheWaitItWasWrittenIn) {
  StartWatching();
  PassTheTicker();
  SetHost(1, "Ola Dunk");
  WriteNode(1, "Ola Dunk", 1);
  Mark();
  AppendLog(1, "10:00 Address of node one");
  WaitSlice(M(), 80);
  EXPECT_TRUE(Shown("Ola Dunk                  - Address of node one"));
  EXPECT_EQ(M().logmon.positions[1], 1);
}

TEST_F(FileWakeTest, AWatchedLogBeyondOnePassLimitIsReadOnInTheNextPass) {
  StartWatching();
  PassTheTicker();
  std::string block;
  for (int i = 0; i < 65537; ++i) block += LogRecord("10:00 Command: X");
  std::ofstream(cfg.logFiles[0], std::ios::binary | std::ios::app) << block;
  WaitSlice(M(), 80);
  EXPECT_EQ(M().logmon.positions[1], 65535);
  // The node writes nothing more: the rest must not wait for its next line.
  RunPass(M());
  EXPECT_EQ(M().logmon.positions[1], 65537);
}

TEST_F(FileWakeTest, ACallsLastLogLineShowsBeforeItsLogoutInOneWake) {
  StartWatching();
  PassTheTicker();
  WriteNode(1, "Ola Dunk", 1);
  ReloadHostTable(M().nodeRecords);
  DispatchQueueText(M().eventsRoom, "617\x03", 1);
  ASSERT_TRUE(M().nodes.State(1).userOn);
  Mark();
  // The host writes the log line, then the status and the logout notice.
  AppendLog(1, "10:05 Returned from door BlackJack");
  WriteNode(1, "Ola Dunk", 0);
  AppendQueue(QueueBytes(1, "618\x03Ola Dunk"));
  WaitSlice(M(), 80);
  std::vector<std::string> lines = Lines();
  size_t door = lines.size(), left = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("Returned from door BlackJack") != std::string::npos) door = i;
    if (lines[i].find("left the system") != std::string::npos) left = i;
  }
  ASSERT_LT(door, lines.size());
  ASSERT_LT(left, lines.size());
  EXPECT_LT(door, left);
  EXPECT_NE(lines[door].find("Ola Dunk"), std::string::npos) << "shown with the caller's name";
}

TEST_F(FileWakeTest, ATuneAndTheEndOfAChatHoldTheQueueForTheNextPass) {
  StartWatching();
  PassTheTicker();
  M().cfg.tunes[1] = "C5D5";
  M().cfg.soundHours = std::string(24, '1');
  Mark();
  // Written while the tune of an earlier text would play: the tune stands
  // in for the cycle, so the text must not be handled inside that step.
  AppendQueue(QueueBytes(1, "during the tune"));
  PlaySound(M().sounds, 2);
  EXPECT_FALSE(Shown("during the tune"));
  EXPECT_FALSE(hp.speaker.steps.empty()) << "the tune played";

  // The same for the wait at the end of a chat.
  WriteNode(1, "Ola Dunk", 6);
  ReloadHostTable(M().nodeRecords);
  M().nodes.Host(1).argument = 3;
  M().nodes.chatRequestNode = 1;
  OpenChat(M().eventsRoom, 1);
  AppendQueue(QueueBytes(1, "618\x03Ola Dunk"));
  CloseChat(M().eventsRoom);
  EXPECT_EQ(M().events.chatNode, 0);
  EXPECT_FALSE(Shown("left the system"));
  EXPECT_FALSE(Shown("during the tune"));

  WaitSlice(M(), 80);
  EXPECT_TRUE(Shown("#1  during the tune"));
}

TEST_F(FileWakeTest, EarlyWakesLeaveThePhasesOnTheirClockCadence) {
  StartWatching();
  test::WriteFileBytes("secs.scr", "0\n1\n#SECS\n%C\"tick\"%Q\n");
  LoadMonitorScript(M(), "secs.scr");
  BeginCycle(M());
  PassTheTicker();
  // The #SECS a script sees, and the passes, in one minute of the clock.
  auto aMinute = [&] {
    while (M().core.phase != 0) RunPass(M());
    Mark();
    const long end = hp.console.WaitedHundredths() + 6000;
    int passes = 0;
    while (hp.console.WaitedHundredths() < end) {
      RunPass(M());
      ++passes;
    }
    int secs = 0;
    for (const std::string& l : Lines()) secs += l == "tick";
    return std::pair{secs, passes};
  };
  const auto quiet = aMinute();
  EXPECT_GT(quiet.first, 10);
  const int wakesBefore = hp.console.Wakes();
  for (long t = 3; t < 6000; t += 7) hp.console.ScheduleWake(t);
  const auto busy = aMinute();
  EXPECT_GT(hp.console.Wakes() - wakesBefore, 500);
  EXPECT_EQ(busy, quiet);
}

}  // namespace
}  // namespace tw
