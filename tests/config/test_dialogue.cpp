// The configuration dialogue driven through the headless console: the
// questions it asks, their checks, and what it writes.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "dialogue_fixture.h"
#include "platform/termout.h"

namespace tw {
namespace {

using test::DialogueRun;

// The match may span rows: the tests pass texts with a newline in them, since the screen text
// joins its rows with line ends.
bool Has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

// Puts a TW_CFG in the run's folder, so it must be called before Run. The buffer has the full
// record size and starts as zeros, so the file is never shorter than one record. The tail goes
// behind the record, for checking that bytes past it survive a save.
void WriteConfig(DialogueRun& r, const ConfigRecord& c, const std::string& tail = {}) {
  std::string bytes(ConfigRecord::kSize, '\0');
  c.Store(reinterpret_cast<uint8_t*>(bytes.data()));
  test::WriteFileBytes(r.dir / "TW_CFG", bytes + tail);
}

// No answers are scripted here, so the saved values are the defaults that the questions offered.
// The sample host has four nodes and the own node is 3, which is why the per-node questions below
// come three times, for nodes 1, 2 and 4.
TEST(DialogueTest, FirstRunAsksForEveryNodeButItsOwnAndSavesWhatItDerived) {
  DialogueRun r;
  r.WriteHost(test::SampleHost());
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(Has(r.ScreenText(), "Saving configuration now!"));
  EXPECT_EQ(test::ReadFileBytes(r.dir / "TW_CFG").size(), ConfigRecord::kSize);

  ConfigRecord c = r.Saved();
  EXPECT_EQ(c.hostConfigPath, "C:\\BBS\\C1");
  EXPECT_EQ(c.bbsName, "Fjordheim BBS");
  EXPECT_EQ(c.resumeConference, 3);
  EXPECT_EQ(c.fileInfoConference, 5);
  EXPECT_EQ(c.uncountedFileName, "NAME.EXT");
  // Paths are asked upper-cased; the own node's log is not asked at all.
  EXPECT_EQ(c.logFiles[0], "C:\\BBS\\LOGS\\CALLERS1");
  // Index 2 is node #3. The folder is in capitals because the derivation made it so, but
  // "callers3" is still in small letters, which shows that the upper-casing question was skipped
  // for this node.
  EXPECT_EQ(c.logFiles[2], "C:\\BBS\\LOGS\\callers3");
  EXPECT_EQ(c.holdDirs[3], "C:\\BBS\\HOLD4\\");
  EXPECT_EQ(c.trimTime, "04:30");
  // The string has one character for each of 20 possible nodes, not just for the four that this
  // system has.
  EXPECT_EQ(c.constantView, std::string(20, '1'));

  std::vector<std::string> logs = r.Asked("Enter log file name for node #");
  // A fatal check, because the lines after it index into the list.
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(logs[0], "Enter log file name for node #1: C:\\BBS\\LOGS\\CALLERS1");
  EXPECT_EQ(logs[1], "Enter log file name for node #2: C:\\BBS\\LOGS\\CALLERS2");
  EXPECT_EQ(logs[2], "Enter log file name for node #4: C:\\BBS\\LOGS\\CALLERS4");
  EXPECT_EQ(r.Asked("Enter HOLD dir name for node #3").size(), 0u);
  EXPECT_EQ(r.Asked("Do you wish a constant view of node #").size(), 3u);
  EXPECT_EQ(r.Asked("Enter tune for sound #").size(), 10u);
}

// Each row starts from a saved record and answers the two multitasker questions. A Y to either one
// brings the questions about multitasker support and the speed index; N to both skips them and
// clears the Windows flag.
TEST(DialogueTest, TheMultitaskerAnswersDecideWhichQuestionsFollow) {
  struct Case {
    const char* desqView;
    const char* windows;
    bool windowsAsked, multitaskerAsked, windowsFlag;
  } cases[] = {
      // Y to DesqView skips Windows, whose flag keeps the value it had.
      {"Y\r", "", false, true, true},
      {"N\r", "Y\r", true, true, true},
      {"N\r", "N\r", true, false, false},
  };
  for (const Case& k : cases) {
    DialogueRun r;
    r.WriteHost(test::SampleHost());
    ConfigRecord old = DefaultConfigRecord();
    // The flag starts as true so that the rows can be told apart: after Y to DesqView it must
    // still be true, and after N and N it must have become false.
    old.underWindows = true;
    old.speedIndex = 3;
    WriteConfig(r, old);
    r.console.answers["Are you running Tarnwick under DesqView"] = {k.desqView};
    // An empty string in the table means that the question must not come, so nothing is scripted
    // for it.
    if (*k.windows) r.console.answers["Are you running Tarnwick under Windows"] = {k.windows};
    ASSERT_EQ(r.Run(), 0) << k.desqView << k.windows;
    EXPECT_EQ(r.Asked("Are you running Tarnwick under Windows").size(), k.windowsAsked ? 1u : 0u) << k.desqView;
    EXPECT_EQ(r.Asked("Does your multitasker support").size(), k.multitaskerAsked ? 1u : 0u) << k.desqView;
    EXPECT_EQ(r.Asked("Enter the Tarnwick speed index").size(), k.multitaskerAsked ? 1u : 0u) << k.desqView;
    EXPECT_EQ(r.Saved().underWindows, k.windowsFlag) << k.desqView << k.windows;
  }
}

TEST(DialogueTest, AnswersAreCheckedAndAskedAgainUntilTheyPassAndEachRefusalSaysWhy) {
  using Check = std::function<void(const ConfigRecord&)>;
  // One row is one question with its key strings, one string for each time the question waits. A
  // refused answer adds a line to why, but an Enter that is ignored does not: "1001" followed by
  // "000000" gives asked 2, no refusal and the value "1001000000".
  struct Case {
    const char* question;
    // The keys pass through the field editor before they are checked, so a refusal quotes what the
    // field held. "halv fem" in the five-character time field becomes "HALV ", "abc" in a number
    // field leaves it empty, and "9x000" is read as 9000. "YNYN" in a one-character field ends as
    // N.
    std::deque<std::string> keys;
    size_t asked;                  // times the question waited for keys
    std::vector<std::string> why;  // the red lines of the refusals, in order
    Check check;
  } cases[] = {
      // H:MM as the monitor takes it, kept as HH:MM; 24:00 and 12:60 are
      // no times of day, and neither are "4.30" and "halv fem".
      {"Enter the time of day", {"4:30\r"}, 1, {}, [](const ConfigRecord& c) { EXPECT_EQ(c.trimTime, "04:30"); }},
      {"Enter the time of day",
       {"24:00\r", "12:60\r", "4.30\r", "halv fem\r", "23:59\r"},
       5,
       {"TrimTime = \"24:00\": it is not a time of day (H:MM, 0:00 to 23:59) (TW_CFG: \"Enter the time of day to trim "
        "chat and log files (HH:MM format):\")",
        "TrimTime = \"12:60\": it is not a time of day (H:MM, 0:00 to 23:59) (TW_CFG: \"Enter the time of day to trim "
        "chat and log files (HH:MM format):\")",
        "TrimTime = \"4.30\": it is not a time of day (H:MM, 0:00 to 23:59) (TW_CFG: \"Enter the time of day to trim "
        "chat and log files (HH:MM format):\")",
        "TrimTime = \"HALV \": it is not a time of day (H:MM, 0:00 to 23:59) (TW_CFG: \"Enter the time of day to trim "
        "chat and log files (HH:MM format):\")"},
       [](const ConfigRecord& c) { EXPECT_EQ(c.trimTime, "23:59"); }},
      {"Enter number of inactive seconds",
       {"276\r", "125\r"},
       2,
       {"ScrollbackTimeout = 276: it must be 20 to 125"},
       [](const ConfigRecord& c) { EXPECT_EQ(c.scrollbackTimeout, 125); }},
      // The first key replaces the default instead of extending it.
      {"Enter the scrollback buffer line size",
       {"450\r"},
       1,
       {},
       [](const ConfigRecord& c) { EXPECT_EQ(c.scrollbackLines, 450); }},
      {"Enter the scrollback buffer line size",
       {"199\r", "601\r", "200\r"},
       3,
       {"ScrollbackLines = 199: it must be 200 to 600", "ScrollbackLines = 601: it must be 200 to 600"},
       [](const ConfigRecord& c) { EXPECT_EQ(c.scrollbackLines, 200); }},
      // A switchboard must be given whole; Enter on "1001" does nothing.
      {"Enter \"1\" for sounds to use",
       {"1001\r", "000000\r"},
       2,
       {},
       [](const ConfigRecord& c) { EXPECT_EQ(c.soundEvents, "1001000000"); }},
      {"Enter \"1\" for hours to use",
       {"111111111111111111111111\r"},
       1,
       {},
       [](const ConfigRecord& c) { EXPECT_EQ(c.soundHours, std::string(24, '1')); }},
      // A one-character field takes every key; only Y and N pass.
      {"Are you running Tarnwick on a color",
       {"YNYN\r"},
       1,
       {},
       [](const ConfigRecord& c) { EXPECT_FALSE(c.colourMonitor); }},
      {"Are you running Tarnwick on a color",
       {"J\r", "n\r"},
       2,
       {"ColourMonitor = J: answer Y or N"},
       [](const ConfigRecord& c) { EXPECT_FALSE(c.colourMonitor); }},
      // Letters do not go into a number field; an empty one is no number.
      {"Enter the CHAT files max byte size",
       {"abc\r", "9x000\r"},
       2,
       {"ChatMaxBytes = \"\": it is no number; it must be 2000 to 10000"},
       [](const ConfigRecord& c) { EXPECT_EQ(c.chatMaxBytes, 9000); }},
      {"Enter the LOG files max line size",
       {"40001\r", "40000\r"},
       2,
       {"LogMaxLines = 40001: it must be 1000 to 40000"},
       [](const ConfigRecord& c) { EXPECT_EQ(c.logMaxLines, 40000); }},
      {"Enter number seconds before screen save",
       {"59\r", "999\r"},
       2,
       {"ScreenSaverSeconds = 59: it must be 60 to 999"},
       [](const ConfigRecord& c) { EXPECT_EQ(c.screenSaverSeconds, 999); }},
      {"Enter the output message filter",
       {"4\r", "3\r"},
       2,
       {"OutputFilter = 4: it must be 0 to 3"},
       [](const ConfigRecord& c) { EXPECT_EQ(c.outputFilter, 3); }},
      // "c2e" passes (the last note has no length); "c0" does not.
      {"Enter tune for sound #1:",
       {"c0\r", "c2e\r"},
       2,
       {"Tunes[1] = \"c0\": character 2, \"0\", is no length: a digit 1 to 9 follows every note"},
       [](const ConfigRecord& c) { EXPECT_EQ(c.tunes[0], "c2e"); }},
      {"Enter tune for sound #10:",
       {"Q1\r", "c3\r"},
       2,
       {"Tunes[10] = \"Q1\": character 1, \"Q\", is no note: C D E F G A H (low), c d e f g a h (high) or X (rest)"},
       [](const ConfigRecord& c) { EXPECT_EQ(c.tunes[9], "c3"); }},
      {"Enter the name of your BBS",
       {"Small & quiet\r"},
       1,
       {},
       [](const ConfigRecord& c) { EXPECT_EQ(c.bbsName, "Small & quiet"); }},
      {"Enter the call password",
       {"secret\r"},
       1,
       {},
       [](const ConfigRecord& c) { EXPECT_EQ(c.callPassword, "SECRET"); }},
  };
  // Each row gets its own folder and console, so an answer saved by one row cannot become the
  // default of the next.
  for (const Case& k : cases) {
    // Several rows share a question, so the trace adds the first key string to tell them apart.
    SCOPED_TRACE(std::string(k.question) + " <- " + k.keys.front());
    DialogueRun r;
    r.WriteHost(test::SampleHost());
    // The key is the beginning of the prompt. The colon in "Enter tune for sound #1:" matters,
    // since without it the text would also fit the beginning of sound #10.
    r.console.answers[k.question] = k.keys;
    ASSERT_EQ(r.Run(), 0);
    EXPECT_EQ(r.Asked(k.question).size(), k.asked);
    std::vector<std::string> why;
    // The lists asked and refusals run in parallel, one entry per asking, and an empty refusal
    // means that none was given. For the time row with five askings, four entries are collected
    // and the one for "23:59" adds nothing.
    for (size_t i = 0; i < r.console.asked.size(); ++i)
      if (r.console.asked[i].rfind(k.question, 0) == 0 && !r.console.refusals[i].empty())
        why.push_back(r.console.refusals[i]);
    // Comparing whole lists checks the number and the order of the refusals as well as their
    // wording.
    EXPECT_EQ(why, k.why);
    // The check works on the record read back from the folder, so it covers the saving of the
    // answer too.
    k.check(r.Saved());
  }
}

TEST(DialogueTest, TheNodeQuestionsFollowTheNodeCountAndOwnNode) {
  DialogueRun r;
  r.WriteHost(test::SampleHost());
  // 21 is above the highest node count of 20 and 0 is below the lowest, so both are refused and
  // the question comes three times before 2 is taken.
  r.console.answers["Enter the total number of nodes"] = {"21\r", "0\r", "2\r"};
  // The old own node 3 is no node of a two-node system any more.
  r.console.answers["Enter the Tarnwick node number"] = {"\r", "2\r"};
  // With node 1 out of the panel no node would be shown: the monitor would
  // stop, so the panel question comes again, after the reason.
  r.console.answers["Do you wish a constant view of node #1"] = {"N\r", "Y\r"};
  // Must be set before Run, because the loop below reads the kept screens.
  r.console.keepScreens = true;
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(r.Asked("Enter the total number of nodes").size(), 3u);
  ASSERT_EQ(r.Asked("Do you wish a constant view of node #1").size(), 2u);
  std::string again;
  // Later matches overwrite earlier ones, so this ends with the screen of the second asking, where
  // the reason for the refusal can be seen. In "01" the 0 is node 1 and the 1 is the own node 2,
  // whose character does not count as a line in the panel.
  for (size_t i = 0; i < r.console.asked.size(); ++i)
    if (r.console.asked[i].rfind("Do you wish a constant view of node #1", 0) == 0) again = r.console.screens[i];
  EXPECT_NE(again.find("ConstantView = 01: no node has a line in the node panel"), std::string::npos) << again;
  std::vector<std::string> own = r.Asked("Enter the Tarnwick node number");
  ASSERT_EQ(own.size(), 2u);
  // The range already follows the new node count, while the default is still the old 3. Enter
  // alone therefore sends 3, which is refused, and the question comes a second time.
  EXPECT_EQ(own[0], "Enter the Tarnwick node number in your system (1-2): 3");
  std::vector<std::string> logs = r.Asked("Enter log file name for node #");
  // Two nodes less the own node 2 leave node 1 as the one log to ask for.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "Enter log file name for node #1: C:\\BBS\\LOGS\\CALLERS1");
  // Its HOLD folder is not there: a warning before the save, which goes on.
  const std::string screen = r.ScreenText();
  const size_t warning = screen.find("Warning: the HOLD folder of node #1, C:\\BBS\\HOLD1\\, does not exist");
  ASSERT_NE(warning, std::string::npos) << screen;
  // Both texts are on the same screen, so comparing their positions proves that the warning came
  // before the save.
  EXPECT_LT(warning, screen.find("Saving configuration now!"));
  // What stays on the terminal after the program: the choice, the warning
  // and the save.
  const std::string closing = ClosingScreenText(r.console.Screen(), true);
  // rfind with position 0 tests for a prefix: the closing text has to begin with the choice line,
  // with no question left above it.
  EXPECT_EQ(closing.rfind("[R]econfigure [Q]uit [S]ave (R/Q/S): S\nWarning: the HOLD folder of node #1, "
                          "C:\\BBS\\HOLD1\\, does not exist",
                          0),
            0u)
      << closing;
  // 26 is the length of the expected line, 25 characters and the line end, so nothing may follow
  // it.
  EXPECT_EQ(closing.substr(closing.size() - 26), "Saving configuration now!\n") << closing;
  ConfigRecord c = r.Saved();
  EXPECT_EQ(c.nodeCount, 2);
  EXPECT_EQ(c.ownNode, 2);
  // The N was refused and the Y that came after it is what was saved.
  EXPECT_EQ(c.constantView[0], '1');
  EXPECT_EQ(c.constantView[1], '1') << "the own node's character is left as it was";
}

// The scripted answers form two rounds: "c2e" is entered, played and sent back for editing, then
// "x1C2" is entered, played and accepted. The second tune must replace the first in the saved
// record.
TEST(DialogueTest, ATuneIsPlayedOnRequestAndCanBeEditedAgain) {
  DialogueRun r;
  r.WriteHost(test::SampleHost());
  r.console.answers["Enter tune for sound #1:"] = {"c2e\r", "x1C2\r"};
  r.console.answers["Do you wish to listen to this sound"] = {"Y\r", "Y\r"};
  r.console.answers["Do you wish a chance to edit this sound again"] = {"Y\r", "N\r"};
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(r.Asked("Enter tune for sound #1:").size(), 2u);
  // The list holds frequencies in hertz, with 0 for silence. "c2" gives 262 and 0, and its "e" has
  // no length and gives nothing. In the second tune the rest "x1" gives 0 and "C2", an octave
  // lower, gives 131 and 0.
  EXPECT_EQ(r.speaker.events, (std::vector<int>{262, 0, 0, 131, 0})) << "c2e plays only its first note";
  EXPECT_EQ(r.Saved().tunes[0], "x1C2");
}

// Each row must end with exit code 1, show its texts, ask no question and leave TW_CFG as it was.
TEST(DialogueTest, EndsWithTheErrorFrameAndWritesNothing) {
  HostConfigRecord fileInfoOnly = test::SampleHost();
  // The sample host marks conference 3 for resumes and 5 for file information. Clearing one mark
  // in each copy leads to one of the two conference errors.
  fileInfoOnly.SetConferenceFlags(3, 0);
  HostConfigRecord resumeOnly = test::SampleHost();
  resumeOnly.SetConferenceFlags(5, 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(DialogueRun&)> setUp;
    std::vector<std::string> texts;
  } cases[] = {
      {"no argument",
       {},
       [](DialogueRun&) {},
       {"Parameter error, TW_CFG needs to know the path and name of one",
        "of your Brelm config files (created by SETBRELM)", "Example: TW_CFG c:\\bbs\\c1"}},
      {"two arguments", {"C:\\BBS\\C1", "x"}, [](DialogueRun&) {}, {"Parameter error"}},
      {"missing host file",
       {"C:\\BBS\\C2"},
       [](DialogueRun& r) { r.WriteHost(test::SampleHost()); },
       {"C:\\BBS\\C2, mapped to ", "ERROR!", "Cannot find configfile C:\\BBS\\C2"}},
      {"unmapped drive",
       {"D:\\BBS\\C1"},
       [](DialogueRun&) {},
       {"Drive D: is not mapped; set TW_DRIVE_D", "Cannot find configfile D:\\BBS\\C1"}},
      {"flag 136 only",
       {"C:\\BBS\\C1"},
       [&](DialogueRun& r) { r.WriteHost(fileInfoOnly); },
       {"ERROR!", "Unable to locate resum\x8A conference, make sure you have one"}},
      {"no file information",
       {"C:\\BBS\\C1"},
       [&](DialogueRun& r) { r.WriteHost(resumeOnly); },
       {"Unable to locate fileinfo conference, make sure you have one"}},
      {"short TW_CFG",
       {"C:\\BBS\\C1"},
       [](DialogueRun& r) {
         r.WriteHost(test::SampleHost());
         // 100 bytes are less than one record. The program must report this and not replace the
         // file with defaults, which the comparison with the earlier bytes checks.
         test::WriteFileBytes(r.dir / "TW_CFG", std::string(100, '\1'));
       },
       {"Previous config file unreadable"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DialogueRun r;
    k.setUp(r);
    // A missing file is read as an empty string, so the same comparison after the run serves rows
    // with and without a TW_CFG.
    const std::string before = FileExists(r.dir / "TW_CFG") ? test::ReadFileBytes(r.dir / "TW_CFG") : "";
    EXPECT_EQ(r.Run(k.args), 1);
    std::string screen = r.ScreenText();
    for (const std::string& t : k.texts) EXPECT_TRUE(Has(screen, t)) << t << "\n" << screen;
    EXPECT_TRUE(r.console.asked.empty()) << "no question before the error";
    EXPECT_EQ(FileExists(r.dir / "TW_CFG") ? test::ReadFileBytes(r.dir / "TW_CFG") : "", before);
    // Long lines (the path that was looked at) break at blanks: no word
    // runs on from the last column into the next row.
    const ScreenModel& s = r.console.Screen();
    // Rows and columns count from 1. The loop stops one row early because each step also looks at
    // the row below: a character in the last column and another in the first column of the next
    // row would mean a word cut in two.
    for (int row = 1; row < kScreenRows; ++row)
      EXPECT_FALSE(s.At(kScreenCols, row).ch != ' ' && s.At(1, row + 1).ch != ' ')
          << "a word cut at the end of row " << row << "\n"
          << screen;
  }
}

// Starts the built program through the shell, once with no argument and once with two. The second
// string begins with a blank because it is appended directly to the program's name.
TEST(DialogueTest, AWrongCommandLineIsAnsweredWithoutATerminal) {
  for (const char* args : {"", " C:\\BBS\\C1 more"}) {
    // Input comes from /dev/null and the output goes to a pipe, so neither is a terminal. 2>&1
    // puts error output into the same text.
    const std::string cmd = std::string(TW_BINARY_DIR) + "/TW_CFG" + args + " </dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    // The output is read to its end before pclose, so the program cannot be stopped by a full pipe
    // or lose its last lines.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    // The comparison is exact, so a single terminal control sequence in the output would fail it.
    EXPECT_EQ(out,
              "\nParameter error, TW_CFG needs to know the path and name of one\n"
              "of your Brelm config files (created by SETBRELM)\n\nExample: TW_CFG c:\\bbs\\c1\n\n")
        << args;
    // pclose returns a wait status, not an exit code. WIFEXITED has to hold before WEXITSTATUS
    // means anything.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << args;
  }
}

// The error frame on a real terminal: its text stays readable after the
// program ends, and its bell reaches the terminal.
TEST(DialogueTest, AnErrorRingsTheTerminalBell) {
  // A new pseudo-terminal has no useful size of its own, so the test gives it 80 by 25.
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  int master = -1;
  // forkpty makes the new terminal the child's input, output and error output. The parent reads
  // from master everything the program writes to its screen.
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Fixes the terminal type, so that the result does not depend on the environment the tests run
    // in.
    setenv("TERM", "xterm-256color", 1);
    const std::string prog = std::string(TW_BINARY_DIR) + "/TW_CFG";
    execl(prog.c_str(), prog.c_str(), "/nonexistent/C1", static_cast<char*>(nullptr));
    // Reached when execl fails. _exit leaves without running the test program's own cleanup in the
    // child, and 127 makes the parent's check for exit code 1 fail.
    _exit(127);
  }
  std::string out;
  char buf[4096];
  // On Linux a read from master fails once the child has closed its side, so a negative result
  // ends the loop just as 0 does. Reading comes before waitpid, since a child blocked on a full
  // terminal buffer would never exit.
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(out.find('\a'), std::string::npos);
  const size_t restored = out.find("\x1b[?1049l");  // the end of the program's own screen
  ASSERT_NE(restored, std::string::npos) << out;
  // What follows the switch back from the alternate screen is what a user still sees after the
  // program ends.
  const std::string after = out.substr(restored);
  EXPECT_NE(after.find("ERROR!"), std::string::npos) << after;
  EXPECT_NE(after.find("Cannot find configfile /nonexistent/C1"), std::string::npos) << after;
}

// With a TW_CFG present the host's values must not overwrite it: the old name and log path stay.
// Bytes outside the fields have to come through the save as well.
TEST(DialogueTest, AnExistingFileIsTakenUnchangedAndItsOtherBytesKept) {
  DialogueRun r;
  r.WriteHost(test::SampleHost());
  ConfigRecord old = DefaultConfigRecord();
  old.bbsName = "Old name";
  old.logFiles[0] = "C:\\OLD\\LOG1";
  old.timedEventMsg1 = "/kept";
  old.raw[2991] = 0xAA;  // reserved
  // Set directly in the raw bytes, like the one above, to show that saving keeps bytes that the
  // dialogue has no question for.
  old.raw[3700] = 0xBB;
  WriteConfig(r, old, "tail");
  ASSERT_EQ(r.Run(), 0);
  std::string bytes = test::ReadFileBytes(r.dir / "TW_CFG");
  // The four extra bytes are the "tail" behind the record.
  ASSERT_EQ(bytes.size(), ConfigRecord::kSize + 4);
  EXPECT_EQ(bytes.substr(ConfigRecord::kSize), "tail");
  EXPECT_EQ(static_cast<uint8_t>(bytes[2991]), 0xAA);
  EXPECT_EQ(static_cast<uint8_t>(bytes[3700]), 0xBB);
  ConfigRecord c = r.Saved();
  EXPECT_EQ(c.bbsName, "Old name") << "not refreshed from the host";
  EXPECT_EQ(c.logFiles[0], "C:\\OLD\\LOG1");
  // A first run would have taken 5 from the sample host; 0 is what the existing record held.
  EXPECT_EQ(c.fileInfoConference, 0);
  EXPECT_EQ(c.timedEventMsg1, "/kept");
}

// Rows differ in how the dialogue ends: a key at the final choice, Ctrl-C, or a stop. In the first
// row the "x" before "Q" is no valid choice and is passed over; in the second a small "s" saves as
// well.
TEST(DialogueTest, QuitAndStopsLeaveTheFileAloneAndReconfigureAsksAgain) {
  struct Case {
    const char* name;
    std::map<std::string, std::deque<std::string>> answers;
    // 20000 is more than a whole dialogue needs. The 12 of the stop row runs out among the
    // questions, and the run then ends with exit code 1.
    int keysLeft, exitCode;
    const char* text;
    bool saved;
    size_t desqViewAsked;
  } cases[] = {
      {"quit", {{"[R]econfigure", {"xQ"}}}, 20000, 0, "Quit without saving configuration!", false, 1},
      {"reconfigure, then save", {{"[R]econfigure", {"R", "s"}}}, 20000, 0, "Saving configuration now!", true, 2},
      // An extended key whose scan code is the letter S does not save.
      {"Del at the choice", {{"[R]econfigure", {std::string("\0S", 2) + "q"}}}, 20000, 0, "Quit without", false, 1},
      {"Ctrl-C", {{"Enter the name of your BBS", {"\x03"}}}, 20000, 1, "Quit without saving configuration!", false, 1},
      {"stop signal", {}, 12, 1, "Quit without saving configuration!", false, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DialogueRun r;
    r.WriteHost(test::SampleHost());
    ConfigRecord old = DefaultConfigRecord();
    old.bbsName = "Old name";
    WriteConfig(r, old);
    const std::string before = test::ReadFileBytes(r.dir / "TW_CFG");
    for (auto& [q, a] : k.answers) r.console.answers[q] = a;
    // Added behind the row's own answers, so the Ctrl-C row still gets \x03 first. The new name
    // makes sure that a save would change the file; without it, equal bytes would not prove that
    // nothing was written.
    r.console.answers["Enter the name of your BBS"].push_back("New name\r");
    r.console.keysLeft = k.keysLeft;
    EXPECT_EQ(r.Run(), k.exitCode);
    EXPECT_TRUE(Has(r.ScreenText(), k.text)) << r.ScreenText();
    EXPECT_EQ(test::ReadFileBytes(r.dir / "TW_CFG") != before, k.saved);
    EXPECT_EQ(r.Asked("Are you running Tarnwick under DesqView").size(), k.desqViewAsked);
  }
}

// The heading stays through the questions on an 80x24 terminal too: the
// empty row below it is the one left out, never the heading's own.
TEST(DialogueTest, TheHeadingStaysOnA24RowTerminal) {
  DialogueRun r;
  r.WriteHost(test::SampleHost());
  // The screens compared below are kept only when this is set before the run.
  r.console.keepScreens = true;
  EXPECT_EQ(r.Run(), 0);
  size_t first = 0;
  // Skips whatever is asked before the configuration questions. The size test comes first, so a
  // run that never reaches them ends the loop instead of reading past the list.
  while (first < r.console.asked.size() && r.console.asked[first].rfind("Are you running Tarnwick under", 0) != 0)
    ++first;
  // More than 20 questions must follow, or the screen might never fill and the heading would never
  // be at risk.
  ASSERT_LT(first + 20, r.console.asked.size()) << "the questions fill the window";
  for (size_t i = first; i < r.console.asked.size(); ++i) {
    SCOPED_TRACE(r.console.asked[i]);
    // Row 3 is the empty one, below the heading in row 1 and its rule in row 2.
    ASSERT_EQ(r.console.leftOut[i], 3);
    EXPECT_EQ(r.console.screens[i].rfind("Tarnwick configuration program:\n" + std::string(32, '\xC4') + "\n\n", 0),
              0u);
  }
}

TEST(DialogueTest, TheInformationIsOfferedFirst) {
  DialogueRun r;
  r.WriteHost(test::SampleHost());
  // The text holds a bell, a carriage return within a line and a line of 90 characters, to show
  // how each of them reaches the screen.
  test::WriteFileBytes(r.dir / "cnfhlp",
                       "Read me first.\r\nA bell\a and a return\r here\r\n" + std::string(90, 'x') + "\r\n");
  // Enter alone accepts the offer, as the shown text proves.
  r.console.answers["Do you want to read this information"] = {"\r"};
  EXPECT_EQ(r.Run(), 0);
  std::string screen = r.ScreenText();
  EXPECT_TRUE(Has(screen, "Before configuring you should read some IMPORTANT\ninformation on Tarnwick!"));
  EXPECT_TRUE(Has(screen, "Read me first."));
  EXPECT_TRUE(Has(screen, "A bell  and a return  here")) << "file bytes are shown, never obeyed";
  EXPECT_TRUE(Has(screen, std::string(80, 'x') + "\n\n")) << "lines cut to 80 characters";
  EXPECT_TRUE(Has(screen, "Bye!"));
  // The bell byte of the file came out as a blank, so no bell may be pending on the screen.
  EXPECT_EQ(r.console.Screen().TakeBells(), 0);
  EXPECT_FALSE(FileExists(r.dir / "TW_CFG"));
  EXPECT_TRUE(r.Asked("Are you running").empty());

  // The second run answers N to quitting, so it has to go on to the configuration questions and
  // save, where the first one ended with neither.
  DialogueRun goOn;
  goOn.WriteHost(test::SampleHost());
  goOn.console.answers["Do you want to read this information"] = {"Y\r"};
  goOn.console.answers["Do you wish to quit and do some research"] = {"N\r"};
  EXPECT_EQ(goOn.Run(), 0);
  EXPECT_EQ(goOn.Asked("Are you running Tarnwick under DesqView").size(), 1u);
  EXPECT_TRUE(FileExists(goOn.dir / "TW_CFG"));
}

}  // namespace
}  // namespace tw
