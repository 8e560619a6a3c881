// The prompts' completions and the SysOp's operations behind them: node
// selection, wanted users, access and file-time changes in users.dat,
// one-line messages, the Y/N questions and the line to a node.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/lecodec.h"
#include "console/keys_fixture.h"
#include "console/sysop_ops.h"
#include "outbound/last_callers.h"
#include "panel/panel.h"

namespace tw {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// Scan codes of extended keys for Ext. Function keys follow each other, so kF1 + 2 is F3.
constexpr int kF1 = 59, kAltS = 31, kIns = 82;
const std::string kClear = "\x19";  // Ctrl-Y empties the input

// Types at the prompts as the SysOp would, then checks what that left behind: lines on the screen,
// records in users.dat, the TW_ files and the node queues. Mark goes before the keys whose output
// a test wants to see, and a carriage return ends an input. Where the host shares a file, a test
// changes it between opening a prompt and answering it, to show that the answer touches nothing
// else.
class SysOpOps : public test::KeysFixture {
 protected:
  // Three users (the SysOp, Kari Holm, Ola Nordmann) and six conferences;
  // Kari Holm is on node 2, the current node.
  void StartWithUsers() {
    Start();
    UserRecord kari = test::MakeUser("Kari Holm");
    // The access prompt later offers these four rights as RWDO, in the order of its letters
    // RWUDOSZ.
    kari.SetConference(3, 0, kAccessR | kAccessW | kAccessD | kAccessO);
    WriteUsers({test::MakeUser("Sam Sysop"), kari, test::MakeUser("Ola Nordmann")});
    M().hostCfg.SetHighestConference(5);
    for (int c = 0; c <= 5; ++c) M().hostCfg.SetConferenceName(c, "Conf " + std::to_string(c));
    SetHost(2, "Kari Holm");
    M().nodes.State(2).userOn = true;
    M().nodes.currentNode = 2;
  }
  std::string Users() { return ReadFileBytes(cfg.dataDir + "users.dat"); }
  // Records have a fixed size and count from 0, so Kari Holm, the second user written, is record 1
  // and starts at kSize.
  std::string UserBytes(int n) { return Users().substr(static_cast<size_t>(n) * UserRecord::kSize, UserRecord::kSize); }
  void PutUserBytes(int n, const std::string& rec) {
    std::string all = Users();
    // The new record must be exactly kSize bytes long, or the records after it would shift.
    all.replace(static_cast<size_t>(n) * UserRecord::kSize, UserRecord::kSize, rec);
    WriteFileBytes(cfg.dataDir + "users.dat", all);
  }
  // A conference takes 3 bytes and its rights are the last of them: conference 3 gives
  // kAccessOffset + 11, conference 4 gives kAccessOffset + 14.
  static constexpr size_t AccessByte(int c) { return UserRecord::kAccessOffset + 3 * static_cast<size_t>(c) + 2; }
};

TEST_F(SysOpOps, YesNoQuestionsCompleteOnTheFirstKey) {
  StartWithUsers();
  // One caller in the list lets the answers be told apart: n leaves the count at 1, y brings it to
  // 0 and writes a record of zero bytes.
  AddLastCaller(M().outboundRoom, "Kari Holm");
  Mark();
  Press("d\x1B");
  EXPECT_FALSE(M().prompt.open);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Action: Input canceled"});
  Mark();
  Press("dn");
  EXPECT_FALSE(M().prompt.open);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(M().outbound.lastCallers.count, 1);
  Press("dy");
  EXPECT_EQ(M().outbound.lastCallers.count, 0);
  EXPECT_EQ(ReadFileBytes("TW_LAS"), std::string(LastCallers::kRecordSize, '\0'));
}

TEST_F(SysOpOps, NodeNumbersAreChecked) {
  StartWithUsers();
  // The minus sign already fails the numeric check, so -1 gets a different error from 0 and 5,
  // which are numbers without a node. A refusal leaves node 2 selected.
  struct Case {
    std::string input, error;
  } cases[] = {
      {"x", "Error : Numeric input expected"}, {"-1", "Error : Numeric input expected"},
      {"0", "Error : Invalid node reference"}, {"5", "Error : Invalid node reference"},
      {"3", "Error : Invalid node reference"},  // the own node
  };
  for (const auto& c : cases) {
    Mark();
    Ext(kAltS);
    Press(c.input + "\r");
    EXPECT_EQ(Lines(), std::vector<std::string>{c.error}) << c.input;
    EXPECT_EQ(M().nodes.currentNode, 2);
  }
  Ext(kAltS);
  Press("4\r");
  EXPECT_EQ(M().nodes.currentNode, 4);
}

TEST_F(SysOpOps, AHiddenNodeBorrowsTheReplacementNodesLine) {
  Start(9, 1, "00111000000000000000");  // nodes 3, 4, 5 shown; 5 is the replacement
  // Taken before any selection, because PanelRow gives 0 for node 5 once another node has its
  // line.
  const int row = PanelRow(M().nodes, 5);
  Ext(kAltS);
  Press("7\r");
  EXPECT_EQ(M().nodes.currentNode, 7);
  EXPECT_EQ(PanelRow(M().nodes, 7), row);
  EXPECT_EQ(PanelRow(M().nodes, 5), 0);
  EXPECT_EQ(Copy(M().Screen().RowText(row), 1, 6), Chr(196) + "> #7 ");
  // Node 8 takes the line straight from node 7; node 5 does not get it back in between.
  Ext(kAltS);
  Press("8\r");
  EXPECT_EQ(PanelRow(M().nodes, 8), row);
  EXPECT_EQ(PanelRow(M().nodes, 7), 0);
  EXPECT_EQ(PanelRow(M().nodes, 5), 0);
  // The # stands in column 4, after the line character, the > and a blank checked above for node
  // 7.
  EXPECT_EQ(Copy(M().Screen().RowText(row), 4, 3), "#8 ");
  // Selecting the replacement node itself gives its line back.
  Ext(kAltS);
  Press("5\r");
  EXPECT_EQ(PanelRow(M().nodes, 5), row);
  EXPECT_EQ(PanelRow(M().nodes, 8), 0);
  EXPECT_EQ(M().nodes.nodeMap, "00111000000000000000");
  Ext(kAltS);
  Press("4\r");
  EXPECT_EQ(M().nodes.nodeMap, "00111000000000000000") << "a shown node swaps nothing";
}

TEST_F(SysOpOps, WantedUsersAreEditedAndWrittenToTheirFile) {
  StartWithUsers();
  Ext(kF1 + 2);
  // Entry 2 starts at byte 231. The planted byte lies behind its name and must survive when the
  // entry is rewritten.
  M().nodes.wanted.raw[231 + 100] = 0x5A;  // a byte of an entry that only the file keeps
  const std::string before = ReadFileBytes("TW_WAN");
  // Both numbers are refused before a name is asked for, so the next w starts afresh.
  for (const char* bad : {"0", "11"}) {
    Mark();
    Press(std::string("w") + bad + "\r");
    EXPECT_TRUE(Shown("Error : Invalid selection")) << bad;
  }
  Mark();
  Press("w2\rkari holm\r");
  EXPECT_TRUE(Shown("Status : Wanted user #2 is now KARI HOLM"));
  std::string file = ReadFileBytes("TW_WAN");
  ASSERT_EQ(file.size(), WantedUsers::kRecordSize);
  // The name is stored in upper case behind a length byte: 9 for KARI HOLM, so ten bytes are
  // compared.
  EXPECT_EQ(file.substr(231, 10), "\x09KARI HOLM");
  EXPECT_EQ(file[231 + 100], 0x5A);

  // No user record bears this name; the word itself is accepted and stored in its fixed spelling.
  Press("w3\rsysop\r");
  EXPECT_EQ(M().nodes.wanted.names[2], "SysOp");

  // Taken before the unknown name, to show that a refused name writes nothing.
  const std::string written = ReadFileBytes("TW_WAN");
  Press("w4\rnobody here\r");
  EXPECT_TRUE(M().prompt.open) << "a name not in the user file is asked again";
  EXPECT_EQ(M().prompt.kind, 13);
  EXPECT_EQ(M().prompt.input, "NOBODY HERE");
  EXPECT_EQ(ReadFileBytes("TW_WAN"), written);
  // The refused name is still in the input, so without Ctrl-Y the Enter would send it again.
  Press(kClear + "\r");  // the empty line clears entry 4
  EXPECT_TRUE(M().nodes.wanted.names[3].empty());

  Mark();
  // The first Enter ends the number, the second sends an empty name, and the length byte of entry
  // 2 becomes 0.
  Press("w2\r\r");
  EXPECT_TRUE(Shown("Status : Wanted user #2 is cleared"));
  EXPECT_EQ(ReadFileBytes("TW_WAN")[231], 0);
  EXPECT_NE(before, ReadFileBytes("TW_WAN"));
}

TEST_F(SysOpOps, AWantedUsersFileThatCannotBeWrittenIsFatal) {
  StartWithUsers();
  // The file has to go first, since a folder cannot be made under a name that a file holds.
  std::filesystem::remove("TW_WAN");
  std::filesystem::create_directory("TW_WAN");  // nothing can replace a folder
  Ext(kF1 + 2);
  EXPECT_EQ(ExitCode([&] { Press("w1\rkari holm\r"); }), 2);
  EXPECT_EQ(M().files.lastFileNumber, 13);
}

TEST_F(SysOpOps, AccessChangeKeepsWhatTheHostWroteMeanwhile) {
  StartWithUsers();
  // Three nodes for the notice to choose from: node 2 has Kari Holm, node 1 somebody else, and
  // node 4 her name as well but a host status of 0.
  SetHost(1, "Ola Nordmann");
  SetHost(4, "KARI HOLM", 0);  // logged out: not told
  M().nodes.State(4).userOn = true;
  Ext(kF1 + 2);
  // The prompt opens with a name already filled in, which Ctrl-Y removes before another is typed.
  Press("a" + kClear + "sam sysop\r");
  EXPECT_TRUE(M().prompt.open) << "the SysOp's own record is not offered";
  EXPECT_EQ(M().prompt.kind, 14);
  Press(kClear + "kari holm\r");
  EXPECT_EQ(Row25(), "Access in conference number (0-5, 999 = List):");
  Mark();
  M().hostCfg.SetConferenceName(5, "Trade and Sell Everything");  // cut, still parted from a next entry
  Press("999\r");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0   Conf 0      1   Conf 1      2   Conf 2      3   Conf 3",
                                               "4   Conf 4      5   Trade and Sell"}));
  // Listing is no answer to the question, so it stays open for the 3.
  EXPECT_EQ(M().prompt.kind, 15);
  Press("3\r");
  EXPECT_EQ(Row25(), "Enter new access [RWUDOSZ]: RWDO");

  // The host changes the record while the SysOp types.
  std::string host = UserBytes(1);
  PutI32(reinterpret_cast<uint8_t*>(host.data()), 199, 777);
  host[300] = 0x42;
  // Conference 4 is the neighbour of the one being edited: writing back all the rights as they
  // were read before the prompt would lose this change.
  host[AccessByte(4)] = kAccessU;
  PutUserBytes(1, host);

  Mark();
  Press(kClear + "rwz\r");
  EXPECT_TRUE(Shown("Status : Access changed for Kari Holm"));
  // Built from the host's newer bytes, so that exactly one byte, the rights of conference 3, may
  // differ.
  std::string expected = host;
  expected[AccessByte(3)] = kAccessR | kAccessW | kAccessZ;
  EXPECT_EQ(UserBytes(1), expected);
  EXPECT_EQ(QueueTexts(2), std::vector<std::string>{"\x01"});
  EXPECT_TRUE(QueueTexts(4).empty());
  EXPECT_TRUE(QueueTexts(1).empty());

  // A letter outside the set changes nothing.
  Mark();
  // The first Enter takes the offered name. R is a valid letter, yet it is not applied either,
  // because the X refuses the whole input.
  Press("a\r3\r" + kClear + "RX\r");
  EXPECT_TRUE(Shown("Error : Invaild access type: X"));
  EXPECT_EQ(UserBytes(1), expected);
  Mark();
  // One past the highest conference, 5. Unlike an unknown name, this closes the prompt.
  Press("a\r6\r");
  EXPECT_TRUE(Shown("Error : Invalid conference selection"));
  EXPECT_FALSE(M().prompt.open);
}

TEST_F(SysOpOps, FileTimeChangeWritesOnlyTheLimit) {
  StartWithUsers();
  Ext(kF1 + 2);
  // Enter alone takes the offered name, Kari Holm.
  Press("f\r");
  EXPECT_EQ(Row25(), "Enter new file time limit (0 = No limit):");
  std::string host = UserBytes(1);
  PutI32(reinterpret_cast<uint8_t*>(host.data()), 247, 123456);  // the host counts a download meanwhile
  PutUserBytes(1, host);
  Mark();
  Press("45\r");
  std::string expected = host;
  // The limit is a 16-bit number, so bytes 197 and 198 may change while the host's new value at
  // 247 has to stay.
  PutI16(reinterpret_cast<uint8_t*>(expected.data()), 197, 45);
  EXPECT_EQ(UserBytes(1), expected);
  EXPECT_TRUE(Shown("Status : File time limit changed for Kari Holm"));
  EXPECT_EQ(QueueTexts(2), std::vector<std::string>{"\x01"});
  Mark();
  Press("f\rabc\r");
  EXPECT_TRUE(Shown("Error : Numeric input expected"));
}

TEST_F(SysOpOps, OneLineMessageFilesTakeMessagesUpTo1024Bytes) {
  StartWithUsers();
  const std::string wrn = dir.Path() + "/wrn/";
  std::filesystem::create_directories(wrn);
  M().hostCfg.SetOneLineMessageDir(wrn);
  EXPECT_EQ(OneLineMessageFile(M().hostCfg, 1), wrn + "W1.WRN");
  Ext(kF1 + 3);
  Mark();
  Press("o\rHello there\r");
  EXPECT_TRUE(Shown("Status : One line message sent"));
  EXPECT_EQ(ReadFileBytes(wrn + "W1.WRN"), "L-MSG: Hello there\r\n");

  // The size is checked before the new line is added: a file of 1024 bytes still takes the 13
  // bytes of the message and grows to 1037, while one of 1025 is left as it was.
  for (size_t size : {1024u, 1025u}) {
    WriteFileBytes(wrn + "W1.WRN", std::string(size, 'x'));
    Mark();
    Press("o\rmore\r");
    if (size == 1024) {
      EXPECT_EQ(ReadFileBytes(wrn + "W1.WRN"), std::string(1024, 'x') + "L-MSG: more\r\n");
    } else {
      EXPECT_TRUE(Shown("Error : One line message file is too big for more messages"));
      EXPECT_EQ(ReadFileBytes(wrn + "W1.WRN"), std::string(1025, 'x'));
    }
  }
}

TEST_F(SysOpOps, ALineToTheCurrentNode) {
  StartWithUsers();
  Ext(kIns);
  Press("Hi Kari\r");
  // The monitor's own line carries the node number in front; the queue gets the bare text.
  EXPECT_EQ(Lines(), std::vector<std::string>{">2  Hi Kari"});
  EXPECT_EQ(QueueTexts(2), std::vector<std::string>{"Hi Kari"});
  EXPECT_TRUE(M().nodes.State(2).sysOpMessaged);
}

// A line of just "!" is the host's eject marker: the byte 0 reaches the
// node's queue as the whole text of a record from the monitor's node.
TEST_F(SysOpOps, ALineOfJustAnExclamationMarkPutsTheEjectMarkerIntoTheQueue) {
  StartWithUsers();
  Ext(kIns);
  Press("!\r");
  const std::vector<QueueRecord> queue = Queue(2);
  ASSERT_EQ(queue.size(), 1u);
  // Built by count, because a plain literal would end at the zero byte and compare as empty.
  EXPECT_EQ(queue[0].text, std::string(1, '\0'));
  EXPECT_EQ(queue[0].senderNode, 3);
  const std::string bytes = ReadFileBytes(cfg.queueDir + "MSGQ2");
  ASSERT_EQ(bytes.size(), QueueRecord::kSize);
  EXPECT_EQ(bytes.substr(3, 3), std::string("\x01\x00\x00", 3)) << "the text length 1 (16 bits), then the byte 0";
}

TEST_F(SysOpOps, UserLookupsAskAgainForUnknownNames) {
  StartWithUsers();
  Ext(kF1 + 2);
  Press("i" + kClear + "nobody\r");
  EXPECT_TRUE(M().prompt.open);
  EXPECT_EQ(M().prompt.kind, 7);
  // The refused name stays in the input in upper case, so the next try begins with Ctrl-Y.
  EXPECT_EQ(Row25(), "Show info for which user: NOBODY");
  Mark();
  Press(kClear + "ola nordmann\r");
  EXPECT_FALSE(M().prompt.open);
  EXPECT_TRUE(Shown("User name       :" + Chr(255) + "Ola Nordmann"));
  Mark();
  Press("c" + kClear + "kari holm\r");
  EXPECT_TRUE(Shown("Kari Holm is a member of the following conferences:"));
}

TEST_F(SysOpOps, StatisticsLettersChooseACounter) {
  StartWithUsers();
  Ext(kF1 + 1);
  // The first letter chooses the period, d for 24 hours or w for 7 days, and the second the
  // counter. A letter without a counter, the x below, prints nothing.
  Press("d");
  Mark();
  Press("u");
  ASSERT_GE(Lines().size(), 2u);
  EXPECT_EQ(Lines()[1], Repeat(' ', 10) + "Files uploaded the last 24 hours");
  Press("w");
  Mark();
  Press("t");
  EXPECT_EQ(Lines()[1], Repeat(' ', 7) + "Total active minutes the last 7 days");
  Press("w");
  Mark();
  Press("x");
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace tw
