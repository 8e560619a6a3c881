// The start-up checks on small host trees: the check lines, the repairs,
// the fatal errors, TW_SAV and the catch-up pass over the node logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "outbound/startup_checks.h"
#include "outbound_fixture.h"
#include "stats/stats.h"

namespace tw {
namespace {

class StartupChecksTest : public ::testing::Test {
 protected:
  void Tree(int nodes = 4, int own = 3) { cfg = test::WriteMinimalTree(dir.Path(), nodes, own); }
  int Start() { return test::StartCode(m); }
  // The check lines (those with the square bullet), visible text only.
  std::vector<std::string> Checks() const {
    std::vector<std::string> out;
    for (const std::string& l : test::LinesSince(m, 1))
      if (l.rfind("\xFE ", 0) == 0) out.push_back(l.substr(2));
    return out;
  }
  // The colour code given to the check line with this text.
  int ColourOf(const std::string& text) const {
    for (int k = 1; k < m.screen.scroll.write; ++k) {
      const std::string& raw = m.screen.scroll.ring[static_cast<size_t>(k - 1)];
      if (raw.find(text) != std::string::npos) return raw.size() > 3 ? raw[3] : -1;
    }
    return -1;
  }
  void AppendLog(int node, const std::vector<std::string>& lines) {
    std::ofstream f(cfg.logFiles[static_cast<size_t>(node - 1)], std::ios::binary | std::ios::app);
    for (const std::string& l : lines) {
      std::string r = l;
      r.resize(70, ' ');
      f << r << "\r\n";
    }
  }
  void WriteSaved(const std::vector<int32_t>& positions, int32_t users, size_t size = 330) {
    std::string b(330, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    for (size_t i = 0; i < positions.size(); ++i) PutI32(p, 4 * i, positions[i]);
    PutI32(p, 80, users);
    test::WriteFileBytes("TW_SAV", b.substr(0, size));
  }
  int64_t Records(const std::string& path, size_t size) {
    return static_cast<int64_t>(std::filesystem::file_size(path) / size);
  }

  test::TempDir dir;
  test::HeadlessPlatform hp;
  ConfigRecord cfg;
  Monitor m{hp.platform};
};

TEST_F(StartupChecksTest, CompleteTreeReportsEveryCheckInOrder) {
  Tree();
  ASSERT_EQ(Start(), -1);
  std::vector<std::string> want = {
      "Brelm config file OK.",
      "User index file OK.",
      "User file OK, 1 users are registered.",
      "File list OK, 0 files are registered.",
      "ToSysOp file OK, 0 message(s) waiting.",
      "Tarnwick 'Last user file' OK.",
      "Nodes file OK.",
      "All log files OK.",
      "All chat files OK.",
      "System SysOp is\xFFSam Sysop, hi!",
  };
  EXPECT_EQ(Checks(), want);
  EXPECT_EQ(ColourOf("Nodes file OK."), 10);
  EXPECT_EQ(m.hostData.sysOpName, "SAM SYSOP");
  EXPECT_TRUE(std::filesystem::exists("TW_STA"));
  EXPECT_EQ(test::ReadFileBytes("TW_WAN").size(), 2310u);
}

TEST_F(StartupChecksTest, MissingNodeRecordsAndQueuesAreRepaired) {
  Tree(5, 3);
  std::string nodes = test::ReadFileBytes(cfg.nodesFilePath);
  test::WriteFileBytes(cfg.nodesFilePath, nodes.substr(0, 3 * 130));
  std::filesystem::remove(cfg.queueDir + "MSGQ4");
  test::WriteFileBytes(cfg.queueDir + "MSGQ3", std::string(77 * 2, 'x'));  // the monitor's own queue
  ASSERT_EQ(Start(), -1);
  std::vector<std::string> c = Checks();
  EXPECT_NE(std::find(c.begin(), c.end(), "Forced to create missing Nodes records."), c.end());
  EXPECT_NE(std::find(c.begin(), c.end(), "Forced to create missing chat files."), c.end());
  EXPECT_EQ(ColourOf("Forced to create missing Nodes records."), 12);
  EXPECT_EQ(ColourOf("Forced to create missing chat files."), 12);
  EXPECT_EQ(Records(cfg.nodesFilePath, 130), 5);
  EXPECT_TRUE(std::filesystem::exists(cfg.queueDir + "MSGQ4"));
  EXPECT_EQ(std::filesystem::file_size(cfg.queueDir + "MSGQ3"), 0u);
}

TEST_F(StartupChecksTest, MissingNodeFileIsCreated) {
  Tree();
  std::filesystem::remove(cfg.nodesFilePath);
  ASSERT_EQ(Start(), -1);
  EXPECT_EQ(Records(cfg.nodesFilePath, 130), 4);
  std::vector<std::string> c = Checks();
  EXPECT_NE(std::find(c.begin(), c.end(), "Forced to create missing Nodes records."), c.end());
}

TEST_F(StartupChecksTest, FatalCases) {
  struct C {
    const char* what;
    std::function<void(const ConfigRecord&)> spoil;
  } cases[] = {
      {"wrong host mark", [](const ConfigRecord& c) { test::WriteFileBytes(c.hostConfigPath, std::string(19375, 'A')); }},
      {"short host config", [](const ConfigRecord& c) { test::WriteFileBytes(c.hostConfigPath, "xB"); }},
      {"no user index", [](const ConfigRecord& c) { std::filesystem::remove(c.dataDir + "users.idx"); }},
      {"empty user file", [](const ConfigRecord& c) { test::WriteFileBytes(c.dataDir + "users.dat", ""); }},
      {"no fildir", [](const ConfigRecord& c) { std::filesystem::remove(c.dataDir + "fildir"); }},
      {"no ToSysOp", [](const ConfigRecord& c) { std::filesystem::remove(c.toSysOpPath); }},
      {"another node's log", [](const ConfigRecord& c) { std::filesystem::remove(c.logFiles[1]); }},
      {"short TW_SAV", [](const ConfigRecord&) { test::WriteFileBytes("TW_SAV", std::string(329, '\0')); }},
      {"short TW_WAN", [](const ConfigRecord&) { test::WriteFileBytes("TW_WAN", std::string(10, '\0')); }},
  };
  for (const C& c : cases) {
    Tree();
    std::filesystem::remove("TW_SAV");
    std::filesystem::remove("TW_WAN");
    c.spoil(cfg);
    Monitor fresh(hp.platform);
    EXPECT_EQ(test::StartCode(fresh), 2) << c.what;
  }
}

TEST_F(StartupChecksTest, OwnNodesLogMayBeMissing) {
  Tree();
  std::filesystem::remove(cfg.logFiles[2]);
  ASSERT_EQ(Start(), -1);
  EXPECT_EQ(m.logmon.positions[3], 0);
}

TEST_F(StartupChecksTest, FirstStartSavesTheCurrentSizesAndCountsNothing) {
  Tree();
  AppendLog(1, {"03:00 Login: JOHN DOE from X", "03:10 Logout: JOHN DOE"});
  AppendLog(4, {"03:00 Opening DOOR 1"});
  ASSERT_EQ(Start(), -1);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(TodayValue(m, c), 0) << c;
  std::string b = test::ReadFileBytes("TW_SAV");
  ASSERT_EQ(b.size(), 330u);
  auto* p = reinterpret_cast<const uint8_t*>(b.data());
  EXPECT_EQ(GetI32(p, 0), 2);
  EXPECT_EQ(GetI32(p, 4), 0);
  EXPECT_EQ(GetI32(p, 12), 1);
  EXPECT_EQ(GetI32(p, 80), 1);
  EXPECT_EQ(m.outbound.savedUserCount, 1);
  EXPECT_EQ(b.substr(84), std::string(246, '\0'));
}

TEST_F(StartupChecksTest, CatchUpCountsTheLinesWrittenSinceTheLastStopWithoutShowingThem) {
  Tree();
  AppendLog(1, {"01:00 Login: OLD CALLER from X"});
  WriteSaved({1, 0, 0, 0}, 1);
  AppendLog(1, {"03:00 Login: JOHN DOE from X", PadRight("03:05 Upload", 20) + "A.ZIP (10 bytes)", "03:10 Logout: JOHN DOE"});
  AppendLog(2, {"03:20 Login: MARY ANN (local)", "03:30 Opening DOOR 2", "03:40 Logout: MARY ANN"});
  AppendLog(4, {"03:50 Login: Sam Sysop from HOME", "03:55 Entered file area 1"});
  ASSERT_EQ(Start(), -1);
  EXPECT_EQ(TodayValue(m, 0), 2);  // the SysOp is not a visitor
  EXPECT_EQ(TodayValue(m, 1), 1);
  EXPECT_EQ(TodayValue(m, 4), 1);
  EXPECT_EQ(HourValue(m, 0, 3), 2);
  EXPECT_EQ(HourValue(m, 0, 1), 0);  // read before the stop
  EXPECT_EQ(m.logmon.positions[1], 4);
  EXPECT_EQ(m.logmon.positions[2], 3);
  EXPECT_EQ(m.logmon.positions[4], 2);
  for (const std::string& l : test::LinesSince(m, 1)) {
    EXPECT_EQ(l.find("Entered file area"), std::string::npos) << l;
    EXPECT_EQ(l.find("#1"), std::string::npos) << l;
  }
}

TEST_F(StartupChecksTest, TruncatedLogIsReportedAndFollowedFromItsEnd) {
  Tree();
  AppendLog(2, {"03:00 Opening DOOR 1"});
  WriteSaved({0, 5, 0, 0}, 1);
  ASSERT_EQ(Start(), -1);
  std::vector<std::string> c = Checks();
  EXPECT_NE(std::find(c.begin(), c.end(), "Brelm log file has been truncated! Statistics might suffer!"), c.end());
  EXPECT_EQ(ColourOf("Brelm log file has been truncated!"), 12);
  EXPECT_EQ(m.logmon.positions[2], 1);
  EXPECT_EQ(TodayValue(m, 4), 0);
}

TEST_F(StartupChecksTest, SavedStateRecordHoldsThePositionsAndTheUserCount) {
  Tree();
  ASSERT_EQ(Start(), -1);
  m.logmon.positions[1] = 77;
  m.logmon.positions[4] = -3;
  m.logmon.positions[5] = 9;  // above the node count: saved as 0
  std::string r = SavedStateRecord(m);
  ASSERT_EQ(r.size(), 330u);
  auto* p = reinterpret_cast<const uint8_t*>(r.data());
  EXPECT_EQ(GetI32(p, 0), 77);
  EXPECT_EQ(GetI32(p, 12), -3);
  EXPECT_EQ(GetI32(p, 16), 0);
  EXPECT_EQ(GetI32(p, 80), 1);
}

}  // namespace
}  // namespace tw
