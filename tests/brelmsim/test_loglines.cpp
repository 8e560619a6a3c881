// The host's log texts must land on the monitor's classification rules they
// are meant for. Each text is classified by the monitor's own rule chain,
// and the rule is told by what the monitor does with it: the text shown and
// its level, the counters fed, the login marks.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "brelmsim/content.h"
#include "brelmsim/loglines.h"
#include "common/bytestr.h"
#include "logmon/log_follow.h"
#include "logmon/logmon_fixture.h"
#include "stats/stats.h"

namespace tw::sim {
namespace {

// A text as brelmsim writes it and the number of the rule it must reach.
struct Case {
  std::string text;
  int rule;
};

// One host text (or more) for every rule of the chain.
const std::vector<Case>& Cases() {
  using namespace logline;
  // The rows follow the numbers of the chain. Arguments can decide the rule: DosResult with 2 is
  // an error under rule 5, but with 0 it falls through to 54. Login is listed twice because speed
  // 0 gives the local form of the text, which must reach 49 as well. A new rule needs a row here,
  // one in RuleMeant if it has a visible effect, and a new total in the test that counts the
  // rules.
  static const std::vector<Case> cases = {
      {Command("F"), 1},
      {Restricted("Q"), 2},
      {Bulletin(2), 3},
      {Connect(14400), 4},
      {DosResult(2, "(EXEC DOOR.BAT)"), 5},
      {DosResult(0, "(EXEC DOOR.BAT)"), 54},
      {KeywordScan("MODEM"), 6},
      {NewFilesScan("01.12.26"), 7},
      {HackAttempt("SYSOP"), 8},
      {EnteredFileArea(3), 9},
      {NameChange("Kari Holm"), 10},
      {PasswordFailed("Kari Holm"), 11},
      {MessageRecovered(12), 12},
      {MessageReplaced(12), 13},
      {MessageKilled(12), 14},
      {MessageMoved(12, "Main Board"), 15},
      {Culled("OLD.ZIP"), 16},
      {Ejected(), 17},
      {Recycle(), 18},
      {Upload('Z', "PKZ204.ZIP", 123456), 19},
      {Download('Z', "PKZ204.ZIP", 123456), 20},
      {MessagesDumped(17), 21},
      {RepeatedLogin(), 22},
      {CarrierLost(), 23},
      {AddedToBatch("PKZ204.ZIP"), 24},
      {Viewing("GIFV1.GIF"), 25},
      {ZipHold(), 26},
      {Event("NIGHTLY MAINT"), 27},
      {ReturnedFromDoor("TradeWars"), 28},
      {DownloadAborted("PKZ204.ZIP"), 29},
      {AddressChanged(), 30},
      {Joined("Programming"), 31},
      {Asleep(), 32},
      {UploadAborted("PKZ204.ZIP"), 33},
      {ScriptError("line 12"), 34},
      {ScriptFailure("QUESTION.SCR missing"), 35},
      {SetAccess("Main Board", "Kari Holm", "RWUD"), 36},
      {Multijoin(2), 37},
      {BlockedJoin("SysOp Only"), 38},
      {MenuMissing("GAMES"), 39},
      {OperatorPaged(), 40},
      {AliasUsed("Nick3"), 41},
      {ChatRequest(2), 42},
      {Extracted("README.TXT"), 43},
      {FileRetired("OLD.ZIP"), 44},
      {MessageLeft("Main Board", 21), 45},
      {MessagesRead(30), 46},
      {OpeningDoor(1, "TradeWars"), 47},
      {FileTime(5), 48},
      {Login("Kari Holm", 14400), 49},
      {Login("Kari Holm", 0), 49},
      {Logout("Kari Holm"), 50},
      {TimeUsed(12), 51},
      {BadNameInArchive("X.ZIP"), 52},
      {TypedFromHold("SEEK.OUT"), 53},
      {NewUser("Kari Holm"), 54},
      {ChatEnded(), 54},
  };
  return cases;
}

// What each rule of the monitor's chain does with a line of node 2: the
// start of the text it shows ("" nothing, nullptr the entry text itself)
// and its level, the counters it feeds, where it leaves the node of the
// last login (9 before, 2 after a login, 0 after a logout), and the start
// of a line it shows at once.
struct Rule {
  // The defaults describe a rule without visible effect, so a row in the table spells out only the
  // leading fields up to the last one that differs.
  const char* shows = "";
  int level = 0;
  // Indexes of the day's counters, 0 to 9, whose value must change.
  std::set<int> counts{};
  int loginNode = 9;
  const char* atOnce = "";
};

const Rule& RuleMeant(int rule) {
  // Row 21, for example, wants a text starting with "Dumped ", level 2, and counters 3 and 6
  // changed. Row 52 spells out the empty set and the 9 only to reach the fifth field. In row 36
  // the literal is split after \x0F because the A of "Axs" is a hex digit and would otherwise join
  // the escape. Rules with the same effect, such as 6 and 7, have equal rows, since effects are
  // all that is compared.
  static const std::map<int, Rule> rules{{2, {"Illegal command: ", 3}},
                                         {3, {"Reading ", 1}},
                                         {4, {"Connect detected", 0}},
                                         {5, {"Dos error #", 3}},
                                         {6, {"Scanning for ", 2}},
                                         {7, {"Scanning for ", 2}},
                                         {8, {"Hacker warning \"", 0, {7}}},
                                         {9, {"Entered file area", 1}},
                                         {10, {"Name change", 0}},
                                         {11, {"Password failed: ", 3}},
                                         {12, {"Recovered a message", 1}},
                                         {13, {"Replaced a message", 1}},
                                         {14, {"Killed a message", 1}},
                                         {15, {"Moved a message", 1}},
                                         {16, {"Killed ", 3}},
                                         {17, {"Ejected by Brelm", 3}},
                                         {18, {"Recycling the node !", 3}},
                                         {19, {"", 0, {1}}},
                                         {20, {"DL File: ", 3, {2}}},
                                         {21, {"Dumped ", 2, {3, 6}}},
                                         {22, {"Repeated login", 3}},
                                         {23, {"Carrier lost", 1}},
                                         {24, {"Added: ", 1}},
                                         {25, {"Viewing: ", 1}},
                                         {26, {"ZIPing HOLD", 1}},
                                         {27, {"Event: ", 3}},
                                         {28, {nullptr, 1}},
                                         {29, {"DL Aborted: ", 2}},
                                         {30, {nullptr, 1}},
                                         {31, {nullptr, 1}},
                                         {32, {"Fell asleep..", 1}},
                                         {33, {"UL Aborted: ", 2}},
                                         {34, {"Script error: ", 10}},
                                         {35, {"Script error: ", 10}},
                                         {36,
                                          {"\x0F"
                                           "Axs in ",
                                           10}},
                                         {37, {nullptr, 0}},
                                         {38, {nullptr, 0}},
                                         {39, {"Menu ", 3}},
                                         {40, {"Wants to chat with SysOp", 2}},
                                         {41, {nullptr, 1}},
                                         {42, {"Wants to chat with node", 10}},
                                         {43, {nullptr, 1}},
                                         {44, {"Deleted file: ", 3}},
                                         {45, {"", 0, {5}}},
                                         {46, {"", 0, {6}}},
                                         {47, {"", 0, {4}}},
                                         {48, {"", 0, {9}}},
                                         {49, {"", 0, {0}, 2}},
                                         {50, {"", 0, {}, 0}},
                                         {51, {"", 0, {8}}},
                                         {52, {"", 0, {}, 9, "#2  EXTract error: "}},
                                         {53, {"Typed from HOLD: ", 1}}};
  static const Rule nothing;  // 1, 54 and a connect line while a user is on
  auto it = rules.find(rule);
  // A rule without a row is expected to show nothing, feed no counter and leave the last login
  // node alone.
  return it == rules.end() ? nothing : it->second;
}

class LogLines : public test::LogMonFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first, as the lines below change the monitor state the fixture
    // provides.
    LogMonFixture::SetUp();
    // The host's conferences as brelmsim names them, for its message lines.
    const auto& confs = Conferences();
    // Conferences count from 0, so the highest number is one less than how many there are.
    m.hostCfg.SetHighestConference(static_cast<uint16_t>(confs.size() - 1));
    for (size_t c = 0; c < confs.size(); ++c) m.hostCfg.SetConferenceName(static_cast<int>(c), confs[c].name);
  }
  // Whether the monitor does with the text, read now on node 2, what the
  // rule is meant to do.
  ::testing::AssertionResult LandsOn(const std::string& text, int rule) {
    // Sets a known state, classifies the text once, then compares each effect with the row for the
    // rule. The first difference ends the check with a message that says what was seen instead.
    const Rule& want = RuleMeant(rule);
    // An earlier text may have left 2 or 0 here. 9 is neither, so a login, a logout and an
    // untouched value can be told apart.
    m.logmon.lastLoginNode = 9;
    // The counters keep growing over the texts of a test, so only the change made by this one
    // counts.
    uint16_t before[10];
    for (int c = 0; c < 10; ++c) before[c] = TodayValue(m.stats, m.clock, c);
    // Notes where the output stands, so that Since returns just the lines this text causes.
    const int mark = Mark();
    // The classifier gets the bare text and also the line with its time in front, as read on node
    // 2.
    const Classified r = ClassifyLogLine(m.logmonRoom, text, "10:00 " + text, 2, false);
    std::set<int> counted;
    for (int c = 0; c < 10; ++c)
      if (TodayValue(m.stats, m.clock, c) != before[c]) counted.insert(c);
    const std::vector<std::string> atOnce = Since(mark);
    // A null shows means the entry's text is displayed unchanged, so the text itself becomes the
    // expected start.
    const std::string shows = want.shows ? want.shows : text;
    auto fail = [&]() { return ::testing::AssertionFailure() << "\"" << text << "\" is not rule " << rule << ": "; };
    // Nothing expected means the display must be empty. This needs its own branch, because an
    // empty start would match any display.
    if (shows.empty() ? !r.display.empty() : r.display.compare(0, shows.size(), shows) != 0)
      return fail() << "it shows \"" << r.display << "\"";
    if (r.level != want.level) return fail() << "level " << int(r.level);
    // The sets must be equal, so a counter fed by mistake fails just as a missed one does.
    if (counted != want.counts) {
      std::string fed;
      for (int c : counted) fed += " " + std::to_string(c);
      return fail() << "it feeds the counters" << (fed.empty() ? " none" : fed);
    }
    if (m.logmon.lastLoginNode != want.loginNode) return fail() << "last login node " << int(m.logmon.lastLoginNode);
    // An empty atOnce starts with the terminating zero and asks for no lines; any other text asks
    // for exactly one.
    const size_t lines = *want.atOnce ? 1 : 0;
    // The number of lines is compared first, so atOnce[0] is read only when there is one.
    if (atOnce.size() != lines || (lines == 1 && atOnce[0].rfind(want.atOnce, 0) != 0))
      return fail() << atOnce.size() << " lines shown at once" << (atOnce.empty() ? "" : ": " + atOnce[0]);
    return ::testing::AssertionSuccess();
  }
};

TEST_F(LogLines, EveryKindLandsOnItsRule) {
  std::set<int> rules;
  for (const auto& c : Cases()) {
    rules.insert(c.rule);
    EXPECT_TRUE(LandsOn(c.text, c.rule));
    // The record's 70 characters begin with the time and a blank, "10:00 ", which take 6 and leave
    // 64 for the text.
    EXPECT_LE(c.text.size(), 64u) << "cut by the 70-character log record: " << c.text;
  }
  // Some rules have several texts, so distinct numbers are counted, not rows.
  EXPECT_EQ(rules.size(), 54u) << "every rule has a host text";
  // This comes after the loop because it changes the outcome: with nobody on the node a connect
  // text is rule 4, with a user on it falls through to 54.
  m.nodes.State(2).userOn = true;
  EXPECT_TRUE(LandsOn(logline::Connect(2400), 54)) << "a connect line while a user is on";
}

// A conference, user or file name inside a text could contain words that another rule looks for,
// so the texts are tried with the names brelmsim really uses.
TEST_F(LogLines, TextsThatCarryNamesStayOnTheirRule) {
  for (const auto& c : Conferences()) {
    EXPECT_TRUE(LandsOn(logline::MessageLeft(c.name, 123), 45));
    EXPECT_TRUE(LandsOn(logline::Joined(c.name), 31));
    EXPECT_TRUE(LandsOn(logline::SetAccess(c.name, "Kristin Hovland", "RWUD"), 36));
  }
  // The fixed seed gives the same names in every run, so a failure can be repeated.
  Rng rng(7);
  for (const auto& name : UserNames(80, rng)) {
    std::string remote = logline::Login(name, 28800), local = logline::Login(name, 0);
    EXPECT_TRUE(LandsOn(remote, 49));
    EXPECT_TRUE(LandsOn(local, 49));
    // A local login ends with "(loc" and three more characters.
    EXPECT_EQ(Pos("(loc", local), static_cast<int>(local.size()) - 6) << local;
    EXPECT_TRUE(LandsOn(logline::Logout(name), 50));
    EXPECT_NE(name.back(), '.') << "the log record loses trailing full stops";
  }
  for (int i = 0; i < 200; ++i) {
    std::string f = RandomFileName(rng);
    // Twelve characters are a DOS name at its longest: eight, a full stop and three.
    EXPECT_LE(f.size(), 12u) << f;
    EXPECT_TRUE(LandsOn(logline::Upload('Z', f, 1234567), 19));
    // The monitor takes the name from character 15 up to the blank before "(".
    std::string up = logline::Upload('X', f, 99);
    // With "(" at position p the name runs from 15 to p - 2, which is p - 16 characters. A
    // 10-character name such as PKZ204.ZIP fills 15 to 24, the blank is 25 and "(" is 26, and 26 -
    // 16 gives 10.
    EXPECT_EQ(Copy(up, 15, Pos("(", up) - 16), f);
    EXPECT_TRUE(LandsOn(logline::Download('X', f, 1234567), 20));
  }
}

}  // namespace
}  // namespace tw::sim
