// The host configuration reader: what a first TW_CFG takes from the host's
// record, in order, and the two conference errors.
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "config/host_reader.h"
#include "dialogue_fixture.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

// Starts from the default record, so a field that the derivation does not touch shows its default.
// The record is returned after an expected error too, which lets a caller look at what was filled
// in before it.
ConfigRecord Derived(const HostConfigRecord& h, HostDerive expect = HostDerive::Ok) {
  ConfigRecord c = DefaultConfigRecord();
  EXPECT_EQ(DeriveHostFields(h, "c:\\bbs\\c1", c), expect);
  return c;
}

TEST(HostReaderTest, TakesPathsNamesAndConferences) {
  HostConfigRecord h = test::SampleHost();
  // These 22 characters are more than the name field takes; the first 16 arrive, as checked below.
  h.SetBbsName("A name of twenty chars");
  ConfigRecord c = Derived(h);
  EXPECT_EQ(c.hostConfigPath, "c:\\bbs\\c1") << "kept as typed";
  EXPECT_EQ(c.toSysOpPath, "C:\\BBS\\TOSYSOP.BRL");
  EXPECT_EQ(c.dataDir, "C:\\BBS\\DATA\\");
  EXPECT_EQ(c.nodesFilePath, "C:\\BBS\\NODES.BRL");
  EXPECT_EQ(c.queueDir, "C:\\BBS\\MSGQ\\");
  EXPECT_EQ(c.bbsName, "A name of twenty");
  EXPECT_EQ(c.uncountedFileName, "NAME.EXT");
  EXPECT_EQ(c.resumeConference, 3);
  EXPECT_EQ(c.fileInfoConference, 5);
  EXPECT_EQ(c.bulletinPath, "C:\\BBS\\BULL\\BULL10");
  EXPECT_EQ(c.holdDirs[0], "c:\\bbs\\hold1\\") << "HOLD folders keep their defaults";
  EXPECT_EQ(c.nodeCount, 4);
}

TEST(HostReaderTest, NamesOneLogPerCountedNodeAndKeepsTheRest) {
  ConfigRecord c = Derived(test::SampleHost());
  EXPECT_EQ(c.logFiles[0], "C:\\BBS\\LOGS\\callers1");
  EXPECT_EQ(c.logFiles[1], "C:\\BBS\\LOGS\\callers2");
  EXPECT_EQ(c.logFiles[2], "C:\\BBS\\LOGS\\callers3");
  // The sample host counts three logs. From the fourth on the default stays, which the folder in
  // small letters shows.
  EXPECT_EQ(c.logFiles[3], "c:\\bbs\\logs\\callers4");
  EXPECT_EQ(c.logFiles[19], "c:\\bbs\\logs\\callers20");

  HostConfigRecord many = test::SampleHost();
  // 300 is far above the 20 entries of the list, so the derivation has to stop at the last one.
  many.SetLogFileCount(300);
  EXPECT_EQ(Derived(many).logFiles[19], "C:\\BBS\\LOGS\\callers20") << "at most 20 nodes";
}

TEST(HostReaderTest, LogFolderAndUncountedNameCases) {
  // The log folder is all up to the last separator, be it a backslash, slash or colon, with
  // "callers" and the node number added. "CALLERS" has no separator and is kept whole, giving
  // "CALLERScallers1". The uncounted name is what follows the last separator, in capitals and cut
  // to 12 characters: "verylongname.zip" gives "VERYLONGNAME".
  struct Case {
    const char *logPath, *firstLog, *uncountedPath, *uncounted;
  } cases[] = {
      {"c:\\bbs\\logs\\callers", "C:\\BBS\\LOGS\\callers1", "d:\\dir\\name.ext", "NAME.EXT"},
      {"c:callers", "C:callers1", "c:new.zip", "NEW.ZIP"},
      {"CALLERS", "CALLERScallers1", "newfiles.zip", "NEWFILES.ZIP"},
      {"c:\\a\\", "C:\\A\\callers1", "c:\\dir\\verylongname.zip", "VERYLONGNAME"},
      {"c:\\bbs\\l\x84gg\\x", "C:\\BBS\\L\x8EGG\\callers1", "c:\\f\\\x84t.zip", "\x8ET.ZIP"},
      // A Linux path keeps its case: it matters there.
      {"/srv/bbs/logs/CALLERS", "/srv/bbs/logs/callers1", "/srv/bbs/files/new.zip", "NEW.ZIP"},
  };
  for (const Case& k : cases) {
    HostConfigRecord h = test::SampleHost();
    h.SetLogPath(k.logPath);
    h.SetUncountedPath(k.uncountedPath);
    ConfigRecord c = Derived(h);
    EXPECT_EQ(c.logFiles[0], k.firstLog) << k.logPath;
    EXPECT_EQ(c.uncountedFileName, k.uncounted) << k.uncountedPath;
  }
}

TEST(HostReaderTest, FindsTheFirstConferenceOfEachKindAcrossBothTables) {
  struct Case {
    // Bit 7 alone marks a resume conference, and bits 7 and 3 together, 0x88, mark file
    // information. 0xFF - 0x08 is 0xF7, with bit 7 set and bit 3 clear, so it counts as a resume
    // conference. The lowest number wins, whatever the order of setting: of 100 and 150 it is 100.
    std::vector<std::pair<int, uint8_t>> flags;
    HostDerive result;
    int resume, fileInfo;
  } cases[] = {
      {{{3, 0x80}, {5, 0x88}}, HostDerive::Ok, 3, 5},
      {{{200, 0x80}, {100, 0x88}, {150, 0x88}}, HostDerive::Ok, 200, 100},
      {{{0, 0x08}, {1, 0x88}, {2, 0xFF - 0x08}}, HostDerive::Ok, 2, 1},  // bit 3 alone is no mark
      {{{5, 136}}, HostDerive::NoResumeConference, -1, -1},
      {{{5, 0x80}, {7, 0x81}}, HostDerive::NoFileInfoConference, 5, -1},
  };
  for (const Case& k : cases) {
    HostConfigRecord h = test::SampleHost();
    // The sample's own marks must go first, or conferences 3 and 5 would be found in rows that do
    // not name them.
    h.SetConferenceFlags(3, 0);
    h.SetConferenceFlags(5, 0);
    for (auto [c, f] : k.flags) h.SetConferenceFlags(c, f);
    ConfigRecord c = Derived(h, k.result);
    // -1 means that the field is not checked. The last row does check the resume conference, since
    // it is stored even when no file information conference is found.
    if (k.resume >= 0) {
      EXPECT_EQ(c.resumeConference, k.resume);
    }
    if (k.fileInfo >= 0) {
      EXPECT_EQ(c.fileInfoConference, k.fileInfo);
    }
  }
  EXPECT_EQ(HostDeriveError(HostDerive::NoResumeConference),
            "Unable to locate resum\x8A conference, make sure you have one");
  EXPECT_EQ(HostDeriveError(HostDerive::NoFileInfoConference),
            "Unable to locate fileinfo conference, make sure you have one");
}

TEST(HostReaderTest, ReadsThroughTheDriveMapping) {
  test::TempDir dir;
  // A lookup made for the test maps drive C to the temporary folder and nothing else, so the
  // result does not depend on the real environment.
  EnvLookup env = [&](const std::string& n) -> std::optional<std::string> {
    if (n == "TW_DRIVE_C") return dir.Path();
    return std::nullopt;
  };
  HostConfigRecord h = test::SampleHost();
  test::WriteFileBytes(dir / "C1", std::string(reinterpret_cast<const char*>(h.Data()), HostConfigRecord::kSize));
  test::WriteFileBytes(dir / "SHORT", "B");

  HostConfigRecord read;
  // The file is named "C1" but asked for as "c:\\c1", so neither the drive letter nor the name has
  // to match in case.
  EXPECT_TRUE(ReadHostConfig("c:\\c1", env, read));
  EXPECT_EQ(read.BbsName(), "Fjordheim BBS");
  std::string problem;
  EXPECT_FALSE(ReadHostConfig("C:\\SHORT", env, read, &problem));
  EXPECT_EQ(problem, "C:\\SHORT is shorter than one record of a Brelm configuration file");
  // A SysOp must see where the name led and which setting to check.
  EXPECT_FALSE(ReadHostConfig("C:\\MISSING", env, read, &problem));
  EXPECT_EQ(problem, "C:\\MISSING, mapped to " + dir.Path() +
                         "/MISSING: No such file or directory; check TW_DRIVE_C (" + dir.Path() + ")");
  // An unmapped drive leads to no path that could be tried, so the message names the setting to
  // make instead of a system error.
  EXPECT_FALSE(ReadHostConfig("E:\\C1", env, read, &problem));
  EXPECT_EQ(problem, "E:\\C1: Drive E: is not mapped; set TW_DRIVE_E to the folder that holds it");
}

}  // namespace
}  // namespace tw
