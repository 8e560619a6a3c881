/*
 * Plays the caller's side of the host against a small tree built afresh for each test, then reads
 * the files back to see what a monitor would find. Logins, logouts, status changes, spoken texts
 * and messages go in through the sim functions or the command line; node records, user records,
 * queues, logs and transcripts show the outcome. Reading a queue also empties it, so a test has to
 * drain at the right moment: a notice left over from a login would be counted with those of the
 * next step.
 */
#include <gtest/gtest.h>

#include "brelmsim/commands.h"
#include "brelmsim/player.h"
#include "common/bytestr.h"
#include "common/lecodec.h"
#include "common/name_key.h"
#include "support/host_tree.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

using test::ReadFileBytes;

// The members are built in the order they stand here: the tree needs the folder of dir, and files
// needs the finished tree. Keep that order when adding members.
struct PlayerTest : ::testing::Test {
  test::TempDir dir;
  sim::HostTree tree = test::BuildSmallHostTree(dir.Path());
  sim::HostFiles files = test::HostFilesFor(tree);
  std::string error;

  // Takes the records out of the node's queue, so a second call returns just what was appended
  // since the first.
  std::vector<QueueRecord> Drain(int node) {
    std::vector<QueueRecord> q;
    EXPECT_TRUE(files.DrainQueue(node, q));
    return q;
  }
  std::vector<std::string> LogTexts(int node) {
    std::string bytes = ReadFileBytes(tree.LogFile(node));
    std::vector<std::string> lines;
    // A log record has 72 bytes with the text in bytes 6 to 69. The blanks that fill up the text
    // are trimmed, so tests can compare whole entries, and an incomplete record at the end is
    // skipped.
    for (size_t i = 0; i + 72 <= bytes.size(); i += 72) lines.push_back(TrimRightBlanks(bytes.substr(i + 6, 64)));
    return lines;
  }
};

TEST_F(PlayerTest, LoginOfANewNameRegistersAndAnnounces) {
  ASSERT_EQ(files.UserCount(), 6);
  ASSERT_TRUE(sim::HostLogin(files, 2, "Ny Bruker", 9600, true, error)) << error;
  ASSERT_EQ(files.UserCount(), 7);
  UserRecord u;
  // Record numbers start at 0, so the seventh user is record 6.
  ASSERT_TRUE(files.ReadUser(6, u));
  EXPECT_EQ(u.name, "Ny Bruker");
  EXPECT_EQ(u.totalVisits, 0);
  EXPECT_EQ(files.FindUser("NY BRUKER"), 6) << "the index key was added with the record";
  std::string idx = ReadFileBytes(tree.UsersIdx());
  // The index holds one two-byte key per user: 7 users make 14 bytes, and the key of record 6
  // starts at byte 12.
  ASSERT_EQ(idx.size(), 14u);
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(idx.data()), 12), HostNameKey("Ny Bruker"));

  HostNodeRecord r;
  ASSERT_TRUE(files.ReadNode(2, r));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.userName, "Ny Bruker");
  EXPECT_EQ(r.speed, 9600);
  EXPECT_EQ(r.ansi, 1);

  auto q = Drain(tree.ownNode);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].senderNode, 2);
  EXPECT_EQ(q[0].text, std::string("617\x03") + "Ny Bruker");
  auto log = LogTexts(2);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Login: Ny Bruker at 9600");
}

TEST_F(PlayerTest, LoginOfAKnownNameUsesItsRecordAndLogoutCountsTheVisit) {
  UserRecord before;
  ASSERT_TRUE(files.ReadUser(1, before));
  // The name is typed in capitals but must find record 1, so the user count stays at 6 and the log
  // shows the record's own spelling. Speed 0 is logged as "(local)" instead of a number.
  ASSERT_TRUE(sim::HostLogin(files, 1, UpCase(before.name), 0, false, error)) << error;
  EXPECT_EQ(files.UserCount(), 6);
  EXPECT_EQ(LogTexts(1).back(), "Login: " + before.name + " (local)");
  // Gives the node something unread, so that the logout has a text to move into the transcript.
  ASSERT_TRUE(files.AppendQueue(1, tree.ownNode, 1, "hello"));
  // Removes the login notice; the drain after the logout then sees the 618 notice alone.
  Drain(tree.ownNode);

  ASSERT_TRUE(sim::HostLogout(files, 1, error)) << error;
  HostNodeRecord r;
  ASSERT_TRUE(files.ReadNode(1, r));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.userName, before.name) << "the monitor names the caller from the record at logout";
  UserRecord after;
  ASSERT_TRUE(files.ReadUser(1, after));
  EXPECT_EQ(after.totalVisits, before.totalVisits + 1);
  auto q = Drain(tree.ownNode);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].text, "618\x03" + before.name);
  auto log = LogTexts(1);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back(), "Logout: " + before.name);
  // The time used is logged before the logout line, which has to stay the last entry of the call.
  EXPECT_EQ(log[log.size() - 2].rfind("Time used = ", 0), 0u);
  EXPECT_TRUE(Drain(1).empty()) << "the node's queue went into the transcript";
  auto tr = sim::ReadTranscript(tree, 1);
  ASSERT_EQ(tr.size(), 1u);
  EXPECT_EQ(tr[0], "kind 1 from 3: hello");
  EXPECT_FALSE(sim::HostLogout(files, 1, error)) << "nobody is on any more";
}

TEST_F(PlayerTest, TranscriptKeepsKindSenderAndEscapedBytes) {
  // Control bytes and bytes above the ASCII range are written as \x and two capital hex digits,
  // and a backslash is doubled. The final backslash and byte 86 therefore become three backslashes
  // followed by x86, which still reads back without doubt.
  ASSERT_TRUE(files.AppendQueue(4, 3, 1, std::string("\x7f\r\x1b[1;33mHi\\") + "\x86"));
  ASSERT_TRUE(files.AppendQueue(4, 3, 255, std::string(80, 'x')));
  std::vector<QueueRecord> fresh;
  ASSERT_TRUE(sim::DrainToTranscript(files, 4, &fresh, error));
  ASSERT_EQ(fresh.size(), 2u);
  auto tr = sim::ReadTranscript(tree, 4);
  ASSERT_EQ(tr.size(), 2u);
  EXPECT_EQ(tr[0], "kind 1 from 3: \\x7F\\x0D\\x1B[1;33mHi\\\\\\x86");
  EXPECT_EQ(tr[1], "kind 255 from 3: " + std::string(72, 'x')) << "a queue text holds 72 bytes";
  EXPECT_EQ(sim::UnescapeText("\\x7F\\x0D\\x1B[1;33mHi\\\\\\x86"), std::string("\x7f\r\x1b[1;33mHi\\") + "\x86");
}

TEST_F(PlayerTest, StatusChatAndBadNodes) {
  ASSERT_TRUE(sim::HostStatus(files, 4, 17, 3, error));
  HostNodeRecord r;
  ASSERT_TRUE(files.ReadNode(4, r));
  EXPECT_EQ(r.status, 17);
  EXPECT_EQ(r.argument, 3);
  ASSERT_TRUE(sim::HostChat(files, 4, true, error));
  ASSERT_TRUE(files.ReadNode(4, r));
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.argument, tree.ownNode);
  EXPECT_FALSE(sim::HostStatus(files, 9, 1, 0, error));
  EXPECT_NE(error.find("not a node"), std::string::npos);
  // The monitor's own node belongs to the tree, yet no caller may log in there.
  EXPECT_FALSE(sim::HostLogin(files, tree.ownNode, "Kari Holm", 2400, true, error));
  ASSERT_TRUE(sim::HostLogin(files, 1, "Kari Holm", 2400, true, error)) << error;
  EXPECT_FALSE(sim::HostLogin(files, 1, "Knut Holt", 2400, true, error)) << "the node is taken";
  EXPECT_NE(error.find("Kari Holm is still on node 1"), std::string::npos) << error;
}

TEST_F(PlayerTest, AddedReplyIsLinkedToItsParent) {
  MessageHeader h;
  h.author = 1;
  h.recipient = -1;
  h.subject = "First";
  int first = files.AddMessage(2, h, {"one", "two"});
  ASSERT_EQ(first, 4) << "after the three messages of the tree";
  h.replyTo = static_cast<uint16_t>(first);
  int reply = files.AddMessage(2, h, {"> one", "three"});
  ASSERT_EQ(reply, 5);
  MessageHeader parent, child;
  // Headers are read by position from 0 while messages are numbered from 1, so message 4 is header
  // 3. Adding the reply also has to write to the parent, whose firstReply becomes 5.
  ASSERT_TRUE(files.ReadMessageHeader(2, 3, parent));
  ASSERT_TRUE(files.ReadMessageHeader(2, 4, child));
  EXPECT_EQ(parent.firstReply, reply);
  EXPECT_EQ(child.replyTo, first);
  EXPECT_EQ(files.ReadMessageLines(2, child), (std::vector<std::string>{"> one", "three"}));
  EXPECT_EQ(child.lines, 2);
}

TEST_F(PlayerTest, AHeldQueueIsWaitedForAndThenRefused) {
  // The host substitute honours the monitor's share modes: while the
  // monitor holds its queue deny-all, nobody can append to it.
  SharedFile held;
  ASSERT_EQ(held.Open(tree.QueueFile(tree.ownNode), ShareMode::ReadWriteDenyAll, FileRetry{1, 0}), kDosOk);
  EXPECT_FALSE(sim::HostSay(files, 2, "HELP", error));
  held.Close();
  EXPECT_TRUE(sim::HostSay(files, 2, "HELP", error)) << error;
}

TEST_F(PlayerTest, CommandLineOneShots) {
  std::ostringstream out, err;
  auto noStop = [](int) { return true; };
  EXPECT_EQ(sim::RunCommand({"login", dir.Path(), "2", "Kari", "Holm", "--speed", "2400"}, out, err, noStop), 0)
      << err.str();
  EXPECT_EQ(files.FindUser("Kari Holm"), 1);
  EXPECT_EQ(sim::RunCommand({"say", dir.Path(), "2", "STAT", "D", "V"}, out, err, noStop), 0);
  auto q = Drain(tree.ownNode);
  // Record 0 is the notice from the login just before, record 1 the spoken text, its words joined
  // by single blanks.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[1].text, "STAT D V");
  // Texts that begin like an option are texts.
  EXPECT_EQ(sim::RunCommand({"say", dir.Path(), "2", "--help me"}, out, err, noStop), 0) << err.str();
  EXPECT_EQ(Drain(tree.ownNode).at(0).text, "--help me");
  EXPECT_EQ(sim::RunCommand({"log", dir.Path(), "2", "------------ Connect 2400"}, out, err, noStop), 0) << err.str();
  EXPECT_EQ(LogTexts(2).back(), "------------ Connect 2400");
  EXPECT_EQ(sim::RunCommand({"login", dir.Path(), "4", "Bj\xC3\xB8rn", "Dahl"}, out, err, noStop), 0) << err.str();
  EXPECT_EQ(files.UserCount(), 6) << "typed at a UTF-8 terminal, the name is the host's Bj\x9Brn Dahl";
  // The three UTF-8 letters become one byte each in the host's page, the euro sign has no place
  // there and turns into a question mark, and the lone byte 9B, which is no valid UTF-8, passes
  // unchanged.
  EXPECT_EQ(sim::FromTerminal("\xC3\x86\xC3\x98\xC3\x85 \xE2\x82\xAC \x9B", tree.Page()), "\x92\x9D\x8F ? \x9B");
  // The status number is missing here; wrong usage returns 2, as an unknown command does.
  EXPECT_EQ(sim::RunCommand({"status", dir.Path(), "2"}, out, err, noStop), 2);
  EXPECT_EQ(sim::RunCommand({"frobnicate"}, out, err, noStop), 2);
  // Empties the collected output, so the search below can match the help text alone.
  out.str("");
  EXPECT_EQ(sim::RunCommand({"received", "--help"}, out, err, noStop), 0);
  EXPECT_NE(out.str().find("Use: brelmsim received"), std::string::npos);
}

}  // namespace
}  // namespace tw
