/*
 * Lays out a small host tree on disk, starts a monitor on it, and helps tests change node records
 * and read recorded event lines. The fixture's SetUp writes the tree, lets the test adjust the
 * configuration, saves it again and only then starts the monitor.
 */
#include "support/monitor_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/bytestr.h"
#include "common/host_config.h"
#include "common/host_records.h"

namespace tw::test {

ConfigRecord WriteMinimalTree(const std::string& dir, int nodeCount, int ownNode) {
  std::filesystem::create_directories(dir + "/data");
  std::filesystem::create_directories(dir + "/msgq");
  std::filesystem::create_directories(dir + "/logs");
  ConfigRecord c = DefaultConfigRecord();
  c.nodeCount = static_cast<uint8_t>(nodeCount);
  c.ownNode = static_cast<uint8_t>(ownNode);
  c.hostConfigPath = dir + "/brelm.cfg";
  c.nodesFilePath = dir + "/nodes.dat";
  c.queueDir = dir + "/msgq/";
  c.toSysOpPath = dir + "/tosysop.dat";
  c.dataDir = dir + "/data/";
  c.bulletinPath = dir + "/BULL10";
  c.bbsName = "Test BBS";
  c.underDesqView = false;
  // All 20 nodes get paths, but only the first nodeCount get a log, a queue and a hold folder
  // below.
  for (int n = 1; n <= 20; ++n) {
    c.logFiles[static_cast<size_t>(n - 1)] = dir + "/logs/callers" + std::to_string(n);
    c.holdDirs[static_cast<size_t>(n - 1)] = dir + "/hold" + std::to_string(n) + "/";
  }

  HostConfigRecord h;
  h.SetFormatMark('B');
  h.SetBbsName("Test BBS");
  WriteFileBytes(c.hostConfigPath, std::string(reinterpret_cast<const char*>(h.Data()), HostConfigRecord::kSize));

  std::string nodes;
  for (int n = 1; n <= nodeCount; ++n) {
    HostNodeRecord r;
    r.userName = "-";
    r.text = "NUL";
    uint8_t b[HostNodeRecord::kSize];
    r.Store(b);
    nodes.append(reinterpret_cast<const char*>(b), sizeof b);
    WriteFileBytes(c.queueDir + "MSGQ" + std::to_string(n), "");
    WriteFileBytes(c.logFiles[static_cast<size_t>(n - 1)], "");
    std::filesystem::create_directories(c.holdDirs[static_cast<size_t>(n - 1)]);
  }
  WriteFileBytes(c.nodesFilePath, nodes);

  UserRecord sysop;
  sysop.name = "Sam Sysop";
  sysop.SetConference(0, 0, 0x7F);
  uint8_t ub[UserRecord::kSize];
  sysop.Store(ub);
  WriteFileBytes(c.dataDir + "users.dat", std::string(reinterpret_cast<const char*>(ub), sizeof ub));
  // The length is given because a string built from the bare literal would end at its first zero
  // byte and be empty.
  WriteFileBytes(c.dataDir + "users.idx", std::string("\x00\x00", 2));
  WriteFileBytes(c.dataDir + "fildir", "");
  WriteFileBytes(c.toSysOpPath, "");

  // The name is relative, so the file lands in the current directory, not necessarily in dir.
  SaveConfigFile("TW_CFG", c);
  return c;
}

void MonitorTest::SetUp() {
  cfg = WriteMinimalTree(dir.Path());
  Prepare(cfg);
  // Prepare may have changed cfg since the tree was written, so the file is saved again before the
  // start.
  SaveConfigFile("TW_CFG", cfg);
  try {
    StartMonitor(m);
    if (firstCycle_) BeginCycle(m);
  } catch (const ProgramExit& e) {
    FAIL() << "start-up ended with " << e.code;
  }
}

void WriteNodeRecord(const std::string& path, int n, const HostNodeRecord& r) {
  uint8_t b[HostNodeRecord::kSize];
  r.Store(b);
  // Opening for both reading and writing keeps the other records; output alone would empty the
  // file. The file must already exist.
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>((n - 1) * HostNodeRecord::kSize));
  f.write(reinterpret_cast<const char*>(b), sizeof b);
}

// The first byte is dropped whatever it is. The cast keeps characters from \x80 up, which a signed
// char would make negative and so below 16.
std::string Visible(const std::string& line) {
  std::string out;
  for (size_t i = 1; i < line.size(); ++i)
    if (static_cast<unsigned char>(line[i]) >= 16) out += line[i];
  return TrimRightBlanks(out);
}

std::vector<std::string> RecordedLines(const Monitor& m) {
  std::vector<std::string> out;
  const ScrollBack& sb = m.screen.scroll;
  // Lines count from 1 and write is one past the last: write = 3 gives ring[0] and ring[1], write
  // = 1 gives none.
  for (int k = 1; k < sb.write; ++k) out.push_back(sb.ring[static_cast<size_t>(k - 1)]);
  return out;
}

}  // namespace tw::test
