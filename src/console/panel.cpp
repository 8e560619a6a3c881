// The node panel: header, one line per shown node, the timer columns, the
// clock line and the hang warning.
#include "console/panel.h"

#include <algorithm>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "services/event_window.h"
#include "core/monitor.h"

namespace tw {

namespace {
// Byte 196 is the horizontal line of code page 437; DrawOne makes the shaft of the current-node
// mark from it.
const std::string kHLine(1, static_cast<char>(196));
}  // namespace

// Hidden nodes take no row, so the result counts the shown nodes up to this one. The row right
// below eventBottom is the header's: with eventBottom 14 and nodes 1 and 3 shown, node 3 gets 14 +
// 1 + 2 = 17.
int PanelRow(const Monitor& m, int node) {
  if (!m.nodes.Shown(node) || node > m.nodes.nodeCount) return 0;
  int k = 0;
  for (int n = 1; n <= node; ++n)
    if (m.nodes.Shown(n)) ++k;
  return m.nodes.eventBottom + 1 + k;
}

void DrawHeader(Monitor& m) {
  const bool in = m.nodes.sysOpIn;
  SetBackground(m.window, 5);
  // [IN] gets one blank more after it than [OUT], so LSC starts in column 74 either way, where
  // DrawTimerColumns writes.
  WriteAt(m.window, 1, m.nodes.eventBottom + 1,
          Chr(15) + "At  #  Speed  Name         " + Chr(14) + "[" + (m.screen.soundsOn ? "S" : " ") + "]" + Chr(15) +
              Repeat(' ', 10) + "A Status" + Repeat(' ', 10) + Chr(14) + (in ? "[IN]" : "[OUT]") + Chr(15) +
              (in ? "           LSC:LAC" : "          LSC:LAC"));
  SetBackground(m.window, 0);
}

namespace {

// Both forms are six columns wide, which keeps the fields after them aligned.
std::string SpeedField(const HostNodeRecord& h) {
  if (h.speed == 0) return "Local ";
  return PadCut(IntToStr(h.speed), 5) + (h.modem ? "M" : " ");
}

void DrawOne(Monitor& m, int n) {
  const int row = PanelRow(m, n);
  if (row == 0) return;
  const std::string mark = n == m.nodes.currentNode ? kHLine + "> " : "   ";
  WriteAt(m.window, 1, row, Frame(Chr(9) + mark) + NodeLineText(m, n));
}

}  // namespace

std::string NodeLineText(Monitor& m, int n) {
  const HostNodeRecord& h = m.nodes.Host(n);
  const NodeUserView& v = m.nodes.View(n);
  const int c = (h.status == 0 || h.status == 18) ? 12 : h.status == 12 ? 4 : 10;
  const char access = v.TimesOn() == "0" ? 'N' : v.HighestAccess();
  // Colour codes take no column, so this text is 69 wide. With the three-column mark of DrawOne it
  // ends in column 72, short of the timers at 74.
  return Chr(c) + "#" + PadRight(IntToStr(n), 3) + Chr(11) + SpeedField(h) + Chr(14) + " " +
         PadCut(PlainText(h.userName), 25) + " " + Chr(3) + std::string(1, access) + " " + Chr(c) +
         PadCut(m.nodes.State(n).statusText, 30);
}

// A number outside 1 to nodeCount is ignored, and DrawOne skips hidden nodes.
void DrawNodeLine(Monitor& m, int node) {
  if (node != 0) {
    if (node >= 1 && node <= m.nodes.nodeCount) DrawOne(m, node);
    return;
  }
  for (int n = 1; n <= m.nodes.nodeCount; ++n) DrawOne(m, n);
}

void DrawTimerColumns(Monitor& m) {
  for (int n = 1; n <= m.nodes.nodeCount; ++n) {
    const int row = PanelRow(m, n);
    if (row == 0) continue;
    const NodeState& s = m.nodes.State(n);
    // Capped so that both columns stay within the screen's last 7 columns.
    const int lsc = std::min(s.lsc.elapsed / 60, 999);
    // elapsed counts seconds and the division drops the rest: 3725 shows as 62 minutes.
    const int lac = std::min(s.lac.elapsed / 60, 9999);
    WriteAt(m.window, 74, row, Chr(3) + PadRight(IntToStr(lsc), 3) + IntToStrWidth(lac, 4));
  }
}

// Passes over the own node, local logins (speed 0) and nodes with no user on. Nothing here records
// that a node was warned about, so each call repeats the warning until its LSC timer falls back to
// 3600 or less.
void HangCheck(Monitor& m) {
  for (int n = 1; n <= m.nodes.nodeCount; ++n) {
    if (n == m.nodes.ownNode) continue;
    const NodeState& s = m.nodes.State(n);
    if (m.nodes.Host(n).speed == 0 || !s.userOn || s.lsc.elapsed <= 3600) continue;
    ShowLine(m.window, Chr(14));
    ShowLine(m.window, Chr(15) + "[HANG WARNING] [HANG WARNING] [HANG WARNING] [HANG WARNING]");
    ShowLine(m.window, Chr(13) + "Node #" + IntToStr(n) + " has not changed status the last hour!");
    ShowLine(m.window, Chr(13) + "(Select the hanging node as current, enter the \"Other menu\" (F5), then");
    ShowLine(m.window, Chr(13) + " hit " + Chr(14) + "[" + Chr(10) + "R" + Chr(14) + "]" + Chr(13) +
                    " to Reset timers if the node is not hanging)");
    ShowLine(m.window, Chr(14));
    if (!SaverShowing(m.window)) m.Screen().Write("\a");
  }
}

void DrawClockLine(Monitor& m, const std::string& menuTitle) {
  const std::string bar = Chr(179);
  SetBackground(m.window, 1);
  WriteAt(
      m.window, 1, 24,
      Frame(Chr(14) + Chr(221) + " " + TimeText(m.clock.Now()) + " " + bar + " " + PadCut(menuTitle, 23) + " " + bar + " "));
  // The right edge is written separately, so whatever stands between the menu title and column 79
  // is kept.
  WriteAt(m.window, 79, 24, Frame(Chr(14) + " " + Chr(222)));
  SetBackground(m.window, 0);
}

}  // namespace tw
