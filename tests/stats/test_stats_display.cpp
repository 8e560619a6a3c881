// The statistics displays rendered as lines: the lists and both bar charts,
// for the console and for a user.
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "stats/stats.h"
#include "stats/stats_display.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

const char H = '\xC4';  // horizontal line

std::string Rep(char c, int n) { return std::string(static_cast<size_t>(n), c); }

class DisplayTest : public ::testing::Test {
 protected:
  test::HeadlessPlatform hp;
  // Must stay below hp: members are built in the order they are declared, and m is built from
  // hp.platform.
  Monitor m{hp.platform};
  // 31 December 2026 is a Thursday, day 4 when Sunday is 0, so the today list reads day slot 4.
  void SetUp() override { hp.clock.Set(LocalTime{2026, 12, 31, 4, 12, 0, 0, 0}); }
  void SetHour(int c, int h, uint16_t v) {
    // Each counter takes 62 bytes: 24 hour words, then 7 day words. Counter 7 on day 4 is word 28,
    // at 23 + 434 + 56 = 513.
    PutU16(m.stats.record.data(), 23 + 62 * static_cast<size_t>(c) + 2 * static_cast<size_t>(h), v);
  }
  void SetDay(int c, int d, uint16_t v) { SetHour(c, 24 + d, v); }
};

TEST_F(DisplayTest, TodayListOnTheConsoleShowsEveryCounter) {
  SetDay(0, 4, 12);
  SetDay(7, 4, 3);
  SetDay(0, 3, 99);  // yesterday is not today
  std::vector<std::string> l = TodayStatsLines(m.statsRoom, false, false);
  ASSERT_EQ(l.size(), 14u);
  EXPECT_EQ(l[0], "\x0E");
  EXPECT_EQ(l[1], "\x0ETodays statistics since 00:00");
  EXPECT_EQ(l[2], "\x0D" + Rep(H, 29));
  // The literal is split because a hex escape swallows every hex digit after it: \x0F directly
  // followed by 12 would be one oversized escape.
  EXPECT_EQ(l[3],
            "\x0AVisitors                \x0D: \x0F"
            "12");
  EXPECT_EQ(l[10],
            "\x0AHack attempts           \x0D: \x0F"
            "3");
  EXPECT_EQ(l[13], "\x0E");
}

TEST_F(DisplayTest, UsersNeverSeeHackAttemptsAndGetTheEscapeOnlyWithAnsi) {
  std::vector<std::string> plain = TodayStatsLines(m.statsRoom, true, false);
  ASSERT_EQ(plain.size(), 11u);
  EXPECT_EQ(plain[0], ".E/Todays statistics since 00:00");
  EXPECT_EQ(plain[1], ".D/" + Rep(H, 29));
  EXPECT_EQ(plain[2], ".A/Visitors                : 0");
  for (const std::string& s : plain) EXPECT_EQ(s.find("Hack"), std::string::npos);
  std::vector<std::string> ansi = TodayStatsLines(m.statsRoom, true, true);
  EXPECT_EQ(ansi[2], ".A/Visitors                : \x1B[37m0");
}

TEST_F(DisplayTest, WeekTotalsSumTheSevenDaysInWiderColumns) {
  // 7 x 60000 = 420000 does not fit 16 bits, so this fails if the sum is kept in a word as wide as
  // the counters.
  for (int d = 0; d < 7; ++d) SetDay(2, d, 60000);
  std::vector<std::string> l = WeekTotalsLines(m.statsRoom, false, false);
  EXPECT_EQ(l[1], "\x0EStatistics the last 7 days");
  EXPECT_EQ(l[2], "\x0D" + Rep(H, 26));
  EXPECT_EQ(l[5],
            "\x0A"
            "Files downloaded          \x0D: \x0F"
            "420000");
  std::vector<std::string> u = WeekTotalsLines(m.statsRoom, true, false);
  EXPECT_EQ(u[0], ".E/Statistics the last 7 days");
  EXPECT_EQ(u[4], ".A/Files downloaded        : 420000");
  EXPECT_EQ(u.size(), 11u);
}

TEST_F(DisplayTest, EmptyHourChartHasTheFixedScaleAndNoAverageLine) {
  std::vector<std::string> l = HourChartLines(m.statsRoom, 0, false);
  ASSERT_EQ(l.size(), 2u + 10u + 4u);
  EXPECT_EQ(l[1], "\x0E" + Rep(' ', 10) + "Visitors the last 24 hours");
  // Eleven bytes, colour bytes included, come before the cells, and 24 hours of two characters
  // make the 48 blanks.
  EXPECT_EQ(l[2], "\x0B   10\x0D \x1E\x0E " + Rep(' ', 48));
  EXPECT_EQ(l[11], "\x0B    1\x0D \xB3\x0E " + Rep(' ', 48));
  EXPECT_EQ(l[12], "\x0D" + Rep(H, 6) + "\xC5" + Rep(H, 51) + "> Hours");
  EXPECT_EQ(l[13], "\x0ATotal:\x0D\xB3\x0B 00  02  04  06  08  10  12  14  16  18  20  22");
  EXPECT_EQ(l[14],
            "\x0A"
            "0     \x0D\xB3\x0B   01  03  05  07  09  11  13  15  17  19  21  23");
  EXPECT_EQ(l[15], "\x0E");
}

TEST_F(DisplayTest, HourChartBarsAndAverageRow) {
  SetHour(0, 0, 10);
  SetHour(0, 1, 5);
  SetHour(0, 2, 3);  // below 10: the scale stays 10..1
  std::vector<std::string> l = HourChartLines(m.statsRoom, 0, false);
  // Cuts out hours 0 to 2, two characters each, from the given row.
  auto cells = [&](int row) { return l[static_cast<size_t>(12 - row)].substr(11, 6); };
  // With one unit per row, a bar of 10 is capped by \xDC in row 10 and shows its two sides, \xDD
  // and \xDE, in the rows below.
  EXPECT_EQ(cells(10), "\xDC\xDC    ");
  EXPECT_EQ(cells(9), "\xDD\xDE    ");
  EXPECT_EQ(cells(5), "\xDD\xDE\xDC\xDC  ");
  EXPECT_EQ(cells(3), "\xDD\xDE\xDD\xDE\xDC\xDC");
  // A = 18 / 24 + 0.5 = 1.25: the average line is drawn in row 1 only.
  std::string row1 = l[11];
  // The average line fills the blank before the first cell and the 21 empty hours (42 characters),
  // but leaves the bars standing.
  EXPECT_EQ(row1, "\x0E    1\x0D \xB3\x0E\xC4\xDD\xDE\xDD\xDE\xDD\xDE" + Rep(H, 42) + Rep(H, 2) + "> Average (1)");
  // The average row starts with \x0E instead of \x0B, so the first byte tells whether a row
  // carries the line.
  for (int r = 2; r <= 10; ++r) EXPECT_EQ(l[static_cast<size_t>(12 - r)][0], '\x0B') << r;
  std::vector<std::string> u = HourChartLines(m.statsRoom, 0, true);
  ASSERT_EQ(u.size(), 1u + 10u + 3u);
  EXPECT_EQ(u[0], "/" + Rep(' ', 10) + "Visitors the last 24 hours");
  EXPECT_EQ(u[1], "/   10 \x1E \xDC\xDC" + Rep(' ', 46));
  EXPECT_EQ(u[10], "/    1 \xB3\xC4\xDD\xDE\xDD\xDE\xDD\xDE" + Rep(H, 42) + Rep(H, 2) + "> Average (1)");
  EXPECT_EQ(u[11], "/" + Rep(H, 6) + "\xC5" + Rep(H, 51) + "> Hours");
  EXPECT_EQ(u[12], "/Total:\xB3 00  02  04  06  08  10  12  14  16  18  20  22");
  EXPECT_EQ(u[13], "/18    \xB3   01  03  05  07  09  11  13  15  17  19  21  23");
}

TEST_F(DisplayTest, ValuesExactlyOnAHalfRoundUp) {
  // M = 82, so u = 8.2: row 7 spans N(57.4) = 57 to N(65.6) = 66 and its
  // midpoint u x 7.5 = 61.5 rounds to 62, which is not exceeded by 62.
  SetHour(0, 0, 82);
  SetHour(0, 1, 62);
  SetHour(0, 2, 63);
  std::vector<std::string> l = HourChartLines(m.statsRoom, 0, false);
  std::string row7 = l[12 - 7];
  EXPECT_EQ(row7.substr(0, 6), "\x0B   57");
  // Hour 0 runs through the row, 62 ends in its lower half and 63 in its upper half. Were 61.5 cut
  // to 61, the 62 would get the full block \xDB too.
  EXPECT_EQ(row7.substr(11, 6), "\xDD\xDE\xDC\xDC\xDB\xDB");
  // u x 0.5 = 4.1 lies below A = 207 / 24 + 0.5 = 9.125, u x 1.5 = 12.3 not.
  EXPECT_EQ(l[11].substr(0, 1), "\x0E");
  EXPECT_NE(l[11].find("> Average (9)"), std::string::npos);
}

TEST_F(DisplayTest, UsersAverageWordShrinksWithTheNumber) {
  // Each user text is 13 characters long: the word gives up one letter for each digit the number
  // gains. The console keeps the whole word.
  struct C {
    uint16_t average;
    const char* user;
  } cases[] = {{150, "> Avrge (151)"},
               {5000, "> Avrg (5001)"},
               {20000, "> Avr (20001)"},
               {50, "> Avrage (51)"},
               {5, "> Average (6)"}};
  for (const C& c : cases) {
    // Half of the hours at twice the average: A = average + 0.5.
    for (int h = 0; h < 24; ++h) SetHour(3, h, h % 2 ? static_cast<uint16_t>(2 * c.average) : 0);
    auto find = [](const std::vector<std::string>& lines, const std::string& what) {
      for (const std::string& s : lines)
        if (s.find(what) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(find(HourChartLines(m.statsRoom, 3, true), c.user)) << c.average;
    // A is rounded again for printing: twelve hours of 40000 over 24 give 20000, A is 20000.5, and
    // 20001 is shown.
    EXPECT_TRUE(find(HourChartLines(m.statsRoom, 3, false), "> Average (" + std::to_string(c.average + 1) + ")"))
        << c.average;
  }
}

TEST_F(DisplayTest, SevenDigitTotalIsCutToSix) {
  // 24 x 65535 = 1572840; the last digit is dropped, so the label keeps its width and the column
  // after it stays in place.
  for (int h = 0; h < 24; ++h) SetHour(8, h, 65535);
  std::vector<std::string> l = HourChartLines(m.statsRoom, 8, false);
  EXPECT_EQ(l[14].substr(0, 8),
            "\x0A"
            "157284\x0D");
}

TEST_F(DisplayTest, DayChartUsesFourCharacterCellsAndTheDayLabels) {
  SetDay(4, 0, 20);
  SetDay(4, 6, 10);
  std::vector<std::string> l = DayChartLines(m.statsRoom, 4, false);
  ASSERT_EQ(l.size(), 16u);
  EXPECT_EQ(l[1], "\x0E" + Rep(' ', 7) + "Doors opened the last 7 days");
  // The cells start at column 11 as in the hour chart, and seven of four characters end at 39.
  // Sunday is at 11, Saturday at 11 + 6 x 4 = 35.
  EXPECT_EQ(l[2].size(), 1u + 38u);
  EXPECT_EQ(l[2].substr(11, 4), "\xDC\xDC\xDC\xDC");  // 20 at 2 per row: ends in row 10
  EXPECT_EQ(l[7].substr(11, 4), "\xDD  \xDE");
  EXPECT_EQ(l[7].substr(35, 4), "\xDC\xDC\xDC\xDC");  // Saturday's 10 ends in row 5
  // A = 30 / 7 + 0.5 = 4.79: the first row whose midpoint lies below it is row 2.
  EXPECT_EQ(l[10].substr(0, 1), "\x0E");
  // Monday is empty, so the average line fills its whole cell.
  EXPECT_EQ(l[10].substr(15, 4), Rep(H, 4));
  EXPECT_EQ(l[10].substr(39), Rep(H, 2) + "> Average (5)");
  EXPECT_EQ(l[12], "\x0D" + Rep(H, 6) + "\xC5" + Rep(H, 31) + "> Days");
  EXPECT_EQ(l[13], "\x0ATotal:\x0D\xB3\x0B  Sun Mon Tue Wed Thu Fri Sat");
  EXPECT_EQ(l[14],
            "\x0A"
            "30    \x0D\xB3");
  std::vector<std::string> u = DayChartLines(m.statsRoom, 4, true);
  EXPECT_EQ(u[13], "/30    \xB3");
  // Row 2 again, at 11 - 2 = 9 in a user's chart.
  EXPECT_NE(u[9].find("> Average (5)"), std::string::npos);
}

TEST(CounterLetterTest, LettersInEitherCase) {
  EXPECT_EQ(CounterOfLetter('V'), 0);
  EXPECT_EQ(CounterOfLetter('f'), 9);
  // The result is the counter's index in the record, here the 7 of the hack attempts; an unknown
  // letter gives -1.
  EXPECT_EQ(CounterOfLetter('h'), 7);
  EXPECT_EQ(CounterOfLetter('X'), -1);
}

}  // namespace
}  // namespace tw
