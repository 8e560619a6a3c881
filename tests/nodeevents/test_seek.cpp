// The SEEK search: its words, its matching, SEEK.OUT, the steps of at most
// 50 headers, what a user may see, two searches at once, and the failures
// that end a search without stopping the monitor.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/lifecycle.h"
#include "nodeevents/remote.h"
#include "nodeevents/remote_fixture.h"

namespace tw {
namespace {

using test::TestMessage;

// With all three slots taken, a further word moves the third into the second slot and takes the
// third itself, so "A B C D" keeps A, C and D. Each space ends a word, which is why two spaces in
// a row leave an empty middle slot and a trailing space raises the count to 2. A text that is
// empty or begins with a space gives count 0. Words are cut at 20 characters.
TEST(SeekWordsTest, WordsGoToTheirSlots) {
  struct Case {
    std::string text;
    int count;
    std::array<std::string, 3> words;
  } cases[] = {
      {"FOO", 1, {"FOO", "", ""}},       {"NG FOO", 2, {"NG", "FOO", ""}},
      {"A B C", 3, {"A", "B", "C"}},     {"A B C D", 3, {"A", "C", "D"}},
      {"A B C D E", 3, {"A", "D", "E"}}, {"A  B", 3, {"A", "", "B"}},
      {"A ", 2, {"A", "", ""}},          {"", 0, {"", "", ""}},
      {" A", 0, {"", "", ""}},           {std::string(25, 'W') + " X", 2, {std::string(20, 'W'), "X", ""}},
  };
  for (const auto& c : cases) {
    SeekWords w = SplitSeekWords(c.text);
    EXPECT_EQ(w.count, c.count) << "[" << c.text << "]";
    EXPECT_EQ(w.words, c.words) << "[" << c.text << "]";
  }
}

TEST(SeekWordsTest, MatchingIsPlainBytesAfterTheTextUpCasing) {
  auto up = [](std::string s) {
    UpCaseSeekText(s);
    return s;
  };
  // Besides a to z, the three bytes 9B, 86 and 91 change; 81 and 84 stay as they are.
  EXPECT_EQ(up("abc xyz \x9B\x86\x91\x81\x84"), "ABC XYZ \x9D\x8F\x92\x81\x84");
  struct Case {
    std::string text, search;
    bool match;
  } cases[] = {
      {"modem for sale", "MODEM SALE", true},
      {"modem for sale", "MODEM BUY", false},
      {"a.c", "A.C", true},
      {"abc", "A.C", false},  // a search word is no pattern
      {"abc", "A*", false},
      {"see ../etc", "../ETC", true},
      {"m\xfc"
       "sli",
       UpCaseNational("M\x81SLI"), false},         // 129 is upper-cased for the word only
      {"b\x91r", UpCaseNational("B\x91R"), true},  // 145 both ways
  };
  // Just the text is upper-cased here. The search words are compared as given, so whoever calls
  // SeekMatches must have upper-cased them already.
  for (const auto& c : cases) EXPECT_EQ(SeekMatches(up(c.text), SplitSeekWords(c.search)), c.match) << c.text;
}

// The number is right-aligned in seven columns after the star, and the subject is padded to 30
// with two spaces before the author. "Modems" has 6 characters, so 24 + 2 = 26 spaces follow it.
TEST(SeekWordsTest, ResultLineLayout) {
  EXPECT_EQ(SeekResultLine(42, "Modems", "John Smith"), "*     42  Modems" + std::string(26, ' ') + "John Smith");
  EXPECT_EQ(SeekResultLine(65535, std::string(30, 'S'), ""), "*  65535  " + std::string(30, 'S') + "  ");
}

class SeekTest : public test::RemoteFixture {
 protected:
  // Also called directly by the file failure test, so it must be able to rebuild the whole setting
  // more than once within one test.
  void SetUp() override {
    RemoteFixture::SetUp();
    HostConfigRecord& h = M().hostCfg;
    h.SetHighestConference(3);
    const char* names[] = {"Main Board", "Closed Board", "Secret Board", "Last Board"};
    for (int c = 0; c <= 3; ++c) h.SetConferenceName(c, names[c]);
    h.SetConferenceFlags(1, 4);  // the host marks conference 1 as not to be searched
    h.SetSearchConference(3);
    // John (user 1) may read 0, 1 and 3, not 2.
    UserRecord& u = M().nodes.User(1);
    u.SetConference(1, 0, kAccessR);
    u.SetConference(2, 0, kAccessW);
    u.SetConference(3, 0, kAccessR);
    // Gives the second record the same access as the first, so what node 2 finds beyond node 1's
    // hits comes from the user number that a test sets.
    M().nodes.User(2) = u;
    M().cfg.bbsName = "Test BBS";
    // For user 1, message 1 is an open hit, 2 is private between others, 3 is killed, 4 is private
    // but addressed to him, and 5 lacks the word. A search for MODEM must therefore give him 1 and
    // 4.
    WriteConference(0, {{1, "Modem for sale", 2, -1, 0, 0, {"Selling my modem", "cheap"}},
                        {2, "Private modem", 2, 0, 2, 0, {"modem secret"}},
                        {3, "Killed modem", 2, -1, 0, 1, {"old modem"}},
                        {4, "Modem to John", 2, 1, 2, 0, {"a modem for you"}},
                        {5, "Nothing here", 1, -1, 0, 0, {"no match"}}});
    WriteConference(1, {{1, "Modem closed", 2, -1, 0, 0, {"modem"}}});
    WriteConference(2, {{1, "Modem secret conf", 2, -1, 0, 0, {"modem"}}});
    // The single message here is number 9, so a result line showing 9 proves that the message
    // number is printed and not the header's position.
    WriteConference(3, {{9, "Last modem", 1, -1, 0, 0, {"MODEM"}}});
  }
  // Steps the searches of all nodes until this node's job ends. The cap keeps a job that never
  // ends from hanging the test.
  void Run(int node, int maxSteps = 100) {
    for (int i = 0; i < maxSteps && M().nodes.State(node).SeekJob().active != 0; ++i) SeekStepAll(M().eventsRoom);
  }
  // What SEEK.OUT holds right after a request, before any step. The search text must be passed in
  // upper case, as the report shows it.
  std::string Head(const std::string& search) {
    const std::string h(78, '-');
    return "Result after global scan for \"" + search + "\" on Test BBS.\r\n" + h +
           "\r\n    Msg#  Message subject                 Message author\r\n" + h + "\r\nLast Board:\r\n";
  }
};

TEST_F(SeekTest, ACallerSeesWhatHeMayRead) {
  EXPECT_TRUE(HandleRemoteRequest(M().eventsRoom, "seek modem", 1));
  EXPECT_EQ(M().nodes.State(1).SeekJob().active, 1);
  EXPECT_EQ(SeekOut(1), Head("MODEM"));
  EXPECT_EQ(QueueTexts(1), Translated(1, {",.3/Tarnwick: Starting search in: Last Board"}));
  // Drops the starting message, so the later check sees just what the steps queued.
  EmptyQueue(1);
  Run(1);
  EXPECT_EQ(M().nodes.State(1).SeekJob().active, 0);
  // The opening heading already names Last Board, yet the hits of conference 0 come first; the
  // heading is written again when conference 3 is reached. Conferences 1 and 2 leave no heading at
  // all.
  EXPECT_EQ(SeekOut(1), Head("MODEM") + SeekResultLine(1, "Modem for sale", "Kari Holm") + "\r\n" +
                            SeekResultLine(4, "Modem to John", "Kari Holm") + "\r\n" + "Last Board:\r\n" +
                            SeekResultLine(9, "Last modem", "John Smith") + "\r\n" + std::string(78, '-') + "\r\n");
  EXPECT_EQ(QueueTexts(1), Translated(1, {",.3/Tarnwick: Now searching Last Board", ",.E/Tarnwick: Search completed!",
                                          ",.E/Tarnwick: Check your HOLD directory for results."}));
}

TEST_F(SeekTest, TheSysOpRecordSeesEverythingAndSkipsNothing) {
  M().nodes.State(2).userNumber = 0;
  HandleRemoteRequest(M().eventsRoom, "SEEK MODEM", 2);
  Run(2);
  const std::string out = SeekOut(2);
  for (const char* s : {"Private modem", "Killed modem", "Modem closed", "Modem secret conf", "Last modem"})
    EXPECT_NE(out.find(s), std::string::npos) << s;
  // Conference 1 carries the host's mark against searching, so its heading shows that the mark
  // does not hold for user number 0.
  EXPECT_NE(out.find("Closed Board:\r\n"), std::string::npos);
}

// A user number below 0 is a user not found: no conference is open to it.
TEST_F(SeekTest, AUserNotFoundSearchesNoConference) {
  M().nodes.State(2).userNumber = -1;
  HandleRemoteRequest(M().eventsRoom, "SEEK MODEM", 2);
  Run(2);
  EXPECT_EQ(M().nodes.State(2).SeekJob().active, 0);
  // The search still ends in the normal way: the closing rule follows the head directly, with no
  // hits between.
  EXPECT_EQ(SeekOut(2), Head("MODEM") + std::string(78, '-') + "\r\n");
}

TEST_F(SeekTest, AllWordsMustMatch) {
  // CHEAP stands on another line of message 1 than MODEM, so the words may be spread over the
  // message.
  HandleRemoteRequest(M().eventsRoom, "SEEK MODEM CHEAP", 1);
  Run(1);
  EXPECT_NE(SeekOut(1).find("Modem for sale"), std::string::npos);
  EXPECT_EQ(SeekOut(1).find("Modem to John"), std::string::npos);
}

TEST_F(SeekTest, StepsReadAtMostFiftyHeaders) {
  std::vector<TestMessage> many;
  for (uint16_t i = 1; i <= 120; ++i) many.push_back({i, "Subject", 1, -1, 0, 0, {"text"}});
  WriteConference(0, many);
  HandleRemoteRequest(M().eventsRoom, "SEEK X", 1);
  // A reference, so each reading below sees the job as the latest step left it.
  const RemoteJob& job = M().nodes.State(1).SeekJob();
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 4; ++i) {
    SeekStepAll(M().eventsRoom);
    seen.push_back({job.conference, job.nextHeader});
  }
  // 50, 100, the last 20 with the change to conference 3 (1 and 2 are skipped), then all of it.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 50}, {0, 100}, {3, 0}, {0, 0}}));
  EXPECT_EQ(job.active, 0);
  // With no job active, a step reports that there was nothing to do.
  EXPECT_FALSE(SeekStepAll(M().eventsRoom));
}

TEST_F(SeekTest, TwoNodesSearchAtOnce) {
  HandleRemoteRequest(M().eventsRoom, "SEEK CHEAP", 1);
  HandleRemoteRequest(M().eventsRoom, "SEEK MODEM", 2);
  // Set after the request, yet node 2 still finds the private messages: the user number is read
  // while stepping, not kept from the start.
  M().nodes.State(2).userNumber = 0;
  // Counts the calls that returned true. The pass that finishes the last search still counts, and
  // the call after it returns false.
  int passes = 0;
  while (SeekStepAll(M().eventsRoom) && passes < 100) ++passes;
  // Node 2 passes every conference (four steps), node 1 only 0 and 3 (two),
  // and each node steps once in every pass.
  EXPECT_EQ(passes, 4);
  EXPECT_NE(SeekOut(1).find("Modem for sale"), std::string::npos);
  EXPECT_EQ(SeekOut(1).find("Private modem"), std::string::npos);
  EXPECT_NE(SeekOut(2).find("Private modem"), std::string::npos);
  EXPECT_NE(SeekOut(2).find("Modem secret conf"), std::string::npos);
  // The first and last places found are the same, so the hit was written once.
  EXPECT_EQ(SeekOut(2).find("Modem secret conf"), SeekOut(2).rfind("Modem secret conf"));
}

TEST_F(SeekTest, ANewRequestStartsAfreshAndAnEmptyOneStartsNothing) {
  HandleRemoteRequest(M().eventsRoom, "SEEK MODEM", 1);
  SeekStepAll(M().eventsRoom);
  HandleRemoteRequest(M().eventsRoom, "SEEK CHEAP", 1);
  // The head alone: the second request replaced the file, and the hits of the first search are
  // gone.
  EXPECT_EQ(SeekOut(1), Head("CHEAP"));
  EXPECT_EQ(M().nodes.State(1).SeekJob().nextHeader, 0);
  EmptyQueue(1);
  // Removed so that the last check can tell whether the next request creates it again.
  std::filesystem::remove(dir.Path() + "/hold1/SEEK.OUT");
  // The request counts as handled, but it has no search text. It also ends the CHEAP search still
  // running, without queueing a word to the node.
  EXPECT_TRUE(HandleRemoteRequest(M().eventsRoom, "SEEKX", 1));
  EXPECT_EQ(M().nodes.State(1).SeekJob().active, 0);
  EXPECT_TRUE(QueueTexts(1).empty());
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/hold1/SEEK.OUT"));
}

TEST_F(SeekTest, LogoutEndsTheSearch) {
  HandleRemoteRequest(M().eventsRoom, "SEEK MODEM", 1);
  // Goes through the queue dispatcher, so the job is ended by the same path that handles a node's
  // queue text.
  DispatchQueueText(M().eventsRoom, "618\x03", 1);
  EXPECT_EQ(M().nodes.State(1).SeekJob().active, 0);
  EXPECT_FALSE(SeekStepAll(M().eventsRoom));
}

TEST_F(SeekTest, SearchesRunOnlyWhileSeekIsAllowed) {
  HandleRemoteRequest(M().eventsRoom, "SEEK MODEM", 1);
  // Withdrawn after the search has started: the permission is checked at each step too, not just
  // at the request.
  M().cfg.remoteFunctions[0] = '0';
  EXPECT_FALSE(SeekStepAll(M().eventsRoom));
  EXPECT_EQ(M().nodes.State(1).SeekJob().nextHeader, 0);
}

TEST_F(SeekTest, FileFailuresEndTheSearchNotTheMonitor) {
  const std::string sorry = ",.E/Tarnwick: Sorry, the message search is not available now.";
  struct Case {
    const char* what;
    // Run inside the loop and not when the table is built, because SetUp would undo the damage.
    std::function<void()> spoil;
    std::string error;
  } cases[] = {
      {"no HOLD folder", [&] { M().cfg.holdDirs[0] = dir.Path() + "/nohold/"; },
       "Error : Cannot write SEEK.OUT in the HOLD directory of node #1"},
      {"no message file", [&] { std::filesystem::remove(cfg.dataDir + "message.00"); },
       "Error : Conference #0 is not valid"},
      {"no text file", [&] { std::filesystem::remove(cfg.dataDir + "mtext.00"); },
       "Error : Conference #0 has invalid message headers"},
      {"short text", [&] { test::WriteFileBytes(cfg.dataDir + "mtext.00", "x"); },
       "Error : Conference #0 has invalid message text"},
  };
  for (const auto& c : cases) {
    // Rebuilds the files and settings that the case before spoiled.
    SetUp();
    // The HOLD folder is needed by the request itself, which writes the head. The other files are
    // first read by a step, so they are spoiled after the request to let the search start.
    const bool atStart = std::string(c.what) == "no HOLD folder";
    if (atStart) c.spoil();
    EmptyQueue(1);
    Mark();
    HandleRemoteRequest(M().eventsRoom, "SEEK MODEM", 1);
    if (!atStart) c.spoil();
    // A result of -1 means that no program exit was raised.
    EXPECT_EQ(ExitCode([&] { SeekStepAll(M().eventsRoom); }), -1) << c.what;
    EXPECT_EQ(M().nodes.State(1).SeekJob().active, 0) << c.what;
    auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.error), lines.end()) << c.what;
    ASSERT_FALSE(QueueTexts(1).empty()) << c.what;
    // The last text, since a search that did start has queued its starting message before the
    // apology.
    EXPECT_EQ(QueueTexts(1).back(), Translated(1, {sorry})[0]) << c.what;
  }
}

TEST_F(SeekTest, AnAuthorMissingFromTheUserFileLeavesTheNameEmpty) {
  // No user 77 exists, so the author lookup fails. The hit must still be written, with an empty
  // name.
  WriteConference(0, {{1, "Orphan modem", 77, -1, 0, 0, {"modem"}}});
  HandleRemoteRequest(M().eventsRoom, "SEEK MODEM", 1);
  EXPECT_EQ(ExitCode([&] { Run(1); }), -1);
  EXPECT_NE(SeekOut(1).find(SeekResultLine(1, "Orphan modem", "") + "\r\n"), std::string::npos);
}

TEST_F(SeekTest, TheMainCycleStepsSearchesEveryPass) {
  std::vector<TestMessage> many;
  // More than two steps' worth of headers, so the search is still in conference 0 after both
  // passes and the position shows one step for each pass.
  for (uint16_t i = 1; i <= 120; ++i) many.push_back({i, "Subject", 1, -1, 0, 0, {"text"}});
  WriteConference(0, many);
  BeginCycle(M());
  HandleRemoteRequest(M().eventsRoom, "SEEK X", 1);
  RunPass(M());
  EXPECT_EQ(M().nodes.State(1).SeekJob().nextHeader, 50);
  RunPass(M());
  EXPECT_EQ(M().nodes.State(1).SeekJob().nextHeader, 100);
}

}  // namespace
}  // namespace tw
