// Loading, event variables, the words rule and pattern matching.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "fake_script_host.h"

namespace tw::test {
namespace {

using Events = ScriptFixture;

// Checks how lines become variables and entries, and how an event picks the entries to run.
// LoadScript rejects bad counts with a fatal code; RaiseEvent then fills the event variables,
// splits the text into engine.words and matches the event's name and text, joined by a blank,
// against the patterns in script order. Matching ignores case, while the variables and words keep
// it. Errors in a pattern are not fatal: they show a line at load and disconnect the script at the
// next event.
TEST_F(Events, MissingFileIsFatal13) {
  EXPECT_FALSE(LoadScript(engine, host, false, {}));
  EXPECT_EQ(host.fatals, std::vector<int>{13});
  EXPECT_FALSE(engine.loaded);
  std::vector<std::string> lines;
  EXPECT_FALSE(ReadScriptFile("/nonexistent/TW_TEST.SCR", FileRetry{1, 1}, lines));
}

// The first count may be 0 to 89 and the second 0 to 255. A missing count and two numbers on one
// line are refused as well.
TEST_F(Events, BadCountsAreFatal12) {
  const std::vector<std::vector<std::string>> files = {
      {}, {"90", "0"}, {"-1", "0"}, {"x", "0"}, {"0", "256"}, {"0"}, {"0", "1 2"},
  };
  // A fresh engine and host for each file, so that fatals holds this file's code alone.
  for (const auto& lines : files) {
    ScriptEngine e;
    FakeScriptHost h;
    EXPECT_FALSE(LoadScript(e, h, true, lines));
    EXPECT_EQ(h.fatals, std::vector<int>{12}) << (lines.empty() ? "empty" : lines[0]);
  }
  ScriptEngine e;
  FakeScriptHost h;
  EXPECT_TRUE(LoadScript(e, h, true, {"89", "255"}));
  // The 89 user variables come on top of 10 fixed ones, which is why the first user variable is
  // number 11. No entry lines follow the counts, yet all 255 entries exist.
  EXPECT_EQ(e.variables.size(), 99u);
  EXPECT_EQ(e.entries.size(), 255u);
}

TEST_F(Events, LineRulesAndEarlyEnd) {
  const std::string longLine = "%C\"" + std::string(80, 'x') + "\"";
  // The counts are 2 and 3, read past a comment and leading blanks. Lines starting with ";" are
  // not items, so ";skipped" uses up no variable, while the empty line after it becomes variable
  // 12. Two entries follow, and the third finds no lines left.
  ASSERT_TRUE(LoadScript(engine, host, true,
                         {"; comment before V", "  2", "\t3  ", "  first value  ", ";skipped", "", "#login",
                          "\t " + longLine, "; comment", "#time 12:00", "   "}));
  EXPECT_EQ(Var(11), "first value");
  EXPECT_EQ(Var(12), "");  // an empty line is an item
  ASSERT_EQ(engine.entries.size(), 3u);
  EXPECT_EQ(engine.entries[0].pattern, "#LOGIN");
  EXPECT_EQ(engine.entries[0].command, Cut(longLine, 78));  // 80 read, 2 of them blanks
  EXPECT_EQ(engine.entries[1].pattern, "#TIME 12:00");
  EXPECT_EQ(engine.entries[1].command, "");
  EXPECT_EQ(engine.entries[2].pattern, "");  // the file ended early
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(Events, PatternControlCodeErrorDisconnectsAtLoad) {
  Load({}, {{"#GO ^1", "%C\"a\"%Q"}, {"#GO", "%C\"b\"%Q"}});
  // Only the first line of the usual report appears, as no command line is involved at load.
  EXPECT_EQ(host.shown, std::vector<std::string>{ErrorLines("Control code error (^x)", "")[0]});
  Raise("#GO");
  EXPECT_EQ(host.shown.back(), Disconnected());
  // Neither "a" nor "b" was shown: one bad pattern stops the whole script, the good entry
  // included.
  EXPECT_EQ(host.shown.size(), 2u);
}

// ^i stands for character 9, the tab, so the pattern matches the text with a real tab in it.
TEST_F(Events, PatternControlCodesAreConverted) {
  Load({}, {{"#E a^ib", "%C\"tab\"%Q"}});
  Raise("#E", "A\tB");
  EXPECT_EQ(host.shown, std::vector<std::string>{Shown("tab")});
}

TEST_F(Events, NoScriptMeansNothingHappens) {
  Raise("#LOGIN", "John", "John", 2, 0, 3);
  EXPECT_TRUE(engine.variables.empty());
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(Events, EventVariablesAndResultRegister) {
  Load({}, {});
  SetScriptVariable(engine, 7, "kept");
  RaiseEvent(engine, host, "#LOGIN", "John Doe", "John Doe", 2, 14400, -1, 5);
  EXPECT_EQ(Var(1), "#LOGIN");
  EXPECT_EQ(Var(2), "John Doe");
  EXPECT_EQ(Var(3), "John Doe");
  EXPECT_EQ(Var(4), "2");
  EXPECT_EQ(Var(5), "14400");
  EXPECT_EQ(Var(6), "-1");
  // The result register is the one variable of the first eight that an event leaves alone.
  EXPECT_EQ(Var(7), "kept");
  EXPECT_EQ(Var(8), "5");
}

TEST_F(Events, WordsOfATextWithRunsOfBlanks) {
  Load({}, {});
  Raise("#E", "  a  b ");
  // There are always 20 words, and the unused ones hold one blank, not an empty string.
  std::vector<std::string> want(20, " ");
  want[0] = "a";
  want[1] = "b";
  EXPECT_EQ(std::vector<std::string>(engine.words.begin(), engine.words.end()), want);
  Raise("#E", "\t" + std::string(35, 'w') + " Mixed Case");
  // A word is cut to 30 characters; the other 5 are dropped and don't start a new word.
  EXPECT_EQ(engine.words[0], std::string(30, 'w'));
  EXPECT_EQ(engine.words[1], "Mixed");
}

// How often each entry's command ran for one event.
int Fired(const std::string& pattern, const std::string& name, const std::string& text) {
  ScriptEngine e;
  FakeScriptHost h;
  // %Q ends the run after one shown line, so the number of lines is the number of matches.
  EXPECT_TRUE(LoadScript(e, h, true, ScriptLines({}, {{pattern, "%C\"hit\"%Q"}})));
  RaiseEvent(e, h, name, text, "Tarnwick", 1, 0, 0, 1);
  return static_cast<int>(h.shown.size());
}

// After a full match the search goes on behind it, so matches don't overlap. In "AAAB" the pattern
// "AAB" fails on the third A, which isn't tried again as a new start, and the B alone can't match.
// The 77 X left after "#E " hold 38 pairs with one over.
TEST_F(Events, Matching) {
  struct Case {
    std::string pattern, name, text;
    int fired;
  } cases[] = {
      {"#TIME 12:00", "#TIME", "12:00", 1},
      {"#TIME 12:00", "#TIME", "12:01", 0},
      {"#LOGIN", "#LOGIN", "John Doe", 1},
      {"#LOGIN", "#LOGOUT", "John Doe", 0},
      {"?", "#SECS", "43200", 11},  // once for every character of "#SECS 43200"
      {"AAB", "#E", "AAAB", 0},     // a mismatch does not look at the character again
      {"AB", "#E", "ABAB", 2},
      {"#local backup", "#LOCAL", "Backup", 1},
      {"#FKEY D", "#FKEY", "D", 1},
      {"A?C", "#E", "axc", 1},
      {"!#E", "#E", "", 0},  // labels are never matched
      {"", "#E", "", 0},
      {"XX", "#E", std::string(100, 'X'), 38},  // the line is cut to 80: 77 X
      // A pattern that names an event matches only that event's own name,
      // at the start of the line, never a caller's text after it.
      {"#TIME 12:00", "#NODEMSG", "hi #TIME 12:00", 0},
      {"#LOCAL INFO", "#NODEMSG", "#LOCAL INFO", 0},
      {"#FKEY D", "#LOGLINE", "#FKEY D", 0},
      {"#LOGIN", "#LOGIN", "#LOGIN #LOGIN", 1},
      {"#", "#E", "#1 #2", 1},
      {"#TIME ??:30", "#TIME", "14:30", 1},
      {"#NODEMSG PING", "#NODEMSG", "ping me", 1},
      {"#LOGINX", "#LOGIN", "", 0},
      {"PING", "#NODEMSG", "say ping", 1},  // other patterns match anywhere
  };
  for (const Case& c : cases)
    EXPECT_EQ(Fired(c.pattern, c.name, c.text), c.fired) << c.pattern << " / " << c.name << " " << c.text;
}

TEST_F(Events, EntriesRunInOrderAndFallThroughLines) {
  // The first command has no %Q, so the run goes on into the line of the label "!L" and ends
  // there. The third entry then matches the same event by itself; the label is reached only by
  // falling through.
  Load({}, {{"#E", "%C\"one\""}, {"!L", "%C\"two\"%Q"}, {"#E", "%C\"three\"%Q"}});
  Raise("#E");
  EXPECT_EQ(host.shown, (std::vector<std::string>{Shown("one"), Shown("two"), Shown("three")}));
}

}  // namespace
}  // namespace tw::test
