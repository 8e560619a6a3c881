// The name hash, the lookup through TW_FIL, the file information screen and
// the update of the index when fildir or users.dat change.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "logmon/log_follow.h"
#include "outbound/filedir.h"
#include "outbound_fixture.h"

namespace tw {
namespace {

using test::Directory;
using test::MakeFile;

// The hash takes the characters as they stand, so it tells upper from lower case. The case-blind
// lookup tested below therefore cannot come from the hash alone.
TEST(FileNameHashTest, KnownValuesAndTheTwelveCharacterLimit) {
  EXPECT_EQ(FileNameHash(""), 0);
  EXPECT_EQ(FileNameHash("abc"), 7908);
  // ABCDEFGH.ZIP has 8 + 1 + 3 = 12 characters, so the X is the thirteenth and must not change the
  // value.
  EXPECT_EQ(FileNameHash("ABCDEFGH.ZIPX"), FileNameHash("ABCDEFGH.ZIP"));
  EXPECT_NE(FileNameHash("ABC"), FileNameHash("abc"));
}

// Runs a whole Monitor over a small host tree. A test calls Start with its records first, takes a
// Mark, does its work and reads the new screen lines with Since.
class FileDirTest : public ::testing::Test {
 protected:
  // fildir must be in place before StartCode runs. A result of -1 means that the start went
  // through. The ASSERT leaves only this helper, so a test goes on even after a failed start.
  void Start(const std::vector<FileRecord>& files) {
    cfg = test::WriteMinimalTree(dir.Path());
    test::WriteFileBytes(cfg.dataDir + "fildir", Directory(files));
    ASSERT_EQ(test::StartCode(m), -1);
    m.core.startupFlag = false;
  }
  // The write position of the scroll buffer serves as a bookmark, which keeps the lines of the
  // start out of the comparisons.
  int Mark() const { return m.screen.scroll.write; }
  std::vector<std::string> Since(int mark) const { return test::LinesSince(m, mark); }

  test::TempDir dir;
  test::HeadlessPlatform hp;
  ConfigRecord cfg;
  // Must stay below hp, because members are built in the order of declaration and this one is made
  // from hp.platform.
  Monitor m{hp.platform};
};

TEST_F(FileDirTest, LookupIsCaseBlindAndSameNamesFollowTheBlockRule) {
  std::vector<FileRecord> files;
  // 450 records make two full blocks of 200 (0 to 199 and 200 to 399) and a last one of 50, so the
  // search has to cope with a partly filled block.
  for (int i = 0; i < 450; ++i) files.push_back(MakeFile("F" + std::to_string(i) + ".ZIP"));
  files[10].name = "TWICE.ZIP";
  files[150].name = "TWICE.ZIP";  // same block of 200: the later one wins
  files[199].name = "APART.ZIP";
  files[200].name = "APART.ZIP";  // next block: the earlier block wins
  // The very last record, at the end of the short block, catches a search that stops too early.
  files[449].name = "LAST.ZIP";
  Start(files);
  EXPECT_EQ(FindFile(m.outboundRoom, "f3.zip"), 3);
  EXPECT_EQ(FindFile(m.outboundRoom, "TWICE.ZIP"), 150);
  EXPECT_EQ(FindFile(m.outboundRoom, "apart.zip"), 199);
  EXPECT_EQ(FindFile(m.outboundRoom, "last.zip"), 449);
  EXPECT_EQ(FindFile(m.outboundRoom, "NOPE.ZIP"), -1);
  EXPECT_EQ(FindFile(m.outboundRoom, ""), -1);
}

TEST_F(FileDirTest, LookupOnAnEmptyDirectory) {
  Start({});
  EXPECT_EQ(FindFile(m.outboundRoom, "A.ZIP"), -1);
}

// The numbers have one digit where the screen shows two, so 5, 3, 9 and 7 have to come out as
// 05.03.94 at 09:07.
TEST_F(FileDirTest, InformationForTheSysOp) {
  FileRecord f = MakeFile("DOOM.ZIP");
  f.day = 5;
  f.month = 3;
  f.year = 94;
  f.hour = 9;
  f.minute = 7;
  f.size = 123456;
  f.downloads = 42;
  f.directory = 2;
  f.infoMessage = 17;
  f.privateConference = 4;
  f.notify = 1;
  // DOOM.ZIP is record 1, not 0, so the screen is right only if it uses the record number that
  // FindFile returned.
  Start({MakeFile("OTHER.ZIP"), f});
  m.hostCfg.SetDirectoryName(2, "Games");
  int mark = Mark();
  ShowFileInfo(m.outboundRoom, FindFile(m.outboundRoom, "doom.zip"), 0, "");
  std::vector<std::string> l = Since(mark);
  // The rule of 25 is the label's 17 characters plus the 8 of DOOM.ZIP. The uploader line is taken
  // from the output itself if its label is right, and at(5) throws if fewer than six lines came
  // out.
  std::vector<std::string> want = {
      "",
      "Filename       : DOOM.ZIP",
      std::string(25, '\xC4'),
      "Description    : A file called DOOM.ZIP",
      "Info message   : 17",
      l.at(5).rfind("Uploader       :", 0) == 0 ? l[5] : "Uploader line",  // the name comes from the user file
      "Downloads      : 42",
      "Size           : 123456",
      "Path           : C:\\FILES\\",
      "Upload date    : 05.03.94 at 09:07",
      "Directory      : Games",
      "Private to conf: 4",
      "Notify mark    : Yes",
      "",
  };
  EXPECT_EQ(l, want);
}

TEST_F(FileDirTest, PrivateFileShowsItsReceiverAndNoDirectory) {
  FileRecord f = MakeFile("SECRET.TXT");
  // A directory of -1 makes the file a private one, which swaps the directory line for the
  // receiver. An info message of -1 drops that line altogether.
  f.directory = -1;
  f.infoMessage = -1;
  Start({f});
  int mark = Mark();
  ShowFileInfo(m.outboundRoom, 0, 0, "");
  std::vector<std::string> l = Since(mark);
  auto has = [&](const std::string& label) {
    return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(label, 0) == 0; });
  };
  EXPECT_TRUE(has("Receiver       :"));
  EXPECT_FALSE(has("Directory      :"));
  EXPECT_FALSE(has("Info message   :"));
  EXPECT_TRUE(has("Notify mark    : No"));
}

// The uploader number counts the records of users.dat from 0. With the appended record the file
// holds numbers 0 and 1, so 2 is the first one outside it and 7 lies well beyond.
TEST_F(FileDirTest, UploaderIsNamedOrCalledSysOp) {
  Start({MakeFile("BY.SYSOP", 0), MakeFile("BY.USER", 1), MakeFile("BY.NOBODY", 7), MakeFile("BY.NEXT", 2)});
  UserRecord u;
  u.name = "Jane Caller";
  uint8_t raw[UserRecord::kSize] = {};
  u.Store(raw);
  std::string users = test::ReadFileBytes(cfg.dataDir + "users.dat");
  // The record is full of zero bytes, so the string is built with an explicit length; without it
  // the text would end at the first zero.
  test::WriteFileBytes(cfg.dataDir + "users.dat", users + std::string(reinterpret_cast<const char*>(raw), sizeof raw));
  // Keeps the monitor's user count in step with the file, which has just grown from one record to
  // two.
  m.outbound.savedUserCount = 2;
  // An uploader outside users.dat (a broken record) is shown by number,
  // the number just past its last record too.
  for (auto [r, want] : {std::pair{0, "Uploader       : SysOp"}, std::pair{1, "Uploader       : Jane Caller"},
                         std::pair{2, "Uploader       : User #7"}, std::pair{3, "Uploader       : User #2"}}) {
    // A new mark in each pass, so that a line shown for an earlier record cannot satisfy this one.
    int mark = Mark();
    ShowFileInfo(m.outboundRoom, r, 0, "");
    std::vector<std::string> l = Since(mark);
    EXPECT_NE(std::find(l.begin(), l.end(), want), l.end()) << r;
  }
}

// -1 is what FindFile returns for an unknown name, while 5 is a number past the only record. Each
// gives its own single error line, with no part of the screen before it, and the monitor runs on.
TEST_F(FileDirTest, RecordThatCannotBeRead) {
  Start({MakeFile("A.ZIP")});
  int mark = Mark();
  ShowFileInfo(m.outboundRoom, -1, 0, "");
  ShowFileInfo(m.outboundRoom, 5, 2, "x");
  std::vector<std::string> want = {"Error : File not found", "Error : Cannot open file #1 (internal error)"};
  EXPECT_EQ(Since(mark), want);
}

TEST_F(FileDirTest, UploadOfAKnownFileShowsTheReport) {
  Start({MakeFile("NEWGAME.ZIP")});
  // The action fills 14 columns and the file name follows. It is in lower case here, yet the
  // report must show the name in capitals.
  std::string upload = PadRight("Upload", 14) + "newgame.zip (1000 bytes)";
  int mark = Mark();
  ClassifyLogLine(m.logmonRoom, upload, "", 2, false);
  std::vector<std::string> l = Since(mark);
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[1], "File just uploaded on node 2  : NEWGAME.ZIP");
  // The rule is as long as the line above it: 32 characters of label and 11 of NEWGAME.ZIP.
  EXPECT_EQ(l[2], std::string(32 + 11, '\xC4'));
  EXPECT_EQ(l[l.size() - 2], "Brelm log info  : " + CopyFrom(upload, 11));

  mark = Mark();
  // Two uploads that must stay silent although the file is known: one whose line ends in Local,
  // and one passed with the last argument true.
  ClassifyLogLine(m.logmonRoom, upload + " Local", "", 2, false);
  ClassifyLogLine(m.logmonRoom, upload, "10:00 ", 2, true);
  EXPECT_TRUE(Since(mark).empty());
}

// TW_FIL as it should be for a directory.
std::string IndexOf(const std::vector<FileRecord>& files) {
  std::string s;
  for (const FileRecord& f : files) {
    // The string from FileBytes lives only until the end of this statement, so its pointer may be
    // used inside the call but not kept.
    auto r = FileIndexRecord(reinterpret_cast<const uint8_t*>(test::FileBytes(f).data()));
    s.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  return s;
}

class FileIndexTest : public FileDirTest {
 protected:
  // File i is the same whatever n is, so a shorter list is always the beginning of a longer one.
  // The tests need this to compare a partial index with the full one.
  std::vector<FileRecord> Files(int n) {
    std::vector<FileRecord> f;
    for (int i = 0; i < n; ++i) f.push_back(MakeFile("N" + std::to_string(i) + ".ARJ", static_cast<uint16_t>(i % 7)));
    return f;
  }
  // Replaces fildir with n files and TW_FIL with the index of the first k.
  void Set(int n, int k) {
    // Either count may be the larger, so the list is made long enough for both and cut twice.
    std::vector<FileRecord> f = Files(std::max(n, k));
    test::WriteFileBytes(cfg.dataDir + "fildir", Directory(std::vector<FileRecord>(f.begin(), f.begin() + n)));
    test::WriteFileBytes("TW_FIL", IndexOf(std::vector<FileRecord>(f.begin(), f.begin() + k)));
  }
};

const std::vector<std::string> kPleaseWait = {
    "", std::string(47, '\xC4'), "Updating FILDIR dependant files, please wait...", std::string(47, '\xC4'), ""};
const std::vector<std::string> kRebuilt = {"", std::string(64, '\xC4'),
                                           "FILDIR/USERS.DAT has been compressed, updating dependant files..",
                                           "Update complete!", std::string(55, '\xC4')};

TEST_F(FileIndexTest, ExtendsRebuildsOrLeavesTheIndex) {
  Start({});
  // The wait message appears when the index is more than 50 records behind: 900 + 50 is below
  // 1000, 960 + 50 is not. An index longer than fildir is rebuilt, even down to nothing.
  struct C {
    int files, index;
    std::vector<std::string> lines;
  } cases[] = {
      {1000, 900, kPleaseWait}, {1000, 960, {}}, {1000, 950, {}},  // 950 + 50 is not below 1000
      {900, 1000, kRebuilt},    {20, 20, {}},    {0, 3, kRebuilt},
  };
  for (const C& c : cases) {
    Set(c.files, c.index);
    int mark = Mark();
    UpdateFileIndex(m.outboundRoom);
    EXPECT_EQ(Since(mark), c.lines) << c.files << " " << c.index;
    // The index must be complete after the silent cases too: with 960 of 1000 the missing 40 are
    // added without a word.
    EXPECT_EQ(test::ReadFileBytes("TW_FIL"), IndexOf(Files(c.files))) << c.files << " " << c.index;
  }
}

TEST_F(FileIndexTest, FewerUsersThanAtTheLastStopRebuild) {
  Start({});
  // Index and directory agree in length, so only the user count can cause the rebuild.
  Set(30, 30);
  m.outbound.savedUserCount = 2;  // users.dat now holds 1 record
  int mark = Mark();
  UpdateFileIndex(m.outboundRoom);
  EXPECT_EQ(Since(mark), kRebuilt);
  EXPECT_EQ(m.outbound.savedUserCount, 1);
  // The first call stored the new count of 1, so a second one finds nothing to do. Without that
  // each update would rebuild again.
  mark = Mark();
  UpdateFileIndex(m.outboundRoom);
  EXPECT_TRUE(Since(mark).empty());
}

TEST_F(FileIndexTest, MissingIndexIsCreated) {
  Start({});
  Set(5, 0);
  // Set has left an empty TW_FIL, which is not the same case as a missing one.
  std::remove("TW_FIL");
  UpdateFileIndex(m.outboundRoom);
  EXPECT_EQ(test::ReadFileBytes("TW_FIL"), IndexOf(Files(5)));
}

}  // namespace
}  // namespace tw
