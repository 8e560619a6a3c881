// The main cycle: phases, waits, key dispatch.
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "services/event_window.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

// Drives the main cycle one RunPass at a time and looks at the monitor between the passes: the
// phase moves on, a wait follows unless a key is there, and typed and queued keys are handled.
// Time comes from the fake clock, and the headless console counts the waits.
class CycleTest : public test::MonitorTest {};

TEST_F(CycleTest, PhasesRunFromZeroToTwelve) {
  std::vector<int> seen;
  for (int i = 0; i < 14; ++i) {
    // Noted before the pass, so entry i is the phase that pass i starts in; the fourteenth shows
    // the step from 12 back to 0.
    seen.push_back(m.core.phase);
    RunPass(m);
  }
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen[12], 12);
  EXPECT_EQ(seen[13], 0);
}

TEST_F(CycleTest, TheFirstMinuteCheckAlwaysFiresInPhaseOne) {
  EXPECT_EQ(m.core.lastMinute, "");
  RunPass(m);  // phase 0: no minute check
  EXPECT_EQ(m.core.lastMinute, "");
  RunPass(m);  // phase 1
  // The empty start value equals no time of day, so the check fires whatever the clock says.
  EXPECT_EQ(m.core.lastMinute, TimeText(hp.clock.Now()).substr(0, 5));
}

TEST_F(CycleTest, AKeyEndsTheWaitAtOnce) {
  // Let the start-up ticker message pass so that the pass takes the long wait.
  while (m.screen.ticker.active) RunPass(m);
  long before = hp.console.WaitedHundredths();
  RunPass(m);
  EXPECT_EQ(hp.console.WaitedHundredths() - before, 80);
  hp.console.PushKeys("x");
  before = hp.console.WaitedHundredths();
  RunPass(m);
  EXPECT_EQ(hp.console.WaitedHundredths() - before, 0);
}

TEST_F(CycleTest, QueuedKeysFollowTypedKeysAndAQueuedZeroIsAnExtendedKey) {
  // Enough lines to leave something to scroll back to.
  for (int i = 0; i < 40; ++i) ShowLine(m.window, "\x0Aline " + IntToStr(i));
  // The length is given because a plain literal would end at the zero byte.
  m.core.pendingKeys = std::string("\0H", 2);  // cursor up
  RunPass(m);
  EXPECT_TRUE(m.screen.scroll.mode);
  EXPECT_TRUE(m.core.pendingKeys.empty());
  const int oneUp = m.screen.scroll.view;
  m.core.pendingKeys = std::string("\0H", 2);
  RunPass(m);
  // The second Up must have moved the view, or finding oneUp again below would prove nothing.
  ASSERT_NE(m.screen.scroll.view, oneUp);
  // Typed End comes before the queued Up of the same pass: back to the
  // newest line, then one up again.
  hp.console.PushExtended(79);
  m.core.pendingKeys = std::string("\0H", 2);
  RunPass(m);
  EXPECT_TRUE(m.screen.scroll.mode) << "End was handled first, then the queued Up";
  EXPECT_EQ(m.screen.scroll.view, oneUp) << "End was handled, then the queued Up";
}

TEST_F(CycleTest, AStopRequestEndsInAnOrderlyStop) {
  hp.console.RequestStop();
  try {
    RunPass(m);
    // Reached only if the pass returns instead of throwing.
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
}

TEST_F(CycleTest, TimersSurviveMidnight) {
  LocalTime t = hp.clock.Now();
  t.hour = 23;
  t.minute = 59;
  t.second = 50;
  hp.clock.Set(t);
  InitNodeState(m.nodes, m.clock, 1);
  // From 23:59:50 this leads to 00:00:10, where subtracting the times of day would give a negative
  // number.
  hp.clock.AdvanceSeconds(20);
  UpdateTimers(m);
  EXPECT_EQ(m.nodes.State(1).lsc.elapsed, 20);
}

TEST(StatusTexts, ArgumentsAndTheResumeLetter) {
  // In status 4 the argument picks the ending: -2 the resume, 0 the SysOp, a positive number a
  // user, and -5 none at all. In status 3 it is a size in KB.
  EXPECT_EQ(StatusText(4, -2), "Writing a resum" + Chr(138));
  EXPECT_EQ(StatusText(4, 7), "Writing a msg to user #7.");
  EXPECT_EQ(StatusText(4, 0), "Writing a msg to SysOp");
  EXPECT_EQ(StatusText(4, -5), "Writing a ");
  EXPECT_EQ(StatusText(3, 120), "Downloading a 120KB file");
  EXPECT_EQ(StatusText(19, 0), "Unknown node status");
  EXPECT_EQ(StatusText(18, 0), "Node is running an event");
}

}  // namespace
}  // namespace tw
