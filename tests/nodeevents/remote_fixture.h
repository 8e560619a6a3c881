// A started monitor with callers logged in on nodes 1 and 2, help texts
// in the monitor's folder, HOLD folders and small message bases, for the
// tests of the remote functions and the chat.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "nodeevents/intake.h"
#include "nodeevents/node_fixture.h"
#include "outbound/queue_writer.h"

namespace tw::test {

// One message of a test base: header fields and its text lines.
struct TestMessage {
  uint16_t number;
  std::string subject;
  int16_t author = 1;
  int16_t recipient = -1;
  uint8_t privacy = 0;
  uint8_t deletion = 0;
  std::vector<std::string> lines;
};

class RemoteFixture : public NodesFixture {
 protected:
  void SetUp() override {
    Start(4, 3);
    WriteUsers({MakeUser("Sam Sysop", kAccessZ), MakeUser("John Smith"), MakeUser("Kari Holm")});
    Monitor& m = M();
    m.cfg.sysOpOutMsg1 = "/SysOp is OUT";
    m.cfg.sysOpOutMsg2 = "/Try later";
    for (int n = 1; n <= 4; ++n) {
      std::filesystem::create_directories(dir.Path() + "/hold" + std::to_string(n));
      m.cfg.holdDirs[static_cast<size_t>(n - 1)] = dir.Path() + "/hold" + std::to_string(n) + "/";
    }
    PutHost(1, "John Smith", 1, 0, 1);
    PutHost(2, "Kari Holm", 1, 0, 0);
    DispatchQueueText(m.eventsRoom, "617\x03", 1);
    DispatchQueueText(m.eventsRoom, "617\x03", 2);
    EmptyQueue(1);
    EmptyQueue(2);
    WriteFileBytes("TW_HELP", "Default help line 1\r\nDefault help line 2\r\n");
    WriteFileBytes("TW_HELP.N", "Norsk hjelp\r\n");
    WriteFileBytes("TW_STAT", "How to read STAT\r\n");
    WriteFileBytes("TW_SEEK", "How to SEEK\r\n");
    Mark();
  }

  // Writes node n's record into the node-status file and reloads the table.
  void PutHost(int n, const std::string& name, uint8_t status, int16_t argument, uint8_t ansi) {
    HostNodeRecord r = M().nodes.Host(n);
    r.userName = name;
    r.status = status;
    r.argument = argument;
    r.ansi = ansi;
    r.speed = 14400;
    r.text = "NUL";
    WriteNodeRecord(cfg.nodesFilePath, n, r);
    ReloadHostTable(M().nodeRecords);
  }

  void EmptyQueue(int n) { WriteFileBytes(QueuePath(n), ""); }
  // What node n's queue should hold for the texts, translated for its terminal.
  std::vector<std::string> Translated(int n, const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(TranslateQueueText(t, M().nodes.Host(n).ansi != 0));
    return out;
  }

  // Writes message.CC and mtext.CC of a conference into the data folder.
  void WriteConference(int c, const std::vector<TestMessage>& msgs) {
    std::string headers, texts;
    for (const auto& t : msgs) {
      std::string body;
      for (const auto& l : t.lines) body += static_cast<char>(l.size()) + l;
      MessageHeader h;
      h.number = t.number;
      h.subject = t.subject;
      h.author = t.author;
      h.recipient = t.recipient;
      h.privacy = t.privacy;
      h.deletion = t.deletion;
      h.lines = static_cast<int16_t>(t.lines.size());
      h.textLength = static_cast<int16_t>(body.size());
      h.textPosition = static_cast<int64_t>(texts.size());
      uint8_t b[MessageHeader::kSize] = {};
      h.Store(b);
      headers.append(reinterpret_cast<const char*>(b), sizeof b);
      texts += body;
    }
    const std::string cc = (c < 10 ? "0" : "") + std::to_string(c);
    WriteFileBytes(cfg.dataDir + "message." + cc, headers);
    WriteFileBytes(cfg.dataDir + "mtext." + cc, texts);
  }

  std::string SeekOut(int n) { return ReadFileBytes(dir.Path() + "/hold" + std::to_string(n) + "/SEEK.OUT"); }
};

}  // namespace tw::test
