// Elapsed times when the time of day is stepped (an NTP correction, the
// daylight-saving changes): the node timers, the hang warning, the time
// used and the screen saver follow real time, on a fake clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "nodeevents/intake.h"
#include "nodeevents/node_fixture.h"
#include "panel/panel.h"
#include "services/event_window.h"

namespace tw {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

class ClockStepTest : public test::NodesFixture {
 protected:
  // Node n's record in the node-status file, as the host writes it.
  void WriteNodeRecord(int n, const std::string& name, uint8_t status, uint16_t speed) {
    HostNodeRecord r = ClearedHostRecord();
    r.userName = name;
    r.status = status;
    r.speed = speed;
    test::WriteNodeRecord(cfg.nodesFilePath, n, r);
  }
  // Passes for so many seconds of real time.
  void Passes(int seconds) {
    const int64_t end = hp.clock.SteadyHundredths() + seconds * 100;
    while (hp.clock.SteadyHundredths() < end) RunPass(M());
  }
  bool Shown(const std::string& text) {
    const auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

LocalTime Date(int year, int month, int day, int hour, int minute, int second) {
  return LocalTime{year, month, day, WeekdayOf(year, month, day), hour, minute, second, 0};
}

// A 45-second call on node 1; 20 seconds into it the time of day is stepped.
TEST_F(ClockStepTest, NodeTimersHangWarningAndTimeUsedFollowRealTime) {
  struct Case {
    const char* what;
    LocalTime login, stepTo;
  } cases[] = {
      {"set back an hour", Date(2026, 12, 31, 12, 0, 0), Date(2026, 12, 31, 11, 0, 20)},
      {"October, 03:00 CEST to 02:00 CET", Date(2026, 10, 25, 2, 59, 40), Date(2026, 10, 25, 2, 0, 0)},
      {"March, 02:00 CET to 03:00 CEST", Date(2026, 3, 29, 1, 59, 40), Date(2026, 3, 29, 3, 0, 0)},
      {"set forward an hour", Date(2026, 12, 31, 12, 0, 0), Date(2026, 12, 31, 13, 0, 20)},
      {"set back a day", Date(2026, 12, 31, 12, 0, 0), Date(2026, 12, 30, 12, 0, 20)},
  };
  for (const Case& c : cases) {
    hp.clock.Set(c.login);
    Start();
    WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser("John Smith")});
    BeginCycle(M());
    WriteNodeRecord(1, "John Smith", 1, 14400);
    ReloadHostTable(M().nodeRecords);
    DispatchQueueText(M().eventsRoom, std::string("617\x03", 4), 1);
    Passes(20);
    hp.clock.Set(c.stepTo);
    Mark();
    M().Screen().TakeBells();
    Passes(25);
    EXPECT_FALSE(Shown("[HANG WARNING]")) << c.what;
    EXPECT_EQ(M().Screen().TakeBells(), 0) << c.what;
    EXPECT_EQ(M().nodes.State(1).lac.elapsed, 45) << c.what;
    EXPECT_LE(M().nodes.State(1).lsc.elapsed, 45) << c.what;
    EXPECT_EQ(Copy(M().Screen().RowText(PanelRow(M().nodes, 1)), 74, 7), "0     0") << c.what << ": LSC and LAC";
    DispatchQueueText(M().eventsRoom, std::string("618\x03", 4), 1);
    EXPECT_TRUE(Shown("Time used: 0:45")) << c.what;
  }
}

TEST_F(ClockStepTest, TheScreenSaverWaitsItsIdleTimeWhenTheClockIsSetBack) {
  hp.clock.Set(Date(2026, 12, 31, 12, 0, 0));
  Start();
  M().cfg.screenSaverSeconds = 999;
  BeginCycle(M());
  Passes(5);
  hp.clock.Set(Date(2026, 12, 31, 11, 0, 5));
  Passes(10);
  EXPECT_FALSE(SaverShowing(M().window));
  Passes(990);
  EXPECT_TRUE(SaverShowing(M().window)) << "its own idle time still starts it";
}

}  // namespace
}  // namespace tw
