// Monitor commands given through TW_MSG.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_script_host.h"
#include "script/monitor_commands.h"

namespace tw::test {
namespace {

// Runs monitor commands against the recording host and checks three things: the return code, the
// answer left in variable 7 and the calls the host noted. The code is 0 for a command that was
// carried out, 12 for bad arguments and 14 for text that is no known command. Most tests call
// ExecuteMonitorCommand directly; one goes through a script's %O to show how the same commands and
// their errors look from there.
struct MonitorCommands : ScriptFixture {
  void SetUp() override {
    // Loading comes first, because the engine has no variables before it and variable 7 could not
    // be set.
    Load({"tw_msg"}, {});
    SetScriptVariable(engine, 7, "before");
    host.usersOn = {3};
    host.users["John Doe"] = 17;
    host.userInfo[{3, 1}] = "John Doe";
    host.menu = 2;
  }
  int Run(const std::string& text) { return ExecuteMonitorCommand(engine, host, text); }
};

// Queries answer in words or numbers, and an empty user field answers with one blank instead of an
// empty string. A command that isn't a query, such as &SENDMSG, leaves the register alone.
TEST_F(MonitorCommands, ResultRegister) {
  struct Case {
    std::string text, result;
  } cases[] = {
      // clang-format off
      {"&ISVAR 5", "ISVAR"},          {"&ISVAR x5", "NOTVAR"},        {"&ISVAR", "NOTVAR"},
      {"&WHATMENU", "USER MENU"},     {"&OKPRESS", "OKPRESS"},        {"&ISACTIVE 3", "ISACTIVE"},
      {"&ISACTIVE 4", "NOTACTIVE"},   {"&GETNUMBER John Doe", "17"},  {"&GETNUMBER Nobody", "UNKNOWN"},
      {"&USERINFO 3 1", "John Doe"},  {"&USERINFO 3 2", " "},         {"&USERINFO 3 27", "Error"},
      {"&USERINFO 3 28", " "},        {"&SENDMSG 5 x", "before"},
      // clang-format on
  };
  for (const Case& c : cases) {
    // Reset for each case, so that an answer left by the case before can't pass for this one.
    SetScriptVariable(engine, 7, "before");
    EXPECT_EQ(Run(c.text), 0) << c.text;
    EXPECT_EQ(Var(7), c.result) << c.text;
  }
  host.menu = 9;
  host.promptOpen = true;
  Run("&WHATMENU");
  EXPECT_EQ(Var(7), "UNKNOWN MENU");
  Run("&OKPRESS");
  EXPECT_EQ(Var(7), "NOPRESS");
}

TEST_F(MonitorCommands, Effects) {
  // Makes node 12 valid; with the default of 10 it would be refused.
  host.nodeCount = 12;
  for (std::string text :
       {"&SENDMSG 5 Hello", "&SENDMSG 12 Hello", "&SENDMSGS 3 x", "&SENDMSG 0 all", "&SENDFILE 05 C:\\X.TXT",
        "&SENDFILE 5 C:\\X.TXT", "&SOUND 9", "&PRESSKEYS Q", "&PRESSKEYS ^@D", "&NOANSWER", "&NODISPLAY"})
    EXPECT_EQ(Run(text), 0) << text;
  // The node number takes two columns. In "5 Hello" the blank is the second column and the text is
  // "Hello"; in "12 Hello" both are used and the blank stays in the text. One character after the
  // command word is skipped unread, so "&SENDMSGS 3 x" reads " 3" and sends " x".
  EXPECT_EQ(host.sent,
            (std::vector<SentMessage>{{5, 255, "Hello"}, {12, 255, " Hello"}, {3, 255, " x"}, {0, 255, "all"}}));
  // Here one more character is skipped behind the two columns: "05 C:\\X.TXT" loses its blank,
  // while "5 C:\\X.TXT" loses the C.
  EXPECT_EQ(host.textFiles, (std::vector<std::pair<std::string, int>>{{"C:\\X.TXT", 5}, {":\\X.TXT", 5}}));
  EXPECT_EQ(host.sounds, std::vector<int>{9});
  // Keys start right behind the command word, so the blank before Q is a pressed key too.
  EXPECT_EQ(host.pendingKeys, " Q ^@D");  // control codes are converted by the expansion, not here
  EXPECT_EQ(host.noAnswer, 1);
  EXPECT_EQ(host.noDisplay, 1);
}

// The host has its default of 10 nodes, so 11 is out of range. Node 0 is refused by &SENDFILE
// although &SENDMSG accepts it, and 40000 doesn't fit the int16_t minutes of PatchUserFileTime.
TEST_F(MonitorCommands, BadArguments) {
  for (std::string text : {"&SENDMSG x Hi",     "&SENDMSG 11 Hi",    "&SENDMSG -1 Hi",   "&SENDFILE 0 C:\\X.TXT",
                           "&SOUND 0",          "&SOUND 11",         "&SOUND",           "&ISACTIVE 0",
                           "&ISACTIVE 11",      "&USERINFO 3 30",    "&USERINFO 3 0",    "&USERINFO 11 1",
                           "&USERINFO 3",       "&SETACCESS 0 0 R",  "&SETACCESS 5 x R", "&SETACCESS 5 0 RX",
                           "&SETACCESS 5 -1 R", "&SETACCESS 99 0 R", "&SETFTIME 5 -1",   "&SETFTIME 5 40000",
                           "&SETFTIME x 5"})
    EXPECT_EQ(Run(text), 12) << text;
  // The command must start at the first character with "&" and be in capitals.
  for (std::string text : {"&isvar 5", "SENDMSG 5 x", " &SENDMSG 5 x", "", "&BOGUS"}) EXPECT_EQ(Run(text), 14) << text;
  EXPECT_TRUE(host.sent.empty());
  EXPECT_TRUE(host.accessPatches.empty());
  EXPECT_TRUE(host.fileTimePatches.empty());
  // A refused query doesn't touch the register either.
  EXPECT_EQ(Var(7), "before");
}

TEST_F(MonitorCommands, AccessAndFileTimeChangesNotifyTheUsersNodes) {
  host.userNames[5] = "John Doe";
  host.nodeNames = {{1, "JOHN DOE"}, {2, "john doe"}, {3, "John Doe"}, {4, "Jane"}, {5, "John Doe"}};
  // Nodes 1 and 2 are to be told, as names are compared without regard to case. Node 4 has another
  // name; nodes 3 and 5 have the right one but drop out by their status, 12 and 0.
  host.nodeStatus = {{1, 1}, {2, 7}, {3, 12}, {4, 1}, {5, 0}};
  EXPECT_EQ(Run("&SETACCESS 5 3 rwz"), 0);
  EXPECT_EQ(Run("&SETACCESS 5 0 RWUDSZO"), 0);
  EXPECT_EQ(Run("&SETFTIME 5 30"), 0);
  ASSERT_EQ(host.accessPatches.size(), 2u);
  EXPECT_EQ(host.accessPatches[0].conference, 3);
  // R, W and Z are 1 + 2 + 32 = 35, or 0x23. The letters were given in lower case; all seven
  // together make 0x7f.
  EXPECT_EQ(host.accessPatches[0].access, 0x23);
  EXPECT_EQ(host.accessPatches[1].access, 0x7f);
  EXPECT_EQ(host.fileTimePatches, (std::vector<std::pair<int32_t, int16_t>>{{5, 30}}));
  const SentMessage n1{1, 255, "\x01"}, n2{2, 255, "\x01"};
  // Each of the three commands tells node 1 and then node 2.
  EXPECT_EQ(host.sent, (std::vector<SentMessage>{n1, n2, n1, n2, n1, n2}));
}

TEST_F(MonitorCommands, ThroughTheOutputCommand) {
  ScriptEngine e;
  FakeScriptHost h;
  ASSERT_TRUE(LoadScript(e, h, true,
                         ScriptLines({"Tw_Msg"}, {{"#GO", "%O\"&SENDMSG %B04 Hi %B02\"11%O\"&ISVAR %B04\"11%Q"},
                                                  {"#BAD", "%O\"&ISACTIVE 0\"11"}})));
  h.usersOn = {2};
  RaiseEvent(e, h, "#GO", "there", "Tarnwick", 2, 0, 0, 1);
  // With node 2, %B04 and %B02 expand to "&SENDMSG 2 Hi there".
  EXPECT_EQ(h.sent, (std::vector<SentMessage>{{2, 255, "Hi there"}}));
  EXPECT_EQ(ScriptVariable(e, 7), "ISVAR");
  RaiseEvent(e, h, "#BAD", "", "Tarnwick", 2, 0, 0, 1);
  // The report quotes the command line as written in the script, and the disconnection follows
  // within the same event.
  std::vector<std::string> want = ErrorLines("TW_MSG error (%O)", "%O\"&ISACTIVE 0\"11");
  want.push_back(Disconnected());
  EXPECT_EQ(h.shown, want);
}

TEST(AccessLetters, BitsFollowTheUserRecord) {
  EXPECT_EQ(AccessSetOf("R"), 1);
  EXPECT_EQ(AccessSetOf("W"), 2);
  EXPECT_EQ(AccessSetOf("U"), 4);
  EXPECT_EQ(AccessSetOf("D"), 8);
  EXPECT_EQ(AccessSetOf("S"), 16);
  EXPECT_EQ(AccessSetOf("Z"), 32);
  EXPECT_EQ(AccessSetOf("O"), 64);
  EXPECT_EQ(AccessSetOf(""), 0);
  // Lower case is no valid set here, unlike in &SETACCESS; the empty string is valid and gives 0.
  EXPECT_EQ(AccessSetOf("r"), std::nullopt);
}

}  // namespace
}  // namespace tw::test
