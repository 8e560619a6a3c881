// The script inside a running monitor: a greeting at login goes into the
// caller's queue, and a broken script is reported and disconnected while
// the monitor goes on.
#include <gtest/gtest.h>

#include "nodeevents/intake.h"
#include "nodeevents/node_fixture.h"
#include "script/events.h"
#include "script/monitor_host.h"

namespace tw {
namespace {

class ScriptInMonitor : public test::NodesFixture {
 protected:
  void Load(const std::string& script) {
    test::WriteFileBytes("test.scr", script);
    LoadMonitorScript(M(), "test.scr");
  }
};

TEST_F(ScriptInMonitor, GreetsACallerThroughHisQueue) {
  Start();
  WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser("Kari Holm")});
  Load("1\n2\nTW_MSG\n#LOGIN\n%O\"&SENDMSG %B04 Hello %B03!\"11%Q\n!END\n%Q\n");
  BeginCycle(M());
  SetHost(1, "Kari Holm");
  DispatchQueueText(M(), std::string("617\x03", 4), 1);
  auto texts = QueueTexts(1);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Hello Kari Holm!");
}

TEST_F(ScriptInMonitor, ABrokenScriptShowsTwoLinesAndTheMonitorGoesOn) {
  Start();
  Load("0\n1\n#STARTUP\n%C\"unterminated\n");
  BeginCycle(M());
  auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Script error: Quoting error (\"), probably in this line:");
  EXPECT_EQ(lines[1], "%C\"unterminated");
  for (int i = 0; i < 3; ++i) RunPass(M());
  EXPECT_NE(M().script.errorCode, 0);
}

TEST_F(ScriptInMonitor, SoundCommandPlaysThroughTheSwitchboards) {
  Start();
  M().cfg.soundHours = std::string(24, '1');
  M().cfg.soundEvents = "1111111110";
  M().cfg.tunes[8] = "g3";
  M().cfg.tunes[9] = "c3";
  MonitorScriptHost host(M());
  host.PlaySound(9);
  host.PlaySound(10);  // switched off
  EXPECT_EQ(hp.speaker.steps, (std::vector<std::pair<int, int>>{{392, 300}}));
}

}  // namespace
}  // namespace tw
