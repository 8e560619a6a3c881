// The counters' hour and day columns, in normal and catch-up counting, the
// roll-overs and the file TW_STA.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "console/output.h"
#include "core/datafiles.h"
#include "core/lifecycle.h"
#include "core/program_exit.h"
#include "stats/stats.h"
#include "stats/stats_display.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

LocalTime At(int weekday, int day, int hour, int minute) { return LocalTime{2026, 12, day, weekday, hour, minute, 0, 0}; }

class CountTest : public ::testing::Test {
 protected:
  test::HeadlessPlatform hp;
  Monitor m{hp.platform};
  void SetUp() override { m.core.startupFlag = false; }
  void CatchUp(const char* prev, const char* hour) {
    m.core.startupFlag = true;
    m.logmon.prevLogHour = prev;
    m.logmon.logHour = hour;
    m.logmon.columnsClearedForLine = false;  // as a new log line does
  }
};

TEST_F(CountTest, NormalCountGoesToTheCurrentHourAndDayAndRollsOver) {
  hp.clock.Set(At(4, 31, 23, 30));  // Thursday
  CountStat(m, 0, 2);
  CountStat(m, 5, 1);
  EXPECT_EQ(HourValue(m, 0, 23), 2);
  EXPECT_EQ(DayValue(m, 0, 4), 2);
  EXPECT_EQ(HourValue(m, 5, 23), 1);
  hp.clock.Set(At(4, 31, 0, 10));
  CountStat(m, 0, 1);
  hp.clock.Set(At(5, 1, 0, 0));  // Friday
  CountStat(m, 0, 4);
  NewDay(m);
  NewHour(m);
  EXPECT_EQ(DayValue(m, 0, 5), 0);
  EXPECT_EQ(DayValue(m, 0, 4), 3);
  EXPECT_EQ(HourValue(m, 0, 0), 0);
  EXPECT_EQ(HourValue(m, 0, 23), 2);
}

TEST_F(CountTest, CatchUpAcrossMidnight) {
  hp.clock.Set(At(4, 31, 1, 10));
  PutU16(m.stats.record.data(), 23 + 62 * 8 + 48 + 2 * 4, 50);  // Thursday's old count
  PutU16(m.stats.record.data(), 23 + 62 * 8, 60);               // hour 0's old count
  CatchUp("23", "23");
  CountStat(m, 8, 5);
  EXPECT_EQ(HourValue(m, 8, 23), 5);
  EXPECT_EQ(DayValue(m, 8, 3), 5);   // yesterday
  EXPECT_EQ(DayValue(m, 8, 4), 50);  // same hour: nothing cleared
  CatchUp("23", "00");
  CountStat(m, 8, 2);
  EXPECT_EQ(DayValue(m, 8, 4), 2);
  EXPECT_EQ(HourValue(m, 8, 0), 2);
  EXPECT_EQ(HourValue(m, 8, 23), 5);
}

TEST_F(CountTest, ALineCountedTwiceInANewHourKeepsBothCounts) {
  hp.clock.Set(At(4, 31, 12, 0));
  PutU16(m.stats.record.data(), 23 + 62 * 3 + 2 * 10, 7);  // an old count of hour 10
  CatchUp("09", "10");
  CountStat(m, 3, 1);  // a message dump: scratchpads sent and messages read
  CountStat(m, 6, 5);
  EXPECT_EQ(HourValue(m, 3, 10), 1);
  EXPECT_EQ(HourValue(m, 6, 10), 5);
}

TEST_F(CountTest, SundayMinusOneDayIsSaturday) {
  hp.clock.Set(At(0, 27, 0, 30));
  CatchUp("22", "22");
  CountStat(m, 1, 1);
  EXPECT_EQ(DayValue(m, 1, 6), 1);
  EXPECT_EQ(DayValue(m, 1, 0), 0);
}

TEST_F(CountTest, AdditionsWrapAt65536) {
  hp.clock.Set(At(4, 31, 12, 0));
  CountStat(m, 6, 65535);
  CountStat(m, 6, 1);
  EXPECT_EQ(HourValue(m, 6, 12), 0);
  EXPECT_EQ(DayValue(m, 6, 4), 0);
}

TEST_F(CountTest, HourMarkerOf24OnlyCountsTheDay) {
  hp.clock.Set(At(4, 31, 12, 0));
  CatchUp("23", "24");
  CountStat(m, 2, 1);
  EXPECT_EQ(DayValue(m, 2, 3), 1);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(HourValue(m, 2, h), 0);
  EXPECT_EQ(DayValue(m, 3, 0), 0);  // nothing spilled into the next row
}

TEST(CounterNameTest, NamesAndLetters) {
  EXPECT_EQ(CounterName(0), "Visitors");
  EXPECT_EQ(CounterName(9), "Mins used in file areas");
  EXPECT_EQ(CounterName(10), "");
  EXPECT_EQ(CounterName(-1), "");
}

class StatsFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HeadlessPlatform hp;
  int Start(Monitor& m) {
    return test::ExitCodeOf([&] { StartMonitor(m); });
  }
};

TEST_F(StatsFileTest, MissingFileIsCreatedWithTheStartsResetTime) {
  test::WriteMinimalTree(dir.Path());
  hp.clock.Set(LocalTime{2026, 12, 31, 4, 9, 7, 0, 0});
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  std::string b = test::ReadFileBytes("TW_STA");
  ASSERT_EQ(b.size(), 1208u);
  EXPECT_EQ(ResetDateText(m), "Thu 31.12.26");
  EXPECT_EQ(ResetTimeText(m), "09:07");
  EXPECT_EQ(b.substr(4, 13), std::string("\x0CThu 31.12.26", 13));
  EXPECT_EQ(b.substr(17, 6), std::string("\x05" "09:07", 6));
}

TEST_F(StatsFileTest, LoadKeepsTheReservedBytesAndSaveWritesTheCounts) {
  test::WriteMinimalTree(dir.Path());
  std::string rec(1208, '\0');
  rec[1000] = '\x5A';
  rec[23 + 2 * 5] = 9;  // visitors, hour 5
  test::WriteFileBytes("TW_STA", rec);
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  EXPECT_EQ(HourValue(m, 0, 5), 9);
  m.core.startupFlag = false;
  CountStat(m, 0, 1);
  SaveStats(m);
  std::string b = test::ReadFileBytes("TW_STA");
  EXPECT_EQ(b[1000], '\x5A');
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(b.data()), 23 + 62 * 0 + 48 + 2 * 4), 1);
}

TEST_F(StatsFileTest, ResetClearsAllColumnsAndSaveFailureIsReported) {
  test::WriteMinimalTree(dir.Path());
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  m.core.startupFlag = false;
  CountStat(m, 14, 3);
  CountStat(m, 4, 3);
  ResetStats(m);
  for (size_t i = 23; i < 953; ++i) ASSERT_EQ(m.stats.record[i], 0) << i;
  std::remove("TW_STA");
  std::filesystem::create_directory("TW_STA");  // cannot be replaced
  int before = m.screen.scroll.write;
  SaveStats(m);
  ASSERT_EQ(m.screen.scroll.write, before + 1);
  EXPECT_EQ(test::Visible(m.screen.scroll.ring[static_cast<size_t>(before - 1)]),
            "Error : Could not save statistics to file");
}

TEST_F(StatsFileTest, UserDisplaysGoIntoTheNodesQueue) {
  ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  m.nodes.State(1).userOn = true;
  ShowTodayStats(m, 1);
  ShowHourChart(m, 0, 1);
  ShowDayChart(m, 12, 1);  // no such counter: nothing is sent
  std::string q = test::ReadFileBytes(cfg.queueDir + "MSGQ1");
  EXPECT_EQ(q.size(), (11u + 14u) * 77u);
  EXPECT_EQ(q.find("Hack"), std::string::npos);
  EXPECT_NE(q.find("Visitors the last 24 hours"), std::string::npos);
}

}  // namespace
}  // namespace tw
