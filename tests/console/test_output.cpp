// Event lines, the side box, the scroll-back ring and the ticker on the
// headless screen.
#include <gtest/gtest.h>

#include "board/node_table.h"
#include "common/bytestr.h"
#include "core/monitor.h"
#include "panel/saver.h"
#include "platform/codepage.h"
#include "services/event_window.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

class OutputTest : public ::testing::Test {
 protected:
  test::HeadlessPlatform hp;
  Monitor m{hp.platform};

  void SetUp() override {
    m.cfg = DefaultConfigRecord();
    m.nodes.eventBottom = 18;  // four shown nodes
    m.screen.scroll.ring.assign(200, std::string(84, ' '));
    m.Screen().GotoXY(1, 18);
  }
  std::string Row(int r) { return TrimRightBlanks(m.Screen().RowText(r)); }
  int Fg(int col, int row) { return m.Screen().At(col, row).attr & 0x0F; }
  void Lines(int from, int to) {
    for (int i = from; i <= to; ++i) ShowLine(m.window, "\x0Aline " + IntToStr(i));
  }
};

// The glyphs of a row as a terminal of code page 850 shows them (181 is an
// A with acute accent there, 198 an a with tilde, 221 a broken bar).
std::string Shown850(const ScreenModel& s, int row, int from, int count) {
  const CodePage page = CodePage::Load(850).value_or(CodePage::Default());
  std::string out;
  for (int c = from; c < from + count; ++c) AppendUtf8(out, page.Glyph(s.At(c, row).ch, s.At(c, row).frame));
  return out;
}

// A name's letters on frame bytes stay letters in event lines, beside a box
// and when drawn again from the scroll-back ring; the monitor's rules and
// box frames stay lines.
TEST_F(OutputTest, TheMonitorsFramesAreFramesAndTextBytesAreLetters) {
  ShowLine(m.window, Chr(14) + "\xB5gnes \xC6ovacs \xDD");
  ShowLine(m.window, Frame(Chr(13) + Repeat('\xC4', 3) + Chr(181) + Chr(198)) + " \xB5gnes");
  EXPECT_EQ(Shown850(m.Screen(), 16, 1, 14), "Ágnes ãovacs ¦");
  EXPECT_EQ(Shown850(m.Screen(), 17, 1, 11), "───╡╞ Ágnes");
  OpenSideBox(m.window, " \xB5gnes ", 50, 1, 70, 6, 13, 14);
  EXPECT_EQ(Shown850(m.Screen(), 1, 50, 21), "╔═╡ Ágnes ╞═════════╗");
  EXPECT_EQ(Shown850(m.Screen(), 2, 50, 21), "║" + std::string(19, ' ') + "║");
  ScrollPageUp(m.window);
  EndScrollBack(m.window);
  EXPECT_EQ(Shown850(m.Screen(), 16, 1, 14), "Ágnes ãovacs ¦") << "the ring keeps which bytes are frames";
  EXPECT_EQ(Shown850(m.Screen(), 17, 1, 11), "───╡╞ Ágnes");
}

TEST_F(OutputTest, ColourBytesSwitchColourAndTakeNoColumn) {
  ShowLine(m.window, std::string("\x0E"
                                 "abc\x0C"
                                 "def"));
  EXPECT_EQ(Row(17), "abcdef");
  EXPECT_EQ(Fg(1, 17), 14);
  EXPECT_EQ(Fg(4, 17), 12);
  EXPECT_EQ(Row(18), "") << "the newest line stands on H-1, row H stays empty";
}

TEST_F(OutputTest, MonochromeShowsEveryColourButBlackAsGrey) {
  m.cfg.colourMonitor = false;
  ShowLine(m.window, std::string("\x0E"
                                 "a\x00"
                                 "b",
                                 4));
  EXPECT_EQ(Fg(1, 17), 7);
  EXPECT_EQ(Fg(2, 17), 0);
}

TEST_F(OutputTest, LongLinesAreCutAt76AndAtTheSideBox) {
  ShowLine(m.window, "\x0A" + Repeat('x', 100));
  EXPECT_EQ(Row(17), Repeat('x', 76));
  OpenSideBox(m.window, " T ", 48, 1, 76, 8, 9, 11);
  m.Screen().GotoXY(1, 5);
  ShowLine(m.window, "\x0A" + Repeat('y', 100));
  EXPECT_EQ(m.Screen().RowText(5).substr(0, 48), Repeat('y', 47) + Chr(186));
}

TEST_F(OutputTest, ScrollingWithAndWithoutABox) {
  Lines(1, 20);
  EXPECT_EQ(Row(17), "line 20");
  EXPECT_EQ(Row(1), "line 4");
  OpenSideBox(m.window, " T ", 48, 1, 76, 8, 9, 11);
  Lines(21, 22);
  EXPECT_EQ(Row(17), "line 22");
  // Beside the box, lines flow up from below it; the box stays intact.
  EXPECT_EQ(TrimRightBlanks(m.Screen().RowText(1).substr(0, 47)), "line 6");
  EXPECT_EQ(m.Screen().At(48, 1).ch, 201);
  EXPECT_EQ(m.Screen().At(76, 8).ch, 188);
}

TEST_F(OutputTest, ScrollBackWrapsAroundAndShowsStoredLinesAfterEnd) {
  Lines(1, 250);
  for (int i = 0; i < 13; ++i) ScrollPageUp(m.window);
  // 13 pages of 17 lines go back 221 lines from the newest view: past the
  // oldest of the 200 kept lines the ring continues with the newest.
  EXPECT_TRUE(m.screen.scroll.mode);
  EXPECT_EQ(m.screen.menuTitle, PadCut("Scrollback (END = Out)", 23));
  EXPECT_EQ(Row(1), "line 213") << "view: " << m.screen.scroll.view;
  ScrollUpLine(m.window);
  EXPECT_EQ(Row(1), "line 212");
  Lines(251, 252);  // stored but not shown
  EXPECT_EQ(Row(1), "line 212");
  EndScrollBack(m.window);
  EXPECT_FALSE(m.screen.scroll.mode);
  EXPECT_EQ(Row(17), "line 252");
  EXPECT_EQ(Row(16), "line 251");
}

TEST_F(OutputTest, ScrollDownContinuesFromTheView) {
  Lines(1, 60);
  ScrollPageUp(m.window);  // rows show 27..43
  EXPECT_EQ(Row(1), "line 27");
  ScrollDownLine(m.window);
  EXPECT_EQ(Row(1), "line 28");
  EXPECT_EQ(Row(17), "line 44");
  ScrollPageDown(m.window);
  EXPECT_EQ(Row(1), "line 45");
}

TEST_F(OutputTest, ScrollBackEndsAfterItsTimeout) {
  StartTimer(m.screen.saver.idle, TimerNow(m.clock));
  Lines(1, 40);
  ScrollPageUp(m.window);
  hp.clock.AdvanceSeconds(m.cfg.scrollbackTimeout);
  UpdateTimers(m);
  GlobalTimerCheck(m.panelRoom);
  EXPECT_TRUE(m.screen.scroll.mode) << "not longer than the timeout yet";
  hp.clock.AdvanceSeconds(1);
  UpdateTimers(m);
  GlobalTimerCheck(m.panelRoom);
  EXPECT_FALSE(m.screen.scroll.mode);
  EXPECT_EQ(Row(17), "line 40");
  EXPECT_EQ(m.screen.menuTitle, PadCut("Main Menu (F1 = Help)", 23));
}

TEST_F(OutputTest, TickerPriorities) {
  for (int i = 0; i < 10; ++i) ShowTicker(m.window, "m" + IntToStr(i), 50);
  ShowTicker(m.window, "late", 40);
  for (auto& e : m.screen.ticker.entries) EXPECT_NE(e.text, "late");
  EXPECT_EQ(m.screen.ticker.entries[8].text, "m8");

  Monitor t{hp.platform};
  t.cfg = DefaultConfigRecord();
  ShowTicker(t.window, "normal", 50);
  for (int i = 0; i < 45; ++i) TickerStep(t.window);
  ShowTicker(t.window, "URGENT", 255);
  TickerStep(t.window);
  // The new message takes the current entry's place at the current position.
  std::string shown = t.Screen().RowText(24).substr(36, 42);
  EXPECT_EQ(shown.substr(0, 2), "NT") << shown;
  EXPECT_EQ(t.Screen().At(37, 24).attr, 0x1E);
}

TEST_F(OutputTest, AnIdleTickerShowsTheNextMessageNotAnOldOne) {
  ShowTicker(m.window, "first", 50);
  ShowTicker(m.window, "second", 40);
  for (int i = 0; i < 200 && m.screen.ticker.active; ++i) TickerStep(m.window);
  ASSERT_FALSE(m.screen.ticker.active);
  ShowTicker(m.window, "third", 40);
  for (int i = 0; i < 42; ++i) TickerStep(m.window);
  std::string shown = m.Screen().RowText(24).substr(36, 42);
  EXPECT_NE(shown.find("third"), std::string::npos) << shown;
}

TEST_F(OutputTest, LineWritesAreSkippedWhileTheSaverShows) {
  m.screen.saver.shown = true;
  ShowLine(m.window, "\x0Ahidden");
  EXPECT_EQ(Row(17), "");
  EXPECT_EQ(test::Visible(m.screen.scroll.ring[0]), "hidden");
}

}  // namespace
}  // namespace tw
