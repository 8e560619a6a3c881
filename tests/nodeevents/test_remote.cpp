// The remote functions: recognition and its order, refusals, the answers
// of HELP, STAT, JOKE and CALL, and the faults a caller must not be able
// to turn into a stopped console.
#include <gtest/gtest.h>

#include "nodeevents/remote.h"
#include "nodeevents/remote_fixture.h"
#include "stats/stats.h"

namespace tw {
namespace {

using test::WriteFileBytes;

class RemoteTest : public test::RemoteFixture {
 protected:
  bool Ask(const std::string& text, int node = 1) { return HandleRemoteRequest(M().eventsRoom, text, node); }
  void WriteCookies(const std::vector<std::string>& cookies) {
    std::string coo;
    for (const auto& c : cookies) {
      std::string rec(73, '\0');
      rec[0] = static_cast<char>(c.size());
      rec.replace(1, c.size(), c);
      coo += rec;
    }
    WriteFileBytes("TW_COO", coo);
  }
};

TEST_F(RemoteTest, RecognitionInItsOrder) {
  struct Case {
    std::string text;
    bool request;
    std::string line;  // the SysOp's node line, "" for none
  } cases[] = {
      {"help", true, "#1  Requesting help file"},
      {"Help", true, "#1  Requesting help file"},
      {"HELP", true, "#1  Requesting help file"},
      {"HELP ME", false, ""},
      {"STAT", true, "#1  Requesting statistics help file"},
      {"stat t", true, "#1  Requesting some statistics"},
      {"STAT L", true, "#1  Requesting some statistics"},
      {"STAT D V", true, "#1  Requesting some statistics"},
      {"STAT W R", true, "#1  Requesting some statistics"},
      {"STAT DxF", true, "#1  Requesting some statistics"},  // character 7 is not looked at
      {"STAT X", false, ""},
      {"STAT D H", false, ""},  // hack attempts are not shown to users
      {"STAT D", false, ""},
      {"STAT D Q", false, ""},
      {"STATT", false, ""},
      {"JOKE", true, ""},
      {"JOKES", false, ""},
      {"SEEK", true, "#1  Requesting SEEK help file"},
      {"SEEKING FOO", true, "#1  Requesting SEEK for NG FOO"},
      {"SEEK A\x0c"
       "B",
       true, "#1  Requesting SEEK for A B"},  // a colour byte is shown as a blank
      {"call wren", true, ""},
      {"CALL WREN now", true, ""},
      {"CALL WRE", false, ""},
      {"CALLWREN", false, ""},
      {"hello there", false, ""},
  };
  for (const auto& c : cases) {
    Mark();
    EXPECT_EQ(Ask(c.text), c.request) << c.text;
    auto lines = Lines();
    if (c.line.empty()) {
      for (const auto& l : lines) EXPECT_NE(l.rfind("#1  Request", 0), 0u) << c.text << ": " << l;
    } else {
      ASSERT_FALSE(lines.empty()) << c.text;
      EXPECT_EQ(lines[0], c.line) << c.text;
    }
    if (!c.request) {
      EXPECT_TRUE(QueueTexts(1).empty()) << c.text;
    }
    EmptyQueue(1);
  }
}

TEST_F(RemoteTest, RefusedFunctionsGetTheRefusalAndHelpStillWorks) {
  M().cfg.remoteFunctions = std::string(4, '0') + std::string(16, '1');
  const std::string refusal = ",.E/Sorry, the SysOp does not allow use of this function!";
  struct Case {
    std::string text;
    std::string line;
  } cases[] = {
      {"STAT X", "#1  Attemted to read statistics"},  // refused before the letters are looked at
      {"STAT", "#1  Attemted to read statistics"},       {"JOKE", "#1  Attemted to get a cookie"},
      {"SEEK FOO", "#1  Attemted to do a message seek"}, {"CALL WREN", "#1  Attemted to CALL for SysOp"},
  };
  for (const auto& c : cases) {
    Mark();
    EXPECT_TRUE(Ask(c.text)) << c.text;
    EXPECT_EQ(Lines(), std::vector<std::string>{c.line}) << c.text;
    EXPECT_EQ(QueueTexts(1), Translated(1, {refusal})) << c.text;
    EmptyQueue(1);
  }
  EXPECT_FALSE(Ask("CALL WRONG"));  // not a CALL at all, so no refusal either
  EXPECT_TRUE(Ask("HELP"));
  EXPECT_EQ(QueueTexts(1), Translated(1, {"Default help line 1", "Default help line 2"}));
  EXPECT_EQ(M().nodes.State(1).SeekJob().active, 0);
  // Any character other than '0' allows.
  M().cfg.remoteFunctions = std::string(20, 'x');
  EmptyQueue(1);
  EXPECT_TRUE(Ask("JOKE"));
  EXPECT_EQ(QueueTexts(1).size(), 1u);
}

TEST_F(RemoteTest, HelpFilesFollowTheLanguage) {
  M().nodes.View(2).field[13] = "N";
  EXPECT_TRUE(Ask("HELP", 2));
  EXPECT_EQ(QueueTexts(2), Translated(2, {"Norsk hjelp"}));
  EmptyQueue(2);
  M().nodes.View(2).field[13] = "Y";  // no such file: the SysOp is told, the caller gets nothing
  Mark();
  EXPECT_TRUE(Ask("HELP", 2));
  EXPECT_TRUE(QueueTexts(2).empty());
  EXPECT_EQ(Lines().back(), "Error : Cannot open file TW_HELP.Y!");
}

TEST_F(RemoteTest, StatAnswers) {
  EXPECT_TRUE(Ask("STAT"));
  auto q = QueueTexts(1);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0], TranslateQueueText(",.E/Note: Statistics were last reset " + ResetDateText(M().stats) + " at " +
                                         ResetTimeText(M().stats) + ".",
                                     true));
  EXPECT_EQ(q[1], TranslateQueueText(".A/ ", true));
  EXPECT_EQ(q[2], TranslateQueueText("How to read STAT", true));
  EmptyQueue(1);
  EXPECT_TRUE(Ask("STAT T"));
  q = QueueTexts(1);
  ASSERT_FALSE(q.empty());
  EXPECT_NE(q[0].find("Todays statistics since 00:00"), std::string::npos);
  EmptyQueue(1);
  EXPECT_TRUE(Ask("STAT W R"));
  q = QueueTexts(1);
  ASSERT_FALSE(q.empty());
  EXPECT_NE(q[0].find("Messages read the last 7 days"), std::string::npos);
}

TEST_F(RemoteTest, JokeSendsACookieOrTheCookieError) {
  const std::string error = ",/Error in cookie file, cookie not available! (Tell SysOp about it)";
  WriteCookies({"A stitch in time"});
  EXPECT_TRUE(Ask("JOKE"));
  EXPECT_EQ(QueueTexts(1), Translated(1, {",/A stitch in time"}));
  EmptyQueue(1);
  WriteCookies({});
  Mark();
  EXPECT_TRUE(Ask("JOKE"));
  EXPECT_EQ(QueueTexts(1), Translated(1, {error}));
  EXPECT_EQ(Lines(), std::vector<std::string>{"Error : JOKE on node #1: TW_COO holds no cookies"});
  EmptyQueue(1);
  // No cookie file at all: the same answer, and the monitor goes on; the
  // SysOp sees which file is missing where, and so does the log.
  std::filesystem::remove("TW_COO");
  Mark();
  EXPECT_EQ(ExitCode([&] { EXPECT_TRUE(Ask("JOKE")); }), -1);
  EXPECT_EQ(QueueTexts(1), Translated(1, {error}));
  const std::string cwd = std::filesystem::current_path().string();
  const std::string detail =
      "TW_COO, mapped to " + cwd + "/TW_COO: No such file or directory; check the monitor folder " + cwd;
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Error : JOKE on node #1: TW_COO cannot be opened", Cut(detail, 76)}));
  const std::string log = test::ReadFileBytes("TW_LOG.TXT");
  EXPECT_NE(log.find("  JOKE on node #1: TW_COO holds no cookies\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  JOKE on node #1: TW_COO cannot be opened\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  " + detail + "\r\n"), std::string::npos) << log;
  // A log that cannot take the lines either does not end the monitor (that
  // is for fatal errors and ejections, with their stop): they are shown.
  std::filesystem::remove("TW_LOG.TXT");
  std::filesystem::create_directory("TW_LOG.TXT");
  EmptyQueue(1);
  Mark();
  EXPECT_EQ(ExitCode([&] { EXPECT_TRUE(Ask("JOKE")); }), -1);
  EXPECT_EQ(QueueTexts(1), Translated(1, {error}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Error : JOKE on node #1: TW_COO cannot be opened", Cut(detail, 76)}));
}

TEST_F(RemoteTest, CallAlarmsTheSysOp) {
  EXPECT_TRUE(Ask("Call Wren please"));
  EXPECT_EQ(QueueTexts(1), Translated(1, {".D/Tarnpost: Calling for SysOp... please hold."}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"[ REMOTE CALL PASSWORD ENTERED ] [ REMOTE CALL PASSWORD ENTERED ]",
                                               "Status : User on node #1 is calling for you!"}));
}

TEST_F(RemoteTest, CallPasswords) {
  struct Case {
    std::string password, text;
    bool calls;
  } cases[] = {
      {"ABC", "call abc now", true}, {"ABC", "CALL AB", false},
      {"abc", "call abc", false},  // the request is upper-cased, the password is not
      {"", "CALL anything", true},   {"", "CALL ", true},
      {"", "CALL", false},
  };
  for (const auto& c : cases) {
    M().cfg.callPassword = c.password;
    EXPECT_EQ(Ask(c.text), c.calls) << c.password << " / " << c.text;
    EmptyQueue(1);
  }
}

TEST_F(RemoteTest, IntakeHandsPlainMessagesToTheRemoteFunctionsFirst) {
  DispatchQueueText(M().eventsRoom, "HELP", 1);
  EXPECT_EQ(QueueTexts(1), Translated(1, {"Default help line 1", "Default help line 2"}));
  EmptyQueue(1);
  Mark();
  DispatchQueueText(M().eventsRoom, "HELP ME", 1);  // a node message with the automatic reply
  EXPECT_EQ(Lines()[0], "#1  HELP ME");
  EXPECT_EQ(QueueTexts(1), Translated(1, {"/SysOp is OUT", "/Try later"}));
}

// Node 4 has nobody on by the host's record (the name of the last caller
// is still in it): its texts ask for nothing and are node messages, with no
// reply into the void.
TEST_F(RemoteTest, OnlyANodeWithACallerOnGetsRemoteFunctions) {
  PutHost(4, "John Smith", 0, 0, 1);
  for (const std::string text : {"SEEK modem", "HELP", "JOKE", "STAT T", "CALL now"}) {
    SCOPED_TRACE(text);
    Mark();
    DispatchQueueText(M().eventsRoom, text, 4);
    EXPECT_EQ(Lines(), std::vector<std::string>{"#4  " + text});
    EXPECT_TRUE(QueueTexts(4).empty());
  }
  EXPECT_EQ(M().nodes.State(4).SeekJob().active, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/hold4/SEEK.OUT"));
  EXPECT_FALSE(SeekStepAll(M().eventsRoom));
}

// A caller the host shows online whom users.dat does not know (a new user
// registering): his texts are requests all the same, so his CALL alarms the
// SysOp; his SEEK searches no conference.
TEST_F(RemoteTest, ACallerTheHostShowsOnlineButUsersDatDoesNotKnowGetsTheRemoteFunctions) {
  PutHost(4, "Nina New", 1, 0, 1);
  DispatchQueueText(M().eventsRoom, "617\x03", 4);
  ASSERT_LT(M().nodes.State(4).userNumber, 0);
  Mark();
  DispatchQueueText(M().eventsRoom, "CALL WREN now", 4);
  // The reply cannot go to a node whose login found no user (its user-on
  // flag is off), and says so.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Error : Message to inactive node #4 terminated",
                                               "[ REMOTE CALL PASSWORD ENTERED ] [ REMOTE CALL PASSWORD ENTERED ]",
                                               "Status : User on node #4 is calling for you!"}));
  Mark();
  DispatchQueueText(M().eventsRoom, "SEEK modem", 4);
  EXPECT_EQ(Lines()[0], "#4  Requesting SEEK for MODEM");
  while (SeekStepAll(M().eventsRoom)) {
  }
  EXPECT_EQ(test::ReadFileBytes(dir.Path() + "/hold4/SEEK.OUT").find("Conference #"), std::string::npos);
}

}  // namespace
}  // namespace tw
