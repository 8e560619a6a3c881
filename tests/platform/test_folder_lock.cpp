#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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
