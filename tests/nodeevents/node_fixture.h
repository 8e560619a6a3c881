// A started monitor on a minimal host tree, with helpers to put users into
// users.dat/users.idx, to set the nodes' host records and to read back the
// event lines and queue files. Shared by the tests of the node events, the
// host user file, the queue writer and the panel.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "hostdata/users.h"
#include "support/monitor_fixture.h"

namespace tw::test {

inline UserRecord MakeUser(const std::string& name, uint8_t access = kAccessR | kAccessW, int32_t visits = 5) {
  UserRecord u;
  u.name = name;
  u.totalVisits = visits;
  for (int c = 0; c < UserRecord::kConferences; ++c) u.SetConference(c, 65535, 0);
  u.SetConference(0, 0, access);
  uint8_t b[UserRecord::kSize];
  u.Store(b);
  u.Load(b);
  return u;
}

inline std::string RecordBytes(const UserRecord& u) {
  uint8_t b[UserRecord::kSize];
  u.Store(b);
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

inline std::string QueueBytes(uint16_t sender, const std::string& text, uint8_t kind = 255) {
  QueueRecord r;
  r.senderNode = sender;
  r.kind = kind;
  r.text = text;
  uint8_t b[QueueRecord::kSize] = {};
  r.Store(b);
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

class NodesFixture : public ::testing::Test {
 protected:
  TempDir dir;
  HeadlessPlatform hp;
  ConfigRecord cfg;
  std::unique_ptr<Monitor> mon;
  int mark = 1;  // ring slot where the lines of interest begin

  // Starts a monitor with nodeCount nodes, the own node and the node map.
  void Start(int nodeCount = 4, int own = 3, const std::string& map = std::string(20, '1')) {
    cfg = WriteMinimalTree(dir.Path(), nodeCount, own);
    cfg.constantView = map;
    cfg.bbsName = "Test BBS";
    SaveConfigFile("TW_CFG", cfg);
    mon = std::make_unique<Monitor>(hp.platform);
    StartMonitor(*mon);
    Mark();
  }
  Monitor& M() { return *mon; }

  // Replaces users.dat and users.idx (with correct keys) and loads the index.
  void WriteUsers(const std::vector<UserRecord>& users, bool load = true) {
    std::string dat, idx;
    for (const auto& u : users) {
      dat += RecordBytes(u);
      uint16_t k = NameKey(u.name);
      idx += static_cast<char>(k & 0xFF);
      idx += static_cast<char>(k >> 8);
    }
    WriteFileBytes(cfg.dataDir + "users.dat", dat);
    WriteFileBytes(cfg.dataDir + "users.idx", idx);
    if (load) LoadUserIndex(M().hostDataRoom.users);
  }

  // Sets node n's host record as a reload would have read it.
  void SetHost(int n, const std::string& name, uint8_t status = 1, int16_t speed = 2400, uint8_t ansi = 1,
               uint8_t modem = 0) {
    HostNodeRecord& h = M().nodes.Host(n);
    h.userName = name;
    h.status = status;
    h.speed = speed;
    h.ansi = ansi;
    h.modem = modem;
    h.secondText = "Oslo";
  }

  void Mark() { mark = M().screen.scroll.write; }
  // The visible text of the event lines written since the mark.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    const ScrollBack& sb = M().screen.scroll;
    for (int k = mark; k != sb.write; k = k % static_cast<int>(sb.ring.size()) + 1)
      out.push_back(Visible(sb.ring[static_cast<size_t>(k - 1)]));
    return out;
  }
  // The raw ring entries (colour codes kept, padding cut) since the mark.
  std::vector<std::string> RawLines() {
    std::vector<std::string> out;
    const ScrollBack& sb = M().screen.scroll;
    for (int k = mark; k != sb.write; k = k % static_cast<int>(sb.ring.size()) + 1)
      out.push_back(TrimRightBlanks(sb.ring[static_cast<size_t>(k - 1)]));
    return out;
  }

  std::string QueuePath(int n) { return cfg.queueDir + "MSGQ" + std::to_string(n); }
  // A user's login on node as the BBS writes it: the node's host record
  // (online at 14400), then the login notice in the monitor's queue.
  void HostLogin(int node, const std::string& name) {
    HostNodeRecord r;
    r.userName = name;
    r.status = 1;
    r.speed = 14400;
    r.text = "NUL";
    std::string nodes = ReadFileBytes(cfg.nodesFilePath);
    r.Store(reinterpret_cast<uint8_t*>(nodes.data()) + (node - 1) * HostNodeRecord::kSize);
    WriteFileBytes(cfg.nodesFilePath, nodes);
    WriteFileBytes(QueuePath(cfg.ownNode), QueueBytes(static_cast<uint16_t>(node), std::string("617\x03", 4) + name));
  }
  // The records in node n's queue file.
  std::vector<QueueRecord> Queue(int n) {
    std::string b = ReadFileBytes(QueuePath(n));
    std::vector<QueueRecord> out;
    for (size_t off = 0; off + QueueRecord::kSize <= b.size(); off += QueueRecord::kSize) {
      QueueRecord r;
      r.Load(reinterpret_cast<const uint8_t*>(b.data()) + off);
      out.push_back(r);
    }
    return out;
  }
  std::vector<std::string> QueueTexts(int n) {
    std::vector<std::string> out;
    for (const auto& r : Queue(n)) out.push_back(r.text);
    return out;
  }

  // Runs f and returns the exit code it stopped with, -1 when it returned.
  template <typename F>
  int ExitCode(F&& f) {
    return ExitCodeOf(std::forward<F>(f));
  }
};

}  // namespace tw::test
