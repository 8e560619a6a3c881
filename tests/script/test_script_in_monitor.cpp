// The script inside a running monitor: a greeting at login goes into the
// caller's queue, and a broken script is reported and disconnected while
// the monitor goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/script_host.h"
#include "core/script_side.h"
#include "nodeevents/intake.h"
#include "nodeevents/node_fixture.h"
#include "panel/panel.h"
#include "platform/process.h"
#include "web/status_json.h"

namespace tw {
namespace {

class ScriptInMonitor : public test::NodesFixture {
 protected:
  void Load(const std::string& script) {
    test::WriteFileBytes("test.scr", script);
    LoadMonitorScript(M(), "test.scr");
  }
};

TEST_F(ScriptInMonitor, GreetsACallerThroughHisQueue) {
  Start();
  WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser("Kari Holm")});
  Load("1\n2\nTW_MSG\n#LOGIN\n%O\"&SENDMSG %B04 Hello %B03!\"11%Q\n!END\n%Q\n");
  BeginCycle(M());
  SetHost(1, "Kari Holm");
  DispatchQueueText(M().eventsRoom, std::string("617\x03", 4), 1);
  auto texts = QueueTexts(1);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Hello Kari Holm!");
}

TEST_F(ScriptInMonitor, ABrokenScriptShowsTwoLinesAndTheMonitorGoesOn) {
  Start();
  Load("0\n1\n#STARTUP\n%C\"unterminated\n");
  BeginCycle(M());
  auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Script error: Quoting error (\"), probably in this line:");
  EXPECT_EQ(lines[1], "%C\"unterminated");
  for (int i = 0; i < 3; ++i) RunPass(M());
  EXPECT_NE(M().script.errorCode, 0);
}

TEST_F(ScriptInMonitor, SoundCommandPlaysThroughTheSwitchboards) {
  Start();
  M().cfg.soundHours = std::string(24, '1');
  M().cfg.soundEvents = "1111111110";
  M().cfg.tunes[8] = "g3";
  M().cfg.tunes[9] = "c3";
  MonitorScriptHost host(M());
  host.PlaySound(9);
  host.PlaySound(10);  // switched off
  EXPECT_EQ(hp.speaker.steps, (std::vector<std::pair<int, int>>{{392, 300}}));
}

// The stop's own #TERMINATE runs, endless as it may be, for half a second
// of real time, even when the time of day is set back meanwhile.
TEST_F(ScriptInMonitor, AStopRequestEndsALongRunAndTheStopStillRunsTerminate) {
  Start();
  Load(
      "1\n4\nx\n#STARTUP\n%J\"!L\"\n!L\n%D\"PROG\"\"a\"11%J\"!L\"\n#TERMINATE\n%C\"bye\"%J\"!T\"\n"
      "!T\n%D\"PROG\"\"t\"11%J\"!T\"\n");
  int terminateRuns = 0;
  hp.runner.onRun = [&] {
    if (hp.runner.runs.back() == "PROG|a") {
      hp.console.RequestStop();  // a SIGTERM while the program runs
      return;
    }
    // Each run in #TERMINATE takes a tenth of a second; the clock is set
    // back an hour during the first, and ahead again at the hundredth, so
    // that a limit on the time of day would end it at last.
    LocalTime t = hp.clock.Now();
    if (++terminateRuns == 1 || terminateRuns == 100) t.hour = (t.hour + (terminateRuns == 1 ? 23 : 2)) % 24;
    hp.clock.Set(t);
    hp.clock.AdvanceHundredths(10);
  };
  BeginCycle(M());
  EXPECT_EQ(hp.runner.runs.size(), 1u);
  EXPECT_EQ(M().script.errorCode, 0);
  EXPECT_EQ(test::ExitCodeOf([&] { RunPass(M()); }), 0);
  auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "bye"), lines.end());
  EXPECT_EQ(terminateRuns, 5);
}

// A hostile caller's name at login, and his node message in the single
// quotes that a script's command line allows, reach a real shell.
TEST_F(ScriptInMonitor, ACallersTextIsNeverShellCode) {
  Start();
  const std::string name = "x;touch pwned";  // registered by a hostile caller
  WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser(name)});
  Load(
      "0\n2\n#LOGIN\n%D\"COMSPEC\"\"/C touch %B03 && touch ran\"9%Q\n"
      "#NODEMSG\n%D\"COMSPEC\"\"/C echo '%B02' >> out.txt\"9%Q\n");
  RealProcessRunner shell(hp.console, [](const std::string& v) -> std::optional<std::string> {
    if (v == "COMSPEC") return std::string("/bin/sh");
    return std::nullopt;
  });
  hp.runner.onRun = [&] {
    const std::string& run = hp.runner.runs.back();
    shell.Run(run.substr(0, run.find('|')), hp.runner.lastParams);
  };
  BeginCycle(M());
  SetHost(1, name);
  DispatchQueueText(M().eventsRoom, std::string("617\x03", 4), 1);
  DispatchQueueText(M().eventsRoom, "hello $(touch PWNED) world", 1);
  ASSERT_EQ(hp.runner.runs.size(), 2u);
  EXPECT_EQ(hp.runner.runs[0], "COMSPEC|/C touch {{x;touch pwned}} && touch ran");
  EXPECT_EQ(hp.runner.runs[1], "COMSPEC|/C echo '{{hello $(touch PWNED) world}}' >> out.txt");
  EXPECT_TRUE(std::filesystem::exists(name));
  EXPECT_TRUE(std::filesystem::exists("ran"));  // the script's own shell syntax still works
  EXPECT_EQ(test::ReadFileBytes("out.txt"), "hello $(touch PWNED) world\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

// The quoting a script's COMSPEC command line may use, written as a script
// writes it (a double quote of the parameters as the byte 167): a caller's
// message is one word in a case item inside $( ), in \" inside backquotes,
// after a "#" inside ${...} and in plain double quotes, for dash and bash.
TEST_F(ScriptInMonitor, ACallersTextIsOneWordInEveryQuotingOfTheScript) {
  Start();
  const std::string q = "\xA7";  // a double quote inside D's parameters
  const std::string forms[] = {
      q + "$(case a in a) printf %%s %B02;; esac)" + q,
      q + "`printf %%s \\" + q + "%B02\\" + q + "`" + q,
      "${x:+ #}" + q + "%B02" + q,
      q + "%B02" + q,
  };
  std::string script = "0\n4\n";
  for (const std::string& f : forms) script += "#NODEMSG\n%D\"COMSPEC\"\"/C printf [%%s] " + f + ">>o\"9%Q\n";
  Load(script);
  BeginCycle(M());
  SetHost(1, "Kari Holm");
  for (const char* interpreter : {"/bin/sh", "/bin/bash"}) {
    if (!std::filesystem::exists(interpreter)) continue;
    SCOPED_TRACE(interpreter);
    RealProcessRunner shell(hp.console, [&](const std::string& v) -> std::optional<std::string> {
      if (v == "COMSPEC") return std::string(interpreter);
      return std::nullopt;
    });
    hp.runner.onRun = [&] {
      const std::string& run = hp.runner.runs.back();
      EXPECT_EQ(shell.Run(run.substr(0, run.find('|')), hp.runner.lastParams), kDosOk);
    };
    std::filesystem::remove("o");
    DispatchQueueText(M().eventsRoom, "a  *  $(touch pwned)", 1);
    EXPECT_EQ(test::ReadFileBytes("o"),
              "[a  *  $(touch pwned)][a  *  $(touch pwned)][a  *  $(touch pwned)]"
              "[a  *  $(touch pwned)]");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
  }
  EXPECT_EQ(M().script.errorCode, 0);
}

// A handler that presses its own key: every pass types it once more.
const char* const kSelfPressingScript =
    "3\n1\nTW_MSG\nTW_SCR.LOG\n0\n#FKEY D\n%O\"Fkey %B13\"12%U\"%B13\"+\"1\"13%O\"&PRESSKEYS^@D\"11%Q\n";

TEST_F(ScriptInMonitor, AKeyThatPressesItselfLeavesTheCycleFreeAndIsStoppedOnce) {
  Start();
  M().nodes.State(1).userOn = true;
  M().nodes.State(1).sysOpMessaged = true;  // his messages are shown, not answered
  Load(kSelfPressingScript);
  BeginCycle(M());
  M().core.pendingKeys = std::string("\0D", 2);
  for (int i = 0; i < 5; ++i) RunPass(M());
  EXPECT_EQ(M().core.pendingKeys, std::string("\0D", 2)) << "the pressed key waits for the next pass";
  // Node messages keep showing while the chain runs.
  std::ofstream(QueuePath(3), std::ios::binary | std::ios::app) << test::QueueBytes(1, "are you there?");
  RunPass(M());
  auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "#1  are you there?"), lines.end());

  for (int i = 0; i < 2 * kMaxKeyChainPasses; ++i) RunPass(M());
  lines = Lines();
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(), "Script error: Eternal loop detected (%J or %G), probably in this line:"),
      1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "The script pressed keys without end; 2 waiting keys were dropped."),
            1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "The script has been disconnected due to errors!"), 1);
  EXPECT_TRUE(M().core.pendingKeys.empty());
  EXPECT_EQ(M().script.errorCode, kEternalLoopError);
  std::vector<std::string> log;
  ASSERT_TRUE(ReadTextLines("TW_SCR.LOG", FileRetry{0, 0}, log));
  EXPECT_LE(log.size(), static_cast<size_t>(kMaxKeyChainPasses + 8));
}

TEST_F(ScriptInMonitor, AltXGetsThroughAKeyThatPressesItself) {
  Start();
  Load(kSelfPressingScript);
  BeginCycle(M());
  M().core.pendingKeys = std::string("\0D", 2);
  for (int i = 0; i < 3; ++i) RunPass(M());
  hp.console.PushExtended(45);  // Alt-X
  EXPECT_EQ(ExitCode([&] { RunPass(M()); }), 0);
}

TEST_F(ScriptInMonitor, AStopRequestEndsAKeyThatPressesItself) {
  Start();
  Load(kSelfPressingScript);
  BeginCycle(M());
  M().core.pendingKeys = std::string("\0D", 2);
  for (int i = 0; i < 3; ++i) RunPass(M());
  hp.console.RequestStop();
  EXPECT_EQ(ExitCode([&] { RunPass(M()); }), 0);
}

// A caller at 38400 or 57600 bps has a speed above 32767 in the host's
// record; it is that number wherever it is shown or handed on, and the
// record's bytes stay as the host wrote them.
TEST_F(ScriptInMonitor, AFastCallersSpeedIsTheUnsignedNumberEverywhere) {
  struct Case {
    uint8_t low, high;
    const char *shown, *loginLine, *panel;
  } cases[] = {
      {0x00, 0x96, "38400", ", 38400M [", "38400M"},
      {0x00, 0xE1, "57600", ", 57600M [", "57600M"},
      {0x60, 0x09, "2400", ", 2400M  [", "2400 M"},
      {0x00, 0x00, "0", ", Local  [", "Local "},
  };
  Start();
  WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser("Kari Holm")});
  Load("1\n2\nTW_MSG\n#LOGIN\n%O\"&SENDMSG %B04 speed %B05\"11%Q\n!END\n%Q\n");
  BeginCycle(M());
  for (const Case& c : cases) {
    std::string nodes = test::ReadFileBytes(cfg.nodesFilePath);
    ASSERT_GE(nodes.size(), HostNodeRecord::kSize);
    std::string rec(HostNodeRecord::kSize, '\0');
    rec[0] = 1;
    rec.replace(1, 10, std::string("\x09Kari Holm"));
    rec[63] = static_cast<char>(c.low);
    rec[64] = static_cast<char>(c.high);
    rec[67] = 1;
    rec[68] = 1;  // a modem
    nodes.replace(0, rec.size(), rec);
    test::WriteFileBytes(cfg.nodesFilePath, nodes);
    ReloadHostTable(M().nodeRecords);
    Mark();
    DispatchQueueText(M().eventsRoom, std::string("617\x03", 4), 1);
    const auto lines = Lines();
    ASSERT_GE(lines.size(), 2u) << c.shown;
    EXPECT_NE(lines[1].find(c.loginLine), std::string::npos) << lines[1];
    DrawNodeLine(M().panelRoom, 1);
    EXPECT_EQ(Copy(M().Screen().RowText(PanelRow(M().nodes, 1)), 8, 6), c.panel) << c.shown;
    EXPECT_EQ(M().nodes.View(1).field[29], c.shown);
    if (c.high != 0 || c.low != 0) {
      auto texts = QueueTexts(1);
      ASSERT_FALSE(texts.empty()) << c.shown;
      EXPECT_EQ(texts.back(), std::string("speed ") + c.shown);
    }
#if TW_HAVE_WEB
    EXPECT_NE(StatusJson(M().webView.status).find(std::string("\"speed\": ") + c.shown + ","), std::string::npos)
        << c.shown;
#endif
    EXPECT_EQ(test::ReadFileBytes(cfg.nodesFilePath).substr(0, rec.size()), rec) << "the host's bytes stay";
    DispatchQueueText(M().eventsRoom, std::string("618\x03", 4), 1);
  }
}

}  // namespace
}  // namespace tw
