#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/folder_lock.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

TEST(FolderLock, OneHolderAtATimeAndTheSecondLearnsWho) {
  test::TempDir dir;
  long pid = -1;
  int err = 0;
  FolderLock first;
  ASSERT_EQ(first.Acquire("TW_LCK", pid, err), FolderLockResult::Held);
  long seen = 0;
  EXPECT_TRUE(FolderLockHeld("TW_LCK", seen));
  EXPECT_EQ(seen, getpid());

  // Another process, as a second monitor would be.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderLock second;
    long holder = 0;
    int e = 0;
    const bool busy = second.Acquire("TW_LCK", holder, e) == FolderLockResult::Busy;
    _exit(busy && holder == getppid() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second holder is refused and told the first's pid";

  // Within one process, too: the lock belongs to the open, not the process.
  FolderLock again;
  EXPECT_EQ(again.Acquire("TW_LCK", pid, err), FolderLockResult::Busy);
  first.Release();
  EXPECT_FALSE(FolderLockHeld("TW_LCK", seen));
  EXPECT_EQ(again.Acquire("TW_LCK", pid, err), FolderLockResult::Held);
}

// Whether a second process (a second monitor) gets the lock on path.
bool SecondGetsIt(const char* path) {
  pid_t child = fork();
  if (child == 0) {
    FolderLock second;
    long holder = 0;
    int e = 0;
    _exit(second.Acquire(path, holder, e) == FolderLockResult::Held ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The lock is on the file: one removed, or replaced by another, is taken
// again by its holder, so a second monitor started then is still refused.
TEST(FolderLock, ARemovedOrReplacedLockFileIsTakenAgain) {
  test::TempDir dir;
  long pid = 0;
  int err = 0;
  FolderLock first;
  ASSERT_EQ(first.Acquire("TW_LCK", pid, err), FolderLockResult::Held);
  EXPECT_EQ(first.Keep(pid, err), FolderLockResult::Held);
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "removed");
    ASSERT_EQ(std::remove("TW_LCK"), 0);
    if (replaced) test::WriteFileBytes("TW_LCK", "1\n");
    EXPECT_EQ(first.Keep(pid, err), FolderLockResult::Held);
    EXPECT_FALSE(SecondGetsIt("TW_LCK"));
    long seen = 0;
    EXPECT_TRUE(FolderLockHeld("TW_LCK", seen));
    EXPECT_EQ(seen, getpid());
  }
  // Taken by another run before the holder looked: the holder is told.
  ASSERT_EQ(std::remove("TW_LCK"), 0);
  FolderLock other;
  ASSERT_EQ(other.Acquire("TW_LCK", pid, err), FolderLockResult::Held);
  EXPECT_EQ(first.Keep(pid, err), FolderLockResult::Busy);
  EXPECT_EQ(pid, getpid());
}

TEST(FolderLock, AFolderThatTakesNoFileIsUnavailableNotBusy) {
  test::TempDir dir;
  long pid = 0;
  int err = 0;
  FolderLock lock;
  EXPECT_EQ(lock.Acquire("no/such/folder/TW_LCK", pid, err), FolderLockResult::Unavailable);
  EXPECT_EQ(err, ENOENT);
  EXPECT_FALSE(FolderLockHeld("no/such/folder/TW_LCK", pid));
}

}  // namespace
}  // namespace tw
