// The screen saver and the dated log file.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "panel/saver.h"
#include "services/event_window.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

class SaverTest : public test::MonitorTest {
 protected:
  // Lets the idle timer pass the saver delay and runs the timer check.
  void Idle() {
    hp.clock.AdvanceSeconds(m.cfg.screenSaverSeconds + 1);
    UpdateTimers(m);
    GlobalTimerCheck(m.panelRoom);
  }
  std::string ScreenText() {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += TrimRightBlanks(m.Screen().RowText(r)) + "\n";
    return all;
  }
};

TEST_F(SaverTest, CountersFirstThenCookiesAndAMissingCookieFileIsNotFatal) {
  Idle();
  EXPECT_TRUE(SaverShowing(m.window));
  EXPECT_EQ(m.screen.saver.text, "Visitors since 00:00 = 0");
  EXPECT_NE(ScreenText().find("Visitors since 00:00 = 0"), std::string::npos)
      << ScreenText() << m.screen.saver.row[0] << "," << m.screen.saver.col[0];
  // 24 characters: the start column is 38 - 12, character 1 stands one further.
  EXPECT_EQ(m.screen.saver.col[0], 27);
  EXPECT_EQ(m.Screen().RowText(m.screen.saver.row[0]).substr(26, 24), "Visitors since 00:00 = 0");
  for (int i = 2; i <= 10; ++i) Idle();
  EXPECT_EQ(m.screen.saver.counter, 10);
  Idle();  // the eleventh picture wants a cookie, and there is no TW_COO
  EXPECT_EQ(m.screen.saver.text, "Error in cookie file, cookie not available!");
  EXPECT_EQ(m.screen.saver.counter, 0);
}

TEST_F(SaverTest, CookiesAreReadFromTheCookieFile) {
  std::string rec(73, '\0');
  rec[0] = 5;
  rec.replace(1, 5, "Hello");
  test::WriteFileBytes("TW_COO", rec);
  m.screen.saver.counter = 10;
  Idle();
  EXPECT_EQ(m.screen.saver.text, "Hello");
  EXPECT_NE(ScreenText().find("Hello"), std::string::npos);

  // An empty cookie is still a cookie: the cycle goes on to its end.
  test::WriteFileBytes("TW_COO", std::string(73, '\0'));
  Idle();
  EXPECT_EQ(m.screen.saver.text, "");
  EXPECT_EQ(m.screen.saver.counter, 12);
  Idle();
  EXPECT_EQ(m.screen.saver.counter, 0) << "after the third cookie the counters start again";
}

TEST_F(SaverTest, AKeyWakesTheScreenAndLinesReappear) {
  ShowLine(m.window,
           "\x0A"
           "before");
  Idle();
  ShowLine(m.window,
           "\x0A"
           "during");
  EXPECT_EQ(ScreenText().find("during"), std::string::npos);
  hp.console.PushKeys("a");
  RunPass(m);
  EXPECT_FALSE(SaverShowing(m.window));
  EXPECT_NE(ScreenText().find("during"), std::string::npos);
  EXPECT_NE(ScreenText().find("before"), std::string::npos);
}

// A terminal of 24 rows leaves out the event window's empty bottom row,
// and while the saver's letters fly over rows 1 to 24 the empty prompt row.
TEST_F(SaverTest, TheRowAShortTerminalLeavesOutIsAlwaysEmpty) {
  const int h = m.nodes.eventBottom;
  EXPECT_EQ(m.Screen().LeftOutRow(), h);
  EXPECT_EQ(TrimRightBlanks(m.Screen().RowText(h)), "");
  Idle();
  ASSERT_TRUE(SaverShowing(m.window));
  EXPECT_EQ(m.Screen().LeftOutRow(), 25);
  EXPECT_EQ(TrimRightBlanks(m.Screen().RowText(25)), "");
  hp.console.PushKeys("a");
  RunPass(m);
  EXPECT_EQ(m.Screen().LeftOutRow(), h);
  EXPECT_EQ(TrimRightBlanks(m.Screen().RowText(h)), "");
}

TEST_F(SaverTest, NoSaverWhileAUserIsOn) {
  m.nodes.State(1).userOn = true;
  Idle();
  EXPECT_FALSE(SaverShowing(m.window));
}

TEST_F(SaverTest, ALogFileThatCannotBeWrittenEndsWithNinetyNine) {
  std::filesystem::remove("TW_LOG.TXT");
  std::filesystem::create_directory("TW_LOG.TXT");
  try {
    LogToFile(m.window, "x");
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 99);
  }
}

}  // namespace
}  // namespace tw
