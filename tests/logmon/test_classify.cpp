// The rule chain of the node-log reader: one or more entry texts per rule,
// with the text shown, the level, the sound asked for and the counter fed.
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "logmon/log_follow.h"
#include "logmon_fixture.h"
#include "stats/stats.h"

namespace tw {
namespace {

using test::LogMonFixture;

// Feeds single log entries to ClassifyLogLine and checks both the returned text, level and sound
// and the state the call leaves in the fixture's monitor m. The table built by Cases is run row by
// row against the day's counters. The later tests cover what one entry does to the next: node
// records, the last login node, the message ring and the log hour. Because that state carries over
// from call to call, the order of the calls inside a test is part of what is tested. The last test
// checks how a raw record becomes a line before it is classified.
struct Case {
  std::string entry;
  std::string display;  // visible text (colour codes removed)
  int level;
  int sound;
  int counter;  // -1: nothing counted
  int amount;
  int counter2 = -1;  // a second counter fed by the same line
  int amount2 = 0;
};

// Pads s to column w, so that text appended after it starts at a fixed offset. P("Restricted
// command", 30) + "FORMAT" puts FORMAT at offset 30, where its rule picks it up.
std::string P(const std::string& s, int w) { return PadRight(s, w); }

// Drops the bytes below 16, which are colour codes in a shown text. The cast matters: where char
// is signed, bytes from 0x80 up are negative and would be dropped as well.
std::string Plain(const std::string& s) {
  std::string out;
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 16) out += c;
  return out;
}

const std::vector<Case>& Cases() {
  // Rows that leave out the last two fields get counter2 = -1, so no second counter is expected.
  // "12 messages dumped" uses both pairs: counter 3 grows by 1 and counter 6 by 12. The odd-bytes
  // row passes its length, 14, because a plain C string would end before the closing zero byte.
  static const std::vector<Case> cases = {
      {"Command: M", "", 0, 0, -1, 0},
      {P("Restricted command", 30) + "FORMAT", "Illegal command: FORMAT !", 3, 0, -1, 0},
      {"Read news bulletin #3", "Reading news bulletin #3", 1, 0, -1, 0},
      {"bulletin: bulletin 2", "", 0, 0, -1, 0},  // only the first occurrence counts as "at"
      {"------------", "Connect detected", 0, 0, -1, 0},
      {"Result=2", "Dos error #2 !", 3, 0, -1, 0},
      {"Result=0", "", 0, 0, -1, 0},
      {"Result=", "Dos error # !", 3, 0, -1, 0},
      {P("Look f", 10) + "or keyword HELLO", "Scanning for HELLO", 2, 0, -1, 0},
      {"Scanning for MODEM", "Scanning for MODEM", 2, 0, -1, 0},
      {"Scanning for XYZ keyword", "", 0, 0, -1, 0},
      {P("Possible hack", 18) + "secret", "Hacker warning \"secret\" !!", 0, 8, 7, 1},
      {"Entered file area 3", "Entered file area", 1, 0, -1, 0},
      {"Name change to BOB", "Name change", 0, 0, -1, 0},
      {P("Password failed", 17) + "JOE", "Password failed: JOE !", 3, 0, -1, 0},
      {"Message recovered", "Recovered a message", 1, 0, -1, 0},
      {"Msg killed and recovered", "Recovered a message", 1, 0, -1, 0},
      {"Message replaced", "Replaced a message", 1, 0, -1, 0},
      {"Message killed", "Killed a message", 1, 0, -1, 0},
      {"Message moved to 4", "Moved a message", 1, 0, -1, 0},
      {"KILLED: FOO.ZIP", "Killed FOO.ZIP", 3, 0, -1, 0},
      {"**EJECTED**", "Ejected by Brelm", 3, 0, -1, 0},
      {P("Node", 6) + "recycling", "Recycling the node !", 3, 7, -1, 0},
      {P("Upload", 14) + "FOO.ZIP (1234 bytes)", "", 0, 0, 1, 1},
      {P("DownLoad", 12) + "FOO.ZIP", "DL File: FOO.ZIP", 3, 0, 2, 1},
      {"12 messages dumped", "Dumped 12 messages", 2, 0, 3, 1, 6, 12},
      {P("Call", 6) + " - NEW call", "Repeated login", 3, 0, -1, 0},
      {"CARRIER lost", "Carrier lost", 1, 0, -1, 0},
      {"Added: FOO", "Added: FOO", 1, 0, -1, 0},
      {P("Doc/G", 16) + "FILE.TXT", "Viewing: FILE.TXT", 1, 0, -1, 0},
      {"ZIPped HOLD", "ZIPing HOLD", 1, 0, -1, 0},
      {P(P("***  E", 10) + "VENT:", 16) + "NIGHTLY", "Event: NIGHTLY", 3, 0, -1, 0},
      {"Returned from DOOR", "Returned from DOOR", 1, 0, -1, 0},
      {P("Failed Download", 17) + "X.ZIP", "DL Aborted: X.ZIP", 2, 0, -1, 0},
      {"Address changed", "Address changed", 1, 0, -1, 0},
      {"Joined conference 2", "Joined conference 2", 1, 0, -1, 0},
      {"Sleep disconnect", "Fell asleep..", 1, 0, -1, 0},
      {P("Failed Upload", 15) + "Y.ZIP", "UL Aborted: Y.ZIP", 2, 0, -1, 0},
      {P("*** Error in script", 21) + "LINE 4", "Script error: LINE 4", 10, 7, -1, 0},
      {P("*** Script failed", 21) + "LINE 9", "Script error: LINE 9", 10, 7, -1, 0},
      {"Set access in MAIN for JOHN DOE: RWD", "Axs in MAIN        - JOHN DOE      : RWD", 10, 5, -1, 0},
      {"Multijoin 1 2", "Multijoin 1 2", 0, 0, -1, 0},
      {"Refused join 3", "Refused join 3", 0, 0, -1, 0},
      {"*** Menu SYSOP* not found", "Menu SYSOP not installed !", 3, 7, -1, 0},
      {"Operator paged", "Wants to chat with SysOp", 2, 0, -1, 0},
      {"Alias used: X", "Alias used: X", 1, 0, -1, 0},
      {P("Requesting chat", 20) + " NODE 2", "Wants to chat with NODE 2", 10, 0, -1, 0},
      {"Extracted FOO.ZIP", "Extracted FOO.ZIP", 1, 0, -1, 0},
      {"File retired: FOO.ZIP", "Deleted file: FOO.ZIP", 3, 0, -1, 0},
      {"MAIN message 123 left", "", 0, 0, 5, 1},
      {"New user message 1 left", "", 0, 0, -1, 0},
      {"MAIN message 1 left over", "", 0, 0, -1, 0},
      {"15 messages read", "", 0, 0, 6, 15},
      {"xx messages read", "", 0, 0, 6, 0},  // a number that does not parse adds nothing
      {"Opening DOOR 3", "", 0, 0, 4, 1},
      {P("Time in file", 16) + "25 mins", "", 0, 0, 9, 25},
      {"Login: JOHN DOE from CITY", "", 0, 0, 0, 1},
      {"Login: Sam SysOp from HOME", "", 0, 0, -1, 0},
      {"Logout: JOHN DOE 10:32", "", 0, 0, -1, 0},
      {P("Time used", 12) + "5 mins", "", 0, 0, 8, 5},
      {P("Time used", 12) + "0 mins", "", 0, 0, 8, 1},
      {P("Typed from HOLD:", 17) + "X", "Typed from HOLD: X", 1, 0, -1, 0},
      {"Something else entirely", "", 0, 0, -1, 0},
      {"", "", 0, 0, -1, 0},
      {std::string("\xFF\x01\x80 odd bytes\x00", 14), "", 0, 0, -1, 0},
  };
  return cases;
}

class ClassifyTest : public LogMonFixture {};

TEST_F(ClassifyTest, EveryRuleGivesItsTextLevelSoundAndCount) {
  m.hostCfg.SetHighestConference(3);
  // The row "MAIN message 123 left" names a conference, so MAIN must be known here. An unknown
  // name takes another path that also writes an error line, as WrittenMessagesGoIntoTheRing shows.
  m.hostCfg.SetConferenceName(2, "MAIN");
  for (const Case& c : Cases()) {
    // A login on the same node as the last login is not counted again. Clearing the node keeps
    // each row independent of the rows before it, so rows can be added or moved.
    m.logmon.lastLoginNode = 0;
    std::array<uint16_t, 10> before{};
    // The counters keep growing from row to row, so each row is measured against the values just
    // before its own call.
    for (int k = 0; k < 10; ++k) before[static_cast<size_t>(k)] = TodayValue(m.stats, m.clock, k);
    Classified r = ClassifyLogLine(m.logmonRoom, c.entry, "10:00 " + c.entry, 1, false);
    EXPECT_EQ(Plain(r.display), c.display) << c.entry;
    EXPECT_EQ(r.level, c.level) << c.entry;
    EXPECT_EQ(r.sound, c.sound) << c.entry;
    for (int k = 0; k < 10; ++k) {
      // All ten counters are compared, so a line that feeds a wrong counter fails too. A counter
      // of -1 never equals k and adds nothing to the expected value.
      int want = before[static_cast<size_t>(k)] + (k == c.counter ? c.amount : 0) + (k == c.counter2 ? c.amount2 : 0);
      EXPECT_EQ(TodayValue(m.stats, m.clock, k), want) << c.entry << " counter " << k;
    }
  }
}

TEST_F(ClassifyTest, AccessLineStartsWhiteAndKeepsItsColumns) {
  // The conference name is cut or padded to 12 characters and the user name to 14, which keeps the
  // colons of successive access lines under each other.
  Classified r = ClassifyLogLine(m.logmonRoom, "Set access in A_VERY_LONG_CONFERENCE for X: R", "", 1, false);
  EXPECT_EQ(r.display,
            "\x0F"
            "Axs in A_VERY_LONG_- X" +
                std::string(13, ' ') + ": R");
  std::string rights = "Set access in MAIN for JOE: " + std::string(40, 'R');
  // The whole text ends at 72 bytes. The part before the rights takes 38: 1 colour byte, 7 for
  // "Axs in ", 12 for the conference, 2 for "- ", 14 for the user and 2 for ": ". That leaves room
  // for 34 of the 40 letters.
  EXPECT_EQ(ClassifyLogLine(m.logmonRoom, rights, "", 1, false).display,
            "\x0F"
            "Axs in MAIN        - JOE" +
                std::string(11, ' ') + ": " + std::string(72 - 38, 'R'));
}

TEST_F(ClassifyTest, ColourBytesOfALogLineCountAsBlanks) {
  // The literal is split after \x0C because the b that follows is a hex digit and would become
  // part of the escape. The closing \x01 stays as a blank: bytes are replaced one for one, and the
  // text is not trimmed here.
  EXPECT_EQ(ClassifyLogLine(m.logmonRoom,
                            "Typed from HOLD: a\x0C"
                            "b\x01",
                            "", 1, false)
                .display,
            "Typed from HOLD: a b ");
  // The blanks count towards the columns: "MA IN" is 5 characters padded to 12, and "J OE" is 4
  // padded to 14.
  EXPECT_EQ(ClassifyLogLine(m.logmonRoom, "Set access in MA\x04IN for J\x0EOE: R", "", 1, false).display,
            "\x0F"
            "Axs in MA IN       - J OE" +
                std::string(10, ' ') + ": R");
}

TEST_F(ClassifyTest, UserNameChangesAndTheUserOnCondition) {
  m.nodes.Host(1).userName = "JOHN";
  // While a user is on, the connect line gives no text and leaves the name alone. The same line
  // resets the name to "?" once userOn is false.
  m.nodes.State(1).userOn = true;
  EXPECT_EQ(ClassifyLogLine(m.logmonRoom, "------------", "", 1, false).display, "");
  EXPECT_EQ(m.nodes.Host(1).userName, "JOHN");
  m.nodes.State(1).userOn = false;
  ClassifyLogLine(m.logmonRoom, "------------", "", 1, false);
  EXPECT_EQ(m.nodes.Host(1).userName, "?");
  m.nodes.Host(2).userName = "MARY";
  ClassifyLogLine(m.logmonRoom, P("Password failed", 17) + "MARY", "", 2, false);
  EXPECT_EQ(m.nodes.Host(2).userName, "?");
  // An event line names the node itself instead of falling back to "?" as a failed password does.
  ClassifyLogLine(m.logmonRoom, P(P("***  E", 10) + "VENT:", 16) + "X", "", 4, false);
  EXPECT_EQ(m.nodes.Host(4).userName, "Brelm node");
}

TEST_F(ClassifyTest, PerLoginCountersOfTheNode) {
  // A reference, so the checks at the end see what the five calls changed in node 2's record.
  NodeState& s = m.nodes.State(2);
  ClassifyLogLine(m.logmonRoom, P("Upload", 14) + "A.ZIP (1 bytes)", "", 2, false);
  ClassifyLogLine(m.logmonRoom, P("DownLoad", 12) + "B.ZIP", "", 2, false);
  ClassifyLogLine(m.logmonRoom, P("DownLoad", 12) + "C.ZIP", "", 2, false);
  ClassifyLogLine(m.logmonRoom, "Opening DOOR 1", "", 2, false);
  ClassifyLogLine(m.logmonRoom, "MAIN message 5 left", "", 2, false);
  EXPECT_EQ(s.uploads, 1);
  EXPECT_EQ(s.downloads, 2);
  EXPECT_EQ(s.doors, 1);
  EXPECT_EQ(s.messages, 1);
}

TEST_F(ClassifyTest, UncountedDownloadIsShownButNotCounted) {
  // The name is compared without regard to case: the log line below says files.zip. A match holds
  // back both the day's counter 2 and the node's own download count, but not the shown text.
  m.cfg.uncountedFileName = "FILES.ZIP";
  uint16_t before = TodayValue(m.stats, m.clock, 2);
  Classified r = ClassifyLogLine(m.logmonRoom, P("DownLoad", 12) + "files.zip", "", 1, false);
  EXPECT_EQ(r.display, "DL File: files.zip");
  EXPECT_EQ(TodayValue(m.stats, m.clock, 2), before);
  EXPECT_EQ(m.nodes.State(1).downloads, 0);
}

TEST_F(ClassifyTest, VisitorsCountOncePerNodeInARow) {
  uint16_t v = TodayValue(m.stats, m.clock, 0);
  ClassifyLogLine(m.logmonRoom, "Login: JOHN DOE from X", "", 1, false);
  ClassifyLogLine(m.logmonRoom, "Login: JOHN DOE from X", "", 1, false);
  EXPECT_EQ(TodayValue(m.stats, m.clock, 0), v + 1);
  // Node 2 becomes the last login node here, so the next login on node 1 counts again. The total
  // goes from v + 1 to v + 2 and then v + 3.
  ClassifyLogLine(m.logmonRoom, "Login: MARY ANN from X", "", 2, false);
  ClassifyLogLine(m.logmonRoom, "Login: JOHN DOE from X", "", 1, false);
  EXPECT_EQ(TodayValue(m.stats, m.clock, 0), v + 3);
  ClassifyLogLine(m.logmonRoom, "Logout: JOHN DOE", "", 4, false);  // any node's logout clears the last login node
  EXPECT_EQ(m.logmon.lastLoginNode, 0);
  ClassifyLogLine(m.logmonRoom, "Login: JOHN DOE from X", "", 1, false);
  EXPECT_EQ(TodayValue(m.stats, m.clock, 0), v + 4);
}

// The count runs from just after the first "(loc" to the end of the entry. "(local)" leaves "al)",
// three characters; "(locl)" leaves two, and a blank after "(local)" makes it four.
TEST_F(ClassifyTest, LocalLoginNeedsExactlyThreeCharactersAfterLoc) {
  struct L {
    const char* entry;
    bool local;
  } cases[] = {
      {"Login: JOHN DOE (local)", true},
      {"Login: JOHN DOE (local) ", false},  // a trailing blank would be cut from a real log line
      {"Login: JOHN DOE (locl)", false},
      {"Login: (loc) JOHN DOE (local)", false},  // only the first "(loc" counts
      {"Login: JOHN DOE 2400", false},
  };
  for (const L& c : cases) {
    m.logmon.lastLoginNode = 0;
    ClassifyLogLine(m.logmonRoom, c.entry, "", 1, false);
    EXPECT_EQ(m.logmon.lastLoginLocal, c.local) << c.entry;
  }
}

TEST_F(ClassifyTest, WrittenMessagesGoIntoTheRing) {
  m.hostCfg.SetHighestConference(3);
  m.hostCfg.SetConferenceName(1, "MAIN");
  m.hostCfg.SetConferenceName(3, "MAIN");  // the last equal name wins
  // The write position counts from 1, so 100 means slots[99], the last place of the ring. After
  // that entry it wraps to 1 and not to 0.
  m.hostData.ring.write = 100;
  ClassifyLogLine(m.logmonRoom, "MAIN message 321 left", "", 1, false);
  EXPECT_EQ(m.hostData.ring.slots[99].conference, 3);
  EXPECT_EQ(m.hostData.ring.slots[99].number, 321);
  EXPECT_EQ(m.hostData.ring.write, 1);

  // A marker value: for an unknown conference the slot gets conference 999 but keeps its old
  // number, so 77 must still be there afterwards. The write position moves on all the same.
  m.hostData.ring.slots[0].number = 77;
  int mark = Mark();
  ClassifyLogLine(m.logmonRoom, "LOCAL message 5 left", "", 1, false);
  EXPECT_EQ(m.hostData.ring.slots[0].conference, 999);
  EXPECT_EQ(m.hostData.ring.slots[0].number, 77);
  EXPECT_EQ(m.hostData.ring.write, 2);
  ASSERT_EQ(Since(mark).size(), 1u);
  EXPECT_EQ(Since(mark)[0], "Error : Log error (confnames), contact programmer");
}

TEST_F(ClassifyTest, BadNameIsShownAtOnceEvenInCatchUp) {
  int mark = Mark();
  Classified r = ClassifyLogLine(m.logmonRoom, P("Bad name in", 17) + "X.ZIP", "10:00 ", 2, true);
  EXPECT_EQ(r.display, "");
  // The classifier writes this line to the event lines itself and returns an empty display, so a
  // caller that shows nothing during catch-up does not hold it back.
  EXPECT_EQ(Since(mark), std::vector<std::string>{"#2  EXTract error: X.ZIP"});
}

// In catch-up every line's hour places its counts: any number below 25 is
// an hour (a host may write the hour after midnight as 24); anything else
// keeps the hour of the line before.
TEST_F(ClassifyTest, CatchUpTakesTheHourOfEachLine) {
  const struct {
    const char* line;
    const char* hour;
    const char* prev;
  } lines[] = {{"23:40 ", "23", "23"}, {"24:05 ", "24", "23"}, {"25:00 ", "24", "23"}, {"ab:10 ", "24", "23"}};
  // The rows form one sequence and can't be reordered. 24 is taken as an hour and moves 23 into
  // prevLogHour; 25 and "ab" are refused, so both hours stay as the second row left them.
  for (const auto& c : lines) {
    ClassifyLogLine(m.logmonRoom, "Command: X", c.line + std::string("Command: X"), 2, true);
    EXPECT_EQ(m.logmon.logHour, c.hour) << c.line;
    EXPECT_EQ(m.logmon.prevLogHour, c.prev) << c.line;
  }
}

TEST(LogRecordLineTest, TrailingBlanksAndFullStopsGo) {
  struct C {
    const char* text;
    const char* line;
  } cases[] = {{"10:00 Sleep disconnect..", "10:00 Sleep disconnect"},
               {"10:00 Done. . ", "10:00 Done"},
               {"", ""},
               {"10:00 A.B", "10:00 A.B"}};
  for (const C& c : cases) {
    std::string r = test::LogRecord(c.text);
    // Blanks and full stops are cut from the end in any mixture, so "Done. . " becomes "Done",
    // while the stop inside "A.B" stays. Only a pointer is passed, without a length, so the bytes
    // must come from a complete record.
    EXPECT_EQ(LogRecordLine(reinterpret_cast<const uint8_t*>(r.data())), c.line) << c.text;
  }
}

}  // namespace
}  // namespace tw
