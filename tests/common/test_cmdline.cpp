#include "common/cmdline.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(CommonOptions, OnlyTheFirstArgumentIsAnOptionAndDashDashEndsThem) {
  using R = CommandLineRequest;
  struct Case {
    std::vector<std::string> args;
    R want;
    std::vector<std::string> rest;
  } cases[] = {
      {{}, R::Run, {}},
      {{"--help"}, R::Help, {"--help"}},
      {{"-h"}, R::Help, {"-h"}},
      {{"--version"}, R::Version, {"--version"}},
      {{"-V"}, R::Version, {"-V"}},
      {{"--frob"}, R::BadOption, {"--frob"}},
      {{"sample.scr", "--help"}, R::Run, {"sample.scr", "--help"}},  // a start-up word
      {{"--", "--help", "x"}, R::Run, {"--help", "x"}},               // a script file named --help
      {{"-script.scr"}, R::Run, {"-script.scr"}},
  };
  for (Case c : cases) {
    EXPECT_EQ(TakeCommonOptions(c.args), c.want) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(c.args, c.rest);
  }
  EXPECT_EQ(VersionLine("Tarnwick"), "Tarnwick version 1.0");
}

}  // namespace
}  // namespace tw
