// The node panel below the event window, the clock line, the hang warning,
// the wanted-users list and the statistics box.
#pragma once

#include <string>

namespace tw {

struct Monitor;

void DrawHeader(Monitor& m);
// Redraws node n's line if it is shown; 0 redraws all shown nodes.
void DrawNodeLine(Monitor& m, int node);
// The LSC and LAC columns of all shown nodes.
void DrawTimerColumns(Monitor& m);
void HangCheck(Monitor& m);
// Row 24's clock part with the current time and the menu title.
void DrawClockLine(Monitor& m, const std::string& menuTitle);
void ShowWantedUsers(Monitor& m);
void OpenStatsBox(Monitor& m);
void RefreshStatsBox(Monitor& m);
void CloseStatsBox(Monitor& m);
// Node n's line as the panel shows it after the current-node mark, with its
// colours: node, speed, user, access letter and status.
std::string NodeLineText(Monitor& m, int n);
// The panel row of node n (0 when it is not shown).
int PanelRow(const Monitor& m, int node);

}  // namespace tw
