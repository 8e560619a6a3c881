// A started monitor with three users (the SysOp, an author, a reader) and
// helpers that write a conference's message base byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lecodec.h"
#include "hostdata/message_reader.h"
#include "nodeevents/node_fixture.h"

namespace tw::test {

struct TestMessage {
  MessageHeader h;
  std::vector<std::string> lines;
};

// A message header: number, author and recipient, public, unread,
// written 05.11.94 at 09:03, no reply links.
inline MessageHeader Header(uint16_t number, int16_t author = 1, int16_t recipient = 2,
                            const std::string& subject = "Hello") {
  MessageHeader h;
  h.number = number;
  h.author = author;
  h.recipient = recipient;
  h.subject = subject;
  h.written = {94, 11, 5, 9, 3};
  return h;
}

class ReaderFixture : public NodesFixture {
 protected:
  void SetUp() override {
    Start();
    WriteUsers({MakeUser("Sam Sysop", 0x7F), MakeUser("Ann Author"), MakeUser("Rob Reader")});
    M().hostData.sysOpName = "SAM SYSOP";
    M().hostCfg.SetHighestConference(120);
    for (int c = 0; c <= 120; ++c) M().hostCfg.SetConferenceName(c, "Conf " + std::to_string(c));
    Mark();
  }

  std::string ConfFile(const std::string& stem, int c) {
    return cfg.dataDir + stem + (c < 10 ? "0" : "") + std::to_string(c);
  }

  // Writes mindex, message and mtext of conference c; the headers get
  // their text positions, lengths and line counts from the lines.
  void WriteConference(int c, std::vector<TestMessage> msgs) {
    std::string index, headers, texts;
    for (auto& msg : msgs) {
      std::string text;
      for (const auto& l : msg.lines) text += static_cast<char>(l.size()) + l;
      msg.h.textPosition = static_cast<int64_t>(texts.size());
      msg.h.textLength = static_cast<int16_t>(text.size());
      msg.h.lines = static_cast<int16_t>(msg.lines.size());
      texts += text;
      index += HeaderBytes(msg.h).substr(0, 2);
      headers += HeaderBytes(msg.h);
    }
    WriteFileBytes(ConfFile("mindex.", c), index);
    WriteFileBytes(ConfFile("message.", c), headers);
    WriteFileBytes(ConfFile("mtext.", c), texts);
  }

  static std::string HeaderBytes(const MessageHeader& h) {
    uint8_t b[MessageHeader::kSize] = {};
    h.Store(b);
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
  }

  // The lines shown since the mark, from a fresh mark.
  std::vector<std::string> Take() {
    auto l = Lines();
    Mark();
    return l;
  }
  // The "Error : " lines shown since the mark.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& l : Lines())
      if (l.rfind("Error : ", 0) == 0) out.push_back(l.substr(8));
    return out;
  }
  bool Shown(const std::string& text) {
    for (const auto& l : Lines())
      if (l == text) return true;
    return false;
  }
};

}  // namespace tw::test
