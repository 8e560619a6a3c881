// The SysOp chat: invitation, opening on the host's status, the window and
// its word wrap, batching both ways, closing (also when the caller drops)
// and the chat file display.
#include <gtest/gtest.h>

#include <functional>

#include "core/lifecycle.h"
#include "nodeevents/chat.h"
#include "nodeevents/remote_fixture.h"
#include "panel/panel.h"

namespace tw {
namespace {

// Drives the chat from the host's side: PutHost writes a node's record to the file and reloads the
// table, PollStatusChanges then lets the monitor notice the change. The monitor's own node is 3;
// John on node 1 has ANSI, Kari on node 2 has not.
class ChatTest : public test::RemoteFixture {
 protected:
  // Reads the file and not the monitor's table, so it shows what the other nodes would see.
  // Records are stored from node 1 on, so node 3 starts at (3 - 1) * kSize.
  HostNodeRecord OwnRecord() {
    std::string all = test::ReadFileBytes(cfg.nodesFilePath);
    HostNodeRecord r;
    r.Load(reinterpret_cast<const uint8_t*>(all.data()) + 2 * HostNodeRecord::kSize);
    return r;
  }
  // Invites node 1 (John, ANSI) and lets him enter the chat.
  void OpenWithJohn() {
    // Status 1 has to be polled first, so that the 6 below is a change even when an earlier round
    // of the same test left John at 6.
    PutHost(1, "John Smith", 1, 0, 1);
    PollStatusChanges(M().eventsRoom);
    RequestChat(M().eventsRoom, 1);
    // Status 6 with argument 3 means chatting with node 3, the monitor's own node.
    PutHost(1, "John Smith", 6, 3, 1);
    PollStatusChanges(M().eventsRoom);
    ASSERT_EQ(M().events.chatNode, 1);
    // Throws away the invitation texts and the lines shown so far, so a test sees just what the
    // chat itself adds.
    EmptyQueue(1);
    Mark();
  }
  // The text columns of a row of the window, trailing blanks cut.
  std::string Row(int row) { return TrimRightBlanks(M().Screen().RowText(row).substr(3, 72)); }
  // The row of the window's lower border. The caller's newest text stands at Bottom() - 1 and the
  // line before it at Bottom() - 2; the SysOp's text is on rows 3 and 4, above the separator on
  // row 5.
  int Bottom() { return M().events.chatBottom; }
  int32_t Seconds() { return SecondsSinceMidnight(M().clock.Now()); }
};

TEST_F(ChatTest, InvitationDependsOnTheNodesStatus) {
  struct Case {
    uint8_t status;
    bool invited;
  } cases[] = {{1, true},  {4, true},  {5, true},  {10, true},  {11, true}, {15, true},
               {0, false}, {2, false}, {6, false}, {12, false}, {18, false}};
  for (const auto& c : cases) {
    PutHost(1, "John Smith", c.status, 0, 1);
    // The own node's number stands for no open invitation. Set before each case, it shows both
    // results: 1 after an invitation, still 3 after a refusal.
    M().nodes.chatRequestNode = 3;
    EmptyQueue(1);
    Mark();
    RequestChat(M().eventsRoom, 1);
    // An int, because a uint8_t would be printed as a character in the failure message.
    const int s = c.status;
    if (c.invited) {
      EXPECT_EQ(Lines(), std::vector<std::string>{"Status : Sending chat request to node #1"}) << s;
      EXPECT_EQ(M().nodes.chatRequestNode, 1) << s;
      // The expected texts go through the same translation as the sent ones, so this checks which
      // texts are queued and in what order, not the translation itself. The 3 in "CHAT 3" is the
      // own node.
      EXPECT_EQ(QueueTexts(1), Translated(1, {"/", ".F/SysOp is requesting a node chat with you!",
                                              ".E/Please enter \"CHAT 3\" to chat with SysOp."}))
          << s;
      // While the invitation is open, the own record's argument names the invited node.
      EXPECT_EQ(OwnRecord().status, 10) << s;
      EXPECT_EQ(OwnRecord().argument, 1) << s;
    } else {
      EXPECT_EQ(Lines(), std::vector<std::string>{"Error : Node #1 is not available for chat requests"}) << s;
      EXPECT_EQ(M().nodes.chatRequestNode, 3) << s;
      EXPECT_TRUE(QueueTexts(1).empty()) << s;
    }
  }
}

TEST_F(ChatTest, OpensOnlyWhenTheInvitedNodeChatsWithUs) {
  // This one invitation has to last through the whole test: a chat of node 1, and Kari's chat with
  // node 4, must neither open the window nor use the invitation up.
  RequestChat(M().eventsRoom, 2);
  PutHost(1, "John Smith", 6, 3, 1);  // not invited
  PollStatusChanges(M().eventsRoom);
  EXPECT_EQ(M().events.chatNode, 0);
  PutHost(2, "Kari Holm", 6, 4, 0);  // invited, but chatting with node 4
  PollStatusChanges(M().eventsRoom);
  EXPECT_EQ(M().events.chatNode, 0);
  // Back to status 1 and polled, so that the next status 6 is a new change.
  PutHost(2, "Kari Holm", 1, 0, 0);
  PollStatusChanges(M().eventsRoom);
  PutHost(2, "Kari Holm", 6, 3, 0);
  PollStatusChanges(M().eventsRoom);
  ASSERT_EQ(M().events.chatNode, 2);
  const ScreenModel& s = M().Screen();
  EXPECT_NE(s.RowText(1).find(" Chat session with Kari Holm "), std::string::npos);
  EXPECT_EQ(s.At(4, 5).ch, 196);
  EXPECT_EQ(s.At(75, 5).ch, 196);
  // Kari's terminal has no ANSI: the warning stands on the separator row.
  EXPECT_EQ(s.At(8, 5).ch, 180);
  EXPECT_NE(s.RowText(5).find(" Do not type at the same time, remote user is not using ANSI "), std::string::npos);
  // rfind from position 0 can match at the very start only, so this tests how the title begins;
  // what follows is left open.
  EXPECT_EQ(M().screen.menuTitle.rfind("Node Chat (ESC = Out)", 0), 0u);
}

// More shown nodes push the window's lower border up: 5 nodes still leave it on row 13, 6 move it
// to row 11 and 9 to row 10.
TEST_F(ChatTest, TheWindowLeavesRowsForTheEventsByTheShownNodes) {
  struct Case {
    int shown, bottom;
  } cases[] = {{1, 13}, {5, 13}, {6, 11}, {8, 11}, {9, 10}, {10, 10}};
  for (const auto& c : cases) {
    M().events.chatNode = 0;
    M().nodes.shownCount = c.shown;
    OpenChat(M().eventsRoom, 1);
    EXPECT_EQ(Bottom(), c.bottom) << c.shown;
    EXPECT_EQ(M().Screen().At(3, c.bottom).ch, 200) << c.shown;
    EXPECT_EQ(M().Screen().At(76, c.bottom).ch, 188) << c.shown;
  }
}

TEST_F(ChatTest, IncomingTextIsBatchedAndFromTheChatNodeOnlyChat) {
  OpenWithJohn();
  // 50 bytes do not fill a row of 72, so they wait in chatIn and the window stays empty.
  DispatchQueueText(M().eventsRoom, std::string(50, 'a'), 1);
  EXPECT_EQ(M().events.chatIn.size(), 50u);
  EXPECT_EQ(Row(Bottom() - 1), "");
  DispatchQueueText(M().eventsRoom, std::string(50, 'b'), 1);  // 100 cut to 72, shown at once
  EXPECT_EQ(M().events.chatIn, "");
  // 50 a and 22 b fill the row and the other 28 b are dropped. The full row has already moved up,
  // hence Bottom() - 2.
  EXPECT_EQ(Row(Bottom() - 2), std::string(50, 'a') + std::string(22, 'b'));
  DispatchQueueText(M().eventsRoom, "HELP", 1);  // chat text, not a request
  EXPECT_TRUE(QueueTexts(1).empty());
  EXPECT_TRUE(Lines().empty());
}

// In the first case 68 a, a blank and "bc" take 71 columns; "defg" passes column 72, so the whole
// word goes down and the last row reads "bcdefg". A backspace at the start of a line does nothing.
TEST_F(ChatTest, WindowWritingRule) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;  // each one shown by a refresh of its own
    std::string previousRow, lastRow;
  } cases[] = {
      {"a word that passes the edge moves down",
       {std::string(68, 'a') + " bc", "defg"},
       std::string(68, 'a'),
       "bcdefg"},
      {"a blank at the edge starts the next row", {std::string(72, 'a'), " x"}, std::string(72, 'a'), " x"},
      {"a word wider than the window restarts the line",
       {std::string(71, 'x'), "yzq"},
       std::string(71, 'x') + "y",
       "q"},
      {"backspace at the start and within a line", {"\b", "ab\bc"}, "", "ac"},
      {"carriage return and line feed end the line", {"one\rtwo\nsix"}, "two", "six"},
      {"other control bytes are ignored",
       {"a\x1b\x01\x07"
        "b"},
       "",
       "ab"},
  };
  for (const auto& c : cases) {
    // Each case needs an empty window, as some expect nothing on the previous row, so the chat is
    // opened anew.
    M().events.chatNode = 0;
    OpenWithJohn();
    for (const auto& t : c.texts) {
      // A batch is cut to 72 bytes, so a case with more text than that has to bring it in several
      // pieces with a refresh after each.
      ChatIncoming(M().eventsRoom, t);
      RefreshChat(M().eventsRoom);
    }
    EXPECT_EQ(Row(Bottom() - 2), c.previousRow) << c.what;
    EXPECT_EQ(Row(Bottom() - 1), c.lastRow) << c.what;
  }
}

TEST_F(ChatTest, KeysShowAtOnceAndAreSentInBatchesUnchanged) {
  OpenWithJohn();
  const int col = M().Screen().CursorCol(), row = M().Screen().CursorRow();
  ChatKey(M().eventsRoom, '/');
  // Shown before any refresh, in the SysOp's yellow, and the main
  // display's cursor where it was.
  EXPECT_EQ(Row(4), "/");
  EXPECT_EQ(M().Screen().At(4, 4).attr & 0x0F, 14);
  EXPECT_EQ(M().Screen().CursorCol(), col);
  EXPECT_EQ(M().Screen().CursorRow(), row);
  // With the slash these nine keys make ten, one short of a batch, so nothing is in the queue yet.
  for (char c : std::string("x.Eabcdef")) ChatKey(M().eventsRoom, c);
  EXPECT_EQ(Row(4), "/x.Eabcdef");
  EXPECT_TRUE(QueueTexts(1).empty());
  ChatKey(M().eventsRoom, 'g');  // the eleventh key sends them all
  // The leading slash and the ".E" reach the queue as typed, without the translation that the
  // monitor's own texts get.
  EXPECT_EQ(QueueTexts(1), std::vector<std::string>{"/x.Eabcdefg"});
  EXPECT_EQ(Row(4), "/x.Eabcdefg");
  ChatKey(M().eventsRoom, 'h');
  // A refresh sends what is left, even a single key.
  RefreshChat(M().eventsRoom);
  EXPECT_EQ(QueueTexts(1), (std::vector<std::string>{"/x.Eabcdefg", "h"}));
  EXPECT_EQ(Row(4), "/x.Eabcdefgh");
  // What was typed just before ESC is sent before the chat ends.
  for (char c : std::string("bye")) ChatKey(M().eventsRoom, c);
  ChatKey(M().eventsRoom, 27);
  EXPECT_EQ(QueueTexts(1), (std::vector<std::string>{"/x.Eabcdefg", "h", "bye"}));
  EXPECT_EQ(M().events.chatNode, 0);
}

TEST_F(ChatTest, BothSidesTypeAtOnceWithLongWordsThatWrap) {
  OpenWithJohn();
  std::string sysop;
  // Seven words of ten columns take 70 of the 72, so the 12 b cannot end on the same row and move
  // down whole. The caller's 63 columns and 20 d wrap the same way.
  for (int i = 0; i < 7; ++i) sysop += std::string(9, 'a') + " ";
  sysop += std::string(12, 'b');
  const std::vector<std::string> user{
      std::string(20, 'c') + " " + std::string(20, 'c') + " " + std::string(20, 'c') + " ", std::string(20, 'd')};
  size_t next = 0;
  for (size_t k = 0; k < sysop.size(); ++k) {
    ChatKey(M().eventsRoom, sysop[k]);
    // The caller's texts arrive after keys 20 and 60, in the middle of the SysOp's typing.
    if (k % 40 == 20 && next < user.size()) DispatchQueueText(M().eventsRoom, user[next++], 1);
  }
  while (next < user.size()) DispatchQueueText(M().eventsRoom, user[next++], 1);
  RefreshChat(M().eventsRoom);

  std::string sent;
  for (const auto& t : QueueTexts(1)) {
    EXPECT_LE(t.size(), 12u);
    sent += t;
  }
  // The batches joined give the typed text again: no key is lost or sent twice, the blanks at the
  // wrap included.
  EXPECT_EQ(sent, sysop);
  EXPECT_EQ(Row(3), TrimRightBlanks(sysop.substr(0, 70)));
  EXPECT_EQ(Row(4), std::string(12, 'b'));
  EXPECT_EQ(Row(Bottom() - 2), TrimRightBlanks(user[0]));
  EXPECT_EQ(Row(Bottom() - 1), std::string(20, 'd'));
}

TEST_F(ChatTest, ACallerWhoDropsEndsTheChatAtTheNextRefresh) {
  OpenWithJohn();
  BeginCycle(M());
  M().core.phase = 1;  // no chat step on this phase
  ChatIncoming(M().eventsRoom, "bye");
  PutHost(1, "John Smith", 0, 0, 1);
  RunPass(M());
  // The record already says that John is gone, but the chat stays open until a pass with a chat
  // step.
  EXPECT_EQ(M().events.chatNode, 1);
  Mark();
  const int32_t before = Seconds();
  RunPass(M());  // phase 2
  EXPECT_EQ(M().events.chatNode, 0);
  EXPECT_LE(Seconds() - before, 1);  // the first poll already sees him gone
  auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Waiting for Brelm node to exit chat session..."), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Ok, chat session is now successfully ended"), lines.end());
  // Status 10 with the own node as argument is the state without an invitation or a chat.
  EXPECT_EQ(OwnRecord().status, 10);
  EXPECT_EQ(OwnRecord().argument, 3);
  EXPECT_FALSE(M().screen.box.shown);
  EXPECT_EQ(M().screen.menuTitle.rfind("Node Chat", 0), std::string::npos);
}

TEST_F(ChatTest, ALogoutNoticeFromTheChatNodeIsALogout) {
  OpenWithJohn();
  PutHost(1, "John Smith", 0, 0, 1);
  // Other texts from the chat node are taken as chat, a login notice too; the logout notice has to
  // get through, or node 1 would keep its user.
  DispatchQueueText(M().eventsRoom, "618\x03", 1);
  EXPECT_EQ(M().events.chatNode, 0);
  EXPECT_FALSE(M().nodes.State(1).userOn);
  auto lines = Lines();
  EXPECT_NE(
      std::find_if(lines.begin(), lines.end(),
                   [](const std::string& l) { return l.find("John Smith left the system") != std::string::npos; }),
      lines.end());
}

TEST_F(ChatTest, EscapeWaitsForTheHostAtMostFiftyPolls) {
  OpenWithJohn();
  M().cfg.speedIndex = 1;
  // Keys waiting in the console cut the first wait short and must be used up by it, not left for
  // the menus.
  hp.console.PushKeys("xyz");
  const int32_t before = Seconds();
  ChatKey(M().eventsRoom, 27);        // John never leaves the chat
  EXPECT_EQ(Seconds() - before, 24);  // 49 half seconds: the first wait ends at once on the keys
  EXPECT_FALSE(hp.console.KeyPressed());
  EXPECT_EQ(M().events.chatNode, 0);
  // The own record is set back although John's still says that he is chatting.
  EXPECT_EQ(OwnRecord().status, 10);
  EXPECT_EQ(OwnRecord().argument, 3);
}

TEST_F(ChatTest, ChatFileDisplay) {
  const std::string path = cfg.dataDir + "CHAT1";
  ShowChatFile(M().eventsRoom, 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Error : Chat file not present for this node"});
  test::WriteFileBytes(path, "");
  Mark();
  ShowChatFile(M().eventsRoom, 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Error : Chat file is empty"});
  test::WriteFileBytes(path,
                       "SysOp: hi\r\nUser : hello \x0c"
                       "there\r\n" +
                           std::string(100, 'z') + "\r\n");
  Mark();
  ShowChatFile(M().eventsRoom, 1);
  auto raw = RawLines();
  // Checked before the entries are read by index below.
  ASSERT_EQ(raw.size(), 8u);
  EXPECT_EQ(Lines()[1], "SysOp chat log for node 1:");
  // The rule is as long as the heading above it, 26 characters.
  EXPECT_EQ(raw[2], "\x0d" + std::string(26, '\xc4'));
  EXPECT_EQ(raw[3], "\x03SysOp: hi");
  EXPECT_EQ(raw[4], "\x03User : hello  there");      // a colour byte of the file is text
  // The colour byte takes one of the 84 bytes, so 83 of the 100 z remain.
  EXPECT_EQ(raw[5], "\x03" + std::string(83, 'z'));  // an event line holds 84 bytes
}

}  // namespace
}  // namespace tw
