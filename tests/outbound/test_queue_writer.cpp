// Writing texts into the nodes' message queues: the prefix notation, the
// receivers, the chat rule and text files.
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "nodeevents/node_fixture.h"
#include "outbound/queue_writer.h"

namespace tw {
namespace {

using test::WriteFileBytes;

const std::string kEsc = "\x1b";

// The marks count only at the front of a text: a comma gives byte 0x7F, a point and a digit the
// colour, a slash a new line with the text filled up to 9 characters. A lone "!" becomes one zero
// byte.
TEST(TranslateQueueText, PrefixNotation) {
  // Without ansi the colour mark is dropped and no codes are written. An unknown colour such as Z
  // falls back to 0;37. The long texts add up as 1 + 7 + 59 + 4 = 71 bytes with the host mark, and
  // as 7 + 65 = 72 without it, where no room is left for the reset.
  struct Case {
    std::string text;
    bool ansi;
    std::string bytes;
  } cases[] = {
      {",.E/Sorry", true, "\x7f\r" + kEsc + "[1;33mSorry    " + kEsc + "[0m"},
      {",.E/Sorry", false, "\x7f\rSorry    "},
      {"/", true, "\r" + std::string(9, ' ')},
      {".Zabc", true, kEsc + "[0;37mabc" + kEsc + "[0m"},
      {".eX", true, kEsc + "[1;33mX" + kEsc + "[0m"},
      {".4X", true, kEsc + "[0;31mX" + kEsc + "[0m"},
      {".9X", true, kEsc + "[1;34mX" + kEsc + "[0m"},
      {".1Hello", false, "Hello"},
      {"!", true, std::string(1, '\0')},
      {"!!", false, "!!"},
      {"/abcdefghijkl", false, "\rabcdefghijkl"},
      {"Plain, text. /", true, "Plain, text. /"},
      {",x", false, "\x7fx"},
      // The host mark keeps a coloured text short enough for its colour codes.
      {",.E" + std::string(70, 'a'), true, "\x7f" + kEsc + "[1;33m" + std::string(59, 'a') + kEsc + "[0m"},
      // With a new line the carriage return counts towards the 59.
      {",.E/" + std::string(70, 'a'), true, "\x7f\r" + kEsc + "[1;33m" + std::string(58, 'a') + kEsc + "[0m"},
      // Without the host mark the colour reset is what the 72 cut loses.
      {".E" + std::string(70, 'a'), true, kEsc + "[1;33m" + std::string(65, 'a')},
      {std::string(80, 'b'), false, std::string(72, 'b')},
  };
  for (const auto& c : cases) {
    std::string got = TranslateQueueText(c.text, c.ansi);
    EXPECT_EQ(got, c.bytes) << c.text << (c.ansi ? " (ansi)" : "");
  }
  // 22 is the mark, the carriage return, 7 bytes of colour, 9 of text and 4 of reset. Without the
  // codes 11 remain.
  EXPECT_EQ(TranslateQueueText(",.E/Sorry", true).size(), 22u);
  EXPECT_EQ(TranslateQueueText(",.E/Sorry", false).size(), 11u);
}

class QueueWriterTest : public test::NodesFixture {
 protected:
  void SetUp() override {
    Start(4, 3);
    // Node 1 gets colours and node 2 does not, so one text shows both forms. Node 4 stays without
    // a user, and 3 is the monitor's own.
    for (int n : {1, 2}) {
      M().nodes.State(n).userOn = true;
      M().nodes.Host(n).ansi = n == 1 ? 1 : 0;
    }
  }
};

TEST_F(QueueWriterTest, OneNodeGetsOneRecordFromTheOwnNode) {
  SendToNode(M().outboundRoom, 1, 1, ",.E/Sorry");
  auto q = Queue(1);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].senderNode, 3);
  EXPECT_EQ(q[0].kind, 1);
  // The length is that of the translated text, not of the 9 characters passed in.
  EXPECT_EQ(q[0].textLength, 22);
  EXPECT_EQ(q[0].text, TranslateQueueText(",.E/Sorry", true));
  SendToNode(M().outboundRoom, 1, 255, "second");
  q = Queue(1);
  // A second text is added behind the first, which is still waiting in the queue.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[1].text, "second");
  EXPECT_EQ(q[1].kind, 255);
}

TEST_F(QueueWriterTest, NothingForTheOwnNodeOrAnEmptyText) {
  // Marks the own node as active, so that an empty queue there cannot be put down to a missing
  // user.
  M().nodes.State(3).userOn = true;
  SendToNode(M().outboundRoom, 3, 255, "hello");
  SendToNode(M().outboundRoom, 1, 255, "");
  EXPECT_TRUE(Queue(3).empty());
  EXPECT_TRUE(Queue(1).empty());
  EXPECT_TRUE(Lines().empty());
}

// Node 4 exists but has no user, and 9 is above the node count of four. Both get the same error
// line, and the unknown number must not reach a file or a table.
TEST_F(QueueWriterTest, InactiveOrUnknownNodeIsRefused) {
  SendToNode(M().outboundRoom, 4, 255, "hello");
  SendToNode(M().outboundRoom, 9, 255, "hello");
  EXPECT_TRUE(Queue(4).empty());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Error : Message to inactive node #4 terminated",
                                               "Error : Message to inactive node #9 terminated"}));
}

// The text is translated anew for each receiver. Inactive nodes are passed over without the error
// that a direct message to them would give.
TEST_F(QueueWriterTest, NodeZeroReachesEveryActiveNodeWithItsOwnColours) {
  M().nodes.State(3).userOn = true;  // the own node never gets one
  SendToNode(M().outboundRoom, 0, 255, ".E/Hi");
  EXPECT_EQ(QueueTexts(1), (std::vector<std::string>{"\r" + kEsc + "[1;33mHi       " + kEsc + "[0m"}));
  EXPECT_EQ(QueueTexts(2), (std::vector<std::string>{"\rHi       "}));
  EXPECT_TRUE(Queue(3).empty());
  EXPECT_TRUE(Queue(4).empty());
  EXPECT_TRUE(Lines().empty());
}

TEST_F(QueueWriterTest, DuringAChatOnlyTheTextsToThePartnerGoOutUnchanged) {
  M().events.chatNode = 2;
  // Outside a chat this would become a carriage return and a padded x, and the "!" below a zero
  // byte. The partner has to get what was typed.
  SendToNode(M().outboundRoom, 2, 255, "/x");
  SendToNode(M().outboundRoom, 2, 255, "!");
  EXPECT_EQ(QueueTexts(2), (std::vector<std::string>{"/x", "!"}));
  // Another node's user is not in the chat: his texts are translated.
  SendToNode(M().outboundRoom, 1, 255, ".E/Todays statistics since 00:00");
  SendToNode(M().outboundRoom, 1, 255, "!");
  EXPECT_EQ(QueueTexts(1), (std::vector<std::string>{TranslateQueueText(".E/Todays statistics since 00:00", true),
                                                     std::string(1, '\0')}));
  // Sending to all during a chat applies both rules in one call: node 1 gets the translated text,
  // the partner in node 2 the raw one.
  SendToNode(M().outboundRoom, 0, 255, ",.E/Sorry");
  EXPECT_EQ(QueueTexts(1).back(), TranslateQueueText(",.E/Sorry", true));
  EXPECT_EQ(QueueTexts(2).back(), ",.E/Sorry");
}

TEST_F(QueueWriterTest, MissingQueueFileIsFatal) {
  // A queue file that vanishes while the monitor runs is not made again when sending; the program
  // ends with code 2.
  std::remove(QueuePath(1).c_str());
  EXPECT_EQ(ExitCode([&] { SendToNode(M().outboundRoom, 1, 255, "x"); }), 2);
}

// File names are relative: a leading "/" is the option that starts every
// line on a line of its own.
TEST_F(QueueWriterTest, TextFileLines) {
  // Empty lines are lost without the "/" option and kept with it. Long lines are broken after 71
  // characters, so 100 become 71 and 29. The tab and the bytes 0x7F and 0x01 are dropped, while
  // 0xE9 stays.
  struct Case {
    std::string content;
    std::string option;
    std::vector<std::string> texts;
  } cases[] = {
      {"Line one\r\nLine two", "", {"Line one", "Line two"}},
      {"A\r\n\r\nB\r\n", "", {"A", "B"}},
      {"A\r\n\r\nB\r\n", "/", {"\rA        ", "\r         ", "\rB        "}},
      {std::string(100, 'x'), "", {std::string(71, 'x'), std::string(29, 'x')}},
      {"a\tb\x7f\x01\xE9\n", "", {"ab\xE9"}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    WriteFileBytes("t.txt", c.content);
    // Empties the queue between the cases, since texts are appended and would otherwise add up.
    std::remove(QueuePath(2).c_str());
    WriteFileBytes(QueuePath(2), "");
    Mark();
    SendTextFile(M().outboundRoom, c.option + "t.txt", 2);
    EXPECT_EQ(QueueTexts(2), c.texts) << c.content;
    // An empty file counts as a success too, although no text goes out. The name is reported
    // without the option.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Status : File t.txt transfered ok"}));
  }
}

TEST_F(QueueWriterTest, TextFileLimitsAndErrors) {
  WriteFileBytes(std::string("big.txt"), std::string(2048, 'y'));
  SendTextFile(M().outboundRoom, std::string("big.txt"), 2);
  // 28 * 71 = 1988, which leaves 60 characters for the last line. 2048 bytes is the largest size
  // still accepted.
  EXPECT_EQ(Queue(2).size(), 29u);  // 28 lines of 71 and the rest
  WriteFileBytes(std::string("big.txt"), std::string(2049, 'y'));
  // The texts of the accepted file must go, or the check for an empty queue below would say
  // nothing about the refused ones.
  WriteFileBytes(QueuePath(2), "");
  Mark();
  SendTextFile(M().outboundRoom, std::string("big.txt"), 2);
  SendTextFile(M().outboundRoom, std::string("none.txt"), 2);
  // big.txt is still too large here, yet the line is about the node: the receiver is checked
  // before the file.
  SendTextFile(M().outboundRoom, std::string("big.txt"), 4);
  EXPECT_TRUE(Queue(2).empty());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Error : File " + std::string("big.txt") + " is too large, max 2KB",
                                               "Error : Cannot open file " + std::string("none.txt") + "!",
                                               "Error : Cannot send text file to inactive node #4"}));
}

}  // namespace
}  // namespace tw
