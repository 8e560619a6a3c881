// The TW_CFG record: field offsets and the switchboards read and written by
// character position.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <array>

#include "common/lecodec.h"
#include "config/record/config_check.h"
#include "config/record/config_record.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

TEST(ConfigRecordTest, DefaultsLandAtTheirOffsets) {
  std::array<uint8_t, ConfigRecord::kSize> b{};
  DefaultConfigRecord().Store(b.data());
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[2945], 0) << "the node map's first byte is 0";
  EXPECT_EQ(GetFieldChars(b.data(), 2945, 20), std::string(20, '1'));
  EXPECT_EQ(b[2966], 4);
  EXPECT_EQ(b[2967], 3);
  EXPECT_EQ(GetU16(b.data(), 2970), 600);
  EXPECT_EQ(b[2972], 30);
  EXPECT_EQ(GetShortString(b.data(), 3092, 8), "WREN");
  EXPECT_EQ(GetShortString(b.data(), 3103, 5), "04:30");
  EXPECT_EQ(GetI32(b.data(), 3109), 8000);
  EXPECT_EQ(GetShortString(b.data(), 3117, 10), "1111111111");
  EXPECT_EQ(GetShortString(b.data(), 3128, 24), "000000000000000000111111");
  EXPECT_EQ(GetShortString(b.data(), 3153 + 41 * 2, 40), "h2a1g1f1e1d1c1");
  EXPECT_EQ(GetShortString(b.data(), 1850 + 73 * 6, 72),
            "/TarnPOST: The SysOp is marked as being OUT at the moment.");
  EXPECT_EQ(GetU16(b.data(), 3625), 180);
}

TEST(ConfigRecordTest, ShortSwitchboardsKeepTheCharactersBeyondThem) {
  ConfigRecord c = DefaultConfigRecord();
  c.soundEvents = "1001";
  std::array<uint8_t, ConfigRecord::kSize> b{};
  c.Store(b.data());
  EXPECT_EQ(b[3117], 4);
  EXPECT_EQ(GetFieldChars(b.data(), 3117, 10), "1001111111");

  // A reader takes the characters by position, whatever the length says.
  ConfigRecord r;
  r.Load(b.data());
  EXPECT_FALSE(r.SoundEventOn(2));
  EXPECT_TRUE(r.SoundEventOn(5));
  EXPECT_TRUE(r.SoundEventOn(10));

  b[2945] = 0;
  b[2945 + 1] = '0';
  r.Load(b.data());
  EXPECT_EQ(r.ConstantViewChar(1), '0');
  EXPECT_EQ(r.ConstantViewChar(2), '1');
}

TEST(ConfigRecordTest, TrimTimeIsHOrHhColonMm) {
  struct Case {
    const char* text;
    int minutes;
  } cases[] = {
      {"04:30", 270}, {"4:30", 270}, {"0:00", 0}, {"00:00", 0}, {"23:59", 1439}, {"9:05", 545},
      {"24:00", -1},  {"12:60", -1}, {"4:3", -1}, {"430", -1},  {"", -1},       {" 4:30", -1},
      {"4:30 ", -1},  {"ab:cd", -1}, {"-1:00", -1}, {"123:00", -1}, {":30", -1}, {"4::30", -1},
      {"1:005", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimMinutes(c.text), c.minutes) << c.text;
    ConfigRecord cfg = DefaultConfigRecord();
    cfg.trimTime = c.text;
    EXPECT_EQ(ProblemsOf(cfg, {ConfigQuestion::TrimTime}).empty(), c.minutes >= 0) << c.text;
  }
  ConfigRecord cfg = DefaultConfigRecord();
  cfg.trimTime = "2\x07" "5:0";  // what a file may hold: shown without its control byte
  const std::vector<ConfigProblem> problems = CheckConfigRecord(cfg);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(ConfigProblemText(problems[0]),
            "TrimTime = \"2 5:0\": it is not a time of day (H:MM, 0:00 to 23:59) (TW_CFG: \"Enter the time of day "
            "to trim chat and log files (HH:MM format):\")");
}

TEST(ConfigFileTest, AFailedSaveLeavesTheOldFileWhole) {
  test::TempDir dir;
  ConfigRecord c = DefaultConfigRecord();
  c.bbsName = "Old BBS";
  ASSERT_TRUE(SaveConfigFile("TW_CFG", c));
  c.bbsName = "New BBS";
  {
    // A disk with room for 100 bytes only.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 100;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = SaveConfigFile("TW_CFG", c);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
  }
  ConfigRecord back;
  ASSERT_TRUE(LoadConfigFile("TW_CFG", back));
  EXPECT_EQ(back.bbsName, "Old BBS");
}

}  // namespace
}  // namespace tw
