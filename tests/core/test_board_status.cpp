// Tarnwick --status: the board read from its files in one go, without a
// terminal, without a monitor and without writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "common/lecodec.h"
#include "nodeevents/node_fixture.h"
#include "platform/folder_lock.h"
#include "services/data_files.h"
#include "stats/stats.h"
#include "status/board_status.h"

#if TW_HAVE_WEB
#include <nlohmann/json.hpp>
#endif

namespace tw {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// Every file under the folder with its bytes: what "writes nothing" compares.
std::map<std::string, std::string> Files(const std::string& folder) {
  // Keyed by path with the whole contents as value, so comparing two maps finds a file that was
  // added, removed or changed. Folders are not entered, and a new empty one would go unnoticed.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().string()] = ReadFileBytes(e.path().string());
  return files;
}

// Builds the files of a small board in a temporary folder, runs RunBoardStatus on them and keeps
// both of its output texts. Board writes the files anew and Run empties the texts first, so one
// test can go through several boards. A test that checks for writes compares Files before and
// after the run.
class BoardStatusTest : public ::testing::Test {
 protected:
  // Bare names such as TW_CFG and TW_STA are found inside this folder.
  test::TempDir dir;
  FakeClock clock;
  ConfigRecord cfg;
  std::string out, err;

  BoardStatusTest() { clock.Set(LocalTime{2026, 12, 31, 4, 14, 5, 0, 0}); }  // a Thursday

  // A board with Anna Berg (or the caller named) on node 1 (remote, 2400
  // with a modem) and a local SysOp on node 4; the monitor's own node 3 as
  // a stopped one left it (or with the own record's name given).
  void Board(const std::string& caller = "Anna Berg", const std::string& own = "Tarnwick [SysOp IN]") {
    cfg = test::WriteMinimalTree(dir.Path());
    std::string dat, idx;
    for (const UserRecord& u : {test::MakeUser("Sam Sysop", 0x7F), test::MakeUser(caller, kAccessR | kAccessW, 7)}) {
      dat += test::RecordBytes(u);
      // The index holds one 16-bit key per user in the order of users.dat, low byte first: a key
      // of 0x1234 becomes the bytes 34 12. It is made from the upper-case name, so the two files
      // have to be written from the same list.
      const uint16_t k = NameKey(UpCaseNational(u.name));
      idx += std::string{static_cast<char>(k & 0xFF), static_cast<char>(k >> 8)};
    }
    WriteFileBytes(cfg.dataDir + "users.dat", dat);
    WriteFileBytes(cfg.dataDir + "users.idx", idx);
    // The existing file is patched in place, so node 2, which gets no new record below, keeps the
    // one from the minimal tree and shows as logged out.
    std::string nodes = ReadFileBytes(cfg.nodesFilePath);
    auto put = [&](int n, const std::string& name, uint8_t status, int16_t speed, uint8_t modem) {
      HostNodeRecord r;
      r.userName = name;
      r.status = status;
      r.speed = speed;
      r.modem = modem;
      r.text = "NUL";
      // Nodes count from 1 and records from 0: with 130 bytes a record, node 3 starts at byte 260.
      r.Store(reinterpret_cast<uint8_t*>(nodes.data()) + (n - 1) * HostNodeRecord::kSize);
    };
    // The values return as text in the status lines: status 1 is Active, 5 Unavailable and 13
    // Grabbing messages, a speed of 0 reads Local, and modem 1 gives the M.
    put(1, caller, 1, 2400, 1);
    put(3, own, 5, 100, 0);
    put(4, "Sam Sysop", 13, 0, 0);
    WriteFileBytes(cfg.nodesFilePath, nodes);
  }
  int Run(bool json, FileRetry retry = FileRetry{1, 2}) {
    out.clear();
    err.clear();
    const EnvLookup env = [this](const std::string& name) -> std::optional<std::string> {
      // Answered from the member even when it is empty, so a code page set in the environment of
      // the test run cannot change the names. Other variables come from the real environment.
      if (name == "TW_CODEPAGE") return codePage;
      return SystemEnv()(name);
    };
    return RunBoardStatus(json, clock, env, retry, out, err);
  }
  std::optional<std::string> codePage;  // TW_CODEPAGE
};

TEST_F(BoardStatusTest, ALinePerNodeAsThePanelShowsItAndNothingWritten) {
  Board();
  // Taken after Board, whose own writes must not count.
  const auto before = Files(dir.Path());
  ASSERT_EQ(Run(false), 0) << err;
  EXPECT_EQ(out,
            "#1  2400 M Anna Berg                 W Active\n"
            "#2  Local  -                           Logged out\n"
            "#3  100    Tarnwick [SysOp IN]         Unavailable\n"
            "#4  Local  Sam Sysop                 Z Grabbing messages\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(Files(dir.Path()), before) << "no lock file, no log, no own file made or changed";

  // The names in the board's code page, as the monitor shows them.
  for (auto [page, line] : {std::pair{"437", "#1  2400 M Bj\u00A2rn Dahl                W Active"},
                            std::pair{"865", "#1  2400 M Bj\u00F8rn Dahl                W Active"}}) {
    // The byte 9B is the cent sign in code page 437 and an o with a stroke in 865, so the same
    // file gives two different lines.
    Board("Bj\x9Brn Dahl");
    codePage = page;
    ASSERT_EQ(Run(false), 0) << err;
    EXPECT_EQ(out.substr(0, out.find('\n')), line) << page;
  }
}

TEST_F(BoardStatusTest, ErrorsEndWithTheirCodeAndDetailLineAndWriteNothing) {
  // No TW_CFG: the configuration error and where it was looked for.
  EXPECT_EQ(Run(false), 1);
  EXPECT_EQ(err, "Config file error! Be sure to configure Tarnwick before you run it.\nTW_CFG, mapped to " +
                     dir.Path() + "/TW_CFG: No such file or directory; check the monitor folder " + dir.Path() + "\n");
  EXPECT_EQ(out, "");

  Board();
  // The map has 20 characters, but the message shows just the first 4, one for each node of this
  // board.
  cfg.constantView = std::string(20, '0');
  SaveConfigFile("TW_CFG", cfg);
  EXPECT_EQ(Run(false), 4);
  // Searching backwards from position 0 can match only at the very start, which leaves the rest of
  // the message open.
  EXPECT_EQ(err.rfind("Error #4!  Configuration error\nConstantView = 0000: no node has a line", 0), 0u) << err;

  // Writes a valid TW_CFG again, so that the next error comes from the node file alone.
  Board();
  // Leaves 260 bytes, two whole records, where the configuration counts four nodes.
  std::filesystem::resize_file(cfg.nodesFilePath, 2 * HostNodeRecord::kSize);
  const auto before = Files(dir.Path());
  EXPECT_EQ(Run(false), 2);
  EXPECT_EQ(err, "Error #2!  Error in file #2\n" + cfg.nodesFilePath + ", mapped to " + cfg.nodesFilePath +
                     ": it holds 2 node records of 130 bytes, fewer than the 4 nodes of NodeCount in TW_CFG\n");
  EXPECT_EQ(Files(dir.Path()), before) << "not even TW_LOG.TXT";
  EXPECT_FALSE(std::filesystem::exists("TW_LOG.TXT"));
}

#if TW_HAVE_WEB

TEST_F(BoardStatusTest, JsonHasTheFieldsOfStatusWithTodayAndTheLastCallersFromTheFiles) {
  Board();
  std::string sta(StatsState::kRecordSize, '\0');
  // Visitors (row 0) on Thursday (weekday 4), after the 24 hour columns.
  PutU16(reinterpret_cast<uint8_t*>(sta.data()), 23 + 2 * 24 + 2 * 4, 17);
  WriteFileBytes("TW_STA", sta);
  std::string las(LastCallers::kRecordSize, '\0');
  PutShortString(reinterpret_cast<uint8_t*>(las.data()), 0, 40, "03:10 JOHN DOE");
  // An entry is a length byte and 40 characters, so the second starts at 41. The colon before the
  // name marks a local caller and is not part of the name in the output.
  PutShortString(reinterpret_cast<uint8_t*>(las.data()), 41, 40, "03:40 :MARY ANN");
  WriteFileBytes("TW_LAS", las);

  ASSERT_EQ(Run(true), 0) << err;
  const nlohmann::json doc = nlohmann::json::parse(out);
  for (const char* key : {"version", "uptime", "sysop", "sounds", "nodes", "today", "lastCallers", "monitorRunning"})
    EXPECT_TRUE(doc.contains(key)) << key;
  EXPECT_TRUE(doc["uptime"].is_null()) << "only a running monitor knows it";
  EXPECT_EQ(doc["sysop"], "IN") << "as the monitor's own record says";
  EXPECT_EQ(doc["monitorRunning"], false);
  ASSERT_EQ(doc["nodes"].size(), 4u);
  const nlohmann::json& anna = doc["nodes"][0];
  EXPECT_EQ(anna["user"], "Anna Berg");
  EXPECT_EQ(anna["online"], true);
  EXPECT_EQ(anna["speed"], 2400);
  EXPECT_EQ(anna["status"], "Active");
  EXPECT_TRUE(anna["lsc"].is_null());
  EXPECT_EQ(doc["nodes"][1]["online"], false);
  EXPECT_EQ(doc["nodes"][2]["own"], true);
  EXPECT_EQ(doc["today"]["visitors"], 17);
  ASSERT_EQ(doc["lastCallers"].size(), 2u);
  EXPECT_EQ(doc["lastCallers"][1]["user"], "MARY ANN");
  EXPECT_EQ(doc["lastCallers"][1]["local"], true);

  // A monitor running in the folder: it holds the folder's lock.
  FolderLock lock;
  long pid = 0;
  int e = 0;
  // No monitor is started here: the held lock by itself turns monitorRunning to true.
  ASSERT_EQ(lock.Acquire(kMonitorLockFile, pid, e), FolderLockResult::Held);
  ASSERT_EQ(Run(true), 0);
  EXPECT_EQ(nlohmann::json::parse(out)["monitorRunning"], true);

  // Rewrites the node records with another name for node 3, from which the sysop field is read.
  Board("Anna Berg", "Tarnwick [SysOp OUT]");
  ASSERT_EQ(Run(true), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["sysop"], "OUT");
}

// Today's counters as a start would show them now: rolled from the time
// TW_ROL gives for this TW_STA, kept when there is none.
TEST_F(BoardStatusTest, JsonTodayIsRolledToNowAsAStartWould) {
  Board();
  std::string sta(StatsState::kRecordSize, '\0');
  PutU16(reinterpret_cast<uint8_t*>(sta.data()), 23 + 2 * 24 + 2 * 4, 17);  // Thursday's visitors
  struct Case {
    const char* what;
    std::optional<LocalTime> saved;
    int visitors;
  } cases[] = {
      {"no TW_ROL", std::nullopt, 17},
      {"saved this morning", LocalTime{2026, 12, 31, 4, 9, 30, 0, 0}, 17},
      {"saved a week ago", LocalTime{2026, 12, 24, 4, 9, 30, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    // The time saved by the case before would otherwise still apply.
    std::filesystem::remove("TW_ROL");
    if (c.saved) {
      // A monitor whose clock stands at the saved time writes TW_ROL the way a real one does. The
      // counters have to be in its record before RollStats and SaveStats run.
      test::HeadlessPlatform hp;
      hp.clock.Set(*c.saved);
      Monitor m(hp.platform);
      SetDataFileName(m.files, kFileStats, "TW_STA");
      std::copy(sta.begin(), sta.end(), m.stats.record.begin());
      RollStats(m.statsRoom);
      SaveStats(m.statsRoom);
    }
    // Every case starts from the same counters; in the case without a save, this is what creates
    // the file.
    WriteFileBytes("TW_STA", sta);
    const auto before = Files(dir.Path());
    ASSERT_EQ(Run(true), 0) << err;
    EXPECT_EQ(nlohmann::json::parse(out)["today"]["visitors"], c.visitors) << c.what;
    EXPECT_EQ(Files(dir.Path()), before) << c.what << ": nothing written";
  }
}

#endif

}  // namespace
}  // namespace tw
