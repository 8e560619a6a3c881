// What a SysOp is told when a file stops the monitor, and the lock that
// keeps a second monitor out of the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "hostdata/users.h"
#include "platform/folder_lock.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

using test::ReadFileBytes;

// The screen's rows joined, trailing blanks cut, so a wrapped line reads whole.
std::string ScreenText(ScreenModel& s) {
  std::string t;
  // Rows count from 1. Nothing is put between them, so the end of one line and the start of the
  // next touch, and a search that spans two lines must leave out the blank there.
  for (int r = 1; r <= kScreenRows; ++r) t += TrimRightBlanks(s.RowText(r));
  return t;
}

// Each test runs in a temporary folder that is also the current one, with a headless platform and
// a name lookup that knows TW_DRIVE_C and nothing else. Files are laid out first and the Monitor
// is made afterwards, since a start reads TW_CFG from the folder.
class FileErrorTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HeadlessPlatform hp;
  // The folder does not exist, so a test that leaves this alone gets "No such file or directory"
  // for a path on C:.
  std::string driveC = "/nonexistent-tw-drive";
  // Built from hp's parts, so hp has to stay declared above it. The lookup captures this and reads
  // driveC when it is called, so a test changes the mapping by assigning driveC, without building
  // a new Platform.
  Platform platform{hp.console,
                    hp.clock,
                    hp.speaker,
                    hp.runner,
                    FileRetry{1, 2},
                    [this](const std::string& name) -> std::optional<std::string> {
                      if (name == "TW_DRIVE_C") return driveC;
                      return std::nullopt;
                    }};
  std::string Cwd() { return std::filesystem::current_path().string(); }
};

TEST_F(FileErrorTest, TheLineBelowNamesFilePathReasonAndSetting) {
  std::filesystem::create_directory("drive");
  // This must be the folder just created by its relative name: the hint for a mapping whose folder
  // exists differs from the "is not a folder" one.
  const std::string existing = dir / "drive";
  struct Case {
    std::string drive;  // TW_DRIVE_C, "" unset
    int file;
    std::string name, path;
    int err;
    std::string want;
  } cases[] = {
      {"", kFileHostConfig, "C:\\BBS\\BRELM.CFG", "", ENOENT,
       "C:\\BBS\\BRELM.CFG: Drive C: is not mapped; set TW_DRIVE_C to the folder that holds it"},
      {"/nonexistent-tw-drive", kFileHostConfig, "C:\\BBS\\BRELM.CFG", "/nonexistent-tw-drive/BBS/BRELM.CFG", ENOENT,
       "C:\\BBS\\BRELM.CFG, mapped to /nonexistent-tw-drive/BBS/BRELM.CFG: No such file or directory; "
       "check TW_DRIVE_C (/nonexistent-tw-drive is not a folder)"},
      {existing, kFileUsers, "c:\\bbs\\users.dat", existing + "/bbs/users.dat", EACCES,
       "c:\\bbs\\users.dat, mapped to " + existing + "/bbs/users.dat: Permission denied; check TW_DRIVE_C (" +
           existing + ")"},
      {"", kFileStats, "TW_STA", "TW_STA", EACCES,
       "TW_STA, mapped to " + Cwd() + "/TW_STA: Permission denied; check the monitor folder " + Cwd()},
      {"", kFileNodes, "/srv/bbs/NODES.BRL", "/srv/bbs/NODES.BRL", ENOENT,
       "/srv/bbs/NODES.BRL, mapped to /srv/bbs/NODES.BRL: No such file or directory; check NodesFilePath in TW_CFG"},
      // A drive whose folder is there: the path is what is wrong, and the
      // hint names the question that set it.
      {existing, kFileNodeLog, "C:\\BBS\\NOLOGS\\CALLERS3", existing + "/BBS/NOLOGS/CALLERS3", ENOENT,
       "C:\\BBS\\NOLOGS\\CALLERS3, mapped to " + existing +
           "/BBS/NOLOGS/CALLERS3: No such file or directory; "
           "check TW_CFG's \"Enter log file name for node #3:\" (TW_DRIVE_C is " +
           existing + ")"},
      {existing, kFileUsers, "C:\\BBS\\DATA\\users.dat", existing + "/BBS/DATA/users.dat", ENOENT,
       "C:\\BBS\\DATA\\users.dat, mapped to " + existing +
           "/BBS/DATA/users.dat: No such file or directory; "
           "check DataDir in TW_CFG (TW_DRIVE_C is " +
           existing + ")"},
      {"", kFileSaved, "TW_SAV", "TW_SAV", 0,
       "TW_SAV, mapped to " + Cwd() +
           "/TW_SAV: it opened, but its records could not be read or written as expected;"
           " check the monitor folder " +
           Cwd()},
  };
  // A new Monitor for each case keeps the name and failure noted for one file from showing up in
  // the next.
  for (const Case& c : cases) {
    driveC = c.drive;
    Monitor m(platform);
    m.cfg.nodeCount = 4;
    // Index 2 is node 3. The path is the one of the node log case above, whose expected hint asks
    // about "node #3", so keep the two alike.
    m.cfg.logFiles[2] = "C:\\BBS\\NOLOGS\\CALLERS3";
    SetDataFileName(m.files, c.file, c.name);
    m.files.lastFileNumber = c.file;
    // An errno of 0 means the system gave no reason: the detail then speaks of records that could
    // not be read or written as expected.
    NoteFileFailure(m.files, c.path, c.err);
    EXPECT_EQ(FileErrorDetail(m.files), c.want);
  }
}

// A file that opened but is too short for what was asked of it: the line
// names that, not a setting to check.
TEST_F(FileErrorTest, AFileTooShortForItsRecordsSaysSo) {
  ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
  Monitor m(platform);
  // ExitCodeOf gives -1 when the call came back without ending the program, so here it means that
  // the start went well.
  ASSERT_EQ(test::ExitCodeOf([&] { StartMonitor(m); }), -1);
  UserRecord rec;
  // The file holds one record, so record 5 lies beyond it. The read ends as a file error, code 2,
  // and the cause it noted is still in m.files for the detail below.
  EXPECT_EQ(test::ExitCodeOf([&] { ReadUserRecord(m.hostDataRoom.users, 5, rec); }), 2);
  EXPECT_EQ(FileErrorDetail(m.files), cfg.dataDir + "users.dat, mapped to " + cfg.dataDir +
                                          "users.dat: record 5 is past its end: it holds 1 record of 1024 bytes");
  // A read of the last record that failed for another reason keeps the
  // system's reason; one of the record after it, in part there, does not.
  std::filesystem::resize_file(cfg.dataDir + "users.dat", 2 * UserRecord::kSize + 100);
  SharedFile users;
  ASSERT_TRUE(OpenDataFile(m.files, kFileUsers, false, users));
  // Records count from 0 and the file now has 2 * 1024 + 100 = 2148 bytes. Record 1 covers bytes
  // 1024 to 2047 and is whole, so no cause is expected. Record 2 would cover 2048 to 3071 but has
  // only 100 bytes there, so it counts as past the end.
  for (auto [record, cause] :
       {std::pair{1, ""}, std::pair{2, "record 2 is past its end: it holds 2 records of 1024 bytes"}}) {
    // Clears the cause an earlier read or round left, so that an empty one after the call shows
    // that NoteShortFile added nothing.
    NoteFileCause(m.files, "");
    NoteShortFile(m.files, users, record, 1, UserRecord::kSize);
    EXPECT_EQ(m.files.lastFileCause, cause) << "record " << record;
  }
  // That is 2 * 130 + 7 = 267 bytes. The 7 left over do not count as a record, so the message sets
  // 2 records against 4 nodes.
  std::filesystem::resize_file(cfg.nodesFilePath, 2 * HostNodeRecord::kSize + 7);
  EXPECT_EQ(test::ExitCodeOf([&] { AtStopPoint(m, [&] { ReloadHostTable(m.nodeRecords); }); }), 2);
  EXPECT_EQ(FileErrorDetail(m.files),
            cfg.nodesFilePath + ", mapped to " + cfg.nodesFilePath +
                ": it holds 2 node records of 130 bytes, fewer than the 4 nodes of NodeCount in TW_CFG");
  EXPECT_NE(ReadFileBytes("TW_LOG.TXT").find("fewer than the 4 nodes of NodeCount in TW_CFG\r\n"), std::string::npos);
}

TEST_F(FileErrorTest, AMissingDriveFolderIsShownAndLoggedBelowTheError) {
  ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
  cfg.hostConfigPath = "C:\\BBS\\BRELM.CFG";
  // StartMonitor reads the configuration from the file, so the changed path has to be saved over
  // the TW_CFG that WriteMinimalTree wrote.
  SaveConfigFile("TW_CFG", cfg);
  Monitor m(platform);
  EXPECT_EQ(test::ExitCodeOf([&] { StartMonitor(m); }), 2);
  const std::string detail =
      "C:\\BBS\\BRELM.CFG, mapped to /nonexistent-tw-drive/BBS/BRELM.CFG: "
      "No such file or directory; check TW_DRIVE_C (/nonexistent-tw-drive is not a folder)";
  // The rows joined at the blanks the lines were broken at.
  std::string screen;
  for (int r = 1; r <= kScreenRows; ++r) screen += TrimRightBlanks(m.Screen().RowText(r)) + " ";
  EXPECT_NE(screen.find("Error #2!  Error in file #18 " + detail + " "), std::string::npos) << screen;
  const std::string log = ReadFileBytes("TW_LOG.TXT");
  EXPECT_NE(log.find("  Error #2!  Error in file #18\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  " + detail + "\r\n"), std::string::npos) << "the detail line is logged whole: " << log;
}

TEST_F(FileErrorTest, AnUnwritableLogKeepsTheErrorsExitCodeAndSaysWhy) {
  ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
  cfg.hostConfigPath = "C:\\BBS\\BRELM.CFG";
  SaveConfigFile("TW_CFG", cfg);
  // A directory in the log's place makes an open for writing fail whatever rights the test runs
  // with. The stop then meets two failures, and the code 2 of the first must win over the 99 that
  // a failing log gives by itself.
  std::filesystem::create_directory("TW_LOG.TXT");
  Monitor m(platform);
  EXPECT_EQ(test::ExitCodeOf([&] { StartMonitor(m); }), 2);
  const std::string screen = ScreenText(m.Screen());
  EXPECT_NE(screen.find("TW_LOG.TXT, mapped to " + Cwd() + "/TW_LOG.TXT: Is a directory"), std::string::npos) << screen;
}

TEST_F(FileErrorTest, ANodeLogThatIsAFifoIsNamedAsNoRegularFile) {
  ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
  const std::string log = cfg.logFiles[0];
  // The log has to go first, as mkfifo fails on a name that exists. A plain blocking open of a
  // FIFO for reading waits until some process opens it for writing, so a start that took it for a
  // file could hang here.
  std::filesystem::remove(log);
  ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
  Monitor m(platform);
  EXPECT_EQ(test::ExitCodeOf([&] { StartMonitor(m); }), 2);
  const std::string screen = ScreenText(m.Screen());
  EXPECT_NE(screen.find("Error in file #9" + log + ", mapped to " + log), std::string::npos) << screen;
  EXPECT_NE(screen.find("Not a regular file (a FIFO, a device or a socket)"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("locked"), std::string::npos) << "no lock holder to look for: " << screen;
}

TEST_F(FileErrorTest, ALogThatCannotBeWrittenOutsideAFatalErrorSaysWhyAndEndsWithNinetyNine) {
  std::filesystem::create_directory("TW_LOG.TXT");
  Monitor m(platform);
  // No StartMonitor runs in this test, so the log's name is set by hand.
  SetDataFileName(m.files, kFileLog, "TW_LOG.TXT");
  EXPECT_EQ(test::ExitCodeOf([&] { LogToFile(m.window, "x"); }), 99);
  EXPECT_NE(ScreenText(m.Screen()).find("TW_LOG.TXT, mapped to"), std::string::npos);
}

TEST_F(FileErrorTest, ASecondMonitorInTheFolderIsRefusedAndTouchesNothing) {
  ConfigRecord cfg = test::WriteMinimalTree(dir.Path());
  FolderLock first;
  long pid = 0;
  int err = 0;
  // The lock is taken in this same process, so it has to refuse a second taker even when both
  // share a process number. Keep first alive to the end of the test.
  ASSERT_EQ(first.Acquire(kMonitorLockFile, pid, err), FolderLockResult::Held);
  const std::string nodes = ReadFileBytes(cfg.nodesFilePath);
  // The script is there and readable, so the refusal cannot come from a missing one.
  test::WriteFileBytes("sample.scr", "; nothing\r\n0\r\n0\r\n");
  hp.console.PushExtended(45);  // Alt-X, so that a monitor that did start would end
  EXPECT_EQ(RunMonitor({"sample.scr"}, platform), kExitAlreadyRunning);
  const std::string screen = ScreenText(hp.console.Screen());
  EXPECT_NE(screen.find("Tarnwick is already running in this folder (process " + std::to_string(getpid()) + "):"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find(Cwd()), std::string::npos);
  EXPECT_EQ(ReadFileBytes(cfg.nodesFilePath), nodes) << "the first monitor's node record stays as it is";
  for (const char* f : {"TW_LOG.TXT", "TW_STA", "TW_SAV", "TW_WAN", "TW_LAS", "TW_FIL"})
    EXPECT_FALSE(std::filesystem::exists(f)) << f;
  EXPECT_EQ(ReadFileBytes(kMonitorLockFile), std::to_string(getpid()) + "\n") << "the holder's number stays";
}

TEST_F(FileErrorTest, AStartInAFolderWithoutConfigurationLeavesNothingBehind) {
  EXPECT_EQ(RunMonitor({}, platform), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "no lock file, no log in a folder that is no monitor folder";
}

}  // namespace
}  // namespace tw
