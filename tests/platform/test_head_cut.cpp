// The in-place cut of a file's head: broken off by a kill at every step,
// it is finished from its journal, with whatever was appended meanwhile,
// and its caller's last step is done before the journal goes; a journal
// that no longer fits its file leaves the file alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/head_cut.h"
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
  // The caller's last step: counts its runs, and fails while told to.
  int lastSteps = 0;
  bool lastFails = false;
  const CutLastStep last = [this](const HeadCut&, CutError& err) {
    ++lastSteps;
    if (!lastFails) return true;
    err = CutError{"TW_SAV", ENOSPC};
    return false;
  };

  PendingCut Finish(HeadCut& cut, CutError& err, const FileRetry& retry = FileRetry{0, 0}) {
    return FinishPendingCut(journal, retry, last, cut, err);
  }

  // Cuts the first `removed` bytes of the file; at step `killAt` the
  // cutting process is killed (0: it runs to the end). Returns whether it
  // was killed.
  bool CutInChild(int64_t removed, int killAt) {
    const pid_t pid = fork();
    if (pid == 0) {
      SharedFile f;
      if (f.Open(path, ShareMode::ReadWriteDenyAll, FileRetry{0, 0}) != kDosOk) _exit(2);
      std::string kept(static_cast<size_t>(f.Size() - removed), '\0');
      CutError err;
      HeadCut cut{"C:\\LOGS\\LOG", path, 4, 1, removed};
      cut.note = {1300, 1000};
      CutFileHead(f, cut, kept, journal, 30, {}, err, [&](int step) {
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
  for (int step = 1; step <= 5; ++step) {
    for (bool appended : {false, true}) {
      SCOPED_TRACE("killed at step " + std::to_string(step) + (appended ? ", lines appended after" : ""));
      WriteFileBytes(path, Lines(1, 100));
      ASSERT_TRUE(CutInChild(40 * 10, step));
      if (appended) WriteFileBytes(path, ReadFileBytes(path) + Lines(101, 3));
      HeadCut cut;
      CutError err;
      lastSteps = 0;
      const PendingCut end = Finish(cut, err);
      EXPECT_EQ(ReadFileBytes(path), Lines(41, appended ? 63 : 60)) << "each line once, in order";
      EXPECT_FALSE(std::filesystem::exists(journal));
      // Once truncated, only the last step is left; it runs again after a
      // kill that came before the journal's removal.
      EXPECT_EQ(end, step >= 4 ? PendingCut::Truncated : PendingCut::Finished);
      EXPECT_EQ(lastSteps, 1);
      EXPECT_EQ(cut.name, "C:\\LOGS\\LOG");
      EXPECT_EQ(cut.owner, 4);
      EXPECT_EQ(cut.kind, 1);
      EXPECT_EQ(cut.removed, 400);
      EXPECT_EQ(cut.note, (std::array<int32_t, 2>{1300, 1000}));
    }
  }
}

TEST_F(HeadCutTest, ACutRunToItsEndLeavesTheKeptPartAndNoJournal) {
  WriteFileBytes(path, Lines(1, 100));
  ASSERT_FALSE(CutInChild(95 * 10, 0));
  EXPECT_EQ(ReadFileBytes(path), Lines(96, 5));
  EXPECT_FALSE(std::filesystem::exists(journal));
  HeadCut cut;
  CutError err;
  EXPECT_EQ(Finish(cut, err), PendingCut::None);
  EXPECT_EQ(lastSteps, 0);
}

// A journal written by hand: the head, the name "n", the path, the kept part.
std::string CraftedJournal(const std::string& path, int64_t sizeThen, int64_t removed, const std::string& kept) {
  std::string b(40, '\0');
  b.replace(0, 4, "TWC1");
  auto put = [&](size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  put(8, static_cast<uint64_t>(sizeThen), 8);
  put(16, static_cast<uint64_t>(removed), 8);
  put(24, 1, 2);
  put(26, path.size(), 2);
  return b + "n" + path + kept;
}

TEST_F(HeadCutTest, AJournalThatNoLongerFitsItsFileLeavesTheFileAlone) {
  struct Case {
    const char* what;
    std::string file;  // the file as the next start finds it
    PendingCut end;
  } cases[] = {
      {"another file in its place", Lines(500, 100), PendingCut::None},
      {"shorter than when the cut began", Lines(1, 20), PendingCut::None},
      // Cut already, so its kept part is at its start: only the last step was left.
      {"cut already, then more than the cut appended", Lines(41, 60) + Lines(101, 50), PendingCut::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(path, Lines(1, 100));
    ASSERT_TRUE(CutInChild(40 * 10, 1));
    WriteFileBytes(path, c.file);
    HeadCut cut;
    CutError err;
    lastSteps = 0;
    EXPECT_EQ(Finish(cut, err), c.end);
    EXPECT_EQ(lastSteps, c.end == PendingCut::None ? 0 : 1);
    EXPECT_EQ(ReadFileBytes(path), c.file);
    EXPECT_FALSE(std::filesystem::exists(journal));
  }
  // What no cut of ours writes: a kept part without a journal's head, and a
  // journal that keeps nothing, which would empty its file.
  WriteFileBytes(path, Lines(1, 100));
  for (const std::string& bytes :
       {std::string("a copy of a kept part without a journal's head"), CraftedJournal(path, 1000, 1000, "")}) {
    WriteFileBytes(journal, bytes);
    HeadCut cut;
    CutError err;
    EXPECT_EQ(Finish(cut, err), PendingCut::None);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(ReadFileBytes(path), Lines(1, 100));
  }
  // The same journal keeping one byte is one of ours.
  WriteFileBytes(journal, CraftedJournal(path, 1000, 999, "\n"));
  HeadCut cut;
  CutError err;
  EXPECT_EQ(Finish(cut, err), PendingCut::Finished);
  EXPECT_EQ(ReadFileBytes(path), "\n");
}

TEST_F(HeadCutTest, ALastStepThatFailsKeepsTheJournalForALaterTry) {
  WriteFileBytes(path, Lines(1, 100));
  ASSERT_TRUE(CutInChild(40 * 10, 2));
  lastFails = true;
  HeadCut cut;
  CutError err;
  EXPECT_EQ(Finish(cut, err), PendingCut::Failed);
  EXPECT_EQ(err.path, "TW_SAV");
  EXPECT_EQ(err.err, ENOSPC);
  EXPECT_TRUE(std::filesystem::exists(journal));
  lastFails = false;
  EXPECT_EQ(Finish(cut, err), PendingCut::Truncated);
  EXPECT_EQ(lastSteps, 2);
  EXPECT_EQ(ReadFileBytes(path), Lines(41, 60));
  EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST_F(HeadCutTest, AFileHeldByTheHostIsFinishedOnceItIsFree) {
  WriteFileBytes(path, Lines(1, 100));
  ASSERT_TRUE(CutInChild(40 * 10, 2));
  SharedFile host;
  ASSERT_EQ(host.Open(path, ShareMode::ReadDenyWrite, FileRetry{0, 0}), kDosOk);
  HeadCut cut;
  CutError err;
  EXPECT_EQ(Finish(cut, err, FileRetry{1, 2}), PendingCut::Failed);
  EXPECT_EQ(err.err, EAGAIN);
  EXPECT_EQ(err.path, path);
  EXPECT_EQ(lastSteps, 0);
  EXPECT_TRUE(std::filesystem::exists(journal)) << "kept for a later try";
  host.Close();
  EXPECT_EQ(Finish(cut, err, FileRetry{1, 2}), PendingCut::Finished);
  EXPECT_EQ(ReadFileBytes(path), Lines(41, 60));
}

TEST_F(HeadCutTest, NobodyReadsOrAppendsWhileTheCutRuns) {
  WriteFileBytes(path, Lines(1, 100));
  SharedFile f;
  ASSERT_EQ(f.Open(path, ShareMode::ReadWriteDenyAll, FileRetry{0, 0}), kDosOk);
  std::string kept(600, '\0');
  CutError err;
  std::vector<int> refused;
  CutFileHead(f, HeadCut{"log", path, 1, 1, 400}, kept, journal, 30, last, err, [&](int step) {
    // Deny-write, the mode of a node that appends or reads, conflicts
    // with the cut's hold at every step.
    SharedFile other;
    if (other.Open(path, ShareMode::ReadWriteDenyWrite, FileRetry{0, 0}) == kDosAccessDenied) refused.push_back(step);
  });
  EXPECT_EQ(refused, (std::vector<int>{1, 2, 3, 4, 5}));
  f.Close();
  EXPECT_EQ(ReadFileBytes(path), Lines(41, 60));
}

}  // namespace
}  // namespace tw
