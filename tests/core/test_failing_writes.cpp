// What a write that fails leaves behind: a fatal error lets go of the
// file it met before the stop runs, a failed append leaves no part of its
// record, and the stop names every file it could not write, with the
// reason the system gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/bytestr.h"
#include "core/script_side.h"
#include "logmon/logmon_fixture.h"
#include "nodeevents/node_fixture.h"
#include "nodeevents/trim.h"
#include "outbound/queue_writer.h"
#include "services/data_files.h"
#include "support/file_limit.h"

namespace tw {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

std::string ScreenText(ScreenModel& s) {
  std::string t;
  for (int r = 1; r <= kScreenRows; ++r) t += TrimRightBlanks(s.RowText(r));
  return t;
}

class FailingWrites : public test::NodesFixture {};

TEST_F(FailingWrites, AFailedQueueAppendLetsGoOfTheQueueBeforeTheStopAndLeavesNoTornRecord) {
  Start();
  WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser("Kari Holm")});
  // The stop's script looks whether node 1's queue is free, then sends there.
  WriteFileBytes("test.scr",
                 "2\n2\nTW_MSG\n\n"
                 "#LOGIN\n%O\"&SENDMSG %B04 Hello %B03!\"11%Q\n"
                 "#TERMINATE\n%D\"probe\"\"\"12%O\"&SENDMSG 1 Bye\"11%Q\n");
  LoadMonitorScript(M(), "test.scr");
  BeginCycle(M());
  bool probed = false, queueFree = false;
  hp.runner.onRun = [&] {
    SharedFile probe;
    probed = true;
    queueFree = probe.Open(QueuePath(1), ShareMode::ReadWriteDenyAll, FileRetry{0, 0}) == kDosOk;
  };
  // A hundred records, and room for 30 bytes more: the greeting's record
  // is cut short by the limit.
  const std::string old = std::string(100 * QueueRecord::kSize, 'q');
  WriteFileBytes(QueuePath(1), old);
  HostLogin(1, "Kari Holm");
  int code = -1;
  {
    test::FileSizeLimit limit(old.size() + 30);
    code = ExitCode([&] {
      for (int i = 0; i < 3; ++i) RunPass(M());
    });
  }
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(probed) << "the stop's script ran";
  EXPECT_TRUE(queueFree) << "the failed append still held node 1's queue during the stop";
  const std::string queue = ReadFileBytes(QueuePath(1));
  EXPECT_EQ(queue.size(), old.size()) << "the failed appends left part of a record behind";
  EXPECT_TRUE(queue == old);
  const std::string log = ReadFileBytes("TW_LOG.TXT");
  EXPECT_NE(log.find("Error #2!  Error in file #3"), std::string::npos) << log;
  EXPECT_NE(log.find("MSGQ1: File too large"), std::string::npos) << "the reason of the failed write: " << log;
}

TEST_F(FailingWrites, AnAppendAfterAnotherWritersTornRecordStartsAtTheLastWholeRecord) {
  Start();
  M().nodes.State(2).userOn = true;
  const std::string whole = test::QueueBytes(1, "first") + test::QueueBytes(1, "second");
  WriteFileBytes(QueuePath(2), whole + std::string(31, 't'));
  SendToNode(M().outboundRoom, 2, 255, "third");
  EXPECT_EQ(ReadFileBytes(QueuePath(2)).size(), 3 * QueueRecord::kSize);
  EXPECT_EQ(QueueTexts(2), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(FailingWrites, AStopOnAFullDiskNamesEveryFileWithItsReasonAndEndsWithTheErrorShown) {
  Start();
  BeginCycle(M());
  // TW_LAS (3280 bytes) and TW_STA (1208) pass the limit, TW_SAV (330)
  // does not; the log is at the limit already.
  WriteFileBytes("TW_LOG.TXT", std::string(1000, 'x'));
  int code = -1;
  {
    test::FileSizeLimit limit(1000);
    code = ExitCode([&] { Terminate(M(), 0); });
  }
  EXPECT_EQ(code, 2);
  const std::string screen = ScreenText(M().Screen());
  const std::string cwd = std::filesystem::current_path().string();
  for (const char* shown : {"Error #2!  Error in file #10", "Error #2!  Error in file #8"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  for (const char* file : {"TW_LAS", "TW_STA"}) {
    const std::string detail = std::string(file) + ", mapped to " + cwd + "/" + file + ": File too large";
    EXPECT_NE(screen.find(detail), std::string::npos) << detail << "\n" << screen;
  }
  EXPECT_EQ(screen.find("Error in file #19"), std::string::npos) << "TW_SAV was written: " << screen;
  EXPECT_EQ(ReadFileBytes("TW_SAV").size(), 330u);
  EXPECT_NE(screen.find("TW_LOG.TXT, mapped to " + cwd + "/TW_LOG.TXT: File too large"), std::string::npos)
      << "the log's own reason: " << screen;
  EXPECT_EQ(ReadFileBytes("TW_LOG.TXT"), std::string(1000, 'x')) << "no torn line in the log";
}

// The fatal errors of the trim's temporary file (7) and of the login
// bulletin (8) on a full disk: the line below names the file and why.
TEST_F(FailingWrites, ErrorsSevenAndEightNameTheirFileAndItsReason) {
  struct Case {
    int error;
    std::string detail;  // the file's name and path, and its reason
    std::function<void()> before, run;
  };
  const std::string cwd = std::filesystem::current_path().string(), bulletin = dir.Path() + "/BULL10";
  const Case cases[] = {
      {7, "TW_$$$, mapped to " + cwd + "/TW_$$$: File too large",
       [&] {
         std::string log;
         for (int k = 0; k <= 1000; ++k) log += test::LogRecord("10:00 line");
         WriteFileBytes(cfg.logFiles[0], log);
         M().cfg.logMaxLines = 1000;
       },
       [&] { TrimLogFiles(M().eventsRoom); }},
      {8, bulletin + ", mapped to " + bulletin + ": File too large",
       [&] {
         WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser("Kari Holm")});
         HostLogin(1, "Kari Holm");
       },
       [&] { RunPass(M()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Start();
    BeginCycle(M());
    WriteFileBytes(cfg.bulletinPath, std::string(20000, 'x'));
    c.before();
    int code = -1;
    {
      test::FileSizeLimit limit(20000);
      code = ExitCode([&] { AtStopPoint(M(), c.run); });
    }
    EXPECT_EQ(code, c.error);
    const std::string log = ReadFileBytes("TW_LOG.TXT");
    EXPECT_NE(log.find(c.detail), std::string::npos) << log;
    std::filesystem::remove("TW_LOG.TXT");
  }
}

// A fatal error on a full disk, then a stop that cannot write TW_LAS nor
// TW_STA: the fatal error has moved the node panel up into the event
// window, so the stop's lines go below it, each row of them the stop's
// own (no panel digits at its end), the paths broken at blanks.
TEST_F(FailingWrites, TheStopsLinesAfterAFatalErrorAreNotDrawnOverThePanel) {
  Start();
  BeginCycle(M());
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += std::string(70, 'b') + "\r\n";
  WriteFileBytes(cfg.bulletinPath, lines);
  WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser("Kari Holm")});
  HostLogin(1, "Kari Holm");
  std::filesystem::remove("TW_STA");
  std::filesystem::create_directories("TW_STA/in");
  int code = -1;
  {
    test::FileSizeLimit limit(2048);
    code = ExitCode([&] { AtStopPoint(M(), [&] { RunPass(M()); }); });
  }
  EXPECT_EQ(code, 2);
  std::vector<std::string> rows;
  for (int r = 1; r <= kScreenRows; ++r) rows.push_back(TrimRightBlanks(M().Screen().RowText(r)));
  const auto at = [&](const std::string& text) { return std::find(rows.begin(), rows.end(), text) - rows.begin(); };
  const std::string cwd = std::filesystem::current_path().string();
  const std::string las = "TW_LAS, mapped to " + cwd + "/TW_LAS: File too large; check the monitor folder " + cwd;
  const auto first = at("Error #8!  Login bulletin error"), then = at("Error #2!  Error in file #10"),
             last = at("Error #2!  Error in file #8");
  EXPECT_LT(first, then) << ScreenText(M().Screen());
  EXPECT_LT(then, last) << ScreenText(M().Screen());
  std::string detail;
  for (auto r = then + 1; r < last && r < static_cast<long>(rows.size()) && !rows[static_cast<size_t>(r)].empty(); ++r)
    detail += (detail.empty() ? "" : " ") + rows[static_cast<size_t>(r)];
  EXPECT_EQ(detail, las) << "the line below TW_LAS's error, whole and alone on its rows";
}

}  // namespace
}  // namespace tw
