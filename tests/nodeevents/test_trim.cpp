// The daily cut of the chat files and node logs, and the log reader going
// on after the kept lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "common/bytestr.h"
#include "logmon/log_follow.h"
#include "logmon/logmon_fixture.h"
#include "nodeevents/trim.h"
#include "nodeevents/trim_schedule.h"
#include "platform/files.h"
#include "stats/stats.h"

namespace tw {
namespace {

using test::LogRecord;
using test::ReadFileBytes;
using test::WriteFileBytes;

std::string LogOf(int first, int count) {
  std::string b;
  for (int k = first; k < first + count; ++k) b += LogRecord("10:00 line " + std::to_string(k));
  return b;
}

class Trim : public test::LogMonFixture {
 protected:
  void Prepare(ConfigRecord& c) override {
    hp.clock.Set(LocalTime{2026, 12, 31, 4, 4, 12, 0, 0});
    c.logMaxLines = 1000;
    c.chatMaxBytes = 2000;
    c.trimTime = "04:13";
    WriteFileBytes(LogPath(c, 1), LogOf(1, 1001));
    WriteFileBytes(LogPath(c, 2), LogOf(1, 1000));
  }
  static std::string LogPath(const ConfigRecord& c, int n) { return c.logFiles[static_cast<size_t>(n - 1)]; }
  std::string Log(int n) { return ReadFileBytes(LogPath(cfg, n)); }
  std::string ChatPath(int n) { return cfg.dataDir + "CHAT" + std::to_string(n); }
  void Append(int n, const std::string& line) { WriteFileBytes(LogPath(cfg, n), Log(n) + LogRecord(line)); }
  // Event lines that show a node's "Name change" since the mark.
  int NameChanges(int mark) {
    int k = 0;
    for (const auto& l : Since(mark))
      if (l.find("Name change") != std::string::npos) ++k;
    return k;
  }
  bool Status(int mark, const std::string& text) {
    for (const auto& l : Since(mark))
      if (l == "Status : " + text) return true;
    return false;
  }
};

TEST_F(Trim, ChatFilesKeepTheirLastBytes) {
  struct Case {
    int node;
    int size;
    bool cut;
  } cases[] = {{1, 2000, false}, {2, 2001, true}, {4, 40000, true}};
  std::string data;
  for (int i = 0; i < 40000; ++i) data += static_cast<char>('a' + i % 26);
  for (const auto& c : cases) WriteFileBytes(ChatPath(c.node), data.substr(0, static_cast<size_t>(c.size)));
  // Node 3 has no chat file: it is passed over.
  int mark = Mark();
  TrimChatFiles(m.eventsRoom);
  for (const auto& c : cases) {
    std::string want = data.substr(0, static_cast<size_t>(c.size));
    if (c.cut) want = want.substr(want.size() - 2000);
    EXPECT_EQ(ReadFileBytes(ChatPath(c.node)), want) << c.node;
    EXPECT_EQ(Status(mark, "Trimming chat file for node #" + std::to_string(c.node)), c.cut) << c.node;
  }
  EXPECT_FALSE(FileExists("TW_$$$"));
}

TEST_F(Trim, ALogOneLineOverTheLimitLosesItsFirstLineAndIsFollowedOn) {
  int mark = Mark();
  TrimLogFiles(m.eventsRoom);
  EXPECT_TRUE(Log(1) == LogOf(2, 1000));
  EXPECT_TRUE(Log(2) == LogOf(1, 1000)) << "a log at the limit is left alone";
  EXPECT_TRUE(Status(mark, "Trimming Brelm log file for node #1"));
  EXPECT_FALSE(Status(mark, "Trimming Brelm log file for node #2"));
  EXPECT_EQ(m.logmon.positions[1], 1000);
  EXPECT_FALSE(FileExists("TW_$$$"));

  Append(1, "10:05 Name change");
  Append(1, "10:06 Name change");
  mark = Mark();
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_EQ(NameChanges(mark), 2) << "exactly the two new lines are read";
}

TEST_F(Trim, LinesNotYetReadAreReadAfterTheCut) {
  Append(1, "10:05 Name change");
  Append(1, "10:06 Name change");
  // 1003 lines, the reader has seen 1001 of them.
  TrimLogFiles(m.eventsRoom);
  EXPECT_EQ(m.logmon.positions[1], 998);
  int mark = Mark();
  FollowNodeLogs(m.logmonRoom, false);
  EXPECT_EQ(NameChanges(mark), 2);
}

TEST_F(Trim, ChatMaxBytesZeroLeavesChatFilesButLogsAreCut) {
  m.cfg.chatMaxBytes = 0;
  WriteFileBytes(ChatPath(1), std::string(5000, 'x'));
  TrimChatAndLogFiles(m.eventsRoom);
  EXPECT_EQ(ReadFileBytes(ChatPath(1)).size(), 5000u);
  EXPECT_TRUE(Log(1) == LogOf(2, 1000));
}

TEST_F(Trim, RunsAtTrimTimeFromTheMinuteCheck) {
  BeginCycle(m);
  // Passes until 04:13 has been seen by a minute check.
  while (m.core.lastMinute != "04:13") RunPass(m);
  EXPECT_TRUE(Log(1) == LogOf(2, 1000));
  Append(1, "10:05 Name change");
  int mark = Mark();
  for (int i = 0; i < 13; ++i) RunPass(m);
  EXPECT_EQ(NameChanges(mark), 1) << "the monitor keeps reading the cut log";
}

TEST_F(Trim, AMonitorStartedAfterTrimTimeWaitsForTheNextDay) {
  m.cfg.trimTime = "04:11";
  BeginCycle(m);
  while (m.core.lastMinute != "04:14") RunPass(m);
  EXPECT_TRUE(Log(1) == LogOf(1, 1001));
  hp.clock.Set(LocalTime{2027, 1, 1, 5, 4, 10, 59, 0});
  while (m.core.lastMinute != "04:11") RunPass(m);
  EXPECT_TRUE(Log(1) == LogOf(2, 1000));
}

LocalTime Date(int year, int month, int day, int hour, int minute, int second) {
  return LocalTime{year, month, day, WeekdayOf(year, month, day), hour, minute, second, 0};
}

// The trim runs once per date, at the first minute check at or after
// TrimTime, however the clock gets there. Each step sets the clock and
// passes until the minute check has seen a time; whether the log (one line
// over its limit before every step) was cut in that step is what counts.
TEST_F(Trim, OncePerDateAtTheFirstMinuteCheckAtOrAfterTrimTime) {
  struct Step {
    LocalTime at;
    const char* until;
    bool trims;
  };
  struct Case {
    const char* what;
    const char* trimTime;
    std::vector<Step> steps;
  } cases[] = {
      {"H:MM", "4:30", {{Date(2026, 12, 31, 4, 29, 50), "04:31", true}}},
      {"started in TrimTime's minute", "04:30", {{Date(2026, 12, 31, 4, 30, 10), "04:31", true}}},
      {"October: 02:00 to 02:59 twice",
       "02:30",
       {{Date(2026, 10, 25, 2, 29, 50), "02:31", true}, {Date(2026, 10, 25, 2, 29, 50), "02:31", false}}},
      {"March: 02:00 to 02:59 skipped",
       "02:30",
       {{Date(2026, 3, 29, 1, 59, 50), "01:59", false}, {Date(2026, 3, 29, 3, 0, 0), "03:01", true}}},
      {"a backward step across TrimTime",
       "04:30",
       {{Date(2026, 12, 31, 4, 29, 50), "04:31", true}, {Date(2026, 12, 31, 4, 25, 0), "04:31", false}}},
      {"a forward jump over TrimTime",
       "04:30",
       {{Date(2026, 12, 31, 4, 20, 0), "04:20", false}, {Date(2026, 12, 31, 5, 10, 0), "05:11", true}}},
      {"the next day",
       "04:30",
       {{Date(2026, 12, 31, 4, 29, 50), "04:31", true}, {Date(2027, 1, 1, 4, 29, 50), "04:31", true}}},
      {"the clock set back a day",
       "04:30",
       {{Date(2026, 12, 31, 4, 29, 50), "04:31", true},
        {Date(2026, 12, 30, 4, 29, 50), "04:31", false},
        {Date(2026, 12, 31, 4, 29, 50), "04:31", false},
        {Date(2027, 1, 1, 4, 29, 50), "04:31", true}}},
      {"a clock that was years ahead comes back",
       "04:30",
       {{Date(2036, 12, 31, 4, 29, 50), "04:31", true},
        {Date(2026, 12, 30, 4, 29, 50), "04:31", true},
        {Date(2026, 12, 31, 4, 29, 50), "04:31", true}}},
  };
  m.cfg.screenSaverSeconds = 65535;  // its pictures would stretch the passes
  BeginCycle(m);
  for (const Case& c : cases) {
    m.cfg.trimTime = c.trimTime;
    m.events.trim = TrimSchedule{};  // as a new run finds it
    for (const Step& st : c.steps) {
      WriteFileBytes(LogPath(cfg, 1), LogOf(1, 1001));
      hp.clock.Set(st.at);
      m.core.lastMinute.clear();  // the minute seen last is another one
      for (int i = 0; i < 1000 && m.core.lastMinute != st.until; ++i) RunPass(m);
      ASSERT_EQ(m.core.lastMinute, st.until) << c.what;
      EXPECT_EQ(Log(1) == LogOf(2, 1000), st.trims) << c.what << ", until " << st.until << " on " << DateText(st.at);
    }
  }
}

TEST_F(Trim, AFileHeldByANodeIsSkipped) {
  SharedFile held;
  ASSERT_EQ(held.Open(LogPath(cfg, 1), ShareMode::ReadWriteDenyAll, FileRetry{0, 0}), kDosOk);
  WriteFileBytes(LogPath(cfg, 2), LogOf(1, 1500));
  int mark = Mark();
  TrimLogFiles(m.eventsRoom);
  held.Close();
  EXPECT_TRUE(Log(1) == LogOf(1, 1001));
  EXPECT_FALSE(Status(mark, "Trimming Brelm log file for node #1"));
  EXPECT_TRUE(Log(2) == LogOf(501, 1000));
}

TEST_F(Trim, ATemporaryFileThatCannotBeMadeIsFatalError7) {
  ASSERT_EQ(mkdir("TW_$$$", 0755), 0);
  EXPECT_EQ(test::ExitCodeOf([&] { TrimLogFiles(m.eventsRoom); }), 7);
  EXPECT_TRUE(Log(1) == LogOf(1, 1001)) << "nothing was cut";
}

TEST_F(Trim, AStopRequestedDuringTheCutIsTakenAfterIt) {
  BeginCycle(m);
  hp.console.RequestStop();
  // The cut does not look at the request: it runs to its end.
  TrimChatAndLogFiles(m.eventsRoom);
  EXPECT_TRUE(Log(1) == LogOf(2, 1000));
  EXPECT_EQ(test::ExitCodeOf([&] { RunPass(m); }), 0);
}

// Node 1's log: 1300 counted lines, of which TW_SAV's place says 1200 were
// read at the last stop; the daily cut keeps 1000.
class TrimKill : public test::LogMonFixture {
 protected:
  void Prepare(ConfigRecord& c) override {
    c.logMaxLines = 1000;
    WriteFileBytes(c.logFiles[0], Hacks(1, 1200));
  }
  static std::string Hacks(int first, int count) {
    std::string b;
    for (int k = first; k < first + count; ++k) b += LogRecord(PadRight("10:00 Possible hack", 24) + std::to_string(k));
    return b;
  }
  // Runs the cut in a child process that is killed at step (0: once the
  // cut is done, before any stop).
  void CutKilledAt(int step) {
    const pid_t pid = fork();
    if (pid == 0) {
      m.events.cutStep = [step](int at) {
        if (at == step) raise(SIGKILL);
      };
      TrimLogFiles(m.eventsRoom);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
};

// A kill at each step of a log's cut, then a caller while the monitor is
// away, then a start: the start reads on where the kept lines end, so each
// line is counted once, and the caller gets his bulletin line and his
// place among the last callers.
TEST_F(TrimKill, AStartAfterAKillAtAnyStepOfALogCutReadsEachLineOnce) {
  const std::string log = cfg.logFiles[0];
  const std::string saved = ReadFileBytes("TW_SAV"), stats = ReadFileBytes("TW_STA");
  const std::string caller = LogRecord("10:05 Login: Kari Holm at 14400") + LogRecord("10:20 Logout: Kari Holm");
  for (int step = 0; step <= 5; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    WriteFileBytes(log, Hacks(1, 1300));
    WriteFileBytes("TW_SAV", saved);
    WriteFileBytes("TW_STA", stats);
    std::remove(cfg.bulletinPath.c_str());
    CutKilledAt(step);
    WriteFileBytes(log, ReadFileBytes(log) + caller + Hacks(1301, 1));

    test::HeadlessPlatform hp2;
    Monitor again{hp2.platform};
    ASSERT_EQ(test::ExitCodeOf([&] { StartMonitor(again); }), -1);
    for (const std::string& l : test::RecordedLines(again))
      EXPECT_EQ(l.find("truncated"), std::string::npos) << test::Visible(l);
    EXPECT_TRUE(ReadFileBytes(log) == Hacks(301, 1000) + caller + Hacks(1301, 1)) << "the newest 1000 once";
    EXPECT_FALSE(FileExists("TW_$$$"));
    EXPECT_EQ(TodayValue(again.stats, again.clock, 7), 101)
        << "the 100 lines not read before the kill, and the one after it";
    const std::string bulletin = ReadFileBytes(cfg.bulletinPath);
    EXPECT_NE(bulletin.find("Kari Holm"), std::string::npos);
    EXPECT_EQ(bulletin.find("Kari Holm"), bulletin.rfind("Kari Holm")) << "one bulletin line";
    EXPECT_EQ(again.outbound.lastCallers.count, 1);
    EXPECT_NE(again.outbound.lastCallers.entries[0].find("Kari Holm"), std::string::npos) << "a last caller";
  }
}

}  // namespace
}  // namespace tw
