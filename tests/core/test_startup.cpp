// Start-up, configuration load, fatal errors and the stop, on a headless
// platform in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

using test::ReadFileBytes;
using test::Visible;

// The Monitor is made in each test and not here, because the files and platform settings must be
// in place before it starts, and some tests start one for each of their cases.
class StartupTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HeadlessPlatform hp;

  // Gives the exit code of a start that ended the program, or -1 when StartMonitor returned. The
  // monitor can be looked at afterwards in both cases, as the exit arrives as an exception that
  // ExitCodeOf catches.
  int Start(Monitor& m) {
    return test::ExitCodeOf([&] { StartMonitor(m); });
  }
  // Reads the file anew at each call, so it shows what was published and not what the monitor has
  // in memory. Nodes count from 1: with records of 130 bytes, node 3 starts at byte 260. The file
  // must hold at least n records.
  HostNodeRecord NodeRecord(const ConfigRecord& c, int n) {
    std::string b = ReadFileBytes(c.nodesFilePath);
    HostNodeRecord r;
    r.Load(reinterpret_cast<const uint8_t*>(b.data()) + (n - 1) * HostNodeRecord::kSize);
    return r;
  }
};

TEST_F(StartupTest, MissingConfigShowsThreeLinesAndExitsOne) {
  Monitor m(hp.platform);
  EXPECT_EQ(Start(m), 1);
  ScreenModel& s = m.Screen();
  EXPECT_EQ(TrimRightBlanks(s.RowText(21)), "Config file error! Be sure to configure Tarnwick before you run it.");
  EXPECT_EQ(TrimRightBlanks(s.RowText(22)), "Check also that the file TW_CFG is in the Tarnwick directory after");
  EXPECT_EQ(TrimRightBlanks(s.RowText(23)), "configuration. (Read TARNWICK.DOC)");
  // The message goes to the screen alone: without a configuration no log may be created in the
  // folder.
  EXPECT_FALSE(std::filesystem::exists("TW_LOG.TXT"));
}

TEST_F(StartupTest, ShortConfigCountsAsUnreadable) {
  // The file is there but shorter than a configuration record. That ends with the same code 1 as a
  // missing file, not with the 4 of a configuration whose values are wrong.
  test::WriteFileBytes("TW_CFG", std::string(3833, '\0'));
  Monitor m(hp.platform);
  EXPECT_EQ(Start(m), 1);
}

TEST_F(StartupTest, NodeMapLimits) {
  struct Case {
    const char* map;
    int nodes, own, code, bottom;
  } cases[] = {
      {"00100000000000000000", 4, 3, 4, 0},      // only the own node
      {"11111111111100000000", 12, 12, 4, 0},    // eleven others
      {"11111111111000000000", 12, 11, -1, 12},  // ten others: rows 1..12 are the event window
      {"11111111111111111111", 4, 3, -1, 19},    // nodes above the node count do not exist
  };
  for (const Case& c : cases) {
    ConfigRecord cfg = test::WriteMinimalTree(dir.Path(), c.nodes, c.own);
    // The map has one digit for each node, node 1 first. The own node is left out of the count,
    // and so are digits above the node count: twenty ones with 4 nodes and own node 3 leave nodes
    // 1, 2 and 4.
    cfg.constantView = c.map;
    SaveConfigFile("TW_CFG", cfg);
    Monitor m(hp.platform);
    EXPECT_EQ(Start(m), c.code) << c.map;
    if (c.code == -1) {
      // Each node line takes a row from the event window. Ten others leave 12 rows and three leave
      // 19, so the bottom row is 22 less the number of lines.
      EXPECT_EQ(m.nodes.eventBottom, c.bottom) << c.map;
    }
  }
}

TEST_F(StartupTest, TooManyScrollbackLinesStopsBeforeAnythingIsWritten) {
  ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
  // One more than the largest size allowed, 600.
  cfg.scrollbackLines = 601;
  SaveConfigFile("TW_CFG", cfg);
  Monitor m(hp.platform);
  EXPECT_EQ(Start(m), 4);
  // An empty ring shows that the size is checked before the scrollback buffer is set up with it.
  // The log is the one file that does get written, as it carries the error.
  EXPECT_TRUE(m.screen.scroll.ring.empty());
  EXPECT_FALSE(std::filesystem::exists("TW_LAS"));
  EXPECT_NE(ReadFileBytes("TW_LOG.TXT").find("Error #4!  Configuration error"), std::string::npos);
}

// Below the error a line names the field, its value, why and the TW_CFG
// question; the log keeps it whole.
TEST_F(StartupTest, AConfigurationErrorNamesTheFieldItsValueAndTheQuestion) {
  // Each case breaks one rule and keeps the scrollback at the allowed 600 unless that is the rule
  // broken. The map is quoted only up to the node count, "0010" for 4 nodes. With a single node
  // the error names NodeCount and not the map, though no node is left to show there either.
  struct Case {
    int nodes, own;
    const char* map;
    int scrollback;
    std::string detail;
  } cases[] = {
      {4, 3, "00100000000000000000", 600,
       "ConstantView = 0010: no node has a line in the node panel once Tarnwick's own node 3 is left out; answer Y "
       "for 1 to 10 nodes (TW_CFG: \"Do you wish a constant view of node #n in Tarnwick (Y/N):\")"},
      {12, 12, "11111111111100000000", 600,
       "ConstantView = 111111111111: 11 nodes have a line in the node panel; at most 10 fit (TW_CFG: \"Do you wish a "
       "constant view of node #n in Tarnwick (Y/N):\")"},
      {1, 1, "11111111111111111111", 600,
       "NodeCount = 1: the system has no node to watch besides Tarnwick's own node 1 (TW_CFG: \"Enter the total "
       "number of nodes in your system (incl Tarnwick):\")"},
      {4, 3, "11111111111111111111", 601,
       "ScrollbackLines = 601: it must be at most 600 (TW_CFG: \"Enter the scrollback buffer line size (200-600):\")"},
  };
  for (const Case& c : cases) {
    ConfigRecord cfg = test::WriteMinimalTree(dir.Path(), c.nodes, c.own);
    cfg.constantView = c.map;
    cfg.scrollbackLines = static_cast<uint16_t>(c.scrollback);
    SaveConfigFile("TW_CFG", cfg);
    // The log is appended to, so an entry of the case before could satisfy the searches below if
    // it stayed.
    std::filesystem::remove("TW_LOG.TXT");
    Monitor m(hp.platform);
    EXPECT_EQ(Start(m), 4) << c.detail;
    // The rows joined at the blanks the line below was broken at.
    std::string screen;
    for (int r = 1; r <= kScreenRows; ++r) screen += TrimRightBlanks(m.Screen().RowText(r)) + " ";
    // The blank after the detail shows that it ends there. Error and detail are searched for as
    // one string, which also proves that the detail comes directly below the error.
    EXPECT_NE(screen.find("Error #4!  Configuration error " + c.detail + " "), std::string::npos) << screen;
    const std::string log = ReadFileBytes("TW_LOG.TXT");
    EXPECT_NE(log.find("  Error #4!  Configuration error\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  " + c.detail + "\r\n"), std::string::npos) << log;
  }
}

// A TrimTime the monitor could never meet stops the start and is named; the
// hour may have one digit. With both limits at 0 or below nothing is
// trimmed, and the time is not looked at.
TEST_F(StartupTest, ATrimTimeThatIsNoTimeOfDayIsAConfigurationErrorNamingIt) {
  // The limits default to values above 0, so a case that names none has its time checked. One
  // limit above 0 is enough: "99:99" fails with 0 and 2000 as with 8000 and 0, and passes only
  // with both at 0. Minutes need two digits, so "4:3" fails where "4:30" passes.
  struct Case {
    const char* trimTime;
    int code;
    int32_t chatMaxBytes = 8000, logMaxLines = 2000;
    // clang-format off
  } cases[] = {{"4:30", -1},        {"04:30", -1},         {"0:00", -1},          {"24:00", 4},
               {"4:3", 4},          {"", 4},               {"ab:cd", 4},          {"99:99", -1, 0, 0},
               {"", -1, -1, 0},     {"99:99", 4, 0, 2000}, {"99:99", 4, 8000, 0}};
  // clang-format on
  for (const Case& c : cases) {
    ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
    cfg.trimTime = c.trimTime;
    cfg.chatMaxBytes = c.chatMaxBytes;
    cfg.logMaxLines = c.logMaxLines;
    SaveConfigFile("TW_CFG", cfg);
    std::filesystem::remove("TW_LOG.TXT");
    Monitor m(hp.platform);
    EXPECT_EQ(Start(m), c.code) << c.trimTime;
    // The rest looks for the error's text, which a start that went well does not have.
    if (c.code != 4) continue;
    const std::string detail = std::string("TrimTime = \"") + c.trimTime +
                               "\": it is not a time of day (H:MM, 0:00 to 23:59) (TW_CFG: \"Enter the time of day to "
                               "trim chat and log files (HH:MM format):\")";
    // The screen breaks the detail over several rows, so only its first 40 characters, which fit
    // on one row, are looked for. The log has it whole.
    EXPECT_NE(m.Screen().Dump().find(detail.substr(0, 40)), std::string::npos) << c.trimTime;
    EXPECT_NE(ReadFileBytes("TW_LOG.TXT").find(detail), std::string::npos) << c.trimTime;
    EXPECT_NE(ReadFileBytes("TW_LOG.TXT").find("Error #4!  Configuration error"), std::string::npos);
  }
}

TEST_F(StartupTest, CheckpointsBannerAndOwnNodePublished) {
  ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  auto lines = test::RecordedLines(m);
  std::vector<std::string> texts;
  for (auto& l : lines) texts.push_back(Visible(l));
  // The lines below are picked by index, so a short list has to end the test here.
  ASSERT_GE(texts.size(), 9u);
  EXPECT_EQ(texts[1], "Tarnwick Startup Checkpoints:");
  EXPECT_EQ(texts[2], Repeat(static_cast<char>(196), 30));
  bool banner = false, hint = false;
  for (auto& t : texts) {
    if (t.find("Tarnwick v1.0") != std::string::npos) banner = true;
    if (t == Repeat(' ', 22) + "[ Hit F1 to see Main menu help ]") hint = true;
  }
  EXPECT_TRUE(banner);
  EXPECT_TRUE(hint);
  // Read back from the node-status file, where the other nodes see it. Status 10 marks the running
  // monitor, and the stop at the end of this test must turn it into 5.
  HostNodeRecord own = NodeRecord(cfg, 3);
  EXPECT_EQ(own.status, 10);
  EXPECT_EQ(own.argument, 3);
  EXPECT_EQ(own.userName, "Tarnwick [SysOp OUT]");
  EXPECT_EQ(own.speed, 100);
  EXPECT_EQ(own.text, "NUL");
  EXPECT_EQ(own.secondText, "Test BBS");

  BeginCycle(m);
  // The start of the cycle must leave the published argument as it was.
  EXPECT_EQ(NodeRecord(cfg, 3).argument, 3);
  EXPECT_EQ(m.screen.ticker.entries[0].text, "Tarnwick startup OK");
  EXPECT_EQ(m.screen.ticker.entries[0].priority, 255);

  // The key is queued before the passes run, so one of the three has to find it. The stop comes
  // out of RunPass as a ProgramExit, and FAIL is reached only if no pass threw.
  hp.console.PushExtended(45);  // Alt-X
  try {
    for (int i = 0; i < 3; ++i) RunPass(m);
    FAIL() << "Alt-X did not stop the monitor";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(NodeRecord(cfg, 3).status, 5);
}

// A TW_CODEPAGE that names no code page is said among the checkpoints, in
// lines of the window's width, just above the banner; the monitor goes on.
TEST_F(StartupTest, ABadCodePageIsNamedAndTheMonitorGoesOn) {
  test::WriteMinimalTree(dir.Path());
  // The choice has to be on the platform before the Monitor is made from it.
  hp.platform.codePage = ChooseCodePage("xyz");
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  std::string said;
  size_t banner = 0, first = 0;
  const auto lines = test::RecordedLines(m);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = Visible(lines[i]);
    // The order of these three tests matters: first is set before the text is gathered and banner
    // after it, so said runs from the line that names the variable through the banner's own line.
    // Index 0 serves as "not found yet".
    if (t.find("TW_CODEPAGE=xyz") != std::string::npos) first = i;
    // Cuts the indent and joins with one blank, so a wrapped sentence reads whole. For a blank
    // line find_first_not_of gives npos; the min turns that into the line's length, as substr
    // throws on a start beyond the end.
    if (first != 0 && banner == 0) said += " " + t.substr(std::min(t.find_first_not_of(' '), t.size()));
    if (t.find("Tarnwick v1.0") != std::string::npos) banner = i;
    EXPECT_LE(t.size(), 76u) << t;
  }
  ASSERT_NE(first, 0u) << "no line names TW_CODEPAGE";
  // The subtraction is unsigned, so a banner that is missing or stands above the message wraps to
  // a huge number and fails as well.
  EXPECT_LT(banner - first, 6u) << said;
  for (const char* accepted : {"437", "850", "865", "866", "Going on with 437."})
    EXPECT_NE(said.find(accepted), std::string::npos) << accepted << " in " << said;
  EXPECT_EQ(m.platform.codePage.page.Number(), 437);
}

TEST_F(StartupTest, FatalErrorBeforeTheCycleWritesNoStateFiles) {
  test::WriteMinimalTree(dir.Path());
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  // Emptied after the start, so that a write by the stop would show in its size.
  test::WriteFileBytes("TW_LAS", "");
  EXPECT_EQ(test::ExitCodeOf(m, [&] { FatalError(7); }), 7);
  EXPECT_EQ(ReadFileBytes("TW_LAS"), "") << "TW_LAS is written only after the cycle began";
  // The whole log is compared: neither the start nor the stop may add a line of its own. The date
  // comes from the headless platform's clock, so it is the same in each run.
  std::string log = ReadFileBytes("TW_LOG.TXT");
  // "Ddd DD.MM.YY HH:MM  text"
  EXPECT_EQ(log, "Thu 31.12.26 12:00  Error #7!  Internal temporary file error\r\n");
}

// A kill while an own file or the trim's journal was written left its
// temporary file; the next start removes those of the monitor's own files
// and nothing else.
TEST_F(StartupTest, AStartRemovesTheTemporaryFilesAnEarlierRunLeft) {
  test::WriteMinimalTree(dir.Path());
  // A leftover is known by one of the monitor's own file names, then ".tw-new-" and a number.
  const std::vector<std::string> left = {"TW_STA.tw-new-12345", "TW_$$$.tw-new-99", "TW_SAV.tw-new-7",
                                         "TW_ROL.tw-new-8"};
  // Each of these misses one part of that: TW_CFG is not among the files cleared, "abc" is no
  // number, NOTES is not the monitor's, and the last has no number at all.
  const std::vector<std::string> kept = {"TW_CFG.tw-new-5", "TW_SAV.tw-new-abc", "NOTES.tw-new-1", "TW_STA.tw-new-"};
  for (const auto& f : left) test::WriteFileBytes(f, "half");
  for (const auto& f : kept) test::WriteFileBytes(f, "kept");
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  for (const auto& f : left) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  for (const auto& f : kept) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

TEST_F(StartupTest, StopAfterTheCycleBeganWritesItsFiles) {
  test::WriteMinimalTree(dir.Path());
  Monitor m(hp.platform);
  ASSERT_EQ(Start(m), -1);
  BeginCycle(m);
  // Emptied after BeginCycle, so the sizes checked at the end can only come from the stop.
  for (const char* f : {"TW_LAS", "TW_STA", "TW_SAV"}) test::WriteFileBytes(f, "");
  try {
    // With all files written, the code handed to Terminate comes out unchanged; a file that fails
    // turns it into 2, as the next test shows.
    Terminate(m, 100);
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 100);
  }
  EXPECT_EQ(ReadFileBytes("TW_LAS").size(), 3280u);
  EXPECT_EQ(ReadFileBytes("TW_STA").size(), 1208u);
  EXPECT_EQ(ReadFileBytes("TW_SAV").size(), 330u);
}

TEST_F(StartupTest, EachFileOfTheStopIsWrittenOnItsOwnAndEachFailureIsReported) {
  // A directory in a file's place cannot be replaced: that write fails.
  struct C {
    std::vector<std::string> failing;
    // The numbers are those of the file table: 10 is TW_LAS, 19 is TW_SAV and 8 is TW_STA.
    std::vector<std::string> logged;
  } cases[] = {
      {{"TW_LAS"}, {"Error #2!  Error in file #10"}},
      {{"TW_LAS", "TW_SAV"}, {"Error #2!  Error in file #10", "Error #2!  Error in file #19"}},
      {{"TW_STA"}, {"Error #2!  Error in file #8"}},
  };
  for (const C& c : cases) {
    // A folder for each case, since the stop leaves directories and a log behind that would upset
    // the count of errors in the next one.
    test::TempDir here;
    test::WriteMinimalTree(here.Path());
    Monitor m(hp.platform);
    ASSERT_EQ(Start(m), -1);
    BeginCycle(m);
    m.stats.record[100] = 42;  // a count since the last save
    for (const char* f : {"TW_LAS", "TW_STA", "TW_SAV"}) {
      // Whatever has the name must go first, as create_directory does not replace a file.
      std::filesystem::remove(f);
      if (std::find(c.failing.begin(), c.failing.end(), f) != c.failing.end()) std::filesystem::create_directory(f);
    }
    // The stop was asked for code 0, but a failed write makes it 2, also when the other files went
    // well.
    EXPECT_EQ(test::ExitCodeOf([&] { Terminate(m, 0); }), 2) << c.failing[0];
    std::vector<std::string> sizes;
    for (auto [f, size] : {std::pair{"TW_LAS", 3280u}, {"TW_STA", 1208u}, {"TW_SAV", 330u}}) {
      if (std::filesystem::is_directory(f)) continue;
      EXPECT_EQ(ReadFileBytes(f).size(), size) << f;
    }
    if (!std::filesystem::is_directory("TW_STA")) {
      // Index 100 of the record is byte 100 of the file, so the 42 shows that the new count was
      // saved although another file of the same stop failed.
      EXPECT_EQ(ReadFileBytes("TW_STA")[100], 42);
    }
    std::string log = ReadFileBytes("TW_LOG.TXT");
    for (const std::string& l : c.logged) EXPECT_NE(log.find(l), std::string::npos) << log;
    // Each failure is logged once, with the line that names the file and why.
    size_t errors = 0;
    // Counts the errors by searching on from one character past the last hit. With TW_LAS and
    // TW_SAV failing it must find two, so neither a repeat nor a lost report passes.
    for (size_t at = log.find("Error #2!"); at != std::string::npos; at = log.find("Error #2!", at + 1)) ++errors;
    EXPECT_EQ(errors, c.logged.size()) << log;
    for (const std::string& f : c.failing) EXPECT_NE(log.find(f + ", mapped to "), std::string::npos) << log;
  }
}

TEST(FatalErrorText, Table) {
  test::HeadlessPlatform hp;
  Monitor m(hp.platform);
  // The monitor is never started, so the values the texts quote are set by hand: the file number
  // for error 2, the script's name for 13 and its line count for 15.
  m.files.lastFileNumber = 18;
  m.core.args = {"my.scr"};
  m.core.scriptLineCount = 40;
  EXPECT_EQ(FatalErrorText(m, 1), "Error #1!  Programming logic error");
  EXPECT_EQ(FatalErrorText(m, 2), "Error #2!  Error in file #18");
  EXPECT_EQ(FatalErrorText(m, 13), "Error #13!  Script file my.scr not found");
  EXPECT_EQ(FatalErrorText(m, 15), "Error #15!  More lines in script than 40!");
  // A number without a text of its own, negative ones included, gives the general text, which
  // leaves the number out.
  EXPECT_EQ(FatalErrorText(m, 9), "Unknown (probably file) error");
  EXPECT_EQ(FatalErrorText(m, -1), "Unknown (probably file) error");
}

TEST(OpenDataFileNumbers, OutsideTheTableIsALogicError) {
  test::TempDir dir;
  test::HeadlessPlatform hp;
  Monitor m(hp.platform);
  SetDataFileName(m.files, kFileLog, "TW_LOG.TXT");
  SharedFile f;
  try {
    // The number is refused with code 1, the programming logic error, and not with the 2 of a file
    // that fails. OpenDataFile must throw, or FAIL is reached.
    OpenDataFile(m.files, 22, false, f);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
}

}  // namespace
}  // namespace tw
