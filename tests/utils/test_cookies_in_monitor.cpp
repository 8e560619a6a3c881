// The cookies CRUMBLER writes are the ones the monitor's screen saver shows.
#include <gtest/gtest.h>

#include "board/node_table.h"
#include "core/lifecycle.h"
#include "panel/saver.h"
#include "services/event_window.h"
#include "support/monitor_fixture.h"
#include "utils/crumbler/crumbler.h"

namespace tw {
namespace {

TEST(CookiesInMonitor, TheSaverShowsACookieThatCrumblerWrote) {
  test::TempDir dir;
  test::HeadlessPlatform hp;
  Monitor m{hp.platform};
  test::WriteMinimalTree(dir.Path());
  test::WriteFileBytes("cookies.txt", "Caf\xC3\xA9 au lait keeps the SysOp awake.\n");
  ASSERT_EQ(RunCrumbler({"cookies.txt"}, CodePage::Default(), [](const std::string&) {}), 0);
  StartMonitor(m);
  BeginCycle(m);
  // Ten counter pictures come first, then a cookie.
  for (int i = 1; i <= 11; ++i) {
    hp.clock.AdvanceSeconds(m.cfg.screenSaverSeconds + 1);
    UpdateTimers(m);
    GlobalTimerCheck(m.panelRoom);
  }
  ASSERT_TRUE(SaverShowing(m.window));
  EXPECT_EQ(m.screen.saver.text, "Caf\x82 au lait keeps the SysOp awake.");
}

}  // namespace
}  // namespace tw
