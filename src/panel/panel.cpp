// The node panel: header, one line per shown node, the timer columns, the
// clock line and the hang warning.
#include "panel/panel.h"

#include <algorithm>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "panel/panel_room.h"
#include "services/event_window.h"

namespace tw {

namespace {
const std::string kHLine(1, static_cast<char>(196));
}  // namespace

// Counts the shown nodes up to and including this one, below the header at row eventBottom + 1.
// With eventBottom 15 and node 2 hidden, node 3 is the second shown node and gets row 18.
int PanelRow(const NodeTable& nodes, int node) {
  if (!nodes.Shown(node) || node > nodes.nodeCount) return 0;
  int k = 0;
  for (int n = 1; n <= node; ++n)
    if (nodes.Shown(n)) ++k;
  return nodes.eventBottom + 1 + k;
}

void DrawHeader(PanelRoom& room) {
  // "[IN]" is one character shorter than "[OUT]" and gets one more blank, so LSC starts at column
  // 74 either way, where DrawTimerColumns writes.
  const bool in = room.nodes.sysOpIn;
  SetBackground(room.window, 5);
  WriteAt(room.window, 1, room.nodes.eventBottom + 1,
          Chr(15) + "At  #  Speed  Name         " + Chr(14) + "[" + (room.screen.soundsOn ? "S" : " ") + "]" + Chr(15) +
              Repeat(' ', 10) + "A Status" + Repeat(' ', 10) + Chr(14) + (in ? "[IN]" : "[OUT]") + Chr(15) +
              (in ? "           LSC:LAC" : "          LSC:LAC"));
  SetBackground(room.window, 0);
}

namespace {

// Both forms are six characters wide, so the user name starts in the same column whether the speed
// is 0 or not.
std::string SpeedField(const HostNodeRecord& h) {
  if (h.speed == 0) return "Local ";
  return PadCut(IntToStr(h.speed), 5) + (h.modem ? "M" : " ");
}

void DrawOne(PanelRoom& room, int n) {
  const int row = PanelRow(room.nodes, n);
  if (row == 0) return;
  // The blank mark is as wide as the real one, so redrawing a node that is no longer current wipes
  // out its old mark.
  const std::string mark = n == room.nodes.currentNode ? kHLine + "> " : "   ";
  WriteAt(room.window, 1, row, Frame(Chr(9) + mark) + NodeLineText(room.nodes, n));
}

}  // namespace

std::string NodeLineText(const NodeTable& nodes, int n) {
  const HostNodeRecord& h = nodes.Host(n);
  const NodeUserView& v = nodes.View(n);
  const int c = (h.status == 0 || h.status == 18) ? 12 : h.status == 12 ? 4 : 10;
  // A node whose TimesOn is "0" shows N, and HighestAccess is not asked.
  const char access = v.TimesOn() == "0" ? 'N' : v.HighestAccess();
  // The fields add up to 69 characters, 72 with DrawOne's mark, which leaves column 73 free before
  // the timers at 74; a wider field would run into them.
  return Chr(c) + "#" + PadRight(IntToStr(n), 3) + Chr(11) + SpeedField(h) + Chr(14) + " " +
         PadCut(PlainText(h.userName), 25) + " " + Chr(3) + std::string(1, access) + " " + Chr(c) +
         PadCut(nodes.State(n).statusText, 30);
}

void DrawNodeLine(PanelRoom& room, int node) {
  if (node != 0) {
    if (node >= 1 && node <= room.nodes.nodeCount) DrawOne(room, node);
    return;
  }
  for (int n = 1; n <= room.nodes.nodeCount; ++n) DrawOne(room, n);
}

void DrawTimerColumns(PanelRoom& room) {
  for (int n = 1; n <= room.nodes.nodeCount; ++n) {
    const int row = PanelRow(room.nodes, n);
    if (row == 0) continue;
    const NodeState& s = room.nodes.State(n);
    // Capped so that both columns stay within the screen's last 7 columns.
    const int lsc = std::min(s.lsc.elapsed / 60, 999);
    const int lac = std::min(s.lac.elapsed / 60, 9999);
    WriteAt(room.window, 74, row, Chr(3) + PadRight(IntToStr(lsc), 3) + IntToStrWidth(lac, 4));
  }
}

// Nothing records that a node was warned about, so each call warns again while its LSC time stays
// above 3600 seconds. The own node, nodes of speed 0 and nodes without a user are passed over.
void HangCheck(PanelRoom& room) {
  for (int n = 1; n <= room.nodes.nodeCount; ++n) {
    if (n == room.nodes.ownNode) continue;
    const NodeState& s = room.nodes.State(n);
    if (room.nodes.Host(n).speed == 0 || !s.userOn || s.lsc.elapsed <= 3600) continue;
    ShowLine(room.window, Chr(14));
    ShowLine(room.window, Chr(15) + "[HANG WARNING] [HANG WARNING] [HANG WARNING] [HANG WARNING]");
    ShowLine(room.window, Chr(13) + "Node #" + IntToStr(n) + " has not changed status the last hour!");
    ShowLine(room.window, Chr(13) + "(Select the hanging node as current, enter the \"Other menu\" (F5), then");
    ShowLine(room.window, Chr(13) + " hit " + Chr(14) + "[" + Chr(10) + "R" + Chr(14) + "]" + Chr(13) +
                              " to Reset timers if the node is not hanging)");
    ShowLine(room.window, Chr(14));
    // The lines are added even while the saver shows; only the bell is held back.
    if (!SaverShowing(room.window)) room.window.Screen().Write("\a");
  }
}

void DrawClockLine(PanelRoom& room, const std::string& menuTitle) {
  const std::string bar = Chr(179);
  SetBackground(room.window, 1);
  WriteAt(room.window, 1, 24,
          Frame(Chr(14) + Chr(221) + " " + TimeText(room.clock.Now()) + " " + bar + " " + PadCut(menuTitle, 23) + " " +
                bar + " "));
  // The right edge is a separate write, so the cells between it and the title part stay as they
  // are.
  WriteAt(room.window, 79, 24, Frame(Chr(14) + " " + Chr(222)));
  SetBackground(room.window, 0);
}

}  // namespace tw
