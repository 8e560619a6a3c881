// brelmsim init beside real data: what it refuses and what a forced
// rebuild starts afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "brelmsim/commands.h"
#include "common/program_exit.h"
#include "platform/folder_lock.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

class InitFolderTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::ostringstream out, err;
  // Runs init with a very small tree and returns its exit code. err is emptied first, so a check
  // on the message sees only the latest run.
  int Init(const std::string& folder, bool force = false) {
    err.str("");
    std::vector<std::string> args{"init", folder,    "--users", "3",           "--messages",
                                  "1",    "--files", "2",       "--log-lines", "1"};
    if (force) args.push_back("--force");
    return sim::RunCommand(args, out, err, [](int) { return true; });
  }
};

TEST_F(InitFolderTest, AFolderWithOtherThingsInItIsLeftAlone) {
  fs::create_directories("bbs/DATA");
  WriteFileBytes("bbs/DATA/users.dat", "precious");
  // Force does not widen what may be overwritten: a folder that is not an earlier tree is refused
  // both ways.
  for (bool force : {false, true}) {
    EXPECT_EQ(Init("bbs", force), 1);
    EXPECT_NE(err.str().find("holds no brelmsim tree"), std::string::npos) << err.str();
  }
  // The refusal has to come before anything is written, so the bytes are still the same.
  EXPECT_EQ(ReadFileBytes("bbs/DATA/users.dat"), "precious");
  WriteFileBytes("plain", "x");
  EXPECT_EQ(Init("plain"), 1);
  EXPECT_NE(err.str().find("is not a folder"), std::string::npos) << err.str();
  // A folder that already exists is accepted as long as it is empty.
  fs::create_directory("empty");
  EXPECT_EQ(Init("empty"), 0) << err.str();
}

TEST_F(InitFolderTest, AnEarlierTreeIsBuiltAgainOnlyWithForceAndTheMonitorStartsAfresh) {
  ASSERT_EQ(Init("t"), 0) << err.str();
  // The marker text shows later whether a run kept these files or removed them.
  for (const char* f : {"TW_STA", "TW_SAV", "TW_LAS"}) WriteFileBytes(std::string("t/monitor/") + f, "old");
  WriteFileBytes("t/monitor/my.scr", "mine");

  // Without force an earlier tree is refused, the message names the option that would allow it,
  // and the monitor's files stay as they were.
  EXPECT_EQ(Init("t"), 1);
  EXPECT_NE(err.str().find("--force"), std::string::npos) << err.str();
  EXPECT_EQ(ReadFileBytes("t/monitor/TW_STA"), "old");

  {
    // A monitor running in the tree keeps it.
    FolderLock running;
    long pid = 0;
    int e = 0;
    // Holding the monitor's own lock file stands in for a running monitor. Force must not override
    // it. The lock lasts until the end of this block, and the rebuild after it needs the lock free
    // to succeed.
    ASSERT_EQ(running.Acquire(std::string("t/monitor/") + kMonitorLockFile, pid, e), FolderLockResult::Held);
    EXPECT_EQ(Init("t", true), 1);
    EXPECT_NE(err.str().find("is running in"), std::string::npos) << err.str();
    EXPECT_EQ(ReadFileBytes("t/monitor/TW_STA"), "old");
  }

  EXPECT_EQ(Init("t", true), 0) << err.str();
  for (const char* f : {"TW_STA", "TW_SAV", "TW_LAS"}) EXPECT_FALSE(fs::exists(std::string("t/monitor/") + f)) << f;
  // The configurations of both monitor and host are there again after the rebuild.
  EXPECT_TRUE(fs::exists("t/monitor/TW_CFG"));
  EXPECT_TRUE(fs::exists("t/drive_c/BBS/BRELM.CFG"));
  EXPECT_EQ(ReadFileBytes("t/monitor/my.scr"), "mine") << "the SysOp's own files in the monitor folder stay";
}

TEST_F(InitFolderTest, VersionAndHelpAreAnsweredBeforeAnything) {
  for (const char* a : {"--version", "-V"}) {
    // Each run appends to out, so it is emptied before an exact comparison.
    out.str("");
    EXPECT_EQ(sim::RunCommand({a}, out, err, [](int) { return true; }), 0);
    EXPECT_EQ(out.str(), "brelmsim version 1.0\n");
  }
  out.str("");
  // Help is answered although init is given no folder here.
  EXPECT_EQ(sim::RunCommand({"init", "--help"}, out, err, [](int) { return true; }), 0);
  EXPECT_NE(out.str().find("--force"), std::string::npos);
  // None of these calls may have created anything.
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
}  // namespace tw
