// The sample script shipped for SysOps loads cleanly and does what its
// comments say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_script_host.h"

namespace tw::test {
namespace {

using ::testing::Contains;

// Loads the real sample script into the engine and plays events to it, then checks messages,
// files, programs and keys on the recording host. The host's nodes and user fields are filled in
// after loading, and the tests raise their events in the order a monitor could. Since the engine
// keeps its variables between events, later results can depend on earlier ones.
struct SampleScript : ScriptFixture {
  void SetUp() override {
    // Built from the path of this source file, so the samples directory must keep its place
    // relative to it.
    auto path = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "samples" / "sample.scr";
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadScriptFile(path.string(), FileRetry{1, 1}, lines));
    // The loader reads only 80 characters of a line, so the end of a longer one would be lost.
    for (const std::string& l : lines) ASSERT_LE(l.size(), 80u) << l;
    ASSERT_TRUE(LoadScript(engine, host, true, lines));
    // Loading reports a bad pattern by showing a line while still succeeding, so success alone
    // isn't enough.
    ASSERT_TRUE(host.shown.empty());
    host.usersOn = {5, 12};
    host.nodeCount = 12;
    host.userInfo[{1, 1}] = "Ann Smith";
    host.userInfo[{1, 29}] = "28800";
  }
  // Makes every test here fail on a script error too, and prints the shown lines with the report.
  void TearDown() override { EXPECT_EQ(engine.errorCode, 0) << ::testing::PrintToString(host.shown); }
};

TEST_F(SampleScript, GreetsCallersWhateverTheNodeWidth) {
  Raise("#LOGIN", "John Doe", "John Doe", 5, 2400, 17);
  Raise("#LOGIN", "Jane Roe", "Jane Roe", 12, 0, 18);
  // The count goes from 1 to 2 because it survives between events. Node 12 fills both number
  // columns, so its text keeps the blank.
  EXPECT_EQ(host.sent, (std::vector<SentMessage>{{5, 255, ".E/Welcome John Doe, you are caller 1 today!"},
                                                 {12, 255, " Welcome Jane Roe, you are caller 2 today!"}}));
  EXPECT_EQ(host.files["TW_SCR.LOG"],
            (std::vector<std::string>{"Login 1: John Doe on node 5", "Login 2: Jane Roe on node 12"}));
}

TEST_F(SampleScript, TimeJobsAndNodeMessages) {
  Raise("#STARTUP", "a b  ");
  // 43200 is 12 x 3600, noon in seconds, yet this and the 12:00 event together may start the
  // backup only once.
  Raise("#SECS", "43200");
  Raise("#TIME", "12:00");
  Raise("#TIME", "14:30");
  Raise("#NODEMSG", "ping", "John Doe", 5, 0, 17);
  Raise("#NODEMSG", "hello", "John Doe", 5, 0, 17);
  EXPECT_EQ(host.programs, (std::vector<std::pair<std::string, std::string>>{{"COMSPEC", "/C backup.bat"}}));
  EXPECT_THAT(host.shown, Contains(Shown("Backup done")));
  EXPECT_EQ(host.sounds, std::vector<int>{9});
  EXPECT_EQ(host.noAnswer, 1);
  EXPECT_EQ(host.noDisplay, 1);
  // Two node messages came in, but only "ping" gets a reply, and it matches in lower case.
  EXPECT_EQ(host.sent, (std::vector<SentMessage>{{5, 255, "Pong! I am alive."}}));
}

// A caller's message that names other entries' events runs none of them:
// not the noon backup, not the SysOp's own INFO and not the F10 key.
TEST_F(SampleScript, ACallerCannotFireAnotherEventsEntry) {
  Raise("#NODEMSG", "hi #TIME 12:00 #LOCAL INFO #FKEY D #NODEMSG PING", "John Doe", 5, 0, 17);
  EXPECT_TRUE(host.programs.empty());
  EXPECT_TRUE(host.pendingKeys.empty());
  EXPECT_TRUE(host.shown.empty()) << ::testing::PrintToString(host.shown);
  // Not even the PING in the text is answered, because a pattern starting with "#" must match from
  // the start of the line.
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(SampleScript, KeysAndLocalLines) {
  Raise("#FKEY", "D", "SYSOP");
  // The length is given because the string starts with a NUL byte, which would otherwise end it.
  EXPECT_EQ(host.pendingKeys, std::string("\0<", 2));
  host.promptOpen = true;
  Raise("#FKEY", "D", "SYSOP");
  // Still the two bytes from before: with a prompt open the script presses nothing.
  EXPECT_EQ(host.pendingKeys.size(), 2u);
  host.usersOn.insert(1);
  Raise("#LOCAL", "info", "SYSOP");
  Raise("#LOCAL", "note", "SYSOP");
  ASSERT_EQ(host.prompts.size(), 1u);
  // Delivers the answer to the prompt that "note" opened, which is why the prompt is asserted
  // first.
  InputAnswered(engine, host, "disk almost full", 1, 1);
  Raise("#TERMINATE", "0");
  EXPECT_THAT(host.shown, Contains(Shown("Node 1: Ann Smith at 28800")));
  EXPECT_THAT(host.files["TW_SCR.LOG"], Contains("Note: disk almost full"));
  EXPECT_THAT(host.files["TW_SCR.LOG"], Contains("Monitor stopped, code 0"));
}

}  // namespace
}  // namespace tw::test
