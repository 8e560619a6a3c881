// The host's log texts must land on the monitor's classification rules they
// are meant for: each rule is a fragment at a position, tested in order,
// the first that holds deciding.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "brelmsim/content.h"
#include "brelmsim/loglines.h"
#include "common/bytestr.h"
#include "logmon/log_follow.h"
#include "logmon/logmon_fixture.h"

namespace tw::sim {
namespace {

int RuleOf(const std::string& e, bool userOn = false) {
  auto at = [&e](const char* f, int p) { return Pos(f, e) == p; };
  auto has = [&e](const char* f) { return Pos(f, e) > 0; };
  const int len = static_cast<int>(e.size());
  if (at("Command", 1)) return 1;
  if (at("Rest", 1)) return 2;
  if (at("bulletin", 11)) return 3;
  if (at("------------", 1) && !userOn) return 4;
  if (at("Result=", 1) && CharAt(e, 8) != '0') return 5;
  if (at("or key", 11)) return 6;
  if (at("ing for", 6) && !has("keywo")) return 7;
  if (at("ble hac", 6)) return 8;
  if (at("red fi", 5)) return 9;
  if (at("ame ch", 2)) return 10;
  if (at("rd fai", 7)) return 11;
  if (has(" recovere")) return 12;
  if (has(" replace")) return 13;
  if (has(" kille")) return 14;
  if (has(" moved t")) return 15;
  if (at("LED:", 4)) return 16;
  if (at("**EJ", 1)) return 17;
  if (at("recycl", 7)) return 18;
  if (at("ploa", 2)) return 19;
  if (at("nLoa", 4)) return 20;
  if (has("ges dum")) return 21;
  if (at(" - NEW", 7)) return 22;
  if (at("RRI", 3)) return 23;
  if (at("Adde", 1)) return 24;
  if (at("c/G", 3)) return 25;
  if (at("Ppe", 3)) return 26;
  if (at("VENT:", 11)) return 27;
  if (at("ned fr", 6)) return 28;
  if (at("led Do", 4)) return 29;
  if (at("Addres", 1)) return 30;
  if (at("ined ", 3)) return 31;
  if (at("leep ", 2)) return 32;
  if (at("led Up", 4)) return 33;
  if (at("* Erro", 3)) return 34;
  if (at("* Scri", 3)) return 35;
  if (at("Set acce", 1)) return 36;
  if (at("ultij", 2)) return 37;
  if (at("ed joi", 6)) return 38;
  if (at("* Menu ", 3)) return 39;
  if (at("ator p", 5)) return 40;
  if (at("lias u", 2)) return 41;
  if (at("ting ch", 7)) return 42;
  if (at("xtrac", 2)) return 43;
  if (at("le ret", 3)) return 44;
  if (Pos(" left", e) > 0 && Pos(" left", e) == len - 4 && has("essag") && !has("New user ")) return 45;
  if (has("sages rea")) return 46;
  if (at("pening DOO", 2)) return 47;
  if (at("me in fi", 3)) return 48;
  if (at("ogin: ", 2)) return 49;
  if (at("ogout: ", 2)) return 50;
  if (at("me used ", 3)) return 51;
  if (at("ad name i", 2)) return 52;
  if (at("yped fro", 2)) return 53;
  return 54;
}

struct Case {
  std::string text;
  int rule;
};

// One host text (or more) for every rule of the chain.
const std::vector<Case>& Cases() {
  using namespace logline;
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

TEST(LogLines, EveryKindLandsOnItsRule) {
  std::set<int> rules;
  for (const auto& c : Cases()) {
    rules.insert(c.rule);
    EXPECT_EQ(RuleOf(c.text), c.rule) << c.text;
    EXPECT_LE(c.text.size(), 64u) << "cut by the 70-character log record: " << c.text;
  }
  EXPECT_EQ(RuleOf(logline::Connect(2400), true), 54) << "a connect line while a user is on";
  EXPECT_EQ(rules.size(), 54u) << "every rule has a host text";
}

// The same texts through the monitor's own classifier: the text shown (its
// start, or all of it for the rules that show the entry itself) and the
// level of each rule.
class LogLinesInMonitor : public test::LogMonFixture {};

TEST_F(LogLinesInMonitor, EveryKindIsClassifiedAsMeant) {
  struct Shown {
    const char* start;  // nullptr: the entry text itself
    int level;
  };
  const std::map<int, Shown> shown{
      {2, {"Illegal command: ", 3}}, {3, {"Reading ", 1}}, {4, {"Connect detected", 0}},
      {5, {"Dos error #", 3}}, {6, {"Scanning for ", 2}}, {7, {"Scanning for ", 2}},
      {8, {"Hacker warning \"", 0}}, {9, {"Entered file area", 1}}, {10, {"Name change", 0}},
      {11, {"Password failed: ", 3}}, {12, {"Recovered a message", 1}}, {13, {"Replaced a message", 1}},
      {14, {"Killed a message", 1}}, {15, {"Moved a message", 1}}, {16, {"Killed ", 3}},
      {17, {"Ejected by Brelm", 3}}, {18, {"Recycling the node !", 3}}, {20, {"DL File: ", 3}},
      {21, {"Dumped ", 2}}, {22, {"Repeated login", 3}}, {23, {"Carrier lost", 1}},
      {24, {"Added: ", 1}}, {25, {"Viewing: ", 1}}, {26, {"ZIPing HOLD", 1}}, {27, {"Event: ", 3}},
      {28, {nullptr, 1}}, {29, {"DL Aborted: ", 2}}, {30, {nullptr, 1}}, {31, {nullptr, 1}},
      {32, {"Fell asleep..", 1}}, {33, {"UL Aborted: ", 2}}, {34, {"Script error: ", 10}},
      {35, {"Script error: ", 10}}, {36, {"\x0F" "Axs in ", 10}}, {37, {nullptr, 0}},
      {38, {nullptr, 0}}, {39, {"Menu ", 3}}, {40, {"Wants to chat with SysOp", 2}},
      {41, {nullptr, 1}}, {42, {"Wants to chat with node", 10}}, {43, {nullptr, 1}},
      {44, {"Deleted file: ", 3}}, {53, {"Typed from HOLD: ", 1}}};
  for (const auto& c : Cases()) {
    Classified r = ClassifyLogLine(m, c.text, "10:00 " + c.text, 2, false);
    auto it = shown.find(c.rule);
    if (it == shown.end()) {
      EXPECT_EQ(r.display, "") << c.text;
      continue;
    }
    std::string start = it->second.start ? it->second.start : c.text;
    EXPECT_EQ(r.display.substr(0, start.size()), start) << c.text;
    EXPECT_EQ(static_cast<int>(r.level), it->second.level) << c.text;
  }
}

TEST(LogLines, TextsThatCarryNamesStayOnTheirRule) {
  for (const auto& c : Conferences()) {
    EXPECT_EQ(RuleOf(logline::MessageLeft(c.name, 123)), 45) << c.name;
    EXPECT_EQ(RuleOf(logline::Joined(c.name)), 31) << c.name;
    EXPECT_EQ(RuleOf(logline::SetAccess(c.name, "Kristin Hovland", "RWUD")), 36) << c.name;
  }
  Rng rng(7);
  for (const auto& name : UserNames(80, rng)) {
    std::string remote = logline::Login(name, 28800), local = logline::Login(name, 0);
    EXPECT_EQ(RuleOf(remote), 49) << remote;
    EXPECT_EQ(RuleOf(local), 49) << local;
    // A local login ends with "(loc" and three more characters.
    EXPECT_EQ(Pos("(loc", local), static_cast<int>(local.size()) - 6) << local;
    EXPECT_EQ(RuleOf(logline::Logout(name)), 50) << name;
    EXPECT_NE(name.back(), '.') << "the log record loses trailing full stops";
  }
  for (int i = 0; i < 200; ++i) {
    std::string f = RandomFileName(rng);
    EXPECT_LE(f.size(), 12u) << f;
    EXPECT_EQ(RuleOf(logline::Upload('Z', f, 1234567)), 19) << f;
    // The monitor takes the name from character 15 up to the blank before "(".
    std::string up = logline::Upload('X', f, 99);
    EXPECT_EQ(Copy(up, 15, Pos("(", up) - 16), f);
    EXPECT_EQ(RuleOf(logline::Download('X', f, 1234567)), 20) << f;
  }
}

}  // namespace
}  // namespace tw::sim
