// The start-up checks of TW_CFG that the monitor and TW_CFG share, and the
// HOLD folder warnings.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/record/config_check.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

// A node count out of range is reported alone: with 0 nodes, own node 1 draws no second problem.
// With 20 nodes, the default map of twenty "1" less the own node leaves 19, above the 10 that fit.
TEST(ConfigCheck, EachFailedCheckNamesItsFieldValueAndQuestion) {
  struct Case {
    int nodes, own;
    std::string want;  // "" when the record is accepted
  } cases[] = {
      {4, 3, ""},
      {20, 20, "ConstantView = 11111111111111111111: 19 nodes have a line in the node panel; at most 10 fit"},
      {0, 1,
       "NodeCount = 0: it must be 1 to 20 (TW_CFG: \"Enter the total number of nodes in your system (incl "
       "Tarnwick):\")"},
      {21, 1, "NodeCount = 21: it must be 1 to 20"},
      {4, 5,
       "OwnNode = 5: it must be 1 to NodeCount (4) (TW_CFG: \"Enter the Tarnwick node number in your system (1-4):\")"},
      {4, 0, "OwnNode = 0: it must be 1 to NodeCount (4)"},
  };
  for (const Case& c : cases) {
    ConfigRecord cfg = DefaultConfigRecord();
    cfg.nodeCount = static_cast<uint8_t>(c.nodes);
    cfg.ownNode = static_cast<uint8_t>(c.own);
    const std::vector<ConfigProblem> problems = CheckConfigRecord(cfg);
    if (c.want.empty()) {
      EXPECT_TRUE(problems.empty()) << c.nodes << "/" << c.own;
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.want;
    // Only the start of the text is compared, so a row may stop before the quoted question.
    EXPECT_EQ(ConfigProblemText(problems[0]).rfind(c.want, 0), 0u) << ConfigProblemText(problems[0]);
  }
}

TEST(ConfigCheck, ProblemsOfLeavesTheOtherQuestionsOut) {
  ConfigRecord cfg = DefaultConfigRecord();
  cfg.constantView = std::string(20, '0');
  cfg.scrollbackLines = 700;
  // The full check finds both the map of zeros and the 700 lines. The filtered calls below must
  // return just what belongs to the questions listed.
  EXPECT_EQ(CheckConfigRecord(cfg).size(), 2u);
  const std::vector<ConfigProblem> view = ProblemsOf(cfg, {ConfigQuestion::ConstantView});
  ASSERT_EQ(view.size(), 1u);
  EXPECT_EQ(view[0].field, "ConstantView");
  EXPECT_TRUE(ProblemsOf(cfg, {ConfigQuestion::NodeCount, ConfigQuestion::OwnNode}).empty());
}

TEST(ConfigCheck, ShownNodeMapLeavesOutTheOwnNodeAndTheNodesThatDoNotExist) {
  ConfigRecord cfg = DefaultConfigRecord();
  cfg.constantView = "1111";  // a short map: the rest counts as "0"
  // The own node is 3, so the third "1" becomes "0". The result is filled up to 20 characters.
  EXPECT_EQ(ShownNodeMap(cfg), "1101" + std::string(16, '0'));
}

TEST(ConfigCheck, AHoldFolderThatIsNotThereIsNamedWithItsLinuxPathAndQuestion) {
  test::TempDir dir;
  // Upper case on disk against hold1 in the record: the folder must be found whatever its case.
  std::filesystem::create_directories(dir.Path() + "/c/BBS/HOLD1");
  std::string driveC = dir.Path() + "/c";
  // Captures driveC by reference, so clearing the string further down unmaps the drive for the
  // second call without building a new lookup.
  EnvLookup env = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "TW_DRIVE_C" && !driveC.empty()) return driveC;
    return std::nullopt;
  };
  ConfigRecord cfg = DefaultConfigRecord();  // nodes 1, 2 and 4; 3 is the own node
  // Index 3 is node 4, as the array counts from 0. A Linux path needs no drive mapping and appears
  // unchanged in the warning.
  cfg.holdDirs[3] = dir.Path() + "/linux-hold/";
  std::vector<std::string> w = HoldFolderWarnings(cfg, env);
  ASSERT_EQ(w.size(), 2u) << "hold1 is there (in another case), the own node's is never used";
  EXPECT_EQ(w[0], "Warning: the HOLD folder of node #2, c:\\bbs\\hold2\\, does not exist (Linux path " + driveC +
                      "/BBS/hold2); TW_CFG asks \"Enter HOLD dir name for node #2:\"");
  EXPECT_EQ(w[1], "Warning: the HOLD folder of node #4, " + dir.Path() + "/linux-hold/, does not exist (Linux path " +
                      dir.Path() + "/linux-hold/); TW_CFG asks \"Enter HOLD dir name for node #4:\"");
  // With C: unmapped, node 1's folder cannot be reached either, so the warnings grow from two to
  // three.
  driveC.clear();
  w = HoldFolderWarnings(cfg, env);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_NE(w[0].find("c:\\bbs\\hold1\\, does not exist (Linux path none, drive C: is not mapped (TW_DRIVE_C))"),
            std::string::npos)
      << w[0];
}

}  // namespace
}  // namespace tw
