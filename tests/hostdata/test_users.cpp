// The host user file: name keys, the two-pass lookup, record patches,
// access letters, the NodeUserView and the SysOp's user screens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "hostdata/users.h"
#include "nodeevents/node_fixture.h"
#include "services/event_window.h"

namespace tw {
namespace {

using test::MakeUser;
using test::ReadFileBytes;
using test::WriteFileBytes;

// The key packs three letters, A being 1, as first * 1024 + second * 32 + third: the first letter
// of the name and the first two of the second word. "SAM SYSOP" gives S = 19, S = 19 and Y = 25,
// so 19456 + 608 + 25 = 20089. The rest of the name plays no part, so different users can share a
// key. Some literals are split because a hex escape would otherwise swallow a following letter
// such as a, b or d.
TEST(NameKey, HandComputedKeys) {
  struct Case {
    std::string name;
    uint16_t key;
  } cases[] = {
      {"SAM SYSOP", 19 * 1024 + 19 * 32 + 25},
      {"sam sysop", 19 * 1024 + 19 * 32 + 25},
      {"Cher", 3 * 1024},                           // one word: no second word codes
      {"ola  nordmann", 15 * 1024 + 14 * 32 + 15},  // the second word skips blanks
      {"\x8Fse \x9D"
       "degard",
       1 * 1024 + 15 * 32 + 4},                     // upper-case A ring, O slash
      {"\x86ke \x84rlig", 1 * 1024 + 1 * 32 + 18},  // lower-case letters fold first
      {"\x87"
       "a \x90"
       "b",
       3 * 1024 + 5 * 32 + 2},                 // c cedilla folds to 128, E acute 144
      {"X-ray 1", 24 * 1024 + 31 * 32 + 0},    // other characters 31, past the end 0
      {"Bo\xFFKarl", 2 * 1024 + 11 * 32 + 1},  // 255 folds to a blank
      {"Jo Q", 10 * 1024 + 17 * 32 + 0},
      {"", 0},
      {std::string(30, 'A') + " XY", 1 * 1024},  // cut to 30 before the key
  };
  for (const auto& c : cases) EXPECT_EQ(NameKey(c.name), c.key) << c.name;
}

// The letters come out in the fixed order of "RWOUDSZ+", whatever order the bits are named in, so
// O with W reads "WO". Conference numbers 226 and -1 lie outside the table and give an empty text.
TEST(Access, AccessTextOrder) {
  struct Case {
    uint8_t bits;
    const char* text;
  } cases[] = {
      {0, ""},
      {kAccessR | kAccessW | kAccessU, "RWU"},
      {kAccessO | kAccessW, "WO"},
      {0xFF, "RWOUDSZ+"},
      {kAccessPlus | kAccessZ, "Z+"},
  };
  for (const auto& c : cases) {
    UserRecord u = MakeUser("A B", c.bits);
    EXPECT_EQ(AccessText(u, 0), c.text) << int(c.bits);
  }
  UserRecord u = MakeUser("A B");
  EXPECT_EQ(AccessText(u, 226), "");
  EXPECT_EQ(AccessText(u, -1), "");
}

// The expected letters form no simple ranking. Here W beats R and R beats U, yet RichUser below,
// with W in conference 0 and U in conference 4, comes out as U. A sorted table of ranks could not
// give all three results, so the order in which conferences and bits are looked at matters. Plus
// alone counts for nothing and leaves a blank.
TEST(Access, HighestLetterPrecedence) {
  struct Case {
    std::vector<std::pair<int, uint8_t>> confs;
    char letter;
  } cases[] = {
      {{}, ' '},
      {{{5, kAccessR | kAccessU}}, 'R'},  // R replaces U
      {{{0, kAccessU}}, 'U'},
      {{{0, kAccessU}, {1, kAccessR}}, 'R'},
      {{{0, kAccessR}, {1, kAccessU}}, 'R'},  // U keeps R
      {{{0, kAccessU}, {1, kAccessD}}, 'D'},
      {{{0, kAccessD | kAccessU}}, 'D'},
      {{{0, kAccessW}, {1, kAccessO}}, 'O'},
      {{{0, kAccessO}, {1, kAccessW}}, 'O'},
      {{{0, kAccessW | kAccessR}}, 'W'},
      {{{0, kAccessS}, {225, kAccessZ}}, 'Z'},
      {{{0, kAccessZ | kAccessR}}, 'Z'},
      {{{3, kAccessPlus}}, ' '},
  };
  for (const auto& c : cases) {
    UserRecord u = MakeUser("A B", 0);
    // Membership is not looked at: every entry here is "not a member".
    for (auto [conf, bits] : c.confs) u.SetConference(conf, 65535, bits);
    EXPECT_EQ(HighestAccessLetter(u), c.letter) << c.confs.size();
  }
}

// The order of the records fixes the numbers the tests expect: Sam Sysop 0, John Smith 1, Jane
// Smythe 2, the deleted Dead Man 3 and Cher 4. John Smith and Jane Smythe share the key of J, S,
// M, which is 10 * 1024 + 19 * 32 + 13 = 10861.
class UsersTest : public test::NodesFixture {
 protected:
  void SetUp() override {
    Start();
    UserRecord dead = MakeUser("Dead Man");
    dead.deleted = 1;
    uint8_t b[UserRecord::kSize];
    dead.Store(b);
    dead.Load(b);
    WriteUsers({MakeUser("Sam Sysop", 0x7F), MakeUser("John Smith"), MakeUser("Jane Smythe"), dead, MakeUser("Cher")});
  }
};

// "Sysop" alone, in any case, stands for record 0. "Jack Smart" has the key of records 1 and 2, so
// only the comparison of the whole names turns it down. "Cher Smith" has key 3693 against 3072 for
// "Cher", so it has no candidate at all. A quiet lookup prints nothing, even where near matches
// exist.
TEST_F(UsersTest, LookupByName) {
  struct Case {
    const char* name;
    int32_t n;
  } cases[] = {
      {"Sysop", 0},       {"SYSOP", 0},       {"sysop", 0},     {"sam sysop", 0}, {"john smith", 1},
      {"JANE SMYTHE", 2}, {"Jack Smart", -1}, {"Dead Man", -1}, {"Cher", 4},      {"Cher Smith", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FindUser(M().hostDataRoom, c.name, false), c.n) << c.name;
  EXPECT_TRUE(Lines().empty());
}

// When no whole name fits, the live users on the same key are listed, and the last one listed
// replaces the caller's input in upper case. So "old" becomes "JANE SMYTHE", not the first match.
TEST_F(UsersTest, VerboseLookupShowsNearMatchesOfTheSecondPass) {
  M().prompt.input = "old";
  EXPECT_EQ(FindUser(M().hostDataRoom, "Jack Smart", true, &M().prompt.input), -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"", "Near match : John Smith", "             Jane Smythe"}));
  EXPECT_EQ(M().prompt.input, "JANE SMYTHE");

  // Lines() reports from the last Mark() on, so the near matches above do not count in the checks
  // that follow.
  Mark();
  EXPECT_EQ(FindUser(M().hostDataRoom, "Dead Man", true, &M().prompt.input), -1);  // deleted: never offered
  EXPECT_TRUE(Lines().empty());
  // An exact match ends the lookup without a list, although John Smith stands on the same key.
  EXPECT_EQ(FindUser(M().hostDataRoom, "Jane Smythe", true, &M().prompt.input), 2);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(UsersTest, ManyUsersOnOneKeyAreReadAcrossBlocks) {
  // 300 users share the key of "Ann Bo...", with other users between some
  // of them, so the lookup reads runs of neighbours, lone records and more
  // than one block.
  std::vector<UserRecord> users{MakeUser("Sam Sysop", 0x7F)};
  for (int i = 0; i < 300; ++i) {
    users.push_back(MakeUser("Ann Bo" + IntToStr(i)));
    if (i % 50 == 7) users.push_back(MakeUser("Other Person " + IntToStr(i)));
  }
  users.push_back(MakeUser("Ann Bo299"));  // a second Ann Bo299 after a deleted one
  // There are 308 records here: Sam Sysop, 300 Ann Bos, six other persons and the second Ann
  // Bo299. The first Ann Bo299 is therefore record 306 and its live namesake 307.
  const size_t deleted = users.size() - 2;
  users[deleted].deleted = 1;
  WriteUsers(users);
  EXPECT_EQ(FindUser(M().hostDataRoom, "ann bo0", false), 1);
  // An other person follows Ann Bo7, 57, 107 and so on. Before Ann Bo150 stand Sam Sysop, 150 Ann
  // Bos and three others, which makes it record 154.
  EXPECT_EQ(FindUser(M().hostDataRoom, "ANN BO150", false), 150 + 1 + 3);
  EXPECT_EQ(FindUser(M().hostDataRoom, "Ann Bo299", false), static_cast<int32_t>(users.size()) - 1);
  // Before this one stand Sam Sysop, the 258 Ann Bos from 0 to 257 and five other persons, so it
  // is record 264.
  EXPECT_EQ(FindUser(M().hostDataRoom, "Other Person 257", false), 300 - 42 + 6);
  Mark();
  EXPECT_EQ(FindUser(M().hostDataRoom, "Ann Bob", true, &M().prompt.input), -1);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 301u) << "a blank line and every Ann Bo but the deleted one";
  EXPECT_EQ(lines[1], "Near match : Ann Bo0");
  EXPECT_EQ(lines[300], "             Ann Bo299");
  EXPECT_EQ(M().prompt.input, "ANN BO299");
}

TEST_F(UsersTest, AnIndexEntryWithoutItsRecordMatchesNobodyAndIsNamedOnce) {
  // The index names a sixth and a seventh user whose records users.dat does
  // not hold (a host that stopped halfway, a restored users.dat).
  std::string idx = ReadFileBytes(cfg.dataDir + "users.idx");
  // Both names have key 10861, or 0x2A6D, stored low byte first as 6D 2A. They become entries 5
  // and 6, while users.dat ends after record 4.
  for (const char* name : {"Jack Smart", "John Smith"}) {
    const uint16_t k = NameKey(name);
    idx += std::string{static_cast<char>(k & 0xFF), static_cast<char>(k >> 8)};
  }
  WriteFileBytes(cfg.dataDir + "users.idx", idx);
  // Only the file on disk was changed, so the index in memory must be loaded again before the
  // lookups can meet the new entries.
  LoadUserIndex(M().hostDataRoom.users);
  Mark();
  EXPECT_EQ(FindUser(M().hostDataRoom, "John Smith", false), 1);
  EXPECT_TRUE(Lines().empty()) << "found before the entry past the end";
  // This lookup has to go through the whole key and reaches the entries without records. The
  // notice comes out ahead of the near matches, and the two quiet lookups after it reach the same
  // entries without repeating it.
  EXPECT_EQ(FindUser(M().hostDataRoom, "Jack Smart", true, &M().prompt.input), -1);
  EXPECT_EQ(FindUser(M().hostDataRoom, "Jack Smart", false), -1);
  EXPECT_EQ(FindUser(M().hostDataRoom, "John Smyth", false), -1);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"NB: users.idx names users beyond the end of users.dat; they are skipped", "",
                                      "Near match : John Smith", "             Jane Smythe"}));
  // An index whose users.dat is empty: "SysOp" has no record 0 to stand for.
  WriteFileBytes(cfg.dataDir + "users.dat", "");
  EXPECT_EQ(FindUser(M().hostDataRoom, "sysop", false), -1);
}

// A writer that ignores the share lock (an emulator without SHARE) cuts
// users.dat short and makes it long again while lookups run over 4,000
// users of one name key: a record that is gone is a short read, never a
// crash, and the file whole again gives the right answers.
TEST_F(UsersTest, AUserFileThatShrinksDuringALookupIsAShortRead) {
  // With Sam Sysop in front, Ann Bo number i is record i + 1, so Ann Bo3999 is record 4000, the
  // last in the file.
  std::vector<UserRecord> users{MakeUser("Sam Sysop", 0x7F)};
  for (int i = 0; i < 4000; ++i) users.push_back(MakeUser("Ann Bo" + IntToStr(i)));
  WriteUsers(users);
  const std::string path = cfg.dataDir + "users.dat";
  const off_t whole = static_cast<off_t>(users.size() * UserRecord::kSize);
  const pid_t parent = getpid();
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = open(path.c_str(), O_WRONLY);
    // The parent's process id changes once the test process is gone, so the writer stops by itself
    // if the test dies before the kill below. It leaves through _exit so that the exit handlers
    // copied from the test program do not run twice.
    while (getppid() == parent) {
      (void)!ftruncate(fd, whole / 3);
      (void)!ftruncate(fd, whole);
    }
    _exit(0);
  }
  // ftruncate lengthens a file with zero bytes, so after the first cut the records beyond the
  // first third stay blank even at full length. That makes -1 as valid as 4000 for the last user,
  // while "Ann Bob" is in the file at no time.
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(FindUser(M().hostDataRoom, "Ann Bob", false), -1);
    const int32_t found = FindUser(M().hostDataRoom, "Ann Bo3999", false);
    EXPECT_TRUE(found == -1 || found == 4000) << found;
  }
  // The writer must be gone before the file is written again, or another cut could follow and
  // spoil the last check.
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  WriteUsers(users);
  EXPECT_EQ(FindUser(M().hostDataRoom, "Ann Bo3999", false), 4000);
}

TEST_F(UsersTest, UserAddedAfterStartIsFoundByTheReload) {
  // The false leaves the index in memory as it was, with the five old entries. None has the key of
  // "Newbie One", so the lookup has to load the index file again, and three entries afterwards
  // show that it did.
  WriteUsers({MakeUser("Sam Sysop"), MakeUser("John Smith"), MakeUser("Newbie One")}, false);
  EXPECT_EQ(M().hostData.userIndex.size(), 5u);
  EXPECT_EQ(FindUser(M().hostDataRoom, "newbie one", false), 2);
  EXPECT_EQ(M().hostData.userIndex.size(), 3u);
}

TEST_F(UsersTest, EmptyIndexNeverReadsTheUserFile) {
  WriteUsers({});
  // users.dat is empty too: a read of it would be fatal error 2.
  EXPECT_EQ(FindUser(M().hostDataRoom, "sysop", true, &M().prompt.input), -1);
  EXPECT_EQ(FindUser(M().hostDataRoom, "John Smith", true, &M().prompt.input), -1);
  EXPECT_TRUE(Lines().empty());
}

// Five keys take ten bytes. The eleventh is half a key, so the count stays at 11 / 2 = 5 and
// Cher's key in the last entry is unchanged.
TEST_F(UsersTest, OddIndexLengthIgnoresTheLastByte) {
  std::string idx = ReadFileBytes(cfg.dataDir + "users.idx");
  WriteFileBytes(cfg.dataDir + "users.idx", idx + "\x07");
  LoadUserIndex(M().hostDataRoom.users);
  EXPECT_EQ(M().hostData.userIndex.size(), 5u);
  EXPECT_EQ(M().hostData.userIndex[4], NameKey("Cher"));
}

TEST_F(UsersTest, MissingFilesAreFatalErrorTwo) {
  std::remove((cfg.dataDir + "users.dat").c_str());
  // The index in memory still holds Cher's key, so the lookup must open users.dat and finds it
  // gone.
  EXPECT_EQ(ExitCode([&] { FindUser(M().hostDataRoom, "Cher", false); }), 2);
}

TEST_F(UsersTest, PatchReplacesOnlyItsPart) {
  // PatchUserRecord is given no source record: the new bytes come from this shared working record,
  // so it must hold the right user when the patch is called.
  UserRecord& work = M().hostData.work;
  ReadUserRecord(M().hostDataRoom.users, 1, work);
  work.SetConference(7, 0, kAccessR | kAccessD);
  work.fileTimeLimit = 45;
  work.Store(work.raw.data());
  // Set after Store, so 999 is not among the stored bytes. The file must still say 0 after the
  // patch.
  work.timeLimit = 999;  // not part of either patch

  // The host changes the record meanwhile.
  UserRecord host = MakeUser("John Smith");
  host.totalVisits = 77;
  host.fileTimeLimit = 10;
  host.raw[600] = 0;  // inside the access table: the patch overrides it
  std::string dat = ReadFileBytes(cfg.dataDir + "users.dat");
  dat.replace(UserRecord::kSize, UserRecord::kSize, test::RecordBytes(host));
  WriteFileBytes(cfg.dataDir + "users.dat", dat);

  // Writing the whole record would undo what the host did in between. The 77 visits and the file
  // time limit of 10 show that only the access table went out, and the second patch then brings
  // the 45.
  PatchUserRecord(M().hostDataRoom.users, 1, PatchPart::AccessTable);
  UserRecord after;
  ReadUserRecord(M().hostDataRoom.users, 1, after);
  EXPECT_EQ(after.Access(7), kAccessR | kAccessD);
  EXPECT_EQ(after.totalVisits, 77);
  EXPECT_EQ(after.fileTimeLimit, 10);
  EXPECT_EQ(after.timeLimit, 0);

  PatchUserRecord(M().hostDataRoom.users, 1, PatchPart::FileTimeLimit);
  ReadUserRecord(M().hostDataRoom.users, 1, after);
  EXPECT_EQ(after.fileTimeLimit, 45);
  EXPECT_EQ(after.totalVisits, 77);
  // The neighbours are untouched.
  std::string now = ReadFileBytes(cfg.dataDir + "users.dat");
  EXPECT_EQ(now.substr(0, UserRecord::kSize), dat.substr(0, UserRecord::kSize));
  EXPECT_EQ(now.substr(2 * UserRecord::kSize), dat.substr(2 * UserRecord::kSize));
}

// The values sit on the edges of the display rules. The 123456 visits are too wide for a
// five-character field, 2047 bytes are one short of 2 K, and conferences 1 to 4 combine membership
// and access differently. In SetConference 65535 means no member and 0 a member.
UserRecord RichUser() {
  UserRecord u = MakeUser("John Smith", kAccessR | kAccessW | kAccessPlus, 123456);
  u.address1 = "Storgata 1";
  u.address2 = "0155 Oslo";
  u.phone1 = "22 11 00 00";
  u.phone2 = "900 00 000";
  u.password = "secret";
  u.alias = "Johnny";
  u.stamp = {94, 11, 5, 9, 3};
  u.lastVisit = {95, 1, 31, 23, 59};
  u.resumeNumber = 0;
  u.timeLimit = 60;
  u.minutesLastVisit = 42;
  u.fileMinutesLastVisit = 7;
  u.fileTimeLimit = 30;
  u.filesUploaded = 3;
  u.filesDownloaded = 4;
  u.messagesLeft = 5;
  u.messagesRead = 6;
  u.messagesDumped = 1;
  u.minutesAllVisits = 120;
  u.bytesDownloaded = 10240;
  u.bytesUploaded = 2047;
  u.language = 'X';
  u.smallNumber = 200;
  u.SetConference(1, 0, kAccessR);
  u.SetConference(2, 65535, kAccessR);  // access without membership
  u.SetConference(3, 0, 0);             // membership without access
  u.SetConference(4, 0, kAccessU);      // member, but no R
  uint8_t b[UserRecord::kSize];
  u.Store(b);
  u.Load(b);
  return u;
}

// Numbers are cut or scaled to fit the view: 123456 visits become "12345", 10240 bytes "10" and
// 2047 bytes "1", rounded down to whole K. The password field shows eight stars for a six-letter
// password, so its length does not show either.
TEST_F(UsersTest, UserViewFields) {
  M().nodes.User(1) = RichUser();
  M().nodes.Host(1).speed = 14400;
  BuildUserView(M().nodes, 1);
  const auto& f = M().nodes.View(1).field;
  const std::pair<int, std::string> expect[] = {
      // clang-format off
      {1, "John Smith"}, {2, "Storgata 1"}, {3, "0155 Oslo"}, {4, "********"}, {5, "05.11.94 at 09:03"},
      {6, "12345"},      {7, "3"},          {8, "4"},         {9, "42"},       {10, "900 00 000"},
      {11, "22 11 00 00"}, {12, "60"},      {13, "X"},        {14, "0"},       {15, "5"},
      {16, "6"},         {17, "1"},         {18, "Johnny"},   {19, "7"},       {20, "30"},
      {21, "200"},       {22, "120"},       {23, "10"},       {24, "1"},       {25, "RW+"},
      {26, "U"},         {27, "Error"},     {28, ""},         {29, "14400"},
      // clang-format on
  };
  for (const auto& [k, v] : expect) EXPECT_EQ(f[static_cast<size_t>(k)], v) << "field " << k;

  UserRecord z = MakeUser("Sam Sysop", 0);
  // Z in a single conference, here 9, is enough to replace the stars with "[?]".
  z.SetConference(9, 0, kAccessZ);
  M().nodes.User(2) = z;
  BuildUserView(M().nodes, 2);
  EXPECT_EQ(M().nodes.View(2).field[4], "[?]");
  EXPECT_EQ(M().nodes.View(2).field[13], " ");
  EXPECT_EQ(M().nodes.View(2).HighestAccess(), 'Z');

  ClearUserView(M().nodes, 1);
  for (const auto& s : M().nodes.View(1).field) EXPECT_TRUE(s.empty());
}

// Each text starts with a length byte. Values of 250 and 99 exceed the room for name and password,
// so the reader must stop at the capacity, 30 for the name, or it would run into the fields behind
// it.
TEST_F(UsersTest, OverlongTextLengthsAreReadWithinCapacity) {
  std::string rec = test::RecordBytes(MakeUser("John Smith"));
  rec[0] = static_cast<char>(250);   // name, capacity 30
  rec[127] = static_cast<char>(99);  // password, capacity 8
  std::string dat = ReadFileBytes(cfg.dataDir + "users.dat");
  dat.replace(UserRecord::kSize, UserRecord::kSize, rec);
  WriteFileBytes(cfg.dataDir + "users.dat", dat);
  EXPECT_EQ(UserNameOf(M().hostDataRoom.users, 1).size(), 30u);
  ReadUserRecord(M().hostDataRoom.users, 1, M().nodes.User(1));
  BuildUserView(M().nodes, 1);
  EXPECT_EQ(M().nodes.View(1).field[1].size(), 30u);
  EXPECT_EQ(M().nodes.View(1).field[4], "********");
}

// "Member of" counts 2, conferences 0 and 1, because it takes membership together with R.
// Conference 2 lacks the membership, 3 has no access and 4 has only U. Visits and bytes appear in
// full here, unlike in the node view.
TEST_F(UsersTest, InformationScreen) {
  std::string dat = ReadFileBytes(cfg.dataDir + "users.dat");
  dat.replace(UserRecord::kSize, UserRecord::kSize, test::RecordBytes(RichUser()));
  WriteFileBytes(cfg.dataDir + "users.dat", dat);
  ASSERT_TRUE(ShowUserInfo(M().hostDataRoom, "john smith", false));
  const std::string e(1, '\x8A');
  const std::vector<std::string> want = {
      "",
      "User name       :\xFFJohn Smith",
      std::string(28, '\xC4'),
      "Address         : Storgata 1, 0155 Oslo",
      "Phone numbers   : 22 11 00 00 / 900 00 000",
      "Alias           : Johnny",
      "Global access   : RW+",
      "Highest access  : U",  // conference 4's U outranks W
      "\xC4\xC4\xC4",
      "Total visits    : 123456    [ 120 minutes all visits      ]",
      "Time limit      : 60        [ 42 minutes used last visit  ]",
      "File time limit : 30        [ 7 minutes used last visit   ]",
      "Last visit      : 31.01.95 at 23:59",
      "\xC4\xC4\xC4",
      "Files uploaded  : 3         [ 2047 bytes                  ]",
      "Files downloaded: 4         [ 10240 bytes                 ]",
      "Messages left   : 5",
      "Messages read   : 6",
      "Messages dumped : 1",
      "\xC4\xC4\xC4",
      "Language        : Key = \"X\"",
      "Resum" + e + "          : No resum" + e + " written",
      "Password        : ********",
      "Member of       : 2 conferences",
      std::string(76, '\xC4'),
      "",
  };
  EXPECT_EQ(Lines(), want);
  EXPECT_FALSE(ShowUserInfo(M().hostDataRoom, "Nobody Here", false));
}

TEST_F(UsersTest, InformationScreenOfASysOpHidesEvenTheMask) {
  UserRecord z = MakeUser("Sam Sysop", kAccessZ);
  z.password = "topsecret";
  z.resumeNumber = 12;
  z.language = 'N';
  WriteUsers({z});
  ASSERT_TRUE(ShowUserInfo(M().hostDataRoom, "SYSOP", false));
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[20], "Language        : Norwegian");
  EXPECT_EQ(lines[21], "Resum\x8A number   : 12");
  EXPECT_EQ(lines[22], "Password        : Not shown for SysOps");
  for (const auto& l : lines) EXPECT_EQ(l.find("topsecret"), std::string::npos);
}

// This list asks for membership and any access letter, not R, so conference 4 with its U is
// included and the total is 3 where the information screen says 2.
TEST_F(UsersTest, ConferenceList) {
  M().hostCfg.SetConferenceName(0, "Main board");
  M().hostCfg.SetConferenceName(1, "Programming");
  M().hostCfg.SetConferenceName(4, "Files");
  UserRecord u = RichUser();
  ShowConferenceList(M().hostDataRoom, u);
  const std::vector<std::string> want = {
      "",
      "John Smith is a member of the following conferences:",
      std::string(52, '\xC4'),
      "Main board                     - RW+",
      "Programming                    - R",
      "Files                          - U",
      "",
      "(Total = 3 conferences)",
      std::string(76, '\xC4'),
      "",
  };
  EXPECT_EQ(Lines(), want);
}

}  // namespace
}  // namespace tw
