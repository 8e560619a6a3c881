// The monitor's own queue: classification by marker, logins, logouts, node
// messages, the other notices and the status-change poll.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/node_table.h"
#include "common/bytestr.h"
#include "core/script_side.h"
#include "nodeevents/intake.h"
#include "nodeevents/node_fixture.h"
#include "outbound/last_callers.h"
#include "outbound/queue_writer.h"
#include "panel/panel.h"
#include "services/event_window.h"

namespace tw {
namespace {

using test::MakeUser;
using test::ReadFileBytes;
using test::WriteFileBytes;

// The byte that closes a marker. Kept as a string of its own, it can be joined to any text;
// written inside a literal, the \x escape would also take in hex digits that follow it.
const std::string kEtx = "\x03";

// Works on the host table in memory: SetHost changes a record there, and a dispatched text is then
// handled against it. John Smith, user 1 counted from 0, is a remote ANSI caller on node 1; New
// User, user 2 with no visits, is local on node 2 and remote without ANSI on node 4.
class IntakeTest : public test::NodesFixture {
 protected:
  void SetUp() override {
    Start(4, 3);
    WriteUsers({MakeUser("Sam Sysop", kAccessZ), MakeUser("John Smith"), MakeUser("New User", kAccessR, 0)});
    ConfigRecord& c = M().cfg;
    c.loginMsg1 = "/Welcome to Test BBS";
    // Left empty on purpose: the login tests expect no queue record for it.
    c.loginMsg2 = "";
    c.newUserMsg1 = "/New here?";
    c.newUserMsg2 = "/Read the bulletins.";
    c.sysOpOutMsg1 = "/SysOp is OUT";
    c.sysOpOutMsg2 = "/Try later";
    c.sysOpInMsg1 = "/SysOp is IN";
    c.sysOpInMsg2 = "/Wait a little";
    // Selects the pair of "OUT" texts as the answer to node messages until a test changes it.
    M().nodes.sysOpIn = false;
    SetHost(1, "John Smith", 1, 14400, 1, 1);
    // Speed 0 makes the caller a local one, shown as "Local" and not greeted.
    SetHost(2, "New User", 1, 0, 0, 0);
    SetHost(4, "New User", 1, 2400, 0, 0);
  }
  void Dispatch(const std::string& text, int node) { DispatchQueueText(M().eventsRoom, text, node); }
  // The notice carries no name; the monitor takes the caller from the node's host record, so
  // SetHost decides who logs in.
  void Login(int node) { Dispatch("617" + kEtx, node); }
  // The ticker's messages as "priority text", for example "50 Chat request from node #1!". Entries
  // without a priority are empty places and are left out.
  std::vector<std::string> Tickers() {
    std::vector<std::string> out;
    for (const auto& e : M().screen.ticker.entries)
      if (e.priority > 0) out.push_back(std::to_string(e.priority) + " " + e.text);
    return out;
  }
  bool HasTicker(const std::string& t) {
    auto all = Tickers();
    return std::find(all.begin(), all.end(), t) != all.end();
  }
  void ClearTickers() { M().screen.ticker.entries = {}; }
  std::string Bulletin() { return ReadFileBytes(cfg.bulletinPath); }
};

// Several texts hold two markers, and the line shown tells which one counts. 617 wins over 496,
// but 496 wins over 618; 459 comes before 458, and 458 before 618. A marker may stand behind other
// text, as in "x546", but byte 3 must follow its digits directly: "617 " with a blank is an
// unknown function, and "plain 617" without the byte is a node message.
TEST_F(IntakeTest, MarkersAreTestedInTheirOrder) {
  M().nodes.State(1).userOn = true;
  M().nodes.State(1).sysOpMessaged = true;  // no replies: only the classification shows
  struct Case {
    std::string text;
    std::string line;  // the first line it shows, "" for none
  } cases[] = {
      {"617" + kEtx + std::string(1, '\0'), "#1  John Smith entered the system at 12:00, 14400M [W]"},
      {"496" + kEtx + "617" + kEtx, "#1  John Smith entered the system at 12:00, 14400M [W]"},
      {"496" + kEtx + "618" + kEtx, ""},
      {"x546" + kEtx, ""},
      {"459" + kEtx + "458" + kEtx, ""},
      {"\x01"
       "258" +
           kEtx,
       ""},
      {"258" + kEtx + "458" + kEtx, "    258 Msg # to"},
      {"458" + kEtx + "618" + kEtx, "#1  John Smith                [ CHAT REQUEST - CHAT REQUEST - CHAT REQUEST ]"},
      {"618" + kEtx + "999" + kEtx, "#1  John Smith left the system at 12:00"},
      // A byte 0 in a notice's fields (a caller's name) is no eject marker.
      {"618" + kEtx + "Ev" + std::string(1, '\0') + "il", "#1  John Smith left the system at 12:00"},
      {"458" + kEtx + std::string(1, '\0'),
       "#1  John Smith                [ CHAT REQUEST - CHAT REQUEST - CHAT REQUEST ]"},
      {"61" + kEtx + "7", "Error : Unknown function type in MSGQ received: 61 7"},
      {"617 " + kEtx, "Error : Unknown function type in MSGQ received: 617"},
      {"plain 617", "#1  plain 617"},
  };
  for (const auto& c : cases) {
    Mark();
    Dispatch(c.text, 1);
    auto lines = Lines();
    // A login block starts with a blank line, which is skipped to compare the first line with text
    // in it.
    if (!lines.empty() && lines[0].empty()) lines.erase(lines.begin());
    EXPECT_EQ(lines.empty() ? "" : lines[0], c.line) << c.text;
    // A case may log the node out, which clears its state, so both flags are set again for the
    // next one.
    M().nodes.State(1).userOn = true;
    M().nodes.State(1).sysOpMessaged = true;
  }
}

TEST_F(IntakeTest, LoginOfARemoteCaller) {
  Login(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "",
                         "#1  John Smith entered the system at 12:00, 14400M [W]",
                         "    [On: 5 | U: 0 | D: 0 | W: 0 | R: 0+0 | A: RW]",
                     }));
  const NodeState& s = M().nodes.State(1);
  EXPECT_TRUE(s.userOn);
  // The caller's place in users.dat, counted from 0: Sam Sysop is 0 and John Smith 1.
  EXPECT_EQ(s.userNumber, 1);
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.previousStatus, 1);
  EXPECT_EQ(s.statusText, "Active");
  EXPECT_EQ(s.loginTime, "12:00");
  EXPECT_EQ(M().nodes.View(1).field[1], "John Smith");
  EXPECT_TRUE(HasTicker("40 John Smith entered the system. Access = [RW] : Times on = 5."));

  auto q = Queue(1);
  // Two records, not three, because the second login message is empty. The info line goes out with
  // kind 1, the configured greeting with kind 255.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].kind, 1);
  EXPECT_EQ(q[0].text, TranslateQueueText(",.E/Tarnwick is on node #3. Enter \"NO 3 HELP\" for info.\n", true));
  EXPECT_EQ(q[1].kind, 255);
  EXPECT_EQ(q[1].text, TranslateQueueText("/Welcome to Test BBS", true));
  // The name is filled up to 32 columns, here 10 letters and 22 blanks, before the host record's
  // second text.
  EXPECT_EQ(Bulletin(), "#1  12:00 14400M John Smith" + std::string(22, ' ') + "Oslo\r\n");
  EXPECT_NE(M().Screen().RowText(PanelRow(M().nodes, 1)).find("John Smith"), std::string::npos);
}

TEST_F(IntakeTest, ColourBytesFromCallersAreShownAsBlanks) {
  // A caller registered with colour bytes in his name, and texts with them.
  const std::string name = "Ev\x0Cil\x04Twin";
  WriteUsers({MakeUser("Sam Sysop", kAccessZ), MakeUser(name)});
  SetHost(1, name, 1, 14400);
  Mark();
  Login(1);
  Dispatch("X\x0E" + kEtx + "red", 1);
  Dispatch("618" + kEtx, 1);
  // The raw entries are needed here, as Lines() gives the visible text only and would hide a
  // colour byte that got through.
  const auto raw = RawLines();
  auto has = [&](const std::string& t) {
    return std::any_of(raw.begin(), raw.end(), [&](const std::string& l) { return l.find(t) != std::string::npos; });
  };
  // The \x0F behind the name is the monitor's own colour code and must stay; the two bytes inside
  // the name have become blanks.
  EXPECT_TRUE(has("Ev il Twin" + std::string("\x0F entered the system at")));
  // Both the \x0E and the closing byte 3 turn into a blank, hence two between X and red.
  EXPECT_TRUE(has("received: X  red"));
  EXPECT_TRUE(has("Ev il Twin" + std::string("\x0F left the system at")));
  EXPECT_TRUE(HasTicker("40 Ev il Twin entered the system. Access = [RW] : Times on = 5."));
  EXPECT_TRUE(HasTicker("255 Ev il Twin left the system. Time used = 0:00"));
  // Node 2 gets no login; its panel line is drawn straight from the host record, so the name has
  // to be cleaned there too.
  SetHost(2, name);
  DrawNodeLine(M().panelRoom, 2);
  const int row = PanelRow(M().nodes, 2);
  const std::string shown = M().Screen().RowText(row);
  // find counts from 0 and the screen's columns from 1, so the name's first letter is at column at
  // + 1.
  const size_t at = shown.find("Ev il Twin");
  ASSERT_NE(at, std::string::npos) << shown;
  for (size_t i = 0; i < 10; ++i)  // one colour for the whole name
    EXPECT_EQ(M().Screen().At(static_cast<int>(at + i) + 1, row).attr,
              M().Screen().At(static_cast<int>(at) + 1, row).attr)
        << i;
}

TEST_F(IntakeTest, OnlyAFatalErrorRingsTheBell) {
  const std::string name = "Bel\x07l Ringer";
  WriteUsers({MakeUser("Sam Sysop", kAccessZ), MakeUser(name)});
  SetHost(1, name, 1, 14400);
  // Takes the bells rung so far, so that the count below starts from zero.
  M().Screen().TakeBells();
  Login(1);
  Dispatch("hi\x07 there", 1);
  Dispatch("X\x07" + kEtx, 1);
  Dispatch("Y\x07" + kEtx, 1);
  // Puts a bell byte directly into the ticker, past the cleaning that a caller's name or message
  // gets on its way there.
  ShowTicker(M().window, "an old \x07 text", 255);
  for (int i = 0; i < 400; ++i) TickerStep(M().window);  // every message scrolls through
  EXPECT_EQ(M().Screen().TakeBells(), 0);
  // The fatal error's number is also the exit code, and its one bell shows that the count above
  // could have caught others.
  EXPECT_EQ(test::ExitCodeOf(M(), [&] { FatalError(7); }), 7);
  EXPECT_EQ(M().Screen().TakeBells(), 1);
}

TEST_F(IntakeTest, NewUsersGetTheNewUserLinesAndLocalUsersNoGreeting) {
  Login(4);
  // The order matters to the caller who reads it: the info line, the login message, then the two
  // lines for new users. Node 4 has no ANSI, so the texts are translated for a plain terminal.
  EXPECT_EQ(QueueTexts(4), (std::vector<std::string>{
                               TranslateQueueText(",.E/Tarnwick is on node #3. Enter \"NO 3 HELP\" for info.\n", false),
                               TranslateQueueText("/Welcome to Test BBS", false),
                               TranslateQueueText("/New here?", false),
                               TranslateQueueText("/Read the bulletins.", false),
                           }));
  Mark();
  // The same user with no visits, but on the local node: the login is shown and nothing is queued.
  Login(2);
  EXPECT_TRUE(Queue(2).empty());
  EXPECT_EQ(Lines()[1], "#2  New User entered the system at 12:00, Local  [R]");
  EXPECT_TRUE(HasTicker("40 New User entered the system. Access = [R] : Times on = 0."));
}

TEST_F(IntakeTest, UnknownUsersAndUtilities) {
  SetHost(1, "Ghost Writer");
  SetHost(2, "-");
  SetHost(4, "Tarnwick [SysOp OUT]");
  Login(1);
  Login(2);
  Login(4);
  // Three logins give one line. The name "-" and a name that begins with Tarnwick are passed over
  // silently, while a name that users.dat does not know is reported.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"NB: Skipping unknown user/utility on node #1"}));
  for (int n : {1, 2, 4}) {
    EXPECT_FALSE(M().nodes.State(n).userOn);
    EXPECT_EQ(M().nodes.State(n).userNumber, -1);
  }
  EXPECT_TRUE(Tickers().empty());
  EXPECT_TRUE(Queue(1).empty());
}

TEST_F(IntakeTest, LoginOnAnIdleNodeReadsTheUserButShowsNothing) {
  // With one of these statuses in the host's record the caller is no longer on, so the login shows
  // nothing and sets no user on. The user is still looked up, since the logout that follows needs
  // the name and number.
  for (uint8_t status : {0, 12, 18}) {
    SetHost(1, "John Smith", status);
    Login(1);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(M().nodes.State(1).userOn);
    EXPECT_EQ(M().nodes.State(1).userNumber, 1);
    EXPECT_EQ(M().nodes.View(1).field[1], "John Smith");
  }
  EXPECT_EQ(M().nodes.currentNode, 1);
}

TEST_F(IntakeTest, SyntheticLoginOfAWantedUser) {
  // Wanted names are compared without regard to case, and the line shows the name as the wanted
  // list spells it.
  M().nodes.wanted.names[2] = "john SMITH";
  Dispatch(StartupLoginText(), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "",
                         "#1  John Smith entered the system at 12:00, 14400M [W]",
                         "    [On: 5 | U: 0 | D: 0 | W: 0 | R: 0+0 | A: RW]",
                         "[ Wanted user john SMITH just logged in on node #1!! ]",
                     }));
  EXPECT_TRUE(M().nodes.State(1).userOn);
  // The start-up finds users who are already on, so there is no ticker message, no greeting in
  // their queue and no bulletin line for them.
  EXPECT_TRUE(Tickers().empty());
  EXPECT_TRUE(Queue(1).empty());
  EXPECT_EQ(Bulletin(), "");
}

TEST_F(IntakeTest, LoginMovesTheCurrentNodeOnlyFromAnEmptyOne) {
  // The map is indexed from 0, so place 3 belongs to node 4. A login on a hidden node does not
  // make it the current one.
  M().nodes.nodeMap[3] = '0';  // node 4 is hidden
  Login(4);
  EXPECT_EQ(M().nodes.currentNode, 1);
  Login(2);
  // Node 1 was current but had no user, so the login on node 2 takes over. The later login on node
  // 1 changes nothing, because node 2 now has one.
  EXPECT_EQ(M().nodes.currentNode, 2);
  Login(1);
  EXPECT_EQ(M().nodes.currentNode, 2);
  const int row2 = PanelRow(M().nodes, 2);
  EXPECT_EQ(M().Screen().At(1, row2).ch, 196);
  EXPECT_EQ(M().Screen().At(2, row2).ch, '>');
  EXPECT_EQ(M().Screen().At(2, PanelRow(M().nodes, 1)).ch, ' ');
}

TEST_F(IntakeTest, LogoutLinesAndTimeUsed) {
  struct Case {
    int seconds;
    const char* used;
  } cases[] = {{65, "1:05"}, {600, "10:00"}, {9, "0:09"}};
  for (const auto& c : cases) {
    Login(1);
    hp.clock.AdvanceSeconds(c.seconds);
    // The time used comes from the node's timers, which move on only when they are updated, not
    // when the clock does.
    UpdateTimers(M());
    Mark();
    ClearTickers();
    Dispatch("618" + kEtx, 1);
    // The clock runs on from case to case, by 65, 600 and 9 seconds, so the expected time is
    // worked out anew each time.
    const std::string now = TimeText(hp.clock.Now());
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "#1  John Smith left the system at " + now,
                           std::string("    [UL: 0 | DL: 0 | Doors: 0 | Msgs: 0]   Time used: ") + c.used,
                       }));
    EXPECT_TRUE(HasTicker(std::string("255 John Smith left the system. Time used = ") + c.used));
    const LastCallers& lc = M().outbound.lastCallers;
    // The newest caller is the last one in the list.
    EXPECT_EQ(lc.entries[static_cast<size_t>(lc.count - 1)], now + " John Smith");
    EXPECT_TRUE(Queue(1).empty());  // the departed user's texts are dropped
    EXPECT_FALSE(M().nodes.State(1).userOn);
    // The node's lac timer starts again at the logout.
    EXPECT_EQ(M().nodes.State(1).lac.start, TimerNow(M().clock));
    EXPECT_TRUE(M().nodes.View(1).field[1].empty());
  }
}

// In one pass the host has already given node 1 to the next caller (a
// local one) when the departed caller's logout and the new login arrive.
TEST_F(IntakeTest, ALogoutTellsTheCallerOfItsLoginNotTheNextOne) {
  // The script prints its variables at the logout, which shows that scripts too get the departed
  // caller's values and not those of the record now in the table.
  test::WriteFileBytes("out.scr", "0\n1\n#LOGOUT\n%C\"LOGOUT %B02|%B03|%B04|%B06\"%Q\n");
  LoadMonitorScript(M(), "out.scr");
  Login(1);
  SetHost(1, "New User", 1, 0, 0, 0);
  Mark();
  ClearTickers();
  Dispatch("618" + kEtx, 1);
  Dispatch("617" + kEtx, 1);
  const std::vector<std::string> lines = Lines();
  // The new login adds more lines than the five compared, so the number is a minimum, checked
  // before the first five are copied.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"LOGOUT John Smith|John Smith|1|1", "#1  John Smith left the system at 12:00",
                                      "    [UL: 0 | DL: 0 | Doors: 0 | Msgs: 0]   Time used: 0:00", "",
                                      "#1  New User entered the system at 12:00, Local  [R]"}));
  EXPECT_TRUE(HasTicker("255 John Smith left the system. Time used = 0:00"));
  const LastCallers& lc = M().outbound.lastCallers;
  // A local caller would be listed with a colon before the name. New User is local, so its absence
  // shows that the speed too was kept from John's login.
  EXPECT_EQ(lc.entries[static_cast<size_t>(lc.count - 1)], "12:00 John Smith");  // a remote caller
  EXPECT_EQ(M().nodes.State(1).userNumber, 2);
}

// A logout with no login handled since the node's last logout: a node
// nobody logged in on since the start, a second logout, a node the start
// found empty.
TEST_F(IntakeTest, AStrayLogoutTellsNothing) {
  test::WriteFileBytes("out.scr", "0\n1\n#LOGOUT\n%C\"LOGOUT %B02\"%Q\n");
  LoadMonitorScript(M(), "out.scr");
  SetHost(2, "John Smith", 0);
  // The start-up login meets status 0 on node 2, so it does not count as a handled login.
  Dispatch(StartupLoginText(), 2);
  struct Case {
    int node;
    bool loggedOutBefore;
  } cases[] = {{4, false}, {4, true}, {2, false}};
  for (const Case& c : cases) {
    const int node = c.node;
    SCOPED_TRACE(node);
    // Here a login and its logout are handled first, so the logout below is the second in a row.
    if (c.loggedOutBefore) {
      Login(node);
      Dispatch("618" + kEtx, node);
    }
    // A text left in the queue must be dropped even when the logout tells nothing, or the next
    // caller would read it.
    WriteFileBytes(QueuePath(node), test::QueueBytes(3, "/left over"));
    Mark();
    ClearTickers();
    const int callers = M().outbound.lastCallers.count;
    Dispatch("618" + kEtx, node);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Tickers().empty());
    EXPECT_EQ(M().outbound.lastCallers.count, callers);
    EXPECT_TRUE(Queue(node).empty());
    EXPECT_TRUE(M().nodes.View(node).field[1].empty());
  }
}

// The login was handled but left the node without a user on: the host's
// record already said logged out, down or running an event (both notices
// read in one pass after the host moved on), or users.dat did not know the
// caller. The logout is still that caller's.
TEST_F(IntakeTest, ALogoutAfterAnyHandledLoginIsTold) {
  test::WriteFileBytes("out.scr", "0\n1\n#LOGOUT\n%C\"LOGOUT %B02|%B06\"%Q\n");
  LoadMonitorScript(M(), "out.scr");
  struct Case {
    const char* name;
    uint8_t status;
    const char* number;
  } cases[] = {{"John Smith", 0, "1"}, {"John Smith", 12, "1"}, {"John Smith", 18, "1"}, {"Ghost Writer", 1, "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.status));
    SetHost(1, c.name, c.status);
    Login(1);
    // Confirms the premise of each case: the login was handled and yet no user is on. A logout
    // that looked at userOn alone would stay silent here.
    ASSERT_FALSE(M().nodes.State(1).userOn);
    Mark();
    ClearTickers();
    Dispatch("618" + kEtx, 1);
    const std::string name = c.name;
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"LOGOUT " + name + "|" + c.number, "#1  " + name + " left the system at 12:00",
                                        "    [UL: 0 | DL: 0 | Doors: 0 | Msgs: 0]   Time used: 0:00"}));
    EXPECT_TRUE(HasTicker("255 " + name + " left the system. Time used = 0:00"));
    const LastCallers& lc = M().outbound.lastCallers;
    ASSERT_GT(lc.count, 0);
    EXPECT_EQ(lc.entries[static_cast<size_t>(lc.count - 1)], "12:00 " + name);
  }
}

TEST_F(IntakeTest, LogoutClearsTheSessionAndTheChatRequest) {
  Login(2);
  NodeState& s = M().nodes.State(2);
  s.uploads = 2;
  s.doors = 1;
  // Two jobs that the logout treats differently: a running job for conference 4 is cleared to 0,
  // while a conference of -1 is kept.
  s.jobs[3] = RemoteJob{4, 100, 1};
  s.jobs[5] = RemoteJob{-1, 0, 0};
  s.seekWords[0] = "modem";
  // An invitation to the node whose caller now leaves. It has to be withdrawn in memory and in the
  // node file, where the own record goes back to status 10 with the own node as argument.
  M().nodes.chatRequestNode = 2;
  Mark();
  Dispatch("618" + kEtx, 2);
  EXPECT_EQ(Lines()[1], "    [UL: 2 | DL: 0 | Doors: 1 | Msgs: 0]   Time used: 0:00");
  EXPECT_EQ(s.jobs[3].conference, 0);
  EXPECT_EQ(s.jobs[3].active, 0);
  EXPECT_EQ(s.jobs[5].conference, -1);
  EXPECT_TRUE(s.seekWords[0].empty());
  EXPECT_EQ(M().nodes.chatRequestNode, 3);
  HostNodeRecord own;
  std::string b = ReadFileBytes(cfg.nodesFilePath);
  own.Load(reinterpret_cast<const uint8_t*>(b.data()) + 2 * HostNodeRecord::kSize);
  EXPECT_EQ(own.status, 10);
  EXPECT_EQ(own.argument, 3);
  const LastCallers& lc = M().outbound.lastCallers;
  EXPECT_EQ(lc.entries[static_cast<size_t>(lc.count - 1)], "12:00 :New User");  // local caller
}

TEST_F(IntakeTest, LogoutMovesTheCurrentNodeToTheNextWatchedUser) {
  // Node 1 is current at the start and empty, so this login makes 4 the current node, and the next
  // one leaves it there.
  Login(4);
  Login(1);
  EXPECT_EQ(M().nodes.currentNode, 4);
  Dispatch("618" + kEtx, 4);  // wraps past the last node; the own node 3 is never current
  EXPECT_EQ(M().nodes.currentNode, 1);
  Dispatch("618" + kEtx, 1);  // nobody else: stays
  EXPECT_EQ(M().nodes.currentNode, 1);
}

TEST_F(IntakeTest, LogoutOfANodeWithoutQueueFileIsFatal) {
  Login(1);
  // The logout empties the node's queue file; a file that is not there stops the monitor with code
  // 2 and is not created anew.
  std::remove(QueuePath(1).c_str());
  EXPECT_EQ(ExitCode([&] { Dispatch("618" + kEtx, 1); }), 2);
}

TEST_F(IntakeTest, EjectionStopsWithCodeHundred) {
  Login(1);
  // Removes the greeting, so that the queue holds just what the ejection sends.
  WriteFileBytes(QueuePath(1), "");
  // The zero byte is added as a char, because a literal would end at it when turned into a string.
  EXPECT_EQ(ExitCode([&] { Dispatch(std::string("x") + '\0', 1); }), 100);
  EXPECT_EQ(Lines().back(), "#1  Ejected Tarnwick - Ejected Tarnwick - Ejected Tarnwick");
  EXPECT_NE(ReadFileBytes("TW_LOG.TXT").find("Tarnwick ejected by John Smith"), std::string::npos);
  EXPECT_EQ(QueueTexts(1), (std::vector<std::string>{TranslateQueueText(".FBIBI", true)}));
}

// A name from the host's record goes into the files that others read,
// the bulletin, TW_LOG.TXT and a script's file, without its control bytes,
// which a reader's terminal would obey.
TEST_F(IntakeTest, NamesGoIntoFilesWithoutControlBytes) {
  // The length is given for the first part, and the zero byte is joined on its own, as a literal
  // would stop there. Without its six control bytes the name reads "[2JEvil]0;x": the printable
  // rest of the two sequences stays.
  const std::string name = std::string("\x1b[2JEv\x07il\x7f", 10) + std::string(1, '\0') + "\x1b]0;x\x07";
  WriteUsers({MakeUser("Sam Sysop", kAccessZ), MakeUser(name)});
  SetHost(1, name, 1, 14400, 1, 1);
  WriteFileBytes("names.scr", "1\n1\nNAMES.TXT\n#LOGIN\n%O\"in: %B03 %N01^[[0m\"11%Q\n");
  LoadMonitorScript(M(), "names.scr");
  Login(1);
  const std::string plain = "[2JEvil]0;x";
  EXPECT_NE(Bulletin().find(plain), std::string::npos) << Bulletin();
  // Looks for the name's own sequence and not for ESC in general, which the graphics bulletin may
  // use for its colours.
  EXPECT_EQ(ReadFileBytes(cfg.bulletinPath + ".GR").find("\x1b[2J"), std::string::npos);
  // The ^[ written in the script does become an ESC; the cleaning applies to the inserted names,
  // not to the script's text.
  EXPECT_EQ(ReadFileBytes("NAMES.TXT"), "in: " + plain + " " + plain + "\x1b[0m\r\n") << "the script's own ESC stays";
  WriteFileBytes(QueuePath(1), "");
  EXPECT_EQ(ExitCode([&] { Dispatch(std::string(1, '\0'), 1); }), 100);
  const std::string log = ReadFileBytes("TW_LOG.TXT");
  EXPECT_NE(log.find("Tarnwick ejected by " + plain), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
}

TEST_F(IntakeTest, MessageNoticeFields) {
  struct Case {
    std::string text;
    std::string line;
  } cases[] = {
      {"42\x02x\x03Sysop\x02y\x03John\x02z\x03tail258\x03more", "    42 Msg #Sysop to John written by tail258"},
      {"258" + kEtx, "    258 Msg #"},
      {"258" + kEtx + "x", "    258 Msg #"},
      {"258" + kEtx +
           "a\x02"
           "b\x02"
           "c",
       "    258 Msg #b to"},
      {"258" + kEtx + "\x02" + std::string(60, 'w') + "\x03\x03" + std::string(60, 'v'),
       Cut("    258 Msg #" + std::string(60, 'w') + " to " + std::string(60, 'v'), 80)},
  };
  // In the first case a byte 2 ends each field, and what stands between it and the next byte 3 is
  // skipped: 42, Sysop, John and tail258. Missing fields just make the line shorter. In the last
  // case the start takes 13 columns, the first name 60 and " to " 4, so 3 of the 60 v fit into the
  // 80.
  for (const auto& c : cases) {
    Mark();
    Dispatch(c.text, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{c.line})) << c.text;
  }
}

TEST_F(IntakeTest, ChatRequest) {
  // No login was handled on node 1; the name in the line comes from the host's record.
  Dispatch("458" + kEtx, 1);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"#1  John Smith                [ CHAT REQUEST - CHAT REQUEST - CHAT REQUEST ]"}));
  EXPECT_TRUE(HasTicker("50 Chat request from node #1!"));
}

TEST_F(IntakeTest, TextsOfTheChatPartnerBelongToTheChat) {
  // Sets the chat partner directly, without opening a window. Even a login notice from him is then
  // chat text and leaves the node without a user.
  M().events.chatNode = 1;
  Dispatch("617" + kEtx, 1);
  Dispatch("hello", 1);
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(M().nodes.State(1).userOn);
  // Another node's request is still handled as usual during the chat.
  Dispatch("458" + kEtx, 4);
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(IntakeTest, NodeMessageIsShownAndAnswered) {
  Login(1);
  WriteFileBytes(QueuePath(1), "");
  Mark();
  ClearTickers();
  Dispatch("Hello\tSysOp\x05?", 1);
  // The tab and the \x05 are both shown as blanks, in the event line and in the ticker.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"#1  Hello SysOp ?"}));
  EXPECT_TRUE(HasTicker("50 Msg from #1: \"Hello SysOp ?\""));
  EXPECT_EQ(QueueTexts(1), (std::vector<std::string>{TranslateQueueText("/SysOp is OUT", true),
                                                     TranslateQueueText("/Try later", true)}));
  // The two answer texts follow this flag, and an earlier answer does not hold back the next one.
  M().nodes.sysOpIn = true;
  WriteFileBytes(QueuePath(1), "");
  Dispatch("", 1);  // a record of length 0 is a node message too
  EXPECT_EQ(Lines().back(), "#1");
  EXPECT_EQ(QueueTexts(1), (std::vector<std::string>{TranslateQueueText("/SysOp is IN", true),
                                                     TranslateQueueText("/Wait a little", true)}));
}

TEST_F(IntakeTest, NodeMessageFlags) {
  Login(1);
  WriteFileBytes(QueuePath(1), "");
  Mark();
  ClearTickers();
  // What a #NODEMSG script would have set.
  M().events.noDisplay = true;
  Dispatch("quiet", 1);
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(Tickers().empty());
  // Hiding a message does not stop the answer to it: both lines are queued.
  EXPECT_EQ(Queue(1).size(), 2u);
  // The flag holds for one message and is then cleared, so the next one is shown again. The same
  // goes for noAnswer below.
  EXPECT_FALSE(M().events.noDisplay);

  M().events.noAnswer = true;
  Dispatch("no answer", 1);
  EXPECT_EQ(Queue(1).size(), 2u);
  EXPECT_FALSE(M().events.noAnswer);

  // Once the SysOp has written to the node himself, the automatic answer is left out, but the
  // message is still shown.
  M().nodes.State(1).sysOpMessaged = true;
  Dispatch("after the SysOp wrote", 1);
  EXPECT_EQ(Queue(1).size(), 2u);
  // The second and third messages; the hidden first one left no line.
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(IntakeTest, SendersOutsideTheNodeTable) {
  Dispatch("hello", 0);
  Dispatch("617" + kEtx, 200);
  // A message notice names no node in its line, so it is accepted even from a number outside the
  // table.
  Dispatch("258" + kEtx + "x", 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Error : Message from unknown node #0 ignored",
                                               "Error : Message from unknown node #200 ignored", "    258 Msg #"}));
}

TEST_F(IntakeTest, StatusChangesAreTakenOver) {
  M().nodes.nodeMap[3] = '0';  // node 4 is hidden
  Login(1);
  // Lets the node's timers run for half a minute, so that the zero checked below can come only
  // from a restart at the status change.
  hp.clock.AdvanceSeconds(30);
  UpdateTimers(M());
  SetHost(1, "John Smith", 6);
  M().nodes.Host(1).argument = 2;
  // What the argument means depends on the status: a node number with 6, a door number with 17.
  SetHost(4, "New User", 17);
  M().nodes.Host(4).argument = 5;
  SetHost(2, "New User", 13);
  Mark();
  PollStatusChanges(M().eventsRoom);
  // One line for three changes: the hidden node 4 and node 2, where no login was handled, take
  // over their new status text without an event line.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"#1  John Smith                - Chatting with node #2."}));
  const NodeState& s = M().nodes.State(1);
  EXPECT_EQ(s.status, 6);
  EXPECT_EQ(s.previousStatus, 1);
  EXPECT_EQ(s.statusText, "Chatting with node #2.");
  EXPECT_EQ(s.lsc.elapsed, 0);
  EXPECT_EQ(s.lsc.start, TimerNow(M().clock));
  EXPECT_EQ(M().nodes.State(4).statusText, "Using door #5.");
  EXPECT_EQ(M().nodes.State(2).statusText, "Grabbing messages");
  EXPECT_NE(M().Screen().RowText(PanelRow(M().nodes, 1)).find("Chatting with node #2."), std::string::npos);
  Mark();
  // The first poll took the new statuses over, so with the same records there is no change left to
  // tell.
  PollStatusChanges(M().eventsRoom);
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace tw
