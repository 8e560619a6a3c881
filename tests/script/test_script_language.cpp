// Command lines: expansion, the commands, and the error report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_script_host.h"

namespace tw::test {
namespace {

using ::testing::ElementsAre;

using Language = ScriptFixture;

// Ten empty values, one for each of the variables 11 to 20. Tests that use them make 21 the first
// number past the end.
const std::vector<std::string> kTenVars(10, "");

// Builds the ten values from a sparse map keyed by variable number; numbers not named stay empty.
// Keys must lie in 11 to 20, since the index is not checked: 11 goes to slot 0 and 20 to slot 9.
std::vector<std::string> Vars(std::map<int, std::string> values) {
  std::vector<std::string> v(10, "");
  for (auto& [n, text] : values) v[static_cast<size_t>(n - 11)] = text;
  return v;
}

// %S stores 5 in variable 11 before %C is reached. Expanding the whole line up front would show
// the value variable 11 held before the line ran.
TEST_F(Language, LaterCommandIsExpandedOnlyWhenItsTurnComes) {
  RunLine("%S\"5\"11%C\"%B11\"%Q");
  EXPECT_EQ(host.shown, std::vector<std::string>{Shown("5")});
}

// The text of variable 20 is read as a command, so expansion has to come before the command letter
// is looked at.
TEST_F(Language, VariableCanSupplyTheCommand) {
  RunLine("%B20%Q", Vars({{20, "%C\"hi\""}}));
  EXPECT_EQ(host.shown, std::vector<std::string>{Shown("hi")});
}

// References are followed through: %B11 gives %B12, which gives "deep", and %B13 gives %N02. The
// result is "deep", the blank between the references and the single blank of word 2, hence two
// blanks at the end.
TEST_F(Language, VariableCanReferToOtherVariablesAndWords) {
  RunLine("%C\"%B11 %B13\"%Q", Vars({{11, "%B12"}, {12, "deep"}, {13, "%N02"}}));
  // #GO has no text: word 1 is empty, word 2 a single blank.
  EXPECT_EQ(host.shown, std::vector<std::string>{Shown("deep  ")});
}

TEST_F(Language, EscapesAndControlCodes) {
  // Doubling makes a literal of %, ^ and the quote, while ^A, ^[ and ^_ become the bytes 01, 1B
  // and 1F. Of the three quotes at the end, two are one literal quote and the last closes the
  // text.
  RunLine("%C\"50%% done ^^ ^A^[^_ say \"\"hi\"\"\"%Q");
  EXPECT_EQ(host.shown, std::vector<std::string>{Shown("50% done ^ \x01\x1b\x1f say \"hi\"")});
}

// A literal percent sign inside a text must be doubled. With a single one the fault is reported as
// a quoting error, code 10, and nothing of the text is shown.
TEST_F(Language, LonePercentSignLeavesTheQuoteUnmatched) {
  RunLine("%C\"50% done\"");
  EXPECT_EQ(host.shown, ErrorLines("Quoting error (\")", "%C\"50% done\""));
  EXPECT_EQ(engine.errorCode, 10);
}

TEST_F(Language, CaretBeforeAnOrdinaryCharacterIsAControlCodeError) {
  RunLine("%C\"a^1\"%Q");
  EXPECT_EQ(host.shown, ErrorLines("Control code error (^x)", "%C\"a^1\"%Q"));
}

// Two numbers compare by value, so 10 < 9 is false; one operand that is no number makes it a text
// comparison, so 10 < 9a is true because '1' sorts before '9'. 2147483647 > 3 is expected to come
// out as text does, '2' below '3'. The label "!x" finds "!X", so case does not matter there.
TEST_F(Language, ComparisonByNumberOrByText) {
  struct Case {
    std::string line;
    bool jumps;
  } cases[] = {
      // clang-format off
      {"%G\"10\"<\"9\"\"!X\"", false},      {"%G\"10\"<\"9a\"\"!X\"", true},
      {"%G\"-5\"<\"3\"\"!X\"", true},       {"%G\"abc\"=\"abc\"\"!x\"", true},
      {"%G\"abc\"!\"abc\"\"!X\"", false},   {"%G\"b\">\"a\"\"!X\"", true},
      {"%G\"5\"#\"5\"\"!X\"", false},       {"%G\"2147483647\">\"3\"\"!X\"", false},
      // clang-format on
      {"%G\"\x82\">\"z\"\"!X\"", true},  // character codes above 127 sort high
  };
  for (const Case& c : cases) {
    // Each case gets an engine and a host of its own, so no variable, error or shown line carries
    // over from the case before.
    ScriptEngine e;
    FakeScriptHost h;
    // The "no" stands on the same line right after %G, so it is reached only when the jump is not
    // taken.
    ASSERT_TRUE(LoadScript(e, h, true, ScriptLines({}, {{"#GO", c.line + "%C\"no\"%Q"}, {"!X", "%C\"yes\"%Q"}})));
    RaiseEvent(e, h, "#GO", "", "Tarnwick", 1, 0, 0, 1);
    EXPECT_EQ(h.shown, std::vector<std::string>{Shown(c.jumps ? "yes" : "no")}) << c.line;
  }
}

// Division drops the fraction towards zero (-7 / 2 is -3), and sums wrap at 32 bits: 2147483646 +
// 5 is 2147483651, less 4294967296 is -2147483645. With operands that are no numbers, + joins
// them. P counts from 1 and gives 0 for no match, W treats a run of blanks as one gap, E keeps the
// text from a position on and D keeps what stands before it.
TEST_F(Language, Calculations) {
  struct Case {
    std::string a, op, b, result;
  } cases[] = {
      // clang-format off
      {"abc", "L", "", "3"},          {"123", "L", "0", "123"},      {"6", "*", "7", "42"},
      {"-7", "/", "2", "-3"},         {"2147483646", "+", "5", "-2147483645"},
      {"5", "-", "8", "-3"},          {"x", "+", "y", "xy"},         {"hello world", "P", "wor", "7"},
      {"hello", "P", "z", "0"},       {"  a  b c", "W", "2", "b"},   {"a b", "W", "3", ""},
      {"abcdef", "E", "3", "cdef"},   {"abcdef", "D", "3", "ab"},    {"abcdef", "D", "0", ""},
      {"abc", "?", "x", "abc"},       {"-2147483648", "/", "-1", "-2147483648"},
      // clang-format on
  };
  for (const Case& c : cases) {
    ScriptEngine e;
    FakeScriptHost h;
    std::string line = "%U\"" + c.a + "\"" + c.op + "\"" + c.b + "\"11%Q";
    // Variable 11 starts as "old", so an expected empty result proves that the calculation stored
    // something.
    ASSERT_TRUE(LoadScript(e, h, true, ScriptLines({"old"}, {{"#GO", line}})));
    RaiseEvent(e, h, "#GO", "", "Tarnwick", 1, 0, 0, 1);
    EXPECT_EQ(ScriptVariable(e, 11), c.result) << line;
    // An unknown operator such as "?" hands back the first operand, and overflow wraps; neither
    // may count as an error.
    EXPECT_EQ(e.errorCode, 0) << line;
  }
}

// Word 21 and position 81 are refused, whereas a small word number past the last word, such as
// word 3 of "a b", merely gives an empty text. The failing command is the last of its line, so the
// disconnect line follows within the same event.
TEST_F(Language, CalculationErrorsStoreNothingAndDisconnectAtOnce) {
  struct Case {
    std::string line, text;
  } cases[] = {
      {"%U\"7\"/\"0\"11", "Division by zero (%U)"},
      {"%U\"a b\"W\"21\"11", "Calculation error (%U)"},
      {"%U\"abc\"E\"x\"11", "Calculation error (%U)"},
      {"%U\"abc\"D\"81\"11", "Calculation error (%U)"},
  };
  for (const Case& c : cases) {
    ScriptEngine e;
    FakeScriptHost h;
    ASSERT_TRUE(LoadScript(e, h, true, ScriptLines({"old"}, {{"#GO", c.line}})));
    RaiseEvent(e, h, "#GO", "", "Tarnwick", 1, 0, 0, 1);
    std::vector<std::string> want = ErrorLines(c.text, c.line);
    want.push_back(Disconnected());
    EXPECT_EQ(h.shown, want) << c.line;
    EXPECT_EQ(ScriptVariable(e, 11), "old");
  }
}

// The same division as above, but with %Q still to come on the line: the disconnect line is then
// not shown in this event.
TEST_F(Language, ErrorNotLastOfItsLineShowsTwoLines) {
  RunLine("%U\"7\"/\"0\"11%Q");
  EXPECT_EQ(host.shown, ErrorLines("Division by zero (%U)", "%U\"7\"/\"0\"11%Q"));
}

// Variable number 0 is no error: it drops the rest of its line, here the %C, and the run goes on
// with the next line.
TEST_F(Language, VariableNumberZeroEndsTheLine) {
  RunLine("%S\"x\"0%C\"skipped\"", kTenVars, {{"", "%C\"next\"%Q"}});
  EXPECT_EQ(host.shown, std::vector<std::string>{Shown("next")});
}

TEST_F(Language, BadVariableNumbers) {
  // The number may be out of range, not a number, missing or negative; the last case is a %D
  // without one.
  for (std::string line : {"%S\"x\"21%Q", "%S\"x\"abc%Q", "%S\"x\"%Q", "%S\"x\"-1%Q", "%D\"p\"\"q\"%Q"}) {
    ScriptEngine e;
    FakeScriptHost h;
    ASSERT_TRUE(LoadScript(e, h, true, ScriptLines(kTenVars, {{"#GO", line}})));
    RaiseEvent(e, h, "#GO", "", "Tarnwick", 1, 0, 0, 1);
    EXPECT_EQ(h.shown, ErrorLines("Variable missing error", line)) << line;
    // The %D case must fail before its program is started, so the variable number has to be
    // checked first.
    EXPECT_TRUE(h.programs.empty());
  }
}

TEST_F(Language, CommandShapeErrors) {
  struct Case {
    std::string line, text;
    // True where the disconnect line comes in the same event as the error, not only at a later
    // one.
    bool atOnce;
  } cases[] = {
      {"%X\"a\"", "Unknown script command", false},         // error 8
      {"%", "Unknown script command", false},               // error 8, no letter
      {"xC\"a\"", "Command specifier missing (%)", false},  // error 7
      {"%B11", "Unknown script command", true},             // error 3, value "ab"
      {"%B11%Q", "Unknown script command", false},
      {"%B00%Q", "Expand error (%Bnn)", false},
      {"%B21%Q", "Expand error (%Bnn)", false},
      {"%C\"%Bx1\"%Q", "Expand error (%Bnn)", false},
      {"%C\"%N21\"%Q", "Invalid word expansion (%N)", false},
      {"%J\"!NOPE\"", "Label not found (!xxx)", false},
      {"%G\"1\"=\"1\"", "Quoting error (\")", false},
  };
  for (const Case& c : cases) {
    ScriptEngine e;
    FakeScriptHost h;
    ASSERT_TRUE(LoadScript(e, h, true, ScriptLines(Vars({{11, "ab"}}), {{"#GO", c.line}})));
    RaiseEvent(e, h, "#GO", "", "Tarnwick", 1, 0, 0, 1);
    // The report quotes the line as the script has it, not as expanded: the failing "ab" is shown
    // as %B11.
    std::vector<std::string> want = ErrorLines(c.text, c.line);
    if (c.atOnce) want.push_back(Disconnected());
    EXPECT_EQ(h.shown, want) << c.line;
  }
}

// Both lines run and show their text before the fault is found, since only running past the last
// line reveals that no %Q came.
TEST_F(Language, MissingEndMarkerBlamesTheLastLine) {
  Load({}, {{"#GO", "%C\"a\""}, {"", "%C\"b\""}});
  Raise("#GO");
  std::vector<std::string> want{Shown("a"), Shown("b")};
  for (auto& l : ErrorLines("Missing end marker (%Q)", "%C\"b\"")) want.push_back(l);
  EXPECT_EQ(host.shown, want);
  EXPECT_EQ(engine.errorLine, 2);
}

// The first line jumps to "!loop" and lands on "!LOOP". The report quotes the capital spelling,
// which shows that the label was found and the run was stopped in the second line.
TEST_F(Language, EndlessJumpIsStopped) {
  Load({}, {{"#GO", "%J\"!loop\""}, {"!LOOP", "%J\"!LOOP\""}});
  Raise("#GO");
  EXPECT_EQ(host.shown, ErrorLines("Eternal loop detected (%J or %G)", "%J\"!LOOP\""));
}

// One line to start the counter, then one line per round of the loop:
// 9999 rounds are 10,000 lines, and a further round is an eternal loop,
// however much work each line does (a run of lines with 11 commands or
// 108 replacements each ends at the same line).
TEST_F(Language, RunMayTakeTenThousandLinesButNotOneMore) {
  // Variable 11 counts the rounds and 12 holds the limit. The line jumps back while the count is
  // below the limit and reaches %Q otherwise.
  const std::string count = "%U\"%B11\"+\"1\"11", next = "%G\"%B11\"<\"%B12\"\"!L\"%Q";
  // Nine commands, kept in variable 13; with the %U and the %G of the loop line they make 11.
  const std::string commands = "%S\"\"15%S\"\"15%S\"\"15%S\"\"15%S\"\"15%S\"\"15%S\"\"15%S\"\"15%S\"\"15";
  // Twenty references, kept in variable 14. Five uses of %B14 give 5 + 100 replacements, and the
  // two %B11 and one %B12 of the loop bring them to 108.
  const std::string references = "%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15%B15";
  struct Case {
    std::string loop;
    std::vector<int> rounds;
  } cases[] = {
      {count + next, {9999, 10000}},
      {count + "%B13" + next, {10000}},
      {count + "%S\"%B14%B14%B14\"15%S\"%B14%B14\"15" + next, {10000}},
  };
  for (const Case& c : cases) {
    for (int rounds : c.rounds) {
      SCOPED_TRACE(c.loop + " " + std::to_string(rounds));
      ScriptEngine e;
      FakeScriptHost h;
      ASSERT_TRUE(LoadScript(
          e, h, true,
          ScriptLines({"", std::to_string(rounds), commands, references, ""}, {{"#GO", "%S\"0\"11"}, {"!L", c.loop}})));
      RaiseEvent(e, h, "#GO", "", "Tarnwick", 1, 0, 0, 1);
      EXPECT_EQ(e.errorCode, rounds == 9999 ? 0 : 13);
      EXPECT_EQ(ScriptVariable(e, 11), "9999");
    }
  }
}

TEST_F(Language, LineThatFeedsItselfEndsAsAnEternalLoop) {
  // Every command puts a command back into the working copy, so the line
  // never ends; only the work done can end the run.
  struct Case {
    std::vector<std::string> vars;
    std::string command;
    // The first two cases finish a command before each new reference, so the limit on work ends
    // them with 13. In the third, %B11 doubles itself inside one expansion, which fails with 1
    // before any command is complete.
    int error;
  } cases[] = {
      {{"%C\"x\"%B11"}, "%B11", 13},
      {Vars({{11, "%S\"y\"20%B12"}, {12, "%B11"}}), "%B11", 13},
      {Vars({{11, "%B11%B11"}}), "%C\"%B11\"%B11", 1},
  };
  for (const Case& c : cases) {
    ScriptEngine e;
    FakeScriptHost h;
    ASSERT_TRUE(LoadScript(e, h, true, ScriptLines(c.vars, {{"#STARTUP", c.command}})));
    RaiseEvent(e, h, "#STARTUP", "", "Tarnwick", 1, 0, 0, 1);
    EXPECT_EQ(e.errorCode, c.error) << c.command;
    // Guards the call of back() below and makes sure that both lines of the report are there.
    ASSERT_GE(h.shown.size(), 2u) << c.command;
    EXPECT_EQ(h.shown.back(), "\x0f" + c.command) << c.command;
    // At most one text shown for each command allowed on a line, plus the two lines of the report.
    EXPECT_LE(h.shown.size(), static_cast<size_t>(kMaxCommandsPerLine) + 2) << c.command;
  }
}

// The stop is asked for once three lines are shown, in the middle of an otherwise endless loop. It
// is no error, so the code stays 0, but the second #GO entry and the later event stay silent too,
// without a disconnect line.
TEST_F(Language, StopRequestEndsTheRunAndEveryFurtherMatch) {
  host.stopAfterShown = 3;
  Load({"0"}, {{"#GO", "%J\"!L\""}, {"!L", "%C\"%B11\"%U\"%B11\"+\"1\"11%J\"!L\""}, {"#GO", "%C\"second entry\"%Q"}});
  Raise("#GO");
  EXPECT_EQ(host.shown, (std::vector<std::string>{Shown("0"), Shown("1"), Shown("2")}));
  EXPECT_EQ(engine.errorCode, 0);
  Raise("#GO");
  EXPECT_EQ(host.shown.size(), 3u);
}

// The first event gives the two error lines from its first entry and a disconnect line from the
// second. The next event gives one disconnect line for each of the two entries, which makes three.
TEST_F(Language, DisconnectedScriptOnlySaysSo) {
  Load({}, {{"#GO", "%X"}, {"#GO", "%C\"second\"%Q"}});
  Raise("#GO");
  Raise("#GO");
  EXPECT_THAT(host.shown,
              ElementsAre(ErrorLines("Unknown script command", "%X")[0], ErrorLines("Unknown script command", "%X")[1],
                          Disconnected(), Disconnected(), Disconnected()));
}

TEST_F(Language, SelfReferencingVariableStops) {
  // A variable naming itself, one that also grows at each step, and a cycle through variable 12:
  // all must end in a report instead of expanding forever.
  for (std::string value : {"%B11", "x%B11", "%B12"}) {
    ScriptEngine e;
    FakeScriptHost h;
    ASSERT_TRUE(LoadScript(e, h, true, ScriptLines(Vars({{11, value}, {12, "%B11"}}), {{"#GO", "%C\"%B11\"%Q"}})));
    RaiseEvent(e, h, "#GO", "", "Tarnwick", 1, 0, 0, 1);
    EXPECT_EQ(h.shown, ErrorLines("Expand error (%Bnn)", "%C\"%B11\"%Q")) << value;
  }
}

// Quotes, %C, %B01 and ^^ in the message are shown as they came. The second event proves that this
// still holds after %S has stored the text in variable 11, so the mark of outside text is kept
// with the variable.
TEST_F(Language, TextFromTheBbsStandsForItself) {
  Load({""}, {{"#NODEMSG", "%C\"%B02 %N01\"%S\"%B02\"11%Q"}, {"#LOCAL", "%C\"%B11\"%Q"}});
  const std::string attack = "x\"%C\"pwned%B01^^";
  Raise("#NODEMSG", attack, "Mallory", 3, 0, 5);
  Raise("#LOCAL", "show");
  EXPECT_EQ(host.shown, (std::vector<std::string>{Shown(attack + " " + attack), Shown(attack)}));
}

// Outside text after the script's own "%" (variable 12) completes no
// reference and no command, whatever it spells.
TEST_F(Language, OutsideTextNeverCompletesAReferenceOrACommand) {
  struct Case {
    std::string command, text;
    std::vector<std::string> shown;
  } cases[] = {
      {"%C\"%B12%N01\"%Q", "B13", {Shown("%B13")}},  // not the secret of variable 13
      {"%C\"%B12%N01\"%Q", "N02", {Shown("%N02")}},
      {"%C\"a%B12%N01\"%C\"b\"%Q", "Q", {Shown("a%Q"), Shown("b")}},  // no end of the run, no torn quote
      {"%B12%N01", "Q", {ErrorLines("Unknown script command", "%B12%N01")[0], "\x0f%B12%N01", Disconnected()}},
  };
  for (const Case& c : cases) {
    ScriptEngine e;
    FakeScriptHost h;
    // Variable 12 holds the script's lone percent sign. Variable 13 holds a text that would show
    // up if that sign and an outside "B13" were read together as a reference.
    ASSERT_TRUE(LoadScript(e, h, true, ScriptLines({"", "%", "secret"}, {{"#NODEMSG", c.command}})));
    RaiseEvent(e, h, "#NODEMSG", c.text, "Mallory", 2, 0, 0, 1);
    EXPECT_EQ(h.shown, c.shown) << c.command << " / " << c.text;
  }
}

// The SysOp's Enter on a default that a caller's text filled in does not
// make that text the script's own.
TEST_F(Language, AnAnswerMadeFromAnOutsideDefaultStaysOutsideText) {
  Load({"", ""}, {{"#NODEMSG", "%I\"Forward? \"\"%B02\"11%Q"},
                  {"#LOCAL", "%I\"Note? \"\"own\"11%Q"},
                  {"#INPUT", "%D\"COMSPEC\"\"/C echo %B11 %B02 %B03\"12%Q"}});
  Raise("#NODEMSG", "x;touch pwned", "Mallory", 2);
  ASSERT_EQ(host.prompts.size(), 1u);
  // Hands the default back unchanged, as pressing Enter does. The text must still arrive in the
  // program's parameters as an outside piece, shown by the {{ }}.
  InputAnswered(engine, host, host.prompts.back().deflt, 1, 1);
  Raise("#LOCAL", "note");
  ASSERT_EQ(host.prompts.size(), 2u);
  // Here the default was the script's own and the SysOp added to it, so the parameters carry no
  // outside piece.
  InputAnswered(engine, host, host.prompts.back().deflt + " ok", 1, 1);
  EXPECT_EQ(host.programs, (std::vector<std::pair<std::string, std::string>>{
                               {"COMSPEC", "/C echo {{x;touch pwned}} {{x;touch pwned}} SYSOP"},
                               {"COMSPEC", "/C echo own ok own ok SYSOP"}}));
}

TEST_F(Language, ColourBytesOfOutsideTextAreBlanksButTheScriptsOwnStay) {
  // Straight into the shown text, through a variable the script built from
  // it, and through a word and the result register.
  Load({""}, {{"#LOGIN", "%C\"^N%B02^L!\"%S\"^N%B02^L!\"11%C\"%B11\"%C\"^N%N01\"%Q"}});
  // The 0C byte inside the name turns into a blank, while the script's own ^N and ^L stay as 0E
  // and 0C. %N01 still gives the whole "Ev il", so the new blank does not split the word.
  Raise("#LOGIN", "Ev\x0Cil", "Ev\x0Cil", 3);
  // The literal is split after \x0E because the E of "Ev" would otherwise be read as another hex
  // digit.
  const std::string want = Shown(
      "\x0E"
      "Ev il\x0C!");
  EXPECT_EQ(host.shown, (std::vector<std::string>{want, want,
                                                  Shown("\x0E"
                                                        "Ev il")}));
}

// Text of a #LOCAL event counts as the script's own, so unlike a node message it can supply a
// command through %B02.
TEST_F(Language, OwnEventTextIsExpanded) {
  Load({}, {{"#LOCAL", "%B02"}});
  Raise("#LOCAL", "%C\"typed\"%Q");
  EXPECT_EQ(host.shown, std::vector<std::string>{Shown("typed")});
}

// The number after %O names the variable that holds the file name. The first write must remain
// although the second fails, and as the failing command ends its line, the disconnect line follows
// at once.
TEST_F(Language, OutputToFile) {
  ScriptEngine e;
  FakeScriptHost h;
  h.failingFiles.insert("BAD.TXT");
  ASSERT_TRUE(LoadScript(
      e, h, true, ScriptLines(Vars({{11, "OUT.TXT"}, {12, "BAD.TXT"}}), {{"#GO", "%O\"first line\"11%O\"x\"12"}})));
  RaiseEvent(e, h, "#GO", "", "Tarnwick", 1, 0, 0, 1);
  EXPECT_EQ(h.files["OUT.TXT"], std::vector<std::string>{"first line"});
  std::vector<std::string> want = ErrorLines("Output file error (%O)", "%O\"first line\"11%O\"x\"12");
  want.push_back(Disconnected());
  EXPECT_EQ(h.shown, want);
}

// The semicolon stays in the parameters, which reach the host as one string apart from the
// program's name. The program's result, 2, is stored in the variable named at the end.
TEST_F(Language, RunProgramGetsProgramAndParametersApart) {
  host.programResult = 2;
  RunLine("%D\"COMSPEC\"\"/C dir; rm x\"11%C\"%B11\"%Q");
  ASSERT_EQ(host.programs.size(), 1u);
  EXPECT_EQ(host.programs[0], (std::pair<std::string, std::string>{"COMSPEC", "/C dir; rm x"}));
  EXPECT_EQ(host.shown, std::vector<std::string>{Shown("2")});
}

// Which bytes came from outside travels with the parameters (written in
// {{ }} by the fake), through a variable the script built from them too;
// what the runner makes of that is the platform's test.
TEST_F(Language, OutsideValuesReachTheRunnerAsOutsidePieces) {
  // Text from variable 11 belongs to the script and arrives without braces. In the third case %U
  // joins outside text with the script's own brackets, and the whole result, brackets included,
  // then counts as outside.
  struct Case {
    std::string command, params;
  } cases[] = {
      {"%D\"COMSPEC\"\"/C echo %B03 %N02>>%B11\"19", "/C echo {{x;rm -rf ~}} {{it's}}>>log; cat"},
      {"%B12", "/C echo {{x;rm -rf ~}}"},
      {"%U\"[%B03]\"+\"\"13%D\"COMSPEC\"\"echo '%B13'\"19", "echo '{{[x;rm -rf ~]}}'"},
      {"%D\"prog\"\"%B03\"19", "{{x;rm -rf ~}}"},  // no shell: the blanks split it anyway
  };
  for (const Case& c : cases) {
    ScriptEngine e;
    FakeScriptHost h;
    ASSERT_TRUE(LoadScript(e, h, true,
                           ScriptLines(Vars({{11, "log; cat"}, {12, "%D\"COMSPEC\"\"/C echo %B03\"19"}, {13, ""}}),
                                       {{"#NODEMSG", c.command}})));
    RaiseEvent(e, h, "#NODEMSG", "says it's", "x;rm -rf ~", 2, 0, 0, 1);
    ASSERT_EQ(h.programs.size(), 1u) << c.command;
    EXPECT_EQ(h.programs[0].second, c.params) << c.command;
  }
}

// The answer goes into the variable named by %I, and an empty one is stored as empty, not replaced
// by the default "Bob". Only "Alice" matches the entry #INPUT ALICE, regardless of case, so the
// empty answer shows nothing. The two numbers passed with the answer end up in variables 4 and 8.
TEST_F(Language, InputPromptAndAnswer) {
  RunLine("%I\"Name? \"\"Bob\"11%Q", kTenVars, {{"#INPUT ALICE", "%C\"got %B11 from %B03\"%Q"}});
  ASSERT_EQ(host.prompts.size(), 1u);
  EXPECT_EQ(host.prompts[0].prompt, "Name? ");
  EXPECT_EQ(host.prompts[0].deflt, "Bob");
  EXPECT_EQ(host.prompts[0].maxLen, 66);
  InputAnswered(engine, host, "", 1, 1);
  EXPECT_EQ(Var(11), "");
  InputAnswered(engine, host, "Alice", 4, 2);
  EXPECT_EQ(Var(11), "Alice");
  EXPECT_EQ(Var(4), "4");
  EXPECT_EQ(Var(8), "2");
  EXPECT_EQ(host.shown, std::vector<std::string>{Shown("got Alice from SYSOP")});
}

}  // namespace
}  // namespace tw::test
