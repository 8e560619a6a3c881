// The last-callers list and TW_LAS, and the login bulletin files.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "nodeevents/node_fixture.h"
#include "outbound/last_callers.h"

namespace tw {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// Uses the shared fixture with four nodes, of which 3 is the monitor's own. L() returns a
// reference, so a test sees the list as the monitor changes it.
class LastCallersTest : public test::NodesFixture {
 protected:
  void SetUp() override { Start(4, 3); }
  LastCallers& L() { return M().outbound.lastCallers; }
  // A TW_LAS whose entries k (1-based) hold "12:00 User k".
  void WriteLas(const std::vector<int>& set) {
    std::string rec(LastCallers::kRecordSize, '\0');
    // An entry is a length byte and 40 characters, 41 bytes in all, so entry 2 starts at byte 41
    // and entry 80 ends at 80 * 41 = 3280. Numbers must lie between 1 and 80, or the text is
    // written outside the record.
    for (int k : set)
      PutShortString(reinterpret_cast<uint8_t*>(rec.data()), 41 * static_cast<size_t>(k - 1), 40,
                     "12:00 User " + std::to_string(k));
    WriteFileBytes("TW_LAS", rec);
  }
};

TEST_F(LastCallersTest, TheEightyFirstCallerPushesOutTheOldest) {
  // One more than the list holds: the 81st call moves everything down by one place, so Caller 2
  // comes first and the count stays at 80.
  for (int i = 1; i <= 81; ++i) AddLastCaller(M().outboundRoom, "Caller " + std::to_string(i));
  EXPECT_EQ(L().count, 80);
  EXPECT_EQ(L().entries[0], "12:00 Caller 2");
  EXPECT_EQ(L().entries[79], "12:00 Caller 81");
  // The limit of 40 covers the time as well: 6 characters of "12:00 ", the colon and 33 of the 50
  // letters.
  AddLastCaller(M().outboundRoom, ":" + std::string(50, 'L'));
  EXPECT_EQ(L().entries[79], "12:00 :" + std::string(33, 'L'));  // cut to 40
}

TEST_F(LastCallersTest, LoadCountsFromTheFront) {
  std::vector<int> upTo79;
  for (int k = 1; k <= 79; ++k) upTo79.push_back(k);
  // Entry 6 is left out, so the 73 filled entries behind the gap must not be counted.
  std::vector<int> seventhOn = {1, 2, 3, 4, 5};
  for (int k = 7; k <= 79; ++k) seventhOn.push_back(k);
  struct Case {
    std::vector<int> set;
    int count;
  } cases[] = {
      {{}, 0},
      {seventhOn, 5},  // the first empty entry ends the list
      {upTo79, 79},
      {{1, 2, 80}, 80},  // a full last entry counts as a full list
  };
  for (const auto& c : cases) {
    WriteLas(c.set);
    LoadLastCallers(M().outboundRoom);
    // The set sizes 0, 78, 79 and 3 all differ, so the number in a failure message names the case.
    EXPECT_EQ(L().count, c.count) << c.set.size();
  }
  // Still loaded from the last case: the entry behind the gap is in memory although entries 3 to
  // 79 are empty.
  EXPECT_EQ(L().entries[79], "12:00 User 80");
}

TEST_F(LastCallersTest, MissingFileIsCreatedEmpty) {
  // Puts something into memory first, so the test fails if loading creates the file but leaves the
  // old list standing.
  AddLastCaller(M().outboundRoom, "stale");
  LoadLastCallers(M().outboundRoom);
  EXPECT_EQ(L().count, 0);
  EXPECT_TRUE(L().entries[0].empty());
  EXPECT_EQ(ReadFileBytes("TW_LAS"), std::string(3280, '\0'));
}

TEST_F(LastCallersTest, BadFiles) {
  // The x bytes stand in the places of the other length bytes too. As a number x is 120, also
  // above 40, so all 80 entries are read as full ones.
  std::string rec(LastCallers::kRecordSize, 'x');
  rec[0] = static_cast<char>(200);  // a length beyond the entry is read as 40
  WriteFileBytes("TW_LAS", rec);
  LoadLastCallers(M().outboundRoom);
  EXPECT_EQ(L().entries[0], std::string(40, 'x'));
  EXPECT_EQ(L().count, 80);
}

TEST_F(LastCallersTest, SaveAndResetWriteTheRecord) {
  LoadLastCallers(M().outboundRoom);
  AddLastCaller(M().outboundRoom, "John Smith");
  AddLastCaller(M().outboundRoom, ":Local Lu");
  SaveLastCallers(M().outboundRoom);
  std::string b = ReadFileBytes("TW_LAS");
  ASSERT_EQ(b.size(), 3280u);
  // The length byte counts the time too: 6 + 10 for John Smith, and 6 + 9 for :Local Lu at byte
  // 41, where the second entry starts.
  EXPECT_EQ(b[0], 16);
  EXPECT_EQ(b.substr(1, 16), "12:00 John Smith");
  EXPECT_EQ(b[41], 15);
  EXPECT_EQ(b.substr(42, 15), "12:00 :Local Lu");
  EXPECT_EQ(b, LastCallersRecord(M().outboundRoom));
  // Resetting clears the list and the file in one step; no save is needed after it.
  ResetLastCallers(M().outboundRoom);
  EXPECT_EQ(L().count, 0);
  EXPECT_EQ(ReadFileBytes("TW_LAS"), std::string(3280, '\0'));
}

// The colon that marks a local caller is not shown. It selects colour 3 for the name, where the
// others get colour 10.
TEST_F(LastCallersTest, TwoColumnDisplay) {
  ShowLastCallers(M().outboundRoom);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"", "Last 0 users on system:", std::string(24, '\xC4'), "No users in list", ""}));
  AddLastCaller(M().outboundRoom, "John Smith");
  AddLastCaller(M().outboundRoom, ":Local Lu");
  AddLastCaller(M().outboundRoom, "Third One");
  // Moves the mark past the empty list shown above, so that RawLines holds only the second
  // display.
  Mark();
  ShowLastCallers(M().outboundRoom);
  const std::string y = Chr(14), g = Chr(10), c = Chr(3);
  // The raw lines contain the colour bytes. The left column is padded to 37 with two of them
  // inside, which leaves 35 visible characters. An odd last caller stands alone without padding.
  EXPECT_EQ(RawLines(), (std::vector<std::string>{
                            y,
                            y + "Last 3 users on system:",
                            Chr(13) + std::string(24, '\xC4'),
                            PadRight(y + "12:00 " + g + "John Smith", 37) + y + "12:00 " + c + "Local Lu",
                            y + "12:00 " + g + "Third One",
                            y,
                        }));
}

class BulletinTest : public test::NodesFixture {
 protected:
  void SetUp() override {
    Start(4, 3);
    SetHost(2, "John Smith", 1, 14400, 1, 1);
    M().nodes.State(2).loginTime = "21:07";
  }
  std::string Plain() { return ReadFileBytes(cfg.bulletinPath); }
  std::string Ansi() { return ReadFileBytes(cfg.bulletinPath + ".GR"); }
};

TEST_F(BulletinTest, LoginLinesByteForByte) {
  AddBulletinLogin(M().outboundRoom, 2);
  // The name column is 32 wide, here 10 letters and 22 blanks, and the town follows it directly.
  EXPECT_EQ(Plain(), "#2  21:07 14400M John Smith" + std::string(22, ' ') + "Oslo\r\n");
  const std::string e = "\x1b";
  EXPECT_EQ(Ansi(), e + "[1;36m#2  " + e + "[32m21:07 " + e + "[37m14400M " + e + "[33mJohn Smith" +
                        std::string(22, ' ') + e + "[31mOslo" + e + "[0m\r\n");
  // With the last argument 0 the M after the speed goes away, and blanks keep the name in its
  // column.
  SetHost(2, "John Smith", 1, 2400, 1, 0);
  AddBulletinLogin(M().outboundRoom, 2);
  // The line break in front of the searched text proves that the second login was appended and did
  // not replace the first.
  EXPECT_NE(Plain().find("\r\n#2  21:07 2400   John Smith"), std::string::npos);
}

TEST_F(BulletinTest, LocalLoginsAndCatchUpEntries) {
  SetHost(2, "Local Lu", 1, 0);
  M().cfg.localUsersInBulletin = false;
  AddBulletinLogin(M().outboundRoom, 2);
  // With local users switched off the file must not even be created.
  EXPECT_FALSE(std::filesystem::exists(cfg.bulletinPath));
  M().cfg.localUsersInBulletin = true;
  AddBulletinLogin(M().outboundRoom, 2);
  EXPECT_EQ(Plain(), "#2  21:07 Local  Local Lu" + std::string(24, ' ') + "Oslo\r\n");

  // Catch-up entries know neither speed nor town, so both show a dash. The 40 letters are cut to
  // the 32 of the name column, and the two-digit node uses up the blank after a one-digit one.
  AddBulletinEntry(M().outboundRoom, std::string(40, 'N'), "08:15", 12);
  AddBulletinEntry(M().outboundRoom, "Second Caller", "08:20", 1);
  EXPECT_EQ(Plain().find("08:15"), std::string::npos) << "catch-up lines wait for the flush";
  FlushBulletinEntries(M().outboundRoom);
  EXPECT_NE(Plain().find("\r\n#1  08:20 -      Second Caller"), std::string::npos);
  EXPECT_NE(Plain().find("\r\n#12 08:15 -      " + std::string(32, 'N') + "-    \r\n"), std::string::npos);
  EXPECT_NE(Ansi().find("[33m" + std::string(32, 'N') + "\x1b[31m-\x1b[0m\r\n"), std::string::npos);
}

// A catch-up of thousands of logins: its lines go out in parts at the
// flush, every byte in its order, and the flush gives their memory back.
TEST_F(BulletinTest, LongCatchUpAppendsEveryLineInOrderAndGivesItsMemoryBack) {
  std::string plain, ansi;
  const std::string e = "\x1b";
  for (int i = 0; i < 8000; ++i) {
    // Every seventh name is longer than its column: "Caller 0" and 30 letters make 38 characters,
    // of which 32 remain. The expected text thus covers both padding and cutting.
    const std::string name = "Caller " + std::to_string(i) + (i % 7 == 0 ? std::string(30, 'X') : "");
    AddBulletinEntry(M().outboundRoom, name, "08:15", i % 20 + 1);
    const std::string node = PadRight(std::to_string(i % 20 + 1), 3);
    plain += "#" + node + "08:15 -      " + PadCut(name, 32) + "-    \r\n";
    ansi += e + "[1;36m#" + node + e + "[32m08:15 " + e + "[37m-      " + e + "[33m" + PadCut(name, 32) + e + "[31m-" +
            e + "[0m\r\n";
  }
  FlushBulletinEntries(M().outboundRoom);
  EXPECT_EQ(Plain(), plain);
  EXPECT_EQ(Ansi(), ansi);
  // Compares with the capacity of a new string, because clear() alone would empty the buffer and
  // usually keep its memory.
  EXPECT_EQ(M().outbound.pendingLogins.capacity(), std::string().capacity());
}

TEST_F(BulletinTest, UnwritableBulletinIsFatalEight) {
  M().cfg.bulletinPath = dir.Path() + "/no/such/dir/BULL";
  EXPECT_EQ(ExitCode([&] { AddBulletinLogin(M().outboundRoom, 2); }), 8);
  // Called outside ExitCode on purpose: adding an entry only collects it, so the bad path must not
  // matter before the flush.
  AddBulletinEntry(M().outboundRoom, "Caught Up", "08:15", 1);
  EXPECT_EQ(ExitCode([&] { FlushBulletinEntries(M().outboundRoom); }), 8);
}

}  // namespace
}  // namespace tw
