#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/files.h"
#include "support/file_limit.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

const FileRetry kFastFail{1, 2};

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tw_files_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(P(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(P(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
};

TEST_F(FilesTest, ShareModesBetweenTwoHandles) {
  using M = ShareMode;
  struct Case {
    M first, second;
    int expected;
  } cases[] = {
      {M::ReadDenyWrite, M::ReadDenyWrite, kDosOk},
      {M::ReadDenyWrite, M::ReadWriteDenyAll, kDosAccessDenied},
      {M::ReadWriteDenyAll, M::ReadDenyWrite, kDosAccessDenied},
      {M::ReadWriteDenyAll, M::ReadWriteDenyAll, kDosAccessDenied},
  };
  Write("data.dat", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.first) * 10 + static_cast<int>(c.second));
    SharedFile a, b;
    ASSERT_EQ(a.Open(P("data.dat"), c.first, kFastFail), kDosOk);
    EXPECT_EQ(b.Open(P("data.dat"), c.second, kFastFail), c.expected);
    EXPECT_EQ(b.IsOpen(), c.expected == kDosOk);
    // Once the first holder lets go, the second gets in.
    a.Close();
    b.Close();
    EXPECT_EQ(b.Open(P("data.dat"), c.second, kFastFail), kDosOk);
  }
}

TEST_F(FilesTest, ShareLockSitsOnTheAgreedByteOnly) {
  Write("data.dat", "record");
  SharedFile holder;
  ASSERT_EQ(holder.Open(P("data.dat"), ShareMode::ReadWriteDenyAll, kFastFail), kDosOk);
  int fd = ::open(P("data.dat").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;  // the whole file and beyond
  ASSERT_EQ(fcntl(fd, F_OFD_GETLK, &probe), 0);
  EXPECT_EQ(probe.l_type, F_WRLCK);
  EXPECT_EQ(probe.l_start, 0x100000000LL);
  EXPECT_EQ(probe.l_len, 1);
  // Record locks on the data bytes stay free.
  struct flock rec {};
  rec.l_type = F_WRLCK;
  rec.l_whence = SEEK_SET;
  rec.l_start = 0;
  rec.l_len = 6;
  EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &rec), 0);
  ::close(fd);
}

TEST_F(FilesTest, CreateLeavesAHeldFileIntact) {
  Write("held.dat", "keep me");
  SharedFile holder, creator;
  ASSERT_EQ(holder.Open(P("held.dat"), ShareMode::ReadDenyWrite, kFastFail), kDosOk);
  EXPECT_EQ(creator.Create(P("held.dat"), kFastFail), kDosAccessDenied);
  EXPECT_EQ(Read("held.dat"), "keep me");
  holder.Close();
  ASSERT_EQ(creator.Create(P("held.dat"), kFastFail), kDosOk);
  EXPECT_EQ(creator.Size(), 0);
}

TEST_F(FilesTest, OtherErrorsFailAtOnceWithTheirDosError) {
  Write("plain", "x");
  // A delay this long would show at once if any error were retried.
  const FileRetry slow{1000, 1000};
  struct Case {
    std::string path;
    int expected;
  } cases[] = {
      {P("missing.dat"), kDosFileNotFound},
      {P("nodir/missing.dat"), kDosFileNotFound},
      {P("plain/below"), kDosPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SharedFile f;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(f.Open(c.path, ShareMode::ReadDenyWrite, slow), c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    EXPECT_FALSE(f.IsOpen());
  }
  std::vector<std::string> lines{"stale"};
  EXPECT_FALSE(ReadTextLines(P("missing.txt"), slow, lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(DeleteFile(P("missing.dat")), kDosFileNotFound);
}

TEST_F(FilesTest, LockRetriesComeSoonFirstThenAtTheFullStepForTheSameTimeInAll) {
  std::vector<int> pauses;
  for (int k = 0; k < 10; ++k) pauses.push_back(LockRetryPause(100, k));
  EXPECT_EQ(pauses, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 100, 100, 100}));
  EXPECT_EQ(LockRetryPause(1, 0), 1);
  EXPECT_EQ(LockRetryPause(1, 5), 1);
  EXPECT_EQ(LockRetryPause(0, 3), 0);
  EXPECT_EQ(LockRetryPause(100, 1000), 100);

  // A file held all the time: the waits seen grow as the pauses do, and the
  // open gives up once count × delayMs have passed.
  Write("held", "x");
  SharedFile holder;
  ASSERT_EQ(holder.Open(P("held"), ShareMode::ReadWriteDenyAll, FileRetry{1, 0}), kDosOk);
  FileRetry retry{20, 5};
  std::vector<int> seen;
  retry.onWait = [&](const std::string&, int waitedMs) {
    seen.push_back(waitedMs);
    return true;
  };
  SharedFile f;
  EXPECT_EQ(f.Open(P("held"), ShareMode::ReadDenyWrite, retry), kDosAccessDenied);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 7, 15, 31, 51, 71}));  // 91 ms waited, the next pause would pass 100
  // Without a pause the count is the number of retries.
  seen.clear();
  retry.delayMs = 0;
  EXPECT_EQ(f.Open(P("held"), ShareMode::ReadDenyWrite, retry), kDosAccessDenied);
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(FilesTest, OpenWaitsForAnotherProcessToLetGo) {
  Write("shared.dat", "before");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SharedFile f;
    char ok = f.Open(P("shared.dat"), ShareMode::ReadWriteDenyAll, kFastFail) == kDosOk ? 1 : 0;
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    usleep(300 * 1000);
    // Written just before the lock goes: a reader that got in earlier
    // would see "before".
    f.Truncate(0);
    f.WriteAt(0, "after", 5);
    f.Close();
    _exit(0);
  }
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 1);

  SharedFile f;
  EXPECT_EQ(f.Open(P("shared.dat"), ShareMode::ReadDenyWrite, FileRetry{20, 100}), kDosOk);
  char buf[16] = {};
  EXPECT_EQ(f.ReadAt(0, buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), "after");
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FilesTest, AWatcherThatSaysStopEndsTheWaitAsAConflict) {
  Write("held.dat", "x");
  SharedFile holder, waiter;
  ASSERT_EQ(holder.Open(P("held.dat"), ShareMode::ReadWriteDenyAll, kFastFail), kDosOk);
  FileRetry watched{1, 1000};
  int calls = 0;
  watched.onWait = [&calls](const std::string&, int) {
    ++calls;
    return false;
  };
  EXPECT_EQ(waiter.Open(P("held.dat"), ShareMode::ReadDenyWrite, watched), kDosAccessDenied);
  EXPECT_EQ(calls, 1) << "the wait went on after the watcher said stop";
  EXPECT_FALSE(waiter.IsOpen());
}

TEST_F(FilesTest, RecordsReadWriteAppendTruncate) {
  SharedFile f;
  ASSERT_EQ(f.Create(P("rec.dat"), kFastFail), kDosOk);
  EXPECT_TRUE(f.WriteRecord(0, 4, "AAAA"));
  EXPECT_TRUE(f.WriteRecord(2, 4, "CCCC"));  // leaves a zero-filled gap
  EXPECT_TRUE(f.Append("DD", 2));            // a short trailing record
  EXPECT_EQ(f.Size(), 14);
  EXPECT_EQ(f.RecordCount(4), 3);

  char buf[16] = {};
  EXPECT_EQ(f.ReadRecords(1, 4, 10, buf), 2);  // stops at the end, partial record not counted
  EXPECT_EQ(std::string(buf, 10), std::string("\0\0\0\0CCCCDD", 10));
  EXPECT_EQ(f.ReadAt(100, buf, 4), 0);
  EXPECT_EQ(f.ReadRecords(-1, 4, 1, buf), -1);

  EXPECT_TRUE(f.Truncate(8));
  EXPECT_EQ(f.RecordCount(4), 2);
  f.Close();
  EXPECT_EQ(Read("rec.dat"), std::string("AAAA\0\0\0\0", 8));
  EXPECT_EQ(f.Size(), -1);
  EXPECT_FALSE(f.WriteAt(0, "x", 1));
}

TEST_F(FilesTest, AFailedAppendLeavesNoPartOfItAndKeepsItsReason) {
  // Two whole records and a torn one that another writer left.
  Write("q.dat", "AAAABBBBc");
  SharedFile f;
  ASSERT_EQ(f.Open(P("q.dat"), ShareMode::ReadWriteDenyAll, kFastFail), kDosOk);
  EXPECT_TRUE(f.AppendRecord("CCCC", 4));
  EXPECT_EQ(Read("q.dat"), "AAAABBBBCCCC") << "the torn record is written over";
  EXPECT_EQ(f.Error(), 0);
  Write("dos.txt", "old\r\n\x1a");
  {
    test::FileSizeLimit limit(14);  // room for two bytes more than there are
    EXPECT_FALSE(f.AppendRecord("DDDD", 4));
    EXPECT_EQ(f.Error(), EFBIG);
    EXPECT_EQ(Read("q.dat"), "AAAABBBBCCCC");
    EXPECT_FALSE(f.Append("EEEEEEEE", 8));
    EXPECT_EQ(Read("q.dat"), "AAAABBBBCCCC");
    int err = 0;
    EXPECT_NE(AppendTextLine(P("dos.txt"), "a line too long for the limit", kFastFail, &err), kDosOk);
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(Read("dos.txt"), "old\r\n\x1a") << "the ^Z is put back";
  }
  EXPECT_TRUE(f.AppendRecord("DDDD", 4));
  EXPECT_EQ(f.Error(), EFBIG) << "the last failure stays until the next open";
}

TEST_F(FilesTest, AFailedOpenKeepsItsReason) {
  Write("held", "x");
  fs::create_directory(P("folder"));
  SharedFile holder;
  ASSERT_EQ(holder.Open(P("held"), ShareMode::ReadWriteDenyAll, kFastFail), kDosOk);
  struct Case {
    std::string path;
    int want;
  } cases[] = {{P("missing"), ENOENT}, {P("nodir/x"), ENOENT}, {P("folder"), EISDIR}, {P("held"), EAGAIN}};
  for (const Case& c : cases) {
    SharedFile f;
    EXPECT_NE(f.Open(c.path, ShareMode::ReadDenyWrite, kFastFail), kDosOk) << c.path;
    EXPECT_EQ(f.Error(), c.want) << c.path;
  }
  SharedFile f;
  EXPECT_NE(f.Create(P("nodir/x"), kFastFail), kDosOk);
  EXPECT_EQ(f.Error(), ENOENT);
  Write("free", "x");
  EXPECT_EQ(f.Open(P("free"), ShareMode::ReadDenyWrite, kFastFail), kDosOk);
  EXPECT_EQ(f.Error(), 0) << "a new open starts without the old reason";
}

TEST_F(FilesTest, ReadTextLinesAcceptsDosAndUnixEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\r\n\r\nthree\r\n\x1a", {"one", "", "three"}},
      {"last\x1a", {"last"}},
      {"", {}},
      {std::string("a\0b\x80\r\n", 6), {std::string("a\0b\x80", 4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Write("t.txt", c.bytes);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(P("t.txt"), kFastFail, lines));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(FilesTest, AppendTextLine) {
  EXPECT_EQ(AppendTextLine(P("log.txt"), "first", kFastFail), kDosOk);
  EXPECT_EQ(AppendTextLine(P("log.txt"), "second", kFastFail), kDosOk);
  EXPECT_EQ(Read("log.txt"), "first\r\nsecond\r\n");

  // A DOS editor's closing ^Z is written over, or DOS readers would stop there.
  Write("dos.txt", "old\r\n\x1a");
  EXPECT_EQ(AppendTextLine(P("dos.txt"), "new", kFastFail), kDosOk);
  EXPECT_EQ(Read("dos.txt"), "old\r\nnew\r\n");

  SharedFile reader;
  ASSERT_EQ(reader.Open(P("dos.txt"), ShareMode::ReadDenyWrite, kFastFail), kDosOk);
  EXPECT_EQ(AppendTextLine(P("dos.txt"), "blocked", kFastFail), kDosAccessDenied);
  EXPECT_EQ(Read("dos.txt"), "old\r\nnew\r\n");

  EXPECT_EQ(AppendTextLine(P("nodir/log.txt"), "x", kFastFail), kDosFileNotFound);
}

// A line that another writer left half-written is written over, as a torn
// record is, so the new line starts a line of its own; a failed append
// puts back what it wrote over.
TEST_F(FilesTest, ATextLineStartsAtTheLastLineEnd) {
  const std::string noLineEnd(300, 'x');
  struct Case {
    std::string before, after;
  } cases[] = {
      {"a\r\nhal", "a\r\nnew\r\n"},
      {"a\r\na half line longer than the new one", "a\r\nnew\r\n"},
      {"a\nb\nhalf\x1a", "a\nb\nnew\r\n"},
      {"half", "new\r\n"},
      {"a\r\n", "a\r\nnew\r\n"},
      {"", "new\r\n"},
      {"a\r\n" + noLineEnd, "a\r\n" + noLineEnd + "new\r\n"},  // longer than a line: no half line
  };
  for (const Case& c : cases) {
    Write("t.txt", c.before);
    EXPECT_EQ(AppendTextLine(P("t.txt"), "new", kFastFail), kDosOk);
    EXPECT_TRUE(Read("t.txt") == c.after) << c.before.substr(0, 20);
  }
  Write("t.txt", "a\r\nhalf");
  {
    test::FileSizeLimit limit(9);
    EXPECT_NE(AppendTextLine(P("t.txt"), "a line too long", kFastFail), kDosOk);
  }
  EXPECT_EQ(Read("t.txt"), "a\r\nhalf");
}

TEST_F(FilesTest, OnlyARegularFileOpens) {
  fs::create_directory(dir_ / "adir");
  ASSERT_EQ(mkfifo(P("afifo").c_str(), 0644), 0);
  for (const char* name : {"adir", "afifo"}) {
    SharedFile f;
    EXPECT_EQ(f.Open(P(name), ShareMode::ReadDenyWrite, kFastFail), kDosAccessDenied) << name;  // and does not hang
    EXPECT_EQ(f.Open(P(name), ShareMode::ReadWriteDenyAll, kFastFail), kDosAccessDenied) << name;
    EXPECT_NE(AppendTextLine(P(name), "x", kFastFail), kDosOk) << name;
    std::vector<std::string> lines;
    EXPECT_FALSE(ReadTextLines(P(name), kFastFail, lines)) << name;
  }
}

// What stands in a file's place when the monitor writes it: a link that
// another user owns is not followed (its target keeps its bytes), nor is
// anything but a regular file taken; the monitor's own links are followed
// as ever, and reads follow every link. Only root can give a link to
// another user, so those rows run as root alone.
TEST_F(FilesTest, AWriteFollowsNoLinkOfAnotherUserAndTakesOnlyARegularFile) {
  const bool root = geteuid() == 0;
  using Write_ = std::function<int(const std::string&, int&)>;
  const struct Op {
    const char* name;
    Write_ write;
  } ops[] = {
      {"open",
       [](const std::string& p, int& err) {
         SharedFile f;
         const int r = f.Open(p, ShareMode::ReadWriteDenyAll, kFastFail);
         err = f.Error();
         if (r == kDosOk) f.Append("x", 1);
         return r;
       }},
      {"create",
       [](const std::string& p, int& err) {
         SharedFile f;
         const int r = f.Create(p, kFastFail);
         err = f.Error();
         return r;
       }},
      {"append", [](const std::string& p, int& err) { return AppendTextLine(p, "x", kFastFail, &err); }},
      {"replace", [](const std::string& p, int& err) { return ReplaceFileContents(p, "x", &err); }},
  };
  fs::create_directory(dir_ / "adir");
  ASSERT_EQ(mkfifo(P("afifo").c_str(), 0644), 0);
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    Write("target", "keep");
    if (root) {
      fs::create_symlink(P("target"), P("theirs"));
      ASSERT_EQ(lchown(P("theirs").c_str(), 65534, 65534), 0);
      int err = 0;
      EXPECT_EQ(op.write(P("theirs"), err), kDosAccessDenied);
      EXPECT_EQ(err, kForeignLink);
      EXPECT_EQ(Read("target"), "keep");
      EXPECT_TRUE(fs::is_symlink(P("theirs")));
      EXPECT_EQ(OpenFailureReason(P("theirs"), true, false), kForeignLink);
      SharedFile reader;
      EXPECT_EQ(reader.Open(P("theirs"), ShareMode::ReadDenyWrite, kFastFail), kDosOk) << "reads follow it";
      fs::remove(P("theirs"));
    }
    for (const auto& [name, reason] : {std::pair<const char*, int>{"adir", EISDIR}, {"afifo", kNotRegularFile}}) {
      int err = 0;
      EXPECT_EQ(op.write(P(name), err), kDosAccessDenied) << name;  // and does not hang
      EXPECT_EQ(err, reason) << name;
      EXPECT_TRUE(IsRefusedFile(err)) << name;
    }
    // The monitor's own link is followed, except that a replace puts the
    // new file in the link's place, as a rename does.
    fs::create_symlink(P("target"), P("mine"));
    int err = 0;
    EXPECT_EQ(op.write(P("mine"), err), kDosOk) << err;
    EXPECT_EQ(Read("target") != "keep", std::string(op.name) != "replace");
    fs::remove(P("mine"));
  }
}

// The temporary file of a replace is made anew: a link that someone put
// in its place beforehand is not written through.
TEST_F(FilesTest, AReplaceWritesNoLinkPutWhereItsTemporaryFileGoes) {
  Write("target", "keep");
  Write("TW_STA", "old");
  const std::string tmp = P("TW_STA") + ".tw-new-" + std::to_string(::getpid());
  fs::create_symlink(P("target"), tmp);
  if (geteuid() == 0) ASSERT_EQ(lchown(tmp.c_str(), 65534, 65534), 0);
  EXPECT_EQ(ReplaceFileContents(P("TW_STA"), "new"), kDosOk);
  EXPECT_EQ(Read("TW_STA"), "new");
  EXPECT_EQ(Read("target"), "keep");
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
}

TEST_F(FilesTest, ReplaceFileContentsKeepsTheOldFileWhenTheWriteFails) {
  Write("TW_STA", "old bytes");
  EXPECT_EQ(ReplaceFileContents(P("TW_STA"), "new"), kDosOk);
  EXPECT_EQ(Read("TW_STA"), "new");

  // A folder where the temporary file cannot be made: the old file stays
  // whole, no stray file is left, and the reason comes back.
  fs::create_directory(dir_ / "ro");
  Write("ro/TW_STA", "kept");
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  int err = 0;
  int r = ReplaceFileContents(P("ro/TW_STA"), "lost?", &err);
  fs::permissions(dir_ / "ro", fs::perms::owner_all);
  if (geteuid() != 0) {  // root writes anyway
    EXPECT_EQ(r, kDosAccessDenied);
    EXPECT_EQ(err, EACCES);
    EXPECT_EQ(Read("ro/TW_STA"), "kept");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "ro"), fs::directory_iterator{}), 1);

  EXPECT_EQ(ReplaceFileContents(P("nodir/TW_STA"), "x"), kDosFileNotFound);
}

TEST_F(FilesTest, TheReasonOfAFailedOpenIsAskedAgainWithoutTheLock) {
  Write("held", "x");
  fs::create_directory(P("folder"));
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0644), 0);
  SharedFile holder;
  ASSERT_EQ(holder.Open(P("held"), ShareMode::ReadWriteDenyAll, kFastFail), kDosOk);
  struct Case {
    std::string path;
    bool forWriting, creating;
    int want;
  } cases[] = {
      {P("missing"), false, false, ENOENT},
      {P("nodir/TW_STA"), true, true, ENOENT},  // the folder of a new file is missing
      {P("folder"), false, false, EISDIR},
      {P("folder"), true, false, EISDIR},
      {P("fifo"), false, false, kNotRegularFile},  // no lock holder to look for
      {P("fifo"), true, false, kNotRegularFile},
      {P("held"), false, false, EAGAIN},  // it opens: the share lock failed
  };
  for (const Case& c : cases) EXPECT_EQ(OpenFailureReason(c.path, c.forWriting, c.creating), c.want) << c.path;
  EXPECT_EQ(FileErrorReason(ENOENT), "No such file or directory");
  EXPECT_EQ(FileErrorReason(EAGAIN), "another program held it locked all the time");
  EXPECT_EQ(FileErrorReason(kNotRegularFile), "Not a regular file (a FIFO, a device or a socket)");
}

}  // namespace
}  // namespace tw
