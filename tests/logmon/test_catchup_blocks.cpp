// The catch-up reads its records in blocks; what it produces must be what
// reading one record per open produced: the same statistics, last callers
// and bulletin lines, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/bytestr.h"
#include "core/lifecycle.h"
#include "logmon/log_follow.h"
#include "logmon_fixture.h"
#include "outbound/last_callers.h"
#include "stats/stats.h"

namespace tw {
namespace {

// A mixed day of calls: remote and local logins, a repeated login line,
// transfers, doors, messages, a name error, hours that change, so that the
// counters land in several hour columns.
std::string MixedLog(int node, int records) {
  const std::string texts[] = {
      "Login: ANNA BERG at 14400",
      "Uploaded: AMD GAME.ZIP (1200 bytes)",
      "DownLoad A: TOOLS.ARJ (5000 bytes)",
      "12 messages read",
      "Opening DOOR 3",
      PadRight("Time in file areas", 16) + "12 mins",
      PadRight("Time used", 12) + "5 mins",
      "Logout: ANNA BERG",
      "Login: SAM SYSOP (local)",
      "Login: SAM SYSOP (local)",
      "Possible hacker attempt: pw",
      "Logout: SAM SYSOP",
      "Login: NEW CALLER at 2400",
      "Bad name in EXTract",
      "Logout: NEW CALLER",
  };
  std::string out;
  for (int i = 0; i < records; ++i) {
    const int minute = i * 7 / 5;
    std::string time = TwoDigits((minute / 60 + node) % 24) + ":" + TwoDigits(minute % 60);
    out += test::LogRecord(time + " " + texts[static_cast<size_t>(i) % std::size(texts)]);
  }
  return out;
}

class CatchUpBlocksTest : public test::LogMonFixture {
 protected:
  void Prepare(ConfigRecord& c) override { c.localUsersInBulletin = true; }

  void WriteLogs() {
    // Node 1 spans several blocks; node 2 starts from a saved position.
    test::WriteFileBytes(cfg.logFiles[0], MixedLog(1, 2500));
    test::WriteFileBytes(cfg.logFiles[1], MixedLog(2, 400));
    test::WriteFileBytes(cfg.logFiles[3], MixedLog(4, 31));
    m.logmon.positions = {};
    m.logmon.positions[2] = 17;
    m.core.startupFlag = true;
  }

  // The files the catch-up leaves behind.
  std::vector<std::string> Results() {
    SaveStats(m.statsRoom);
    SaveLastCallers(m.outboundRoom);
    return {test::ReadFileBytes("TW_STA"), test::ReadFileBytes("TW_LAS"), test::ReadFileBytes(cfg.bulletinPath),
            test::ReadFileBytes(cfg.bulletinPath + ".GR")};
  }

  void ClearResults() {
    std::filesystem::remove(cfg.bulletinPath);
    std::filesystem::remove(cfg.bulletinPath + ".GR");
  }

  // The reader as it was: an open, a read and a close per record, and
  // every bulletin line appended as soon as it is found.
  void FollowRecordByRecord() {
    for (int n = 1; n <= 4; ++n) {
      if (n == 3) continue;
      for (;;) {
        SharedFile f;
        ASSERT_EQ(f.Open(cfg.logFiles[static_cast<size_t>(n - 1)], ShareMode::ReadDenyWrite, FileRetry{1, 2}), kDosOk);
        int32_t& pos = m.logmon.positions[static_cast<size_t>(n)];
        if (pos >= f.RecordCount(72)) break;
        uint8_t rec[72];
        ASSERT_EQ(f.ReadRecords(pos, 72, 1, rec), 1);
        f.Close();
        ++pos;
        const std::string line = LogRecordLine(rec);
        const std::string entry = line.size() > 6 ? line.substr(6) : std::string();
        ClassifyLogLine(m.logmonRoom, entry, line, n, true);
        FlushBulletinEntries(m.outboundRoom);
      }
    }
  }
};

TEST_F(CatchUpBlocksTest, BlockReadsGiveTheFilesOfTheRecordByRecordReader) {
  const auto startStats = m.stats.record;
  const auto startCallers = m.outbound.lastCallers;
  const auto startLogmon = m.logmon;

  WriteLogs();
  FollowRecordByRecord();
  const std::vector<std::string> want = Results();
  const auto wantPositions = m.logmon.positions;

  m.stats.record = startStats;
  m.outbound.lastCallers = startCallers;
  m.logmon = startLogmon;
  ClearResults();
  WriteLogs();
  FollowNodeLogs(m.logmonRoom, true);
  const std::vector<std::string> got = Results();

  EXPECT_EQ(m.logmon.positions, wantPositions);
  EXPECT_EQ(wantPositions[1], 2500);
  const char* names[] = {"TW_STA", "TW_LAS", "bulletin", "bulletin .GR"};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_FALSE(want[i].empty()) << names[i];
    EXPECT_TRUE(got[i] == want[i]) << names[i] << " differs";
  }
  // Local logins are in the bulletin, the repeated login line only once.
  EXPECT_NE(got[2].find("SAM SYSOP"), std::string::npos);
}

TEST_F(CatchUpBlocksTest, NormalFollowReadsAcrossBlocksInOrder) {
  std::string log;
  for (int i = 0; i < 2000; ++i)
    log += test::LogRecord(i == 909 || i == 910 || i == 1999 ? "10:00 Address " + IntToStr(i) : "10:00 Command: X");
  test::WriteFileBytes(cfg.logFiles[0], log);
  const int mark = Mark();
  FollowNodeLogs(m.logmonRoom, false);
  const std::vector<std::string> lines = Since(mark);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Address 909"), std::string::npos);
  EXPECT_NE(lines[1].find("Address 910"), std::string::npos);
  EXPECT_NE(lines[2].find("Address 1999"), std::string::npos);
  EXPECT_EQ(m.logmon.positions[1], 2000);
}

}  // namespace
}  // namespace tw
