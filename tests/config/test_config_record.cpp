// The TW_CFG record: field offsets and the switchboards read and written by
// character position.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <csignal>
#include <string>

#include "common/lecodec.h"
#include "config/config_fields.h"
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
  // The characters start one byte after the offset, at 2946. They are read in full although the
  // length byte before them is 0.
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
  // A tune takes 41 bytes, a length byte and 40 characters, so the third one starts at 3153 + 82 =
  // 3235. Message lines likewise take 73 bytes, which puts the seventh at 2288.
  EXPECT_EQ(GetShortString(b.data(), 3153 + 41 * 2, 40), "h2a1g1f1e1d1c1");
  EXPECT_EQ(GetShortString(b.data(), 1850 + 73 * 6, 72), "/TarnPOST: The SysOp is marked as being OUT at the moment.");
  EXPECT_EQ(GetU16(b.data(), 3625), 180);
}

// The buffer starts as zeros, so the six "1" found behind the four stored characters must come
// from Store itself and not from earlier contents.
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
  // Event 2 is the first "0" of "1001". Events 5 and 10 lie beyond the stored length of 4 and
  // still read as on.
  EXPECT_FALSE(r.SoundEventOn(2));
  EXPECT_TRUE(r.SoundEventOn(5));
  EXPECT_TRUE(r.SoundEventOn(10));

  // A length of 0 must not blank the node map: node 1 follows the "0" written at 2946, and node 2
  // keeps its "1".
  b[2945] = 0;
  b[2945 + 1] = '0';
  r.Load(b.data());
  EXPECT_EQ(r.ConstantViewChar(1), '0');
  EXPECT_EQ(r.ConstantViewChar(2), '1');
}

// The hour has one or two digits and the minutes exactly two, with no blanks around them. "4:30"
// gives 4 * 60 + 30 = 270, and the last valid time, "23:59", gives 1439. Refused text gives -1.
TEST(ConfigRecordTest, TrimTimeIsHOrHhColonMm) {
  struct Case {
    const char* text;
    int minutes;
  } cases[] = {
      // clang-format off
      {"04:30", 270}, {"4:30", 270}, {"0:00", 0}, {"00:00", 0}, {"23:59", 1439}, {"9:05", 545},
      {"24:00", -1},  {"12:60", -1}, {"4:3", -1}, {"430", -1},  {"", -1},       {" 4:30", -1},
      {"4:30 ", -1},  {"ab:cd", -1}, {"-1:00", -1}, {"123:00", -1}, {":30", -1}, {"4::30", -1},
      {"1:005", -1},
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimMinutes(c.text), c.minutes) << c.text;
    ConfigRecord cfg = DefaultConfigRecord();
    cfg.trimTime = c.text;
    // Midnight is minute 0 and valid, so the comparison is with >= 0. The configuration check must
    // accept exactly the texts that the parser accepts.
    EXPECT_EQ(ProblemsOf(cfg, {ConfigQuestion::TrimTime}).empty(), c.minutes >= 0) << c.text;
  }
  ConfigRecord cfg = DefaultConfigRecord();
  // The literal is split because a hex escape takes every hex digit after it: joined, "\x075"
  // would be the single character 0x75 and the control byte would be lost.
  cfg.trimTime =
      "2\x07"
      "5:0";  // what a file may hold: shown without its control byte
  const std::vector<ConfigProblem> problems = CheckConfigRecord(cfg);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(ConfigProblemText(problems[0]),
            "TrimTime = \"2 5:0\": it is not a time of day (H:MM, 0:00 to 23:59) (TW_CFG: \"Enter the time of day "
            "to trim chat and log files (HH:MM format):\")");
}

// Every field by the name TW_CFG's text form gives it, against the bytes
// at its documented offset: a field mapped to its neighbour's member or
// name would hide behind a load, a store and an export that share one
// table.
TEST(ConfigRecordTest, EveryFieldIsNamedAndReadAtItsDocumentedOffset) {
  std::array<uint8_t, ConfigRecord::kSize> b{};
  // Since 7 is odd, the pattern repeats only after 256 bytes and neighbouring bytes differ, so a
  // field read one byte off gives another value. Some length bytes also exceed their field: offset
  // 46 holds 46 * 7 + 3 = 325, stored as 69, where 40 characters fit.
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  const uint8_t* p = b.data();
  ConfigRecord c;
  c.Load(p);
  // A text's capacity; a switchboard's characters, read by position.
  enum Kind { kFlag, kByte, kWord, kLong, kText, kChars };
  // Names count array elements from 1, so element n starts at the base plus n - 1 strides, a
  // stride being the capacity and one length byte. HoldDirs[20] is thus at 210 + 41 * 19 = 989.
  // The size stays 0 for flags and numbers, whose kind already fixes their width.
  struct Case {
    const char* name;
    size_t offset;
    Kind kind;
    size_t size = 0;
  } cases[] = {
      {"UnderDesqView", 0, kFlag},
      {"UnderWindows", 1, kFlag},
      {"DirectScreenWrites", 2, kFlag},
      {"SpeedIndex", 3, kByte},
      {"ColourMonitor", 4, kFlag},
      {"HostConfigPath", 5, kText, 40},
      {"NodesFilePath", 46, kText, 40},
      {"QueueDir", 87, kText, 40},
      {"ToSysOpPath", 128, kText, 40},
      {"DataDir", 169, kText, 40},
      {"HoldDirs[1]", 210, kText, 40},
      {"HoldDirs[20]", 210 + 41 * 19, kText, 40},
      {"LogFiles[1]", 1030, kText, 40},
      {"LogFiles[20]", 1030 + 41 * 19, kText, 40},
      {"LoginMsg1", 1850, kText, 72},
      {"LoginMsg2", 1923, kText, 72},
      {"NewUserMsg1", 1996, kText, 72},
      {"NewUserMsg2", 2069, kText, 72},
      {"HackerMsg1", 2142, kText, 72},
      {"HackerMsg2", 2215, kText, 72},
      {"SysOpOutMsg1", 2288, kText, 72},
      {"SysOpOutMsg2", 2361, kText, 72},
      {"SysOpInMsg1", 2434, kText, 72},
      {"SysOpInMsg2", 2507, kText, 72},
      {"TimedEventMsg1", 2580, kText, 72},
      {"TimedEventMsg2", 2653, kText, 72},
      {"SpareMsg[1]", 2726, kText, 72},
      {"SpareMsg[3]", 2726 + 73 * 2, kText, 72},
      {"ConstantView", 2945, kChars, 20},
      {"NodeCount", 2966, kByte},
      {"OwnNode", 2967, kByte},
      {"ResumeConference", 2968, kWord},
      {"ScrollbackLines", 2970, kWord},
      {"ScrollbackTimeout", 2972, kByte},
      {"OutputFilter", 2973, kByte},
      {"BbsName", 2974, kText, 16},
      {"BbsCity", 3008, kText, 30},
      {"BbsPhone", 3039, kText, 30},
      {"QwkId", 3070, kText, 8},
      {"UncountedFileName", 3079, kText, 12},
      {"CallPassword", 3092, kText, 8},
      {"SysOpAvailable", 3101, kFlag},
      {"LocalUsersInBulletin", 3102, kFlag},
      {"TrimTime", 3103, kText, 5},
      {"ChatMaxBytes", 3109, kLong},
      {"LogMaxLines", 3113, kLong},
      {"SoundEvents", 3117, kChars, 10},
      {"SoundHours", 3128, kChars, 24},
      {"Tunes[1]", 3153, kText, 40},
      {"Tunes[10]", 3153 + 41 * 9, kText, 40},
      {"RemoteFunctions", 3563, kChars, 20},
      {"BulletinPath", 3584, kText, 40},
      {"ScreenSaverSeconds", 3625, kWord},
      {"FileInfoConference", 3627, kWord},
  };
  for (const Case& k : cases) {
    const ConfigField* f = FindConfigField(k.name);
    ASSERT_NE(f, nullptr) << k.name;
    std::string want;
    // The wanted text is decoded from the raw bytes, without asking the field table. A kText value
    // goes by its length byte, while a kChars value takes all its characters by position.
    switch (k.kind) {
      case kFlag: want = p[k.offset] != 0 ? "Y" : "N"; break;
      case kByte: want = std::to_string(p[k.offset]); break;
      case kWord: want = std::to_string(GetU16(p, k.offset)); break;
      case kLong: want = std::to_string(GetI32(p, k.offset)); break;
      case kText: want = GetShortString(p, k.offset, k.size); break;
      case kChars: want = GetFieldChars(p, k.offset, k.size); break;
    }
    // This alone cannot reveal a wrong member: if the table loaded a field into its neighbour's
    // member and read it back from there, both sides would still agree. The direct comparisons
    // below cover that case.
    EXPECT_EQ(f->get(c), want) << k.name;
  }

  // The members that the monitor reads by themselves.
  EXPECT_EQ(c.underDesqView, p[0] != 0);
  EXPECT_EQ(c.underWindows, p[1] != 0);
  EXPECT_EQ(c.directScreenWrites, p[2] != 0);
  EXPECT_EQ(c.speedIndex, p[3]);
  EXPECT_EQ(c.colourMonitor, p[4] != 0);
  EXPECT_EQ(c.hostConfigPath, GetShortString(p, 5, 40));
  EXPECT_EQ(c.nodesFilePath, GetShortString(p, 46, 40));
  EXPECT_EQ(c.queueDir, GetShortString(p, 87, 40));
  EXPECT_EQ(c.toSysOpPath, GetShortString(p, 128, 40));
  EXPECT_EQ(c.dataDir, GetShortString(p, 169, 40));
  // The last element is compared because an error in the stride grows with the index and shows
  // most clearly there.
  EXPECT_EQ(c.holdDirs[19], GetShortString(p, 210 + 41 * 19, 40));
  EXPECT_EQ(c.logFiles[19], GetShortString(p, 1030 + 41 * 19, 40));
  // The order matters, as the index gives the offset. The fifteen lines lie back to back, 73 bytes
  // each: the last starts at 1850 + 73 * 14 = 2872 and ends just before the node map at 2945.
  const std::string* messages[] = {&c.loginMsg1,   &c.loginMsg2,   &c.newUserMsg1,    &c.newUserMsg2,
                                   &c.hackerMsg1,  &c.hackerMsg2,  &c.sysOpOutMsg1,   &c.sysOpOutMsg2,
                                   &c.sysOpInMsg1, &c.sysOpInMsg2, &c.timedEventMsg1, &c.timedEventMsg2,
                                   &c.spareMsg[0], &c.spareMsg[1], &c.spareMsg[2]};
  for (size_t i = 0; i < std::size(messages); ++i)
    EXPECT_EQ(*messages[i], GetShortString(p, 1850 + 73 * i, 72)) << "message line " << i + 1;
  // The length byte at 2945 holds 138 in this pattern, far more than the 20 characters of the map,
  // and has no say in what is read.
  EXPECT_EQ(c.constantView, GetFieldChars(p, 2945, 20));
  EXPECT_EQ(c.nodeCount, p[2966]);
  EXPECT_EQ(c.ownNode, p[2967]);
  EXPECT_EQ(c.resumeConference, GetU16(p, 2968));
  EXPECT_EQ(c.scrollbackLines, GetU16(p, 2970));
  EXPECT_EQ(c.scrollbackTimeout, p[2972]);
  EXPECT_EQ(c.outputFilter, p[2973]);
  EXPECT_EQ(c.bbsName, GetShortString(p, 2974, 16));
  EXPECT_EQ(c.bbsCity, GetShortString(p, 3008, 30));
  EXPECT_EQ(c.bbsPhone, GetShortString(p, 3039, 30));
  EXPECT_EQ(c.qwkId, GetShortString(p, 3070, 8));
  EXPECT_EQ(c.uncountedFileName, GetShortString(p, 3079, 12));
  EXPECT_EQ(c.callPassword, GetShortString(p, 3092, 8));
  EXPECT_EQ(c.sysOpAvailable, p[3101] != 0);
  EXPECT_EQ(c.localUsersInBulletin, p[3102] != 0);
  EXPECT_EQ(c.trimTime, GetShortString(p, 3103, 5));
  EXPECT_EQ(c.chatMaxBytes, GetI32(p, 3109));
  EXPECT_EQ(c.logMaxLines, GetI32(p, 3113));
  EXPECT_EQ(c.soundEvents, GetFieldChars(p, 3117, 10));
  EXPECT_EQ(c.soundHours, GetFieldChars(p, 3128, 24));
  EXPECT_EQ(c.tunes[9], GetShortString(p, 3153 + 41 * 9, 40));
  EXPECT_EQ(c.remoteFunctions, GetFieldChars(p, 3563, 20));
  EXPECT_EQ(c.bulletinPath, GetShortString(p, 3584, 40));
  EXPECT_EQ(c.screenSaverSeconds, GetU16(p, 3625));
  EXPECT_EQ(c.fileInfoConference, GetU16(p, 3627));
}

TEST(ConfigFileTest, AFailedSaveLeavesTheOldFileWhole) {
  test::TempDir dir;
  ConfigRecord c = DefaultConfigRecord();
  c.bbsName = "Old BBS";
  // This save runs before the limit is set, so there is a complete file for the failing save to
  // endanger.
  ASSERT_TRUE(SaveConfigFile("TW_CFG", c));
  c.bbsName = "New BBS";
  {
    // A disk with room for 100 bytes only.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Copies the current limits so that the hard limit stays as it was. Lowering only the soft one
    // lets the process raise it again afterwards.
    struct rlimit small = old;
    // 100 bytes are far fewer than one record needs, so the write must fail partway.
    small.rlim_cur = 100;
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Once it is
    // ignored, the write returns an error instead, and SaveConfigFile can report it.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = SaveConfigFile("TW_CFG", c);
    // The limit is lifted before the signal handler returns, so no write can meet the small limit
    // with the default action in force. The result is checked only after both, since a failure
    // message written to a file would be subject to the limit too.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
  }
  ConfigRecord back;
  // Loading must succeed as well as show the old name: a file cut off at 100 bytes would be no
  // whole record.
  ASSERT_TRUE(LoadConfigFile("TW_CFG", back));
  EXPECT_EQ(back.bbsName, "Old BBS");
}

}  // namespace
}  // namespace tw
