// The counters' hour and day columns, in normal and catch-up counting, the
// roll-overs and the file TW_STA.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "logmon/log_follow.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "stats/stats.h"
#include "stats/stats_display.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

LocalTime At(int weekday, int day, int hour, int minute) {
  return LocalTime{2026, 12, day, weekday, hour, minute, 0, 0};
}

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

TEST_F(CountTest, NormalCountGoesToTheCurrentHourAndDay) {
  hp.clock.Set(At(4, 31, 23, 30));  // Thursday
  CountLineStat(m.logmonRoom, 0, 2);
  CountLineStat(m.logmonRoom, 5, 1);
  EXPECT_EQ(HourValue(m.stats, 0, 23), 2);
  EXPECT_EQ(DayValue(m.stats, 0, 4), 2);
  EXPECT_EQ(HourValue(m.stats, 5, 23), 1);
}

TEST_F(CountTest, CatchUpAcrossMidnight) {
  hp.clock.Set(At(4, 31, 1, 10));
  PutU16(m.stats.record.data(), 23 + 62 * 8 + 48 + 2 * 4, 50);  // Thursday's old count
  PutU16(m.stats.record.data(), 23 + 62 * 8, 60);               // hour 0's old count
  CatchUp("23", "23");
  CountLineStat(m.logmonRoom, 8, 5);
  EXPECT_EQ(HourValue(m.stats, 8, 23), 5);
  EXPECT_EQ(DayValue(m.stats, 8, 3), 5);   // yesterday
  EXPECT_EQ(DayValue(m.stats, 8, 4), 50);  // same hour: nothing cleared
  CatchUp("23", "00");
  CountLineStat(m.logmonRoom, 8, 2);
  EXPECT_EQ(DayValue(m.stats, 8, 4), 2);
  EXPECT_EQ(HourValue(m.stats, 8, 0), 2);
  EXPECT_EQ(HourValue(m.stats, 8, 23), 5);
  CatchUp("00", "01");  // the current hour is today's
  CountLineStat(m.logmonRoom, 8, 1);
  EXPECT_EQ(DayValue(m.stats, 8, 4), 3);
  EXPECT_EQ(DayValue(m.stats, 8, 3), 5);
  EXPECT_EQ(HourValue(m.stats, 8, 1), 1);
}

TEST_F(CountTest, ALineCountedTwiceInANewHourKeepsBothCounts) {
  hp.clock.Set(At(4, 31, 12, 0));
  PutU16(m.stats.record.data(), 23 + 62 * 3 + 2 * 10, 7);  // an old count of hour 10
  CatchUp("09", "10");
  CountLineStat(m.logmonRoom, 3, 1);  // a message dump: scratchpads sent and messages read
  CountLineStat(m.logmonRoom, 6, 5);
  EXPECT_EQ(HourValue(m.stats, 3, 10), 1);
  EXPECT_EQ(HourValue(m.stats, 6, 10), 5);
}

TEST_F(CountTest, SundayMinusOneDayIsSaturday) {
  hp.clock.Set(At(0, 27, 0, 30));
  CatchUp("22", "22");
  CountLineStat(m.logmonRoom, 1, 1);
  EXPECT_EQ(DayValue(m.stats, 1, 6), 1);
  EXPECT_EQ(DayValue(m.stats, 1, 0), 0);
}

TEST_F(CountTest, AdditionsWrapAt65536) {
  hp.clock.Set(At(4, 31, 12, 0));
  CountLineStat(m.logmonRoom, 6, 65535);
  CountLineStat(m.logmonRoom, 6, 1);
  EXPECT_EQ(HourValue(m.stats, 6, 12), 0);
  EXPECT_EQ(DayValue(m.stats, 6, 4), 0);
}

TEST_F(CountTest, HourMarkerOf24OnlyCountsTheDay) {
  hp.clock.Set(At(4, 31, 12, 0));
  CatchUp("23", "24");
  CountLineStat(m.logmonRoom, 2, 1);
  EXPECT_EQ(DayValue(m.stats, 2, 3), 1);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(HourValue(m.stats, 2, h), 0);
  EXPECT_EQ(DayValue(m.stats, 3, 0), 0);  // nothing spilled into the next row
}

// A time of day with the weekday of its date.
LocalTime Date(int year, int month, int day, int hour, int minute, int second = 0) {
  return LocalTime{year, month, day, WeekdayOf(year, month, day), hour, minute, second, 0};
}

size_t HourOffset(int row, int hour) { return 23 + 62 * static_cast<size_t>(row) + 2 * static_cast<size_t>(hour); }
size_t DayOffset(int row, int day) { return HourOffset(row, 24) + 2 * static_cast<size_t>(day); }

// The clock's time of day and the steady clock's seconds at one roll.
struct Look {
  LocalTime t;
  int64_t steady;
};

// The columns of counter 0 all hold 1; rolling at each look in turn (the
// first only takes the time) must clear just the columns named, whatever
// the clock did in between: the real time gone by passes columns, a step of
// the time of day passes only what its next minute shows.
TEST(RollTest, ClearsEachHourAndDayPassedOnce) {
  struct Case {
    const char* what;
    std::vector<Look> at;
    std::vector<int> hours, days;  // the columns cleared
  } cases[] = {
      {"the first roll", {{Date(2026, 12, 31, 14, 10), 0}}, {}, {}},
      {"the same hour", {{Date(2026, 12, 31, 14, 0), 0}, {Date(2026, 12, 31, 14, 59), 3540}}, {}, {}},
      {"the next hour", {{Date(2026, 12, 31, 13, 59), 0}, {Date(2026, 12, 31, 14, 0), 60}}, {14}, {}},
      {"hours missed", {{Date(2026, 12, 31, 10, 30), 0}, {Date(2026, 12, 31, 13, 10), 9600}}, {11, 12, 13}, {}},
      {"midnight, New Year", {{Date(2026, 12, 31, 23, 59, 55), 0}, {Date(2027, 1, 1, 0, 1, 7), 72}}, {0}, {5}},
      {"a day and two hours", {{Date(2026, 12, 30, 10, 0), 0}, {Date(2027, 1, 1, 12, 0), 50 * 3600}}, {}, {4, 5}},
      {"a week away", {{Date(2026, 6, 8, 10, 0), 0}, {Date(2026, 6, 15, 9, 0), 167 * 3600}}, {}, {0, 1, 2, 3, 4, 5, 6}},
      {"over the leap day", {{Date(2028, 2, 28, 23, 0), 0}, {Date(2028, 3, 1, 1, 0), 26 * 3600}}, {}, {2, 3}},
      {"before 2000",
       {{Date(1999, 12, 31, 22, 59, 30), 0}, {Date(1999, 12, 31, 23, 0, 10), 40}, {Date(2000, 1, 1, 0, 0, 10), 3640}},
       {23, 0},
       {6}},
      {"the clock set back an hour, then on past the hour",
       {{Date(2026, 12, 31, 14, 10), 0}, {Date(2026, 12, 31, 13, 10), 60}, {Date(2026, 12, 31, 14, 20), 4260}},
       {14},
       {}},
      {"the clock set back three days, then the next hour",
       {{Date(2026, 12, 31, 14, 10), 0}, {Date(2026, 12, 28, 14, 10), 60}, {Date(2026, 12, 28, 15, 0), 3060}},
       {15},
       {}},
      {"October: 02:00 to 02:59 twice",
       {{Date(2026, 10, 25, 2, 59), 0}, {Date(2026, 10, 25, 2, 0), 60}, {Date(2026, 10, 25, 3, 0), 3660}},
       {3},
       {}},
      {"March: 02:00 to 02:59 skipped", {{Date(2026, 3, 29, 1, 59), 0}, {Date(2026, 3, 29, 3, 0), 60}}, {3}, {}},
      {"the clock stepped on to a full hour",
       {{Date(2026, 12, 31, 10, 30), 0}, {Date(2026, 12, 31, 13, 0), 30}},
       {13},
       {}},
      {"the clock stepped on within an hour",
       {{Date(2026, 12, 31, 10, 30), 0}, {Date(2026, 12, 31, 13, 20), 30}},
       {},
       {}},
      {"a clock a year behind is put right",
       {{Date(2025, 12, 31, 14, 10), 0}, {Date(2026, 12, 31, 14, 11), 60}},
       {},
       {}},
      {"a clock that was years ahead comes back",
       {{Date(2036, 6, 10, 10, 0), 0}, {Date(2026, 6, 10, 10, 0), 60}, {Date(2026, 6, 10, 11, 0), 3660}},
       {11},
       {}},
  };
  for (const Case& c : cases) {
    StatsState s;
    for (int h = 0; h < 24; ++h) PutU16(s.record.data(), HourOffset(0, h), 1);
    for (int d = 0; d < 7; ++d) PutU16(s.record.data(), DayOffset(0, d), 1);
    for (const Look& l : c.at) RollStats(s, l.t, l.steady);
    const bool allHours = c.hours.empty() && c.days.size() >= 2;
    for (int h = 0; h < 24; ++h) {
      const bool cleared = allHours || std::find(c.hours.begin(), c.hours.end(), h) != c.hours.end();
      EXPECT_EQ(GetU16(s.record.data(), HourOffset(0, h)), cleared ? 0 : 1) << c.what << ", hour " << h;
    }
    for (int d = 0; d < 7; ++d) {
      const bool cleared = std::find(c.days.begin(), c.days.end(), d) != c.days.end();
      EXPECT_EQ(GetU16(s.record.data(), DayOffset(0, d)), cleared ? 0 : 1) << c.what << ", day " << d;
    }
  }
}

// A started monitor in a folder of its own, for the roll as the running
// monitor does it: by its minute check and by the counting, on a fake clock.
struct Running {
  test::TempDir dir;
  test::HeadlessPlatform hp;
  Monitor m{hp.platform};
  explicit Running(const LocalTime& t) {
    test::WriteMinimalTree(dir.Path());
    hp.clock.Set(t);
    StartMonitor(m);
    BeginCycle(m);
  }
  // Passes until the minute check has seen hhmm.
  bool PassUntil(const std::string& hhmm) {
    for (int i = 0; i < 1000 && m.core.lastMinute != hhmm; ++i) RunPass(m);
    return m.core.lastMinute == hhmm;
  }
};

// Counter 3 holds an old count in the columns of the hour and day to come;
// counter 2 is counted just before the roll, and in the new hour's first
// second either before the minute check has seen it (as a log line read
// first is) or after.
TEST(MinuteRollTest, AnHourAndADayRollAtTheirFirstMinuteCheckAndKeepWhatIsCountedInThem) {
  struct Case {
    const char* what;
    LocalTime before;
    bool newDay;
    bool countFirst;
  } cases[] = {
      {"a new hour, counted after the minute check", Date(2026, 12, 31, 13, 59, 50), false, false},
      {"a new hour, counted before the minute check", Date(2026, 12, 31, 13, 59, 50), false, true},
      {"a new day, counted after the minute check", Date(2026, 12, 31, 23, 59, 50), true, false},
      {"a new day, counted before the minute check", Date(2026, 12, 31, 23, 59, 50), true, true},
  };
  for (const Case& c : cases) {
    Running r(c.before);
    Monitor& m = r.m;
    const int hour = (c.before.hour + 1) % 24;
    const int day = c.newDay ? (c.before.weekday + 1) % 7 : c.before.weekday;
    PutU16(m.stats.record.data(), HourOffset(3, hour), 9);
    if (c.newDay) PutU16(m.stats.record.data(), DayOffset(3, day), 7);
    ASSERT_TRUE(r.PassUntil(TimeText(c.before))) << c.what;
    CountLineStat(m.logmonRoom, 2, 1);
    while (m.clock.Now().hour != hour) r.hp.clock.AdvanceHundredths(20);
    if (c.countFirst) CountLineStat(m.logmonRoom, 2, 1);
    const std::string next = TwoDigits(hour) + ":00";
    ASSERT_TRUE(r.PassUntil(next)) << c.what;
    EXPECT_EQ(HourValue(m.stats, 3, hour), 0) << c.what << ": the old count is gone at " << next;
    EXPECT_EQ(DayValue(m.stats, 3, day), 0) << c.what;
    if (!c.countFirst) CountLineStat(m.logmonRoom, 2, 1);
    ASSERT_TRUE(r.PassUntil(TwoDigits(hour) + ":02")) << c.what;
    EXPECT_EQ(HourValue(m.stats, 2, c.before.hour), 1) << c.what;
    EXPECT_EQ(HourValue(m.stats, 2, hour), 1) << c.what << ": the new hour's count stays";
    EXPECT_EQ(DayValue(m.stats, 2, day), c.newDay ? 1 : 2) << c.what << ": the day's count stays";
    if (c.newDay) {
      EXPECT_EQ(DayValue(m.stats, 2, c.before.weekday), 1) << c.what;
    }
  }
}

// A node that holds the node-status file from 23:59:55 to 00:01:07 keeps
// the monitor from ever seeing 00:00; the new day still starts empty, and
// the download counted at 00:01:07 is its only one, whether the log or the
// minute check comes first.
TEST(MinuteRollTest, AMissedMidnightStillStartsTheNewDay) {
  for (bool countFirst : {false, true}) {
    Running r(Date(2026, 12, 31, 23, 59, 55));
    Monitor& m = r.m;
    PutU16(m.stats.record.data(), DayOffset(2, 5), 7);  // last Friday's
    ASSERT_TRUE(r.PassUntil("23:59"));
    r.hp.clock.AdvanceSeconds(72);  // the pass stood still meanwhile
    if (countFirst) CountLineStat(m.logmonRoom, 2, 1);
    ASSERT_TRUE(r.PassUntil("00:01"));
    if (!countFirst) CountLineStat(m.logmonRoom, 2, 1);
    EXPECT_EQ(DayValue(m.stats, 2, 5), 1) << countFirst;
    EXPECT_EQ(HourValue(m.stats, 2, 0), 1) << countFirst;
  }
}

// The counts survive in TW_STA by its five-minute save alone, before any
// stop writes it.
TEST(MinuteRollTest, TheCountsAreSavedEveryFiveMinutes) {
  Running r(Date(2026, 12, 31, 10, 3, 50));
  ASSERT_TRUE(r.PassUntil("10:03"));
  CountLineStat(r.m.logmonRoom, 2, 1);
  ASSERT_TRUE(r.PassUntil("10:04"));
  std::string b = test::ReadFileBytes("TW_STA");
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(b.data()), HourOffset(2, 10)), 0) << "not saved at 10:04";
  ASSERT_TRUE(r.PassUntil("10:05"));
  b = test::ReadFileBytes("TW_STA");
  ASSERT_EQ(b.size(), 1208u);
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(b.data()), HourOffset(2, 10)), 1);
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(b.data()), DayOffset(2, 4)), 1);
}

// A monitor that was away rolls TW_STA forward at its start, before the
// catch-up counts the lines written meanwhile; one that was away within the
// day keeps the day's counts.
TEST(MinuteRollTest, ARestartRollsTheDaysTheMonitorWasAway) {
  struct Case {
    LocalTime restart;
    uint16_t today, hour10;
  } cases[] = {{Date(2026, 6, 15, 9, 0), 0, 0}, {Date(2026, 6, 8, 11, 30), 3, 3}, {Date(2026, 6, 9, 0, 0), 0, 3}};
  for (const Case& c : cases) {
    test::TempDir dir;
    test::HeadlessPlatform hp;
    test::WriteMinimalTree(dir.Path());
    {
      Monitor m(hp.platform);
      hp.clock.Set(Date(2026, 6, 8, 10, 0));  // Monday
      StartMonitor(m);
      BeginCycle(m);
      for (int i = 0; i < 3; ++i) CountLineStat(m.logmonRoom, 2, 1);
      SaveStats(m.statsRoom);
    }
    Monitor m(hp.platform);
    hp.clock.Set(c.restart);
    StartMonitor(m);
    EXPECT_EQ(TodayValue(m.stats, m.clock, 2), c.today) << DateText(c.restart);
    EXPECT_EQ(HourValue(m.stats, 2, 10), c.hour10) << DateText(c.restart);
  }
}

// TW_STA as a monitor saves it at t: the record and, beside it, when its
// columns were rolled.
void SaveStatsAt(test::HeadlessPlatform& hp, const std::string& record, const LocalTime& t) {
  hp.clock.Set(t);
  Monitor m(hp.platform);
  SetDataFileName(m.files, kFileStats, "TW_STA");
  std::copy(record.begin(), record.end(), m.stats.record.begin());
  RollStats(m.statsRoom);
  SaveStats(m.statsRoom);
}

// Whatever another writer left in the record's first four bytes (a monitor
// that keeps the record whole, an earlier build's roll mark, a copy from a
// backup), a start within the hour of its counts keeps them and the stop
// writes the four bytes back as read; so does a TW_ROL left beside an
// older TW_STA.
TEST(MinuteRollTest, AStartWithinTheHourKeepsTheCountsWhateverTheFirstFourBytesHold) {
  const LocalTime now = Date(2026, 12, 31, 14, 20);  // a Thursday
  const auto oldMark = static_cast<uint32_t>(DayNumber(now) * 24 + now.hour + 1 - 72);
  struct Case {
    const char* what;
    uint32_t first4;
    bool rollFileOfAnother;
  } cases[] = {
      {"0", 0, false},
      {"a mark of 72 hours ago", oldMark, false},
      {"1", 1, false},
      {"all bits set", 0xFFFFFFFF, false},
      {"a mark of 72 hours ago, and a TW_ROL of another TW_STA", oldMark, true},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::HeadlessPlatform hp;
    test::WriteMinimalTree(dir.Path());
    std::string rec(1208, '\0');
    auto* b = reinterpret_cast<uint8_t*>(rec.data());
    if (c.rollFileOfAnother) SaveStatsAt(hp, rec, Date(2026, 12, 28, 14, 20));
    PutU32(b, 0, c.first4);
    PutU16(b, HourOffset(2, 14), 3);
    PutU16(b, HourOffset(2, 9), 4);
    PutU16(b, DayOffset(2, 4), 7);
    PutU16(b, DayOffset(2, 1), 6);
    test::WriteFileBytes("TW_STA", rec);
    Monitor m(hp.platform);
    hp.clock.Set(now);
    StartMonitor(m);
    BeginCycle(m);
    EXPECT_EQ(HourValue(m.stats, 2, 14), 3) << c.what;
    EXPECT_EQ(HourValue(m.stats, 2, 9), 4) << c.what;
    EXPECT_EQ(TodayValue(m.stats, m.clock, 2), 7) << c.what;
    EXPECT_EQ(DayValue(m.stats, 2, 1), 6) << c.what;
    EXPECT_EQ(test::ExitCodeOf([&] { Terminate(m, 0); }), 0);
    const std::string saved = test::ReadFileBytes("TW_STA");
    ASSERT_EQ(saved.size(), 1208u);
    EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(saved.data()), 0), c.first4) << c.what;
    EXPECT_TRUE(saved.substr(4) == rec.substr(4)) << c.what << ": the rest as read";
  }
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
  EXPECT_EQ(ResetDateText(m.stats), "Thu 31.12.26");
  EXPECT_EQ(ResetTimeText(m.stats), "09:07");
  EXPECT_EQ(b.substr(4, 13), std::string("\x0CThu 31.12.26", 13));
  EXPECT_EQ(b.substr(17, 6), std::string("\x05"
                                         "09:07",
                                         6));
}

TEST_F(StatsFileTest, LoadKeepsTheReservedBytesAndSaveWritesTheCounts) {
  test::WriteMinimalTree(dir.Path());
  std::string rec(1208, '\0');
  rec[1000] = '\x5A';
  rec[23 + 2 * 5] = 9;  // visitors, hour 5
  test::WriteFileBytes("TW_STA", rec);
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  EXPECT_EQ(HourValue(m.stats, 0, 5), 9);
  m.core.startupFlag = false;
  CountLineStat(m.logmonRoom, 0, 1);
  SaveStats(m.statsRoom);
  std::string b = test::ReadFileBytes("TW_STA");
  EXPECT_EQ(b[1000], '\x5A');
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(b.data()), 23 + 62 * 0 + 48 + 2 * 4), 1);
}

TEST_F(StatsFileTest, ResetClearsAllColumnsAndSaveFailureIsReported) {
  test::WriteMinimalTree(dir.Path());
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  m.core.startupFlag = false;
  CountLineStat(m.logmonRoom, 14, 3);
  CountLineStat(m.logmonRoom, 4, 3);
  ResetStats(m.statsRoom);
  for (size_t i = 23; i < 953; ++i) ASSERT_EQ(m.stats.record[i], 0) << i;
  EXPECT_EQ(test::ReadFileBytes("TW_STA").substr(0, 4), std::string(4, '\0'))
      << "a reset leaves the first four bytes 0";
  std::remove("TW_STA");
  std::filesystem::create_directory("TW_STA");  // cannot be replaced
  int before = m.screen.scroll.write;
  SaveStats(m.statsRoom);
  ASSERT_EQ(m.screen.scroll.write, before + 1);
  EXPECT_EQ(test::Visible(m.screen.scroll.ring[static_cast<size_t>(before - 1)]),
            "Error : Could not save statistics to file");
}

TEST_F(StatsFileTest, UserDisplaysGoIntoTheNodesQueue) {
  ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  m.nodes.State(1).userOn = true;
  ShowTodayStats(m.statsRoom, 1);
  ShowHourChart(m.statsRoom, 0, 1);
  ShowDayChart(m.statsRoom, 12, 1);  // no such counter: nothing is sent
  std::string q = test::ReadFileBytes(cfg.queueDir + "MSGQ1");
  EXPECT_EQ(q.size(), (11u + 14u) * 77u);
  EXPECT_EQ(q.find("Hack"), std::string::npos);
  EXPECT_NE(q.find("Visitors the last 24 hours"), std::string::npos);
}

}  // namespace
}  // namespace tw
