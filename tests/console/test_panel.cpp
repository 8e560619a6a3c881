// The node panel, the clock line, the hang warning, the wanted-users list
// and the statistics box, read back from the headless screen.
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "nodeevents/node_fixture.h"
#include "panel/panel.h"
#include "stats/stats.h"

namespace tw {
namespace {

class PanelTest : public test::NodesFixture {
 protected:
  // Returns a range of columns, counted from 1, with its blanks kept, because the tests check
  // exact field positions.
  std::string Row(int row, int from = 1, int count = 80) { return Copy(M().Screen().RowText(row), from, count); }
  // The low four bits of an attribute are the text colour and the rest the background: 0x1E is
  // colour 14 on 1.
  int Fg(int col, int row) { return M().Screen().At(col, row).attr & 0x0F; }
  int Bg(int col, int row) { return M().Screen().At(col, row).attr >> 4; }
  // Sets up all that a node line shows: the host record through SetHost, then the two view fields
  // and the status text, which are filled in by hand. Times on is text, and "0" marks a new user.
  void SetUser(int n, const std::string& name, int16_t speed, uint8_t modem, const std::string& timesOn,
               const std::string& highest, uint8_t status = 1) {
    SetHost(n, name, status, speed, 1, modem);
    M().nodes.View(n).field[6] = timesOn;
    M().nodes.View(n).field[26] = highest;
    M().nodes.State(n).statusText = StatusText(status, 0);
  }
};

TEST_F(PanelTest, OneShownNode) {
  Start(4, 3, "10000000000000000000");
  // The screen is stacked from the bottom: prompt on row 25, clock line on 24, node lines ending
  // on 23, the header above them and the event window above that. One node gives 22 - 1 = 21, and
  // ten give 12.
  EXPECT_EQ(M().nodes.eventBottom, 21);
  DrawHeader(M().panelRoom);
  EXPECT_EQ(Row(22), "At  #  Speed  Name         [S]          A Status          [OUT]          LSC:LAC");
  EXPECT_EQ(Bg(1, 22), 5);
  EXPECT_EQ(Fg(29, 22), 14);
  EXPECT_EQ(Bg(1, 21), 0);
  M().nodes.sysOpIn = true;
  M().screen.soundsOn = false;
  DrawHeader(M().panelRoom);
  EXPECT_EQ(Row(22), "At  #  Speed  Name         [ ]          A Status          [IN]           LSC:LAC");
  EXPECT_EQ(PanelRow(M().nodes, 1), 23);
  EXPECT_EQ(PanelRow(M().nodes, 2), 0);
  // A row of 0 means that the node has no line in the panel.
  EXPECT_EQ(PanelRow(M().nodes, 3), 0);
}

TEST_F(PanelTest, TenShownNodes) {
  Start(11, 11, std::string(20, '1'));
  EXPECT_EQ(M().nodes.eventBottom, 12);
  DrawHeader(M().panelRoom);
  EXPECT_EQ(Row(13, 1, 6), "At  # ");
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(PanelRow(M().nodes, n), 13 + n);
  // The ten nodes before it take rows 14 to 23, and node 11, the own node, gets no row.
  EXPECT_EQ(PanelRow(M().nodes, 11), 0);
  SetUser(10, "Last Node", 2400, 0, "3", "R");
  // Node 0 stands for all nodes: this one call draws both node 10 and node 1, which are checked
  // below.
  DrawNodeLine(M().panelRoom, 0);
  EXPECT_EQ(Row(23, 1, 40), PadRight("   #10 2400   Last Node", 40));
  EXPECT_EQ(Row(14, 1, 7), "\xC4> #1  ");
}

TEST_F(PanelTest, NodeLineFieldsAndColours) {
  Start(4, 3);
  SetUser(1, "John Smith", 14400, 1, "5", "W");
  DrawNodeLine(M().panelRoom, 1);
  const int row = PanelRow(M().nodes, 1);
  // The mark takes columns 1 to 3, the number starts at 4, the speed at 8 and the name at 15. The
  // access letter stands in 41 and the status in 43 to 72, so "Active" is followed by 24 blanks.
  EXPECT_EQ(Row(row, 1, 72), "\xC4> #1  14400M John Smith                W Active" + std::string(24, ' '));
  EXPECT_TRUE(M().Screen().At(1, row).frame) << "the current node's mark is a line";
  // A name is letters whatever bytes it has (code page 850: Ágnes).
  SetUser(1, "\xB5gnes \xC4", 14400, 1, "5", "W");
  DrawNodeLine(M().panelRoom, 1);
  // Byte C4 is a line in the mark but a letter at the end of this name, in column 21. The frame
  // flag of the cell tells the two apart, not the byte.
  for (int col = 15; col <= 21; ++col) EXPECT_FALSE(M().Screen().At(col, row).frame) << col;
  SetUser(1, "John Smith", 14400, 1, "5", "W");
  DrawNodeLine(M().panelRoom, 1);
  EXPECT_EQ(Fg(1, row), 9);
  EXPECT_EQ(Fg(4, row), 10);
  EXPECT_EQ(Fg(8, row), 11);
  EXPECT_EQ(Fg(15, row), 14);
  EXPECT_EQ(Fg(41, row), 3);
  EXPECT_EQ(Fg(43, row), 10);
  // A longer status is cut to its 30 columns; column 73 stays blank.
  M().nodes.State(1).statusText = "Writing a message to all the users of the board";
  DrawNodeLine(M().panelRoom, 1);
  EXPECT_EQ(Row(row, 43, 31), "Writing a message to all the u ");

  struct Case {
    int16_t speed;
    uint8_t modem, status;
    std::string timesOn, highest, speedField;
    char access;
    int colour;
  } cases[] = {
      {0, 0, 1, "7", "S", "Local ", 'S', 10},
      {2400, 0, 0, "7", "R", "2400  ", 'R', 12},
      {2400, 1, 18, "0", "Z", "2400 M", 'N', 12},  // a new user shows N whatever his access
      {12345, 0, 12, "12", " ", "12345 ", ' ', 4},
  };
  // Speed 0 reads as Local. The M of a modem user stays in the sixth column of the field, so 2400
  // leaves a blank before it and 14400 does not. The number's colour follows the status: 10 for
  // status 1, 12 for 0 and 18, and 4 for 12.
  for (const auto& c : cases) {
    SetUser(2, "Some One", c.speed, c.modem, c.timesOn, c.highest, c.status);
    DrawNodeLine(M().panelRoom, 2);
    const int r = PanelRow(M().nodes, 2);
    EXPECT_EQ(Row(r, 8, 6), c.speedField) << c.speed;
    EXPECT_EQ(M().Screen().At(41, r).ch, c.access) << c.speed;
    EXPECT_EQ(Fg(4, r), c.colour) << int(c.status);
    EXPECT_EQ(Row(r, 1, 3), "   ");
  }
}

TEST_F(PanelTest, HiddenNodesAreNotDrawn) {
  // The mask hides node 2. It shows node 3, but that is the own node, which gets no line either,
  // and node 9 lies beyond the four nodes. Comparing whole dumps proves that no cell changed.
  Start(4, 3, "10110000000000000000");
  const std::string before = M().Screen().Dump();
  SetUser(2, "Hidden User", 2400, 0, "1", "R");
  DrawNodeLine(M().panelRoom, 2);
  DrawNodeLine(M().panelRoom, 3);
  DrawNodeLine(M().panelRoom, 9);
  EXPECT_EQ(M().Screen().Dump(), before);
}

TEST_F(PanelTest, TimerColumns) {
  Start(4, 3);
  // Both timers show whole minutes, so 359 seconds read as 5. LSC is left-aligned in columns 74 to
  // 76 and LAC right-aligned in 77 to 80. Values too wide are capped: 1000 minutes become 999 and
  // 200000 become 9999, which together read as seven nines.
  M().nodes.State(1).lsc.elapsed = 5 * 60 + 59;
  M().nodes.State(1).lac.elapsed = 123 * 60;
  M().nodes.State(2).lsc.elapsed = 1000 * 60;
  M().nodes.State(2).lac.elapsed = 200000 * 60;
  DrawTimerColumns(M().panelRoom);
  EXPECT_EQ(Row(PanelRow(M().nodes, 1), 73, 8), " 5   123");
  EXPECT_EQ(Fg(74, PanelRow(M().nodes, 1)), 3);
  EXPECT_EQ(Row(PanelRow(M().nodes, 2), 74, 7), "9999999");
}

TEST_F(PanelTest, HangWarningOnlyForRemoteUsers) {
  Start(4, 3);
  struct Case {
    int16_t speed;
    // The limit is strict: 3600 seconds are still quiet and 3601 warn.
    bool on;
    int32_t lsc;
    bool warns;
  } cases[] = {
      {2400, true, 3601, true},
      {2400, true, 3600, false},
      {0, true, 7200, false},  // a local user may idle
      {2400, false, 7200, false},
  };
  for (const auto& c : cases) {
    Mark();
    // Taking the bells also clears the count, so bells left from an earlier step are not counted
    // in this case.
    M().Screen().TakeBells();
    SetHost(1, "John Smith", 1, c.speed);
    M().nodes.State(1).userOn = c.on;
    M().nodes.State(1).lsc.elapsed = c.lsc;
    HangCheck(M().panelRoom);
    if (!c.warns) {
      EXPECT_TRUE(Lines().empty()) << c.speed << " " << c.lsc;
      EXPECT_EQ(M().Screen().TakeBells(), 0);
      continue;
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "",
                           "[HANG WARNING] [HANG WARNING] [HANG WARNING] [HANG WARNING]",
                           "Node #1 has not changed status the last hour!",
                           "(Select the hanging node as current, enter the \"Other menu\" (F5), then",
                           " hit [R] to Reset timers if the node is not hanging)",
                           "",
                       }));
    EXPECT_EQ(M().Screen().TakeBells(), 1);
  }
  // The own node is never checked.
  Mark();
  // Speed 100, a user on and 9999 seconds would make another node warn, so the silence comes from
  // node 3 being the own node.
  SetHost(3, "Tarnwick", 1, 100);
  M().nodes.State(3).userOn = true;
  M().nodes.State(3).lsc.elapsed = 9999;
  M().nodes.State(1).userOn = false;
  HangCheck(M().panelRoom);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(PanelTest, ClockLine) {
  Start(4, 3);
  DrawClockLine(M().panelRoom, "MAIN MENU");
  // The title is padded to 23 columns, 11 to 33, so that a shorter title wipes out a longer one.
  EXPECT_EQ(Row(24, 1, 36), "\xDD 12:00 \xB3 MAIN MENU" + std::string(14, ' ') + " \xB3 ");
  EXPECT_EQ(Row(24, 79, 2), " \xDE");
  for (int col : {1, 9, 36, 80}) EXPECT_TRUE(M().Screen().At(col, 24).frame) << col;
  EXPECT_EQ(Bg(1, 24), 1);
  EXPECT_EQ(Fg(1, 24), 14);
  EXPECT_EQ(Bg(80, 24), 1);
}

TEST_F(PanelTest, WantedUsers) {
  Start(4, 3);
  // Names are stored from index 0 but numbered from 1 on the screen, so index 1 appears as user 2.
  M().nodes.wanted.names[1] = "Bad Guy";
  ShowWantedUsers(M().panelRoom);
  auto lines = Lines();
  // A blank line, the title, its rule, ten entries and a closing blank line make 14.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[1], "Wanted users:");
  EXPECT_EQ(lines[2], std::string(13, '\xC4'));
  EXPECT_EQ(lines[3], "1  : Not in use");
  EXPECT_EQ(lines[4], "2  : Bad Guy");
  EXPECT_EQ(lines[12], "10 : Not in use");
  EXPECT_EQ(lines[13], "");
}

TEST_F(PanelTest, StatisticsBox) {
  Start(4, 3);
  // With a chat node set, opening the box does nothing, so the box can open only after the chat
  // node is back to 0.
  M().events.chatNode = 2;
  OpenStatsBox(M().panelRoom);
  EXPECT_FALSE(M().screen.statsBoxOpen);
  M().events.chatNode = 0;
  OpenStatsBox(M().panelRoom);
  EXPECT_TRUE(M().screen.statsBoxOpen);
  EXPECT_TRUE(M().screen.saver.reopenStatsBox);
  EXPECT_EQ(M().Screen().At(48, 1).ch, 201);
  // A name of 17 columns, a separator of 2 and a value of 7 make the 26 columns read here.
  EXPECT_EQ(Row(2, 50, 26),
            PadRight(CounterName(0) + " ", 17) + ": " + PadRight(IntToStr(TodayValue(M().stats, M().clock, 0)), 7));
  // Row 2 holds counter 0 but row 7 holds counter 6, so a counter's row cannot be computed with a
  // fixed offset.
  EXPECT_EQ(Row(7, 50, 17), PadRight(CounterName(6) + " ", 17));
  EXPECT_EQ(Fg(50, 2), 10);
  CloseStatsBox(M().panelRoom);
  EXPECT_FALSE(M().screen.statsBoxOpen);
  // The flag follows the box: opening sets it, and closing here clears it again.
  EXPECT_FALSE(M().screen.saver.reopenStatsBox);
  EXPECT_FALSE(M().screen.box.shown);
}

}  // namespace
}  // namespace tw
