// The start-up checks on small host trees: the check lines, the repairs,
// the fatal errors, TW_SAV and the catch-up pass over the node logs.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "outbound/saved_state.h"
#include "outbound_fixture.h"
#include "services/data_files.h"
#include "stats/stats.h"

namespace tw {
namespace {

// Tree and Start are separate steps, so a test can damage files, append log lines or write TW_SAV
// between them and then look at what the start made of it.
class StartupChecksTest : public ::testing::Test {
 protected:
  void Tree(int nodes = 4, int own = 3) { cfg = test::WriteMinimalTree(dir.Path(), nodes, own); }
  // Returns -1 when the start went through, otherwise the exit code of the program.
  int Start() { return test::StartCode(m); }
  // The check lines (those with the square bullet), visible text only.
  std::vector<std::string> Checks() const {
    std::vector<std::string> out;
    // Keeps the lines that open with the bullet and a blank, and takes these two characters off.
    for (const std::string& l : test::LinesSince(m, 1))
      if (l.rfind("\xFE ", 0) == 0) out.push_back(l.substr(2));
    return out;
  }
  // The colour code given to the check line with this text.
  int ColourOf(const std::string& text) const {
    // Looks through the raw lines, because the colour is lost in the visible text. Line k lies in
    // slot k - 1 of the ring. The first line that contains the text decides, and -1 means that
    // none was found or it was too short.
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
      // A log line is a fixed record of 70 characters and a line break, 72 bytes together. Shorter
      // lines are filled with blanks and longer ones cut, so a position in a log can be counted in
      // lines.
      r.resize(70, ' ');
      f << r << "\r\n";
    }
  }
  void WriteSaved(const std::vector<int32_t>& positions, int32_t users, size_t size = 330) {
    std::string b(330, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    // The place of node n is a 32-bit number at byte 4 * (n - 1), so node 4 is at 12. The user
    // count follows at byte 80, behind room for 20 nodes.
    for (size_t i = 0; i < positions.size(); ++i) PutI32(p, 4 * i, positions[i]);
    PutI32(p, 80, users);
    test::WriteFileBytes("TW_SAV", b.substr(0, size));
  }
  int64_t Records(const std::string& path, size_t size) {
    // The division drops an incomplete record at the end.
    return static_cast<int64_t>(std::filesystem::file_size(path) / size);
  }

  test::TempDir dir;
  test::HeadlessPlatform hp;
  ConfigRecord cfg;
  // Built from hp.platform, so hp has to be declared above it.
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
  // Compares the whole list, so a missing, additional or misplaced check line fails as well.
  EXPECT_EQ(Checks(), want);
  // Colour 10 marks a check that went well; repairs and warnings below come in 12.
  EXPECT_EQ(ColourOf("Nodes file OK."), 10);
  // The name is kept in capitals for comparing, while the greeting shows it as it was written.
  EXPECT_EQ(m.hostData.sysOpName, "SAM SYSOP");
  EXPECT_TRUE(std::filesystem::exists("TW_STA"));
  EXPECT_EQ(test::ReadFileBytes("TW_WAN").size(), 2310u);
}

TEST_F(StartupChecksTest, MissingNodeRecordsAndQueuesAreRepaired) {
  Tree(5, 3);
  std::string nodes = test::ReadFileBytes(cfg.nodesFilePath);
  // Three records of 130 bytes are left of five, so those of nodes 4 and 5 have to be made again.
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
  // The own queue is emptied at the start; what an earlier run left in it is not read.
  EXPECT_EQ(std::filesystem::file_size(cfg.queueDir + "MSGQ3"), 0u);
}

// A missing file is treated like one with no records: all four are made, with the same message as
// for a shortened file.
TEST_F(StartupChecksTest, MissingNodeFileIsCreated) {
  Tree();
  std::filesystem::remove(cfg.nodesFilePath);
  ASSERT_EQ(Start(), -1);
  EXPECT_EQ(Records(cfg.nodesFilePath, 130), 4);
  std::vector<std::string> c = Checks();
  EXPECT_NE(std::find(c.begin(), c.end(), "Forced to create missing Nodes records."), c.end());
}

TEST_F(StartupChecksTest, FatalCases) {
  // A file whose path is right but whose contents are not says so below
  // the error (cause), rather than sending the SysOp to a setting.
  struct C {
    // An empty cause means that the file is simply not there, and then the detail text is not
    // checked. The logs spoiled here belong to node 2, because the own node may do without one.
    const char* what;
    std::function<void(const ConfigRecord&)> spoil;
    std::string cause = "";
  } cases[] = {
      {"wrong host mark",
       [](const ConfigRecord& c) { test::WriteFileBytes(c.hostConfigPath, std::string(19375, 'A')); },
       "brelm.cfg: its byte 1 is not \"B\", so it is no Brelm configuration file (made by SETBRELM)"},
      {"short host config", [](const ConfigRecord& c) { test::WriteFileBytes(c.hostConfigPath, "xB"); },
       "brelm.cfg: it is 2 bytes long, shorter than its record of 19375 bytes"},
      {"no user index", [](const ConfigRecord& c) { std::filesystem::remove(c.dataDir + "users.idx"); }},
      {"empty user file", [](const ConfigRecord& c) { test::WriteFileBytes(c.dataDir + "users.dat", ""); },
       "users.dat: it is 0 bytes long, shorter than its record of 1024 bytes"},
      {"no fildir", [](const ConfigRecord& c) { std::filesystem::remove(c.dataDir + "fildir"); }},
      {"no ToSysOp", [](const ConfigRecord& c) { std::filesystem::remove(c.toSysOpPath); }},
      {"another node's log", [](const ConfigRecord& c) { std::filesystem::remove(c.logFiles[1]); }},
      {"a directory for another node's log",
       [](const ConfigRecord& c) {
         std::filesystem::remove(c.logFiles[1]);
         std::filesystem::create_directory(c.logFiles[1]);
       }},
      {"a directory for fildir",
       [](const ConfigRecord& c) {
         std::filesystem::remove(c.dataDir + "fildir");
         std::filesystem::create_directory(c.dataDir + "fildir");
       }},
  };
  for (const C& c : cases) {
    Tree();
    // Each case must begin like a first start, without the state an earlier pass may have saved.
    std::filesystem::remove("TW_SAV");
    std::filesystem::remove("TW_WAN");
    c.spoil(cfg);
    Monitor fresh(hp.platform);
    EXPECT_EQ(test::StartCode(fresh), 2) << c.what;
    const std::string detail = FileErrorDetail(fresh.files);
    if (!c.cause.empty()) {
      EXPECT_NE(detail.find(", mapped to " + dir.Path()), std::string::npos) << detail;
      // Compares the end of the detail with the cause. The min keeps the start position from going
      // below zero, which would wrap round to a huge number and make substr throw.
      EXPECT_EQ(detail.substr(detail.size() - std::min(detail.size(), c.cause.size())), c.cause);
    }
    // A directory left under the name of a file would stop the next Tree from writing that file.
    for (const std::string& p : {cfg.logFiles[1], cfg.dataDir + "fildir"})
      if (std::filesystem::is_directory(p)) std::filesystem::remove(p);
  }
}

TEST_F(StartupChecksTest, ShortOwnFilesAreKeptAsideAndTheStartGoesOn) {
  // What a write cut short by a full disk or a kill used to leave behind.
  struct C {
    const char* name;
    // The full size and the number of bytes missing from it: 1208 and 1208 give an empty file,
    // 1208 and 1 one of 1207 bytes, 2310 and 2300 one of 10.
    size_t size, shortBy;
  } cases[] = {
      {"TW_STA", 1208, 1208}, {"TW_STA", 1208, 1}, {"TW_LAS", 3280, 3280}, {"TW_SAV", 330, 1}, {"TW_WAN", 2310, 2300}};
  for (const C& c : cases) {
    // TW_STA comes twice in the list and has to end up as .BAD1 both times, so nothing of an
    // earlier pass may remain.
    test::TempDir own;
    Tree();
    const std::string broken(c.size - c.shortBy, 'x');
    test::WriteFileBytes(c.name, broken);
    // The name .BAD is already taken, so the broken file has to go to .BAD1 and the older copy
    // must survive.
    test::WriteFileBytes(std::string(c.name) + ".BAD", "an older one");
    Monitor fresh(hp.platform);
    ASSERT_EQ(test::StartCode(fresh), -1) << c.name << " " << broken.size();
    EXPECT_EQ(test::ReadFileBytes(std::string(c.name) + ".BAD1"), broken) << c.name;
    EXPECT_EQ(test::ReadFileBytes(std::string(c.name) + ".BAD"), "an older one") << c.name;
    EXPECT_EQ(test::ReadFileBytes(c.name).size(), c.size) << c.name;
    auto lines = test::LinesSince(fresh, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        std::string(c.name) + " was short or empty; kept as " + c.name + ".BAD1, starting afresh."),
              lines.end())
        << c.name;
  }
}

TEST_F(StartupChecksTest, FullDiskAtTheFirstStartLeavesNoBrokenFile) {
  Tree();
  {
    // No file may grow: the first write of the start is TW_STA's.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Copying the old limits keeps the hard one as it was. Only the soft limit is lowered, and a
    // process may raise that again up to the hard one.
    struct rlimit none = old;
    none.rlim_cur = 0;
    // Writing beyond the limit sends SIGXFSZ, which ends the process by default. Ignored, it turns
    // into a failed write that the monitor can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &none);
    Monitor full(hp.platform);
    const int code = test::StartCode(full);
    // The limit goes back before the first check, since it holds for the whole process and every
    // later write would fail too.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_NE(code, -1);  // 2, or 99 when not even TW_LOG.TXT can take the error
  }
  // A failed write must leave no file at all; an empty or short one would be taken for a broken
  // file at the next start.
  for (const char* own : {"TW_STA", "TW_WAN", "TW_LAS", "TW_SAV"}) EXPECT_FALSE(std::filesystem::exists(own)) << own;
  EXPECT_EQ(Start(), -1);  // once there is room again
  EXPECT_EQ(test::ReadFileBytes("TW_STA").size(), 1208u);
}

TEST_F(StartupChecksTest, OwnNodesLogMayBeMissing) {
  Tree();
  std::filesystem::remove(cfg.logFiles[2]);
  ASSERT_EQ(Start(), -1);
  // logFiles counts from 0 and positions from 1, so index 2 above and 3 here are the same node.
  EXPECT_EQ(m.logmon.positions[3], 0);
}

// Without TW_SAV it is unknown which lines were counted before. The start therefore takes the
// logs' ends as its places and counts none of the old lines.
TEST_F(StartupChecksTest, FirstStartSavesTheCurrentSizesAndCountsNothing) {
  Tree();
  AppendLog(1, {"03:00 Login: JOHN DOE from X", "03:10 Logout: JOHN DOE"});
  AppendLog(4, {"03:00 Opening DOOR 1"});
  ASSERT_EQ(Start(), -1);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(TodayValue(m.stats, m.clock, c), 0) << c;
  std::string b = test::ReadFileBytes("TW_SAV");
  ASSERT_EQ(b.size(), 330u);
  auto* p = reinterpret_cast<const uint8_t*>(b.data());
  // Nodes 1, 2 and 4 have 2, 0 and 1 lines. The rest behind the user count is 330 - 84 = 246 zero
  // bytes.
  EXPECT_EQ(GetI32(p, 0), 2);
  EXPECT_EQ(GetI32(p, 4), 0);
  EXPECT_EQ(GetI32(p, 12), 1);
  EXPECT_EQ(GetI32(p, 80), 1);
  EXPECT_EQ(m.outbound.savedUserCount, 1);
  EXPECT_EQ(b.substr(84), std::string(246, '\0'));
}

// A node whose HOLD folder is missing gets a warning after the checks, in
// colour 12, with the path as written, the Linux path and the question;
// the start goes on. The own node's folder is never used.
TEST_F(StartupChecksTest, AMissingHoldFolderIsAWarningAndTheStartGoesOn) {
  Tree();
  std::filesystem::remove(dir.Path() + "/hold2");
  std::filesystem::remove(dir.Path() + "/hold3");
  ASSERT_EQ(Start(), -1);
  // The warning and the indented lines that carry it on, one blank for each break.
  std::string warnings;
  bool inWarning = false;
  for (const std::string& l : test::LinesSince(m, 1)) {
    // A line carries on the warning if exactly two blanks open it. The length is tested through
    // rfind first, so l[2] is never read beyond the end of a shorter line.
    const bool continued = inWarning && l.rfind("  ", 0) == 0 && l[2] != ' ';
    inWarning = l.rfind("Warning: ", 0) == 0 || continued;
    // Of the two blanks one is dropped, and the other takes the place of the blank at which the
    // text was broken.
    if (inWarning) warnings += continued ? l.substr(1) : l;
  }
  // The tree is set up with Linux paths, so the path as written and the mapped one are the same
  // here. The exact comparison also shows that node 3 gets no warning.
  const std::string hold2 = dir.Path() + "/hold2/";
  EXPECT_EQ(warnings, "Warning: the HOLD folder of node #2, " + hold2 + ", does not exist (Linux path " + hold2 +
                          "); TW_CFG asks \"Enter HOLD dir name for node #2:\"")
      << "broken over lines of the event window, nothing cut";
  for (int k = 1; k < m.screen.scroll.write; ++k) {
    const std::string& raw = m.screen.scroll.ring[static_cast<size_t>(k - 1)];
    if (raw.find("HOLD") != std::string::npos) {
      EXPECT_EQ(raw[0], 12) << raw;
    }
  }
}

TEST_F(StartupChecksTest, CatchUpCountsTheLinesWrittenSinceTheLastStopWithoutShowingThem) {
  Tree();
  AppendLog(1, {"01:00 Login: OLD CALLER from X"});
  // Says that the first line of node 1 was read before the stop, so OLD CALLER must turn up
  // nowhere.
  WriteSaved({1, 0, 0, 0}, 1);
  AppendLog(
      1, {"03:00 Login: JOHN DOE from X", PadRight("03:05 Upload", 20) + "A.ZIP (10 bytes)", "03:10 Logout: JOHN DOE"});
  AppendLog(2, {"03:20 Login: MARY ANN (local)", "03:30 Opening DOOR 2", "03:40 Logout: MARY ANN"});
  AppendLog(4, {"03:50 Login: Sam Sysop from HOME", "03:55 Entered file area 1"});
  ASSERT_EQ(Start(), -1);
  // Three people log in, but only JOHN DOE and MARY ANN count. Counter 1 is the upload and counter
  // 4 the door.
  EXPECT_EQ(TodayValue(m.stats, m.clock, 0), 2);  // the SysOp is not a visitor
  EXPECT_EQ(TodayValue(m.stats, m.clock, 1), 1);
  EXPECT_EQ(TodayValue(m.stats, m.clock, 4), 1);
  EXPECT_EQ(HourValue(m.stats, 0, 3), 2);
  EXPECT_EQ(HourValue(m.stats, 0, 1), 0);  // read before the stop
  // The saved place 1 and the three lines appended after it. All places must stand at the ends of
  // the logs, or the lines would be counted once more.
  EXPECT_EQ(m.logmon.positions[1], 4);
  EXPECT_EQ(m.logmon.positions[2], 3);
  EXPECT_EQ(m.logmon.positions[4], 2);
  for (const std::string& l : test::LinesSince(m, 1)) {
    EXPECT_EQ(l.find("Entered file area"), std::string::npos) << l;
    EXPECT_EQ(l.find("#1"), std::string::npos) << l;
  }
  // Logouts go into the last-callers list (a local one marked), logins
  // into the bulletin with the time of their line.
  const LastCallers& lc = m.outbound.lastCallers;
  // Sam Sysop has logged in but not out, so he is in the bulletin and not in this list.
  ASSERT_EQ(lc.count, 2);
  EXPECT_EQ(lc.entries[0].substr(5), " JOHN DOE");
  // The logout line does not say that the caller was local. The colon comes from the login line
  // before it, so the pass has to remember that between the lines.
  EXPECT_EQ(lc.entries[1].substr(5), " :MARY ANN");
  std::string bulletin = test::ReadFileBytes(cfg.bulletinPath);
  EXPECT_NE(bulletin.find("#1  03:00 -      JOHN DOE"), std::string::npos) << bulletin;
  EXPECT_NE(bulletin.find("#2  03:20 -      MARY ANN"), std::string::npos) << bulletin;
  EXPECT_NE(bulletin.find("#4  03:50 -      Sam Sysop"), std::string::npos) << bulletin;
  EXPECT_EQ(bulletin.find("OLD CALLER"), std::string::npos);
}

TEST_F(StartupChecksTest, LocalCallersStayOutWhenTheConfigurationSaysSo) {
  Tree();
  cfg.localUsersInBulletin = false;
  // Start is not given cfg, so the changed setting reaches the monitor only through the file.
  SaveConfigFile("TW_CFG", cfg);
  WriteSaved({0, 0, 0, 0}, 1);
  AppendLog(2, {"03:20 Login: MARY ANN (local)", "03:40 Logout: MARY ANN", "03:50 Login: JOHN DOE from X",
                "03:55 Logout: JOHN DOE"});
  ASSERT_EQ(Start(), -1);
  // The setting keeps local callers out of the last-callers list as well as the bulletin.
  ASSERT_EQ(m.outbound.lastCallers.count, 1);
  EXPECT_EQ(m.outbound.lastCallers.entries[0].substr(5), " JOHN DOE");
  std::string bulletin = test::ReadFileBytes(cfg.bulletinPath);
  EXPECT_EQ(bulletin.find("MARY ANN"), std::string::npos);
  EXPECT_NE(bulletin.find("JOHN DOE"), std::string::npos);
}

TEST_F(StartupChecksTest, TruncatedLogIsReportedAndFollowedFromItsEnd) {
  Tree();
  AppendLog(2, {"03:00 Opening DOOR 1"});
  // Claims five lines read in a log that holds one. The place is set back to 1, and the line that
  // is there is not counted, since it may have been before.
  WriteSaved({0, 5, 0, 0}, 1);
  ASSERT_EQ(Start(), -1);
  std::vector<std::string> c = Checks();
  EXPECT_NE(std::find(c.begin(), c.end(), "Brelm log file has been truncated! Statistics might suffer!"), c.end());
  EXPECT_EQ(ColourOf("Brelm log file has been truncated!"), 12);
  EXPECT_EQ(m.logmon.positions[2], 1);
  EXPECT_EQ(TodayValue(m.stats, m.clock, 4), 0);
}

TEST_F(StartupChecksTest, NegativeSavedPositionIsTakenAsTheLogsEnd) {
  // INT32_MIN is tried beside -1 because it cannot be negated within 32 bits.
  for (int32_t bad : {-1, INT32_MIN}) {
    test::TempDir here;
    Tree();
    AppendLog(2, {"03:00 Opening DOOR 1", "03:01 Opening DOOR 2"});
    WriteSaved({0, bad, 0, 0}, 1);
    Monitor fresh(hp.platform);
    ASSERT_EQ(test::StartCode(fresh), -1) << bad;
    // Both lines are skipped and not counted: a useless place is handled like an unknown one, with
    // reading from the end.
    EXPECT_EQ(fresh.logmon.positions[2], 2) << bad;
    EXPECT_EQ(TodayValue(fresh.stats, fresh.clock, 4), 0) << bad;
    auto lines = test::LinesSince(fresh, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "\xFE TW_SAV holds no valid place in node 2's log; reading on from its end."),
              lines.end())
        << bad;
  }
}

TEST_F(StartupChecksTest, SavedStateRecordHoldsThePositionsAndTheUserCount) {
  Tree();
  ASSERT_EQ(Start(), -1);
  // Entry 0 of positions is not saved, so node 1 goes to byte 0 and node 4 to byte 12.
  m.logmon.positions[1] = 77;
  m.logmon.positions[4] = -3;
  m.logmon.positions[5] = 9;  // above the node count: saved as 0
  std::string r = SavedStateRecord(m.outboundRoom, m.logmon.positions);
  ASSERT_EQ(r.size(), 330u);
  auto* p = reinterpret_cast<const uint8_t*>(r.data());
  EXPECT_EQ(GetI32(p, 0), 77);
  // A negative place is written as it stands; it is dealt with when the file is read at the next
  // start.
  EXPECT_EQ(GetI32(p, 12), -3);
  EXPECT_EQ(GetI32(p, 16), 0);
  EXPECT_EQ(GetI32(p, 80), 1);
}

}  // namespace
}  // namespace tw
