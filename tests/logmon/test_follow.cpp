// Following the node logs: new records only, the shown line, the filter,
// logs that shrink, the per-pass limit and the catch-up hour markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "common/bytestr.h"
#include "logmon/log_follow.h"
#include "logmon_fixture.h"
#include "stats/stats.h"

namespace tw {
namespace {

// Writes records into the node log files as a host would, runs FollowNodeLogs over them and checks
// the event lines written since a mark. The monitor keeps one position per node, counted in
// records, and a pass starts there; most tests therefore run a pass, change the file and run
// another. The flag passed to FollowNodeLogs selects catch-up, which counts lines without showing
// them or playing their sounds.
std::string P(const std::string& s, int w) { return PadRight(s, w); }

class FollowTest : public test::LogMonFixture {
 protected:
  // Nodes count from 1 and logFiles from 0, hence node - 1. Binary mode keeps each record at its
  // fixed length, and the stream closes on return, so the next pass finds the records in the file.
  void Append(int node, const std::vector<std::string>& lines) {
    std::ofstream f(cfg.logFiles[static_cast<size_t>(node - 1)], std::ios::binary | std::ios::app);
    for (const std::string& l : lines) f << test::LogRecord(l);
  }
  // Keeps the first records of the log at 72 bytes each, so the cut falls on a record boundary.
  void Shrink(int node, int records) {
    std::string path = cfg.logFiles[static_cast<size_t>(node - 1)];
    std::string b = test::ReadFileBytes(path);
    test::WriteFileBytes(path, b.substr(0, static_cast<size_t>(records) * 72));
  }
};

TEST_F(FollowTest, NewRecordsAreShownWithTheUserNameInTwentyFiveColumns) {
  m.nodes.Host(1).userName = "A VERY LONG USER NAME INDEED";
  m.nodes.Host(2).userName = "JOHN";
  Append(1, {"10:00 Entered file area 2", "10:01 Command: X"});
  Append(2, {"10:02 CARRIER lost.."});
  int mark = Mark();
  FollowNodeLogs(m.logmonRoom, false);
  std::vector<std::string> want = {
      "#1  A VERY LONG USER NAME IND - Entered file area",
      "#2  JOHN                      - Carrier lost",
  };
  EXPECT_EQ(Since(mark), want);
  // Positions count records read, not lines shown: "Command: X" shows nothing but still moves node
  // 1 to 2.
  EXPECT_EQ(m.logmon.positions[1], 2);
  EXPECT_EQ(m.logmon.positions[2], 1);
  mark = Mark();
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_TRUE(Since(mark).empty());
}

// A log renamed away and made anew (a rotation) is read from its new
// start; one written anew whole with the same lines is read on where it
// was. A log missing for a moment in between is waited for; one that
// stays missing is fatal error 2 once the wait is over.
TEST_F(FollowTest, ARotatedLogIsReadFromItsNewStart) {
  const std::string log = cfg.logFiles[0];
  struct Case {
    const char* what;
    std::vector<std::string> made;  // the new file's lines
    // 0 puts the new file in place before the pass, a positive value does so from a thread during
    // the pass, and -1 never does.
    int missingMs;                  // how long no file is there
    std::vector<std::string> shown;
    int code;
  } cases[] = {
      {"rotated", {"10:10 CARRIER lost"}, 0, {"#1  JOHN                      - Carrier lost"}, -1},
      {"written anew whole",
       {"10:00 Name change", "10:01 Name change", "10:10 CARRIER lost"},
       0,
       {"#1  JOHN                      - Carrier lost"},
       -1},
      {"rotated, the new log made a moment later",
       {"10:10 CARRIER lost"},
       30,
       {"#1  JOHN                      - Carrier lost"},
       -1},
      {"gone", {}, -1, {}, 2},
  };
  // 40 tries 30 ms apart: long enough for the file that comes back after 30 ms, and short enough
  // that the "gone" case ends soon.
  hp.platform.retry = FileRetry{40, 30};  // about 1.2 s
  m.nodes.Host(1).userName = "JOHN";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFileBytes(log, "");
    // Each case starts from an empty log at position 0, so the two records below bring it to 2. A
    // new log holding one different record is then read from its start, while one repeating both
    // records goes on at the third.
    m.logmon.positions[1] = 0;
    Append(1, {"10:00 Name change", "10:01 Name change"});
    FollowNodeLogs(m.logmonRoom, false);
    ASSERT_EQ(m.logmon.positions[1], 2);
    std::string made;
    for (const std::string& l : c.made) made += test::LogRecord(l);
    // The new log is written in full under another name and then renamed, so the reader can't meet
    // it half written.
    test::WriteFileBytes("new.log", made);
    ASSERT_EQ(std::rename(log.c_str(), (log + ".rot").c_str()), 0);
    std::thread host;
    if (c.missingMs == 0) std::rename("new.log", log.c_str());
    if (c.missingMs > 0)
      host = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.missingMs));
        std::rename("new.log", log.c_str());
      });
    const int mark = Mark();
    EXPECT_EQ(test::ExitCodeOf(m, [&] { FollowNodeLogs(m.logmonRoom, false); }), c.code);
    // A thread still joinable when it is destroyed ends the whole program, and this one also uses
    // c and log by reference.
    if (host.joinable()) host.join();
    if (c.code < 0) {
      EXPECT_EQ(Since(mark), c.shown);
    } else {
      const auto lines = Since(mark);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(", which is missing...") != std::string::npos;
      }));
      // The exit was caught instead of ending the process, so the stop depth and the log file are
      // put back by hand.
      m.core.stopDepth = 0;
      test::WriteFileBytes(log, "");
    }
  }
}

TEST_F(FollowTest, ShownLineRestartsTheNodesTimerAndTheFilterHidesLowLevels) {
  m.cfg.outputFilter = 1;
  hp.clock.Set(LocalTime{2026, 12, 31, 4, 10, 20, 30, 0});
  const int64_t started = TimerNow(m.clock) - 100;
  // Both values differ from those of a restart, so a restart would show: the start lies 100 back
  // and 50 has already elapsed.
  m.nodes.State(1).lsc = ElapsedTimer{true, started, 50};
  uint16_t hacks = TodayValue(m.stats, m.clock, 7);
  // This line has level 0 and is hidden by filter 1, yet counter 7 still grows. The file area line
  // further down has level 1, so it is shown and restarts the timer.
  Append(1, {P("10:00 Possible hack", 24) + "pw"});
  int mark = Mark();
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_TRUE(Since(mark).empty());
  EXPECT_EQ(TodayValue(m.stats, m.clock, 7), hacks + 1);
  EXPECT_EQ(m.nodes.State(1).lsc.start, started);
  Append(1, {"10:00 Entered file area 2"});
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_EQ(m.nodes.State(1).lsc.start, TimerNow(m.clock));
  EXPECT_EQ(m.nodes.State(1).lsc.elapsed, 0);
}

TEST_F(FollowTest, BlankRecordShowsNothing) {
  Append(1, {""});
  int mark = Mark();
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_TRUE(Since(mark).empty());
  EXPECT_EQ(m.logmon.positions[1], 1);
}

TEST_F(FollowTest, ShrunkLogIsFollowedFromItsNewEnd) {
  Append(1, {"10:00 Joined 1", "10:00 Joined 2", "10:00 Joined 3", "10:00 Joined 4"});
  FollowNodeLogs(m.logmonRoom, false);
  // The position falls from 4 to 1, the new end, and the record that is left is not shown a second
  // time. Records appended later are read from there.
  Shrink(1, 1);
  int mark = Mark();
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_TRUE(Since(mark).empty());
  EXPECT_EQ(m.logmon.positions[1], 1);
  Append(1, {"10:00 Address A", "10:00 Address B"});
  FollowNodeLogs(m.logmonRoom, false);
  std::vector<std::string> lines = Since(mark);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Address A"), std::string::npos);
  EXPECT_NE(lines[1].find("Address B"), std::string::npos);
}

TEST_F(FollowTest, OnePassReadsAtMost65535Records) {
  std::string block;
  // Two records more than one pass takes: the first pass stops at 65535 and the second reads the
  // remaining 2.
  for (int i = 0; i < 65537; ++i) block += test::LogRecord("10:00 Command: X");
  test::WriteFileBytes(cfg.logFiles[0], block);
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_EQ(m.logmon.positions[1], 65535);
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_EQ(m.logmon.positions[1], 65537);
}

TEST_F(FollowTest, MissingLogIsFatal) {
  std::remove(cfg.logFiles[1].c_str());
  try {
    FollowNodeLogs(m.logmonRoom, false);
    FAIL() << "no stop";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 2);
  }
}

TEST_F(FollowTest, CatchUpShowsNothingAndCountsIntoTheLinesHours) {
  m.core.startupFlag = true;
  hp.clock.Set(LocalTime{2026, 12, 31, 4, 1, 10, 0, 0});  // Thursday 01:10
  // At 01:10 on Thursday a line from 23:40 belongs to the day before, so its 7 minutes go to hour
  // 23 and day 3. The line from 00:05 follows midnight, and its 3 minutes go to hour 0 and day 4.
  Append(1, {P("23:40 Time used", 18) + "7 mins", P("00:05 Time used", 18) + "3 mins"});
  int mark = Mark();
  FollowNodeLogs(m.logmonRoom, true);
  EXPECT_TRUE(Since(mark).empty());
  EXPECT_EQ(HourValue(m.stats, 8, 23), 7);
  EXPECT_EQ(DayValue(m.stats, 8, 3), 7);  // yesterday, Wednesday
  EXPECT_EQ(HourValue(m.stats, 8, 0), 3);
  EXPECT_EQ(DayValue(m.stats, 8, 4), 3);
  EXPECT_EQ(m.logmon.logHour, "00");
  EXPECT_EQ(m.logmon.prevLogHour, "23");
}

TEST_F(FollowTest, LongCatchUpOffersToDrawItsProgress) {
  std::vector<std::string> lines(300, P("10:00 Time used", 18) + "1 mins");
  Append(1, lines);
  const int before = hp.console.DuePresents();
  FollowNodeLogs(m.logmonRoom, true);
  EXPECT_GT(hp.console.DuePresents(), before);
}

TEST_F(FollowTest, ALineThatCarriesASoundPlaysItInNormalModeOnly) {
  m.cfg.soundHours = std::string(24, '1');
  // A possible hack asks for sound 8, which is stored at tunes[7] because sounds count from 1. The
  // tune "a1" gives the single step of 440 and 100.
  m.cfg.tunes[7] = "a1";
  m.nodes.Host(1).userName = "JOHN";
  Append(1, {"10:00 Possible hacking: user JOHN"});
  FollowNodeLogs(m.logmonRoom, true);
  EXPECT_TRUE(hp.speaker.steps.empty());
  // The catch-up pass has already moved past the first line, so exactly one step afterwards shows
  // that its sound was dropped and not put off.
  Append(1, {"10:01 Possible hacking: user JOHN"});
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_EQ(hp.speaker.steps, (std::vector<std::pair<int, int>>{{440, 100}}));
}

TEST_F(FollowTest, AStopRequestEndsALongCatchUp) {
  Append(1, std::vector<std::string>(300, P("10:00 Time used", 18) + "1 mins"));
  hp.console.RequestStop();
  try {
    FollowNodeLogs(m.logmonRoom, true);
    FAIL() << "no stop";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  // The request was made before the pass, yet one record is still handled and its position kept,
  // so a stop doesn't lose the place reached.
  EXPECT_EQ(m.logmon.positions[1], 1);
}

}  // namespace
}  // namespace tw
