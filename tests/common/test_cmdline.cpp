/*
 * Checks how the options in front of a program's own words are taken off the command line.
 * TakeOptions reads from the left, removes what it recognises from the caller's vector and leaves
 * the rest for the program; the first plain word or a double dash ends the options. The first help
 * or unknown option met on the way decides the request.
 */
#include <gtest/gtest.h>

#include "common/cmdline.h"

namespace tw {
namespace {

TEST(CommonOptions, OptionsComeFirstInAnyOrderAndDashDashEndsThem) {
  using R = CommandLineRequest;
  // Only --import takes a value, either as the next word or after an equals sign.
  const std::vector<OptionSpec> known = {{"--status"}, {"--json"}, {"--import", true}};
  struct Case {
    std::vector<std::string> args;
    R want;
    std::vector<std::string> given;  // the options taken, in order
    std::vector<std::string> rest;   // what is left when the program runs
    std::string bad = {};
  } cases[] = {
      {{}, R::Run, {}, {}},
      {{"--help"}, R::Help, {}, {}},
      {{"-h"}, R::Help, {}, {}},
      {{"--version"}, R::Version, {}, {}},
      {{"-V"}, R::Version, {}, {}},
      {{"--frob"}, R::BadOption, {}, {}, "--frob"},
      {{"--status", "--json"}, R::Run, {"--status", "--json"}, {}},
      {{"--json", "--status"}, R::Run, {"--json", "--status"}, {}},
      {{"--json", "--help"}, R::Help, {}, {}},
      {{"--help", "--frob"}, R::Help, {}, {}},  // the help is asked for first
      {{"--json", "--frob", "--help"}, R::BadOption, {}, {}, "--frob"},
      {{"--json=1"}, R::BadOption, {}, {}, "--json=1"},
      {{"--import", "a.txt", "--json"}, R::Run, {"--import", "--json"}, {}},
      {{"--import=a.txt"}, R::Run, {"--import"}, {}},
      {{"--import"}, R::BadOption, {}, {}, "--import"},
      {{"sample.scr", "--help"}, R::Run, {}, {"sample.scr", "--help"}},  // a start-up word
      {{"--status", "x"}, R::Run, {"--status"}, {"x"}},
      {{"--", "--help", "x"}, R::Run, {}, {"--help", "x"}},  // a script file named --help
      {{"--json", "--", "-x"}, R::Run, {"--json"}, {"-x"}},
      {{"-script.scr"}, R::Run, {}, {"-script.scr"}},
  };
  // Each case is copied because TakeOptions shortens the argument vector it is given.
  for (Case c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const ParsedOptions o = TakeOptions(c.args, known);
    EXPECT_EQ(o.request, c.want);
    EXPECT_EQ(o.bad, c.bad);
    std::vector<std::string> given;
    for (const auto& g : o.given) given.push_back(g.first);
    // After a help, version or bad-option result the program does not run, so what was taken or
    // left is not compared.
    if (c.want == R::Run) {
      EXPECT_EQ(given, c.given);
      EXPECT_EQ(c.args, c.rest);
    }
  }
  std::vector<std::string> args = {"--import", "a b.txt"};
  EXPECT_EQ(TakeOptions(args, known).Value("--import"), "a b.txt");
  args = {"--import="};
  // An equals sign with nothing after it gives an empty value, and the option counts as given; a
  // bare --import as the last word lacks its value.
  EXPECT_TRUE(TakeOptions(args, known).Has("--import"));
  EXPECT_TRUE(TakeOptions(args = {"--import"}, known).missingValue);
  EXPECT_EQ(VersionLine("Tarnwick"), "Tarnwick version 1.0");
}

}  // namespace
}  // namespace tw
