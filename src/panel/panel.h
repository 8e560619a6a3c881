// The node panel below the event window, the clock line, the hang warning,
// the wanted-users list and the statistics box.
#pragma once

#include <string>

namespace tw {

struct NodeTable;
struct PanelRoom;

void DrawHeader(PanelRoom& room);
// Redraws node n's line if it is shown; 0 redraws all shown nodes.
void DrawNodeLine(PanelRoom& room, int node);
// The LSC and LAC columns of all shown nodes.
void DrawTimerColumns(PanelRoom& room);
void HangCheck(PanelRoom& room);
// Row 24's clock part with the current time and the menu title.
void DrawClockLine(PanelRoom& room, const std::string& menuTitle);
void ShowWantedUsers(PanelRoom& room);
void OpenStatsBox(PanelRoom& room);
void RefreshStatsBox(PanelRoom& room);
void CloseStatsBox(PanelRoom& room);
// Node n's line as the panel shows it after the current-node mark, with its
// colours: node, speed, user, access letter and status.
std::string NodeLineText(const NodeTable& nodes, int n);
// The panel row of node n (0 when it is not shown).
int PanelRow(const NodeTable& nodes, int node);

}  // namespace tw
