// The keyboard: global keys, the five menus and their help screens, the
// node keys and the keys that belong to a chat or to the script.
#include <gtest/gtest.h>

#include "console/keys_fixture.h"
#include "console/menus.h"
#include "panel/panel.h"
#include "stats/stats.h"

namespace tw {
namespace {

// These are extended codes, the byte that follows a 0. F1 to F5 are consecutive, so kF1 plus a
// menu's number is that menu's key: 59 + 4 = 63 is F5.
constexpr int kF1 = 59, kHome = 71, kDel = 83, kAltS = 31, kAltA = 30, kAltG = 34;

class Keys : public test::KeysFixture {};

TEST_F(Keys, AMenuKeySelectsItsMenuAndShowsItsHelpWhenPressedAgain) {
  Start();
  struct Case {
    int menu;
    std::string title, firstLine;
  } cases[] = {
      {0, "Main Menu (F1 = Help)", "Tarnwick global function keys:"},
      {1, "Stats Menu (F2 = Help)", "Tarnwick Statistics menu overview:"},
      {2, "User Menu (F3 = Help)", "Tarnwick User menu overview:"},
      {3, "Msg Menu (F4 = Help)", "Tarnwick Message menu overview:"},
      {4, "Other Menu (F5 = Help)", "Tarnwick Other menu overview:"},
  };
  for (const auto& c : cases) {
    // Start leaves the main menu selected, so F1 shows its help on the first press. The other
    // menus need one press to select and a second for the help.
    if (c.menu != 0) {
      Mark();
      Ext(kF1 + c.menu);
      EXPECT_EQ(M().screen.menu, c.menu);
      EXPECT_TRUE(Lines().empty()) << "the first press only changes the menu";
      EXPECT_EQ(Copy(M().Screen().RowText(24), 11, 23), PadCut(c.title, 23));
    }
    Mark();
    Ext(kF1 + c.menu);
    EXPECT_EQ(M().screen.menu, c.menu);
    auto lines = Lines();
    ASSERT_GE(lines.size(), 8u) << c.title;
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], c.firstLine);
    // The rule is as long as the title above it, so it has to be measured from the text and not
    // fixed.
    EXPECT_EQ(lines[2], Repeat(static_cast<char>(196), static_cast<int>(c.firstLine.size())));
    EXPECT_EQ(lines.back(), "");
  }
}

// Lines gives the visible text and RawLines keeps the colour bytes, which take no column. Counted
// without them, the three columns start at 1, 23 and 50: in the F4 line, 5 + 17 characters come
// before [C] and 3 + 24 more before [I].
TEST_F(Keys, HelpScreensHoldTheirPairsInThreeColumnsAndTheirColours) {
  Start();
  Ext(kF1);
  auto lines = Lines();
  auto raw = RawLines();
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[3], "[" + Chr(24) + "] Line up           [" + Chr(25) + "] Line down              [END] Last line");
  EXPECT_EQ(lines[5], "[TAB] Cycle node      [INS] Node message         [HOME] SysOp IN/OUT");
  EXPECT_EQ(lines[8], "Tarnwick Main menu overview:");
  EXPECT_EQ(lines[14], "F5 : Other menu");
  EXPECT_EQ(raw[13], Chr(15) + Chr(10) + "F4 : " + Chr(15) + "Message menu     " + Chr(10) + "[C]" + Chr(15) +
                         " Send chat request      " + Chr(10) + "[I]" + Chr(15) + " Info on current user");
  EXPECT_EQ(raw[1][0], 14);
  EXPECT_EQ(raw[2][0], 11) << "the rule under a title";

  Ext(kF1 + 1);
  // The mark comes after the selecting press, so the lines read back are those of the help screen
  // alone.
  Mark();
  Ext(kF1 + 1);
  lines = Lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[8],
            "Statistics were last reset " + ResetDateText(M().stats) + " at " + ResetTimeText(M().stats) + ".");

  Ext(kF1 + 2);
  Mark();
  Ext(kF1 + 2);
  EXPECT_EQ(Lines()[7], "F5 : Other menu       [R] Read user resum" + Chr(138));
}

// Character n of the mask belongs to node n. From node 5 the next shown node is 10, and from there
// the search wraps to 2. A digit for a hidden node leaves the current node alone, and the 0 key
// stands for node 10.
TEST_F(Keys, TabCyclesTheShownNodesAndDigitsPickAShownNode) {
  Start(11, 4, "01101000010000000000");  // nodes 2, 3, 5 and 10 shown
  M().nodes.currentNode = 5;
  Press("\t");
  EXPECT_EQ(M().nodes.currentNode, 10);
  Press("\t");
  EXPECT_EQ(M().nodes.currentNode, 2) << "after the last node the search starts at node 1";
  EXPECT_EQ(Copy(M().Screen().RowText(PanelRow(M().nodes, 2)), 1, 3), Chr(196) + "> ");
  EXPECT_EQ(Copy(M().Screen().RowText(PanelRow(M().nodes, 10)), 1, 3), "   ");
  Press("7");
  EXPECT_EQ(M().nodes.currentNode, 2) << "node 7 is not shown";
  Press("0");
  EXPECT_EQ(M().nodes.currentNode, 10);
  Press("3");
  EXPECT_EQ(M().nodes.currentNode, 3);
}

TEST_F(Keys, UnusedExtendedKeysGoToTheScriptExceptTheIgnoredOnes) {
  Start();
  // The #FKEY handler prints a line whenever it runs, so an empty event window after the first
  // three keys shows that they were not raised to the script. The line it prints for Alt-A names
  // the selected menu, which is why F3 is pressed first.
  LoadScript("1\n2\nTW_MSG\n#FKEY ?\n%O\"&WHATMENU\"11%C\"fkey in %B07\"%Q\n#LOCAL BACKUP\n%C\"backup asked\"%Q\n");
  BeginCycle(M());
  Ext(kF1 + 2);
  Mark();
  Ext(kAltG);
  Ext(37);
  Ext(94);
  EXPECT_TRUE(Lines().empty());
  Ext(kAltA);
  EXPECT_EQ(Lines(), std::vector<std::string>{"fkey in USER MENU"});

  // The Other menu's script line is shown and raised as #LOCAL.
  Ext(kF1 + 4);
  Mark();
  // The s opens the script prompt, the following letters are typed into it and come out in
  // capitals, and Enter raises the event.
  Press("sbackup\r");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Scr: BACKUP", "backup asked"}));
  EXPECT_EQ(RawLines()[0], Chr(13) + "Scr: " + Chr(15) + "BACKUP");
}

TEST_F(Keys, HomeAndDelToggleAndRedrawTheHeader) {
  Start();
  // The header stands on the row right below the event window, so its row moves with the number of
  // shown nodes.
  const int header = M().nodes.eventBottom + 1;
  // Reads the file again on each call, so the checks see what the key wrote to disk and not the
  // monitor's memory. Records have a fixed size, and skipping two of them reaches the third.
  auto ownRecord = [&] {
    std::string b = test::ReadFileBytes(cfg.nodesFilePath).substr(2 * HostNodeRecord::kSize, HostNodeRecord::kSize);
    HostNodeRecord r;
    r.Load(reinterpret_cast<const uint8_t*>(b.data()));
    return r;
  };
  ASSERT_FALSE(M().nodes.sysOpIn);
  Ext(kHome);
  EXPECT_TRUE(Shown("Status : SysOp now marked as IN"));
  EXPECT_EQ(ownRecord().status, 1);
  EXPECT_EQ(ownRecord().argument, 3);
  EXPECT_EQ(ownRecord().userName, "Tarnwick [SysOp IN]");
  EXPECT_NE(Row(header).find("[IN]"), std::string::npos);
  Ext(kHome);
  EXPECT_EQ(ownRecord().status, 10);
  EXPECT_EQ(ownRecord().userName, "Tarnwick [SysOp OUT]");
  EXPECT_TRUE(Shown("Status : SysOp now marked as OUT"));

  // A script's queued 0 and 83 is the Del key.
  Mark();
  // This goes through a whole pass instead of Press, so the pass itself must join the 0 with the
  // code after it. Taken alone, 83 would be the letter S.
  M().core.pendingKeys = std::string(1, '\0') + Chr(kDel);
  RunPass(M());
  EXPECT_FALSE(M().screen.soundsOn);
  EXPECT_TRUE(Shown("Status : Sounds OFF"));
  EXPECT_EQ(Copy(M().Screen().RowText(header), 28, 3), "[ ]");
  Ext(kDel);
  EXPECT_TRUE(M().screen.soundsOn);
  EXPECT_TRUE(Shown("Status : Sounds ON"));
  EXPECT_EQ(Copy(M().Screen().RowText(header), 28, 3), "[S]");
}

TEST_F(Keys, DuringAChatPlainKeysBelongToTheChat) {
  Start();
  // A chat node other than 0 means that a chat is open, and plain letters then go to it before any
  // menu sees them.
  M().events.chatNode = 2;
  Press("c");
  EXPECT_FALSE(M().prompt.open) << "C is typed into the chat, not the chat-request prompt";
  Press("\t");
  EXPECT_EQ(M().nodes.currentNode, 2) << "TAB still cycles the nodes";
  // F2 comes first because b opens the statistics box from the Stats menu. OpenStatsBox also does
  // nothing while a chat node is set, so the box has two reasons to stay closed.
  Ext(kF1 + 1);
  Press("b");
  EXPECT_FALSE(M().screen.statsBoxOpen);
}

TEST_F(Keys, MenuLettersOpenTheirPromptsWithTheCurrentUserAsDefault) {
  Start();
  // Gives the current node a user, whose name the prompts of the User and Msg menus offer as
  // default, in capitals.
  SetHost(2, "Kari Holm");
  M().nodes.currentNode = 2;
  struct Case {
    int menu;
    char key;
    std::string row25;
    int kind;
  } cases[] = {
      {0, 'c', "Send chat request to current node? [Y/N]:", 9},
      {0, 'd', "Do you really want to reset last callers list? [Y/N]:", 5},
      {1, 'r', "Do you really want to reset all statistics? [Y/N]:", 4},
      {1, 'd', "Show which daily stats [V][U][D][S][O][W][R][H][T][F]:", 2},
      {1, 'w', "Show which weekly stats [V][U][D][S][O][W][R][H][T][F]:", 3},
      {2, 'a', "Set access for which user: KARI HOLM", 14},
      {2, 'c', "Show conference list for which user: KARI HOLM", 6},
      {2, 'f', "Set file limit for which user: KARI HOLM", 17},
      {2, 'i', "Show info for which user: KARI HOLM", 7},
      {2, 'r', "Show resum" + Chr(138) + " for which user: KARI HOLM", 11},
      {2, 'u', "Show uploaded files for which user: KARI HOLM", 8},
      {2, 'w', "Edit which wanted user (1-10):", 12},
      {3, 'o', "Send a one line message to which user: KARI HOLM", 19},
      {4, 'f', "Enter file name:", 21},
      {4, 's', "Script:", 23},
      {4, 't', "File name:", 24},
  };
  for (const auto& c : cases) {
    M().screen.menu = c.menu;
    Press(std::string(1, c.key));
    EXPECT_TRUE(M().prompt.open);
    EXPECT_EQ(M().prompt.kind, c.kind) << c.row25;
    EXPECT_EQ(Row25(), c.row25);
    // An open prompt would take the next case's letter as input, so each one has to be closed
    // before the loop goes on.
    Press("\x19\r");  // emptied and ended: cancelled
  }
  M().screen.menu = 0;
  Ext(kAltS);
  EXPECT_EQ(Row25(), "Set new current node number (1-4):");
  Press("\x19\r");
  // Code 82 is the Ins key, listed in the main help as the node message.
  Ext(82);
  EXPECT_EQ(Row25(), "Msg:");
}

TEST_F(Keys, KeysThatActAtOnce) {
  Start();
  SetHost(2, "Nobody Known");
  M().nodes.currentNode = 2;
  Press("i");
  EXPECT_TRUE(Shown("Error : Invalid user name"));
  Press("l");
  EXPECT_TRUE(Shown("Last 0 users on system:"));

  Ext(kF1 + 1);
  Mark();
  Press("d");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u) << "the legend comes before the letter prompt";
  EXPECT_EQ(lines[1], "[V]isitors         [U]ploads          [D]ownloads        [S]cratchpads");
  EXPECT_EQ(lines[3], "[T]otal time       [F]ile time");
  // Esc ends the one-letter prompt. Without it, b would be taken as the answer to the prompt and
  // not as the key of the statistics box.
  Press("\x1B");
  Press("b");
  EXPECT_TRUE(M().screen.statsBoxOpen);
  Press("\x1B");
  EXPECT_FALSE(M().screen.statsBoxOpen);

  Ext(kF1 + 3);
  Mark();
  Press("r");
  EXPECT_TRUE(Shown("Status : Pointer set to last message written on the system"));

  Ext(kF1 + 4);
  Mark();
  Press("fnothing.zip\r");
  EXPECT_TRUE(Shown("Error : File not found"));
  M().nodes.State(2).lsc.elapsed = 4000;
  // The clock moves on so that the start time must be taken anew. Without this step a reset that
  // cleared only the elapsed seconds would pass as well.
  hp.clock.AdvanceSeconds(500);
  Press("r");
  EXPECT_EQ(M().nodes.State(2).lsc.elapsed, 0);
  EXPECT_EQ(M().nodes.State(2).lsc.start, TimerNow(M().clock));
  EXPECT_TRUE(Shown("Status : LSC field reset to zero"));
}

}  // namespace
}  // namespace tw
