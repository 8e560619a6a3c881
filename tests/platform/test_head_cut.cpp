// The in-place cut of a file's head: broken off by a kill at every step,
// it is finished from its journal, with whatever was appended meanwhile;
// a journal that no longer fits its file leaves the file alone.
#include "platform/head_cut.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/temp_dir.h"

namespace tw {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// Lines of 10 bytes: "line 0001\n" ...
std::string Lines(int first, int count) {
  std::string s;
  char buf[32];
  for (int k = first; k < first + count; ++k) {
    std::snprintf(buf, sizeof buf, "line %04d\n", k);
    s += buf;
  }
  return s;
}

class HeadCutTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  const std::string path = dir / "log";
  const std::string journal = dir / "TW_$$$";

  // Cuts the first `removed` bytes of the file; at step `killAt` the
  // cutting process is killed (0: it runs to the end). Returns whether it
  // was killed.
  bool CutInChild(int64_t removed, int killAt) {
    const pid_t pid = fork();
    if (pid == 0) {
      SharedFile f;
      if (f.Open(path, ShareMode::ReadWriteDenyAll, FileRetry{0, 0}) != kDosOk) _exit(2);
      std::string kept(static_cast<size_t>(f.Size() - removed), '\0');
      int err = 0;
      CutFileHead(f, HeadCut{"C:\\LOGS\\LOG", path, 4, 1, removed}, kept, journal, 30, err, [&](int step) {
        if (step == killAt) raise(SIGKILL);
      });
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
};

TEST_F(HeadCutTest, AKillAtEveryStepIsFinishedAtTheNextStartWithWhatWasAppendedMeanwhile) {
  for (int step = 1; step <= 4; ++step) {
    for (bool appended : {false, true}) {
      SCOPED_TRACE("killed at step " + std::to_string(step) + (appended ? ", lines appended after" : ""));
      WriteFileBytes(path, Lines(1, 100));
      ASSERT_TRUE(CutInChild(40 * 10, step));
      if (appended) WriteFileBytes(path, ReadFileBytes(path) + Lines(101, 3));
      HeadCut cut;
      int err = 0;
      const PendingCut end = FinishPendingCut(journal, FileRetry{0, 0}, cut, err);
      EXPECT_EQ(ReadFileBytes(path), Lines(41, appended ? 63 : 60)) << "each line once, in order";
      EXPECT_FALSE(std::filesystem::exists(journal));
      // Once truncated, the cut is done: nothing is left to finish.
      EXPECT_EQ(end, step == 4 ? PendingCut::None : PendingCut::Finished);
      if (end == PendingCut::Finished) {
        EXPECT_EQ(cut.name, "C:\\LOGS\\LOG");
        EXPECT_EQ(cut.owner, 4);
        EXPECT_EQ(cut.kind, 1);
        EXPECT_EQ(cut.removed, 400);
      }
    }
  }
}

TEST_F(HeadCutTest, ACutRunToItsEndLeavesTheKeptPartAndNoJournal) {
  WriteFileBytes(path, Lines(1, 100));
  ASSERT_FALSE(CutInChild(95 * 10, 0));
  EXPECT_EQ(ReadFileBytes(path), Lines(96, 5));
  EXPECT_FALSE(std::filesystem::exists(journal));
  HeadCut cut;
  int err = 0;
  EXPECT_EQ(FinishPendingCut(journal, FileRetry{0, 0}, cut, err), PendingCut::None);
}

TEST_F(HeadCutTest, AJournalThatNoLongerFitsItsFileLeavesTheFileAlone) {
  struct Case {
    const char* what;
    std::string file;  // the file as the next start finds it
  } cases[] = {
      {"another file in its place", Lines(500, 100)},
      {"cut already, then more than the cut appended", Lines(41, 60) + Lines(101, 50)},
      {"shorter than when the cut began", Lines(1, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(path, Lines(1, 100));
    ASSERT_TRUE(CutInChild(40 * 10, 1));
    WriteFileBytes(path, c.file);
    HeadCut cut;
    int err = 0;
    EXPECT_EQ(FinishPendingCut(journal, FileRetry{0, 0}, cut, err), PendingCut::None);
    EXPECT_EQ(ReadFileBytes(path), c.file);
    EXPECT_FALSE(std::filesystem::exists(journal));
  }
  WriteFileBytes(journal, "a copy of a kept part without a journal's head");
  HeadCut cut;
  int err = 0;
  EXPECT_EQ(FinishPendingCut(journal, FileRetry{0, 0}, cut, err), PendingCut::None);
  EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST_F(HeadCutTest, AFileHeldByTheHostIsFinishedOnceItIsFree) {
  WriteFileBytes(path, Lines(1, 100));
  ASSERT_TRUE(CutInChild(40 * 10, 2));
  SharedFile host;
  ASSERT_EQ(host.Open(path, ShareMode::ReadDenyWrite, FileRetry{0, 0}), kDosOk);
  HeadCut cut;
  int err = 0;
  EXPECT_EQ(FinishPendingCut(journal, FileRetry{1, 2}, cut, err), PendingCut::Failed);
  EXPECT_EQ(err, EAGAIN);
  EXPECT_TRUE(std::filesystem::exists(journal)) << "kept for a later try";
  host.Close();
  EXPECT_EQ(FinishPendingCut(journal, FileRetry{1, 2}, cut, err), PendingCut::Finished);
  EXPECT_EQ(ReadFileBytes(path), Lines(41, 60));
}

TEST_F(HeadCutTest, NobodyReadsOrAppendsWhileTheCutRuns) {
  WriteFileBytes(path, Lines(1, 100));
  SharedFile f;
  ASSERT_EQ(f.Open(path, ShareMode::ReadWriteDenyAll, FileRetry{0, 0}), kDosOk);
  std::string kept(600, '\0');
  int err = 0;
  std::vector<int> refused;
  CutFileHead(f, HeadCut{"log", path, 1, 1, 400}, kept, journal, 30, err, [&](int step) {
    // Deny-write, the mode of a node that appends or reads, conflicts
    // with the cut's hold at every step.
    SharedFile other;
    if (other.Open(path, ShareMode::ReadWriteDenyWrite, FileRetry{0, 0}) == kDosAccessDenied) refused.push_back(step);
  });
  EXPECT_EQ(refused, (std::vector<int>{1, 2, 3, 4}));
  f.Close();
  EXPECT_EQ(ReadFileBytes(path), Lines(41, 60));
}

}  // namespace
}  // namespace tw
