// The panels that come and go over the event window: the wanted-users list
// and the statistics box.
#include "common/bytestr.h"
#include "panel/menu_bar.h"
#include "panel/panel.h"
#include "panel/panel_room.h"
#include "services/event_window.h"
#include "stats/stats.h"

namespace tw {

void ShowWantedUsers(PanelRoom& room) {
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(14) + "Wanted users:");
  ShowLine(room.window, Frame(Chr(13) + Repeat(static_cast<char>(196), 13)));
  for (int k = 1; k <= 10; ++k) {
    const std::string& name = room.nodes.wanted.names[static_cast<size_t>(k - 1)];
    ShowLine(room.window, Chr(11) + PadRight(IntToStr(k), 3) + Chr(14) + ": " +
                              (name.empty() ? Chr(12) + "Not in use" : Chr(10) + name));
  }
  ShowLine(room.window, Chr(14));
}

// Does nothing during a chat. WakeUp looks at reopenStatsBox to bring the box back after the
// saver. RefreshStatsBox comes last because it writes into the box just opened.
void OpenStatsBox(PanelRoom& room) {
  if (room.chatNode != 0) return;
  OpenSideBox(room.window, " Since 00:00, ESC=exit ", 48, 1, 76, 8, 9, 11);
  room.screen.statsBoxOpen = true;
  room.screen.saver.reopenStatsBox = true;
  MenuBarRedraw(room);
  RefreshStatsBox(room);
}

// Does not check that the box is open, so callers must. The six counters fill rows 2 to 7 and
// columns 50 to 75, within the area OpenStatsBox gives the box; a seventh would land on its last
// row, 8.
void RefreshStatsBox(PanelRoom& room) {
  static constexpr int kCounters[] = {0, 1, 2, 4, 5, 6};
  int row = 2;
  for (int c : kCounters) {
    WriteAt(room.window, 50, row++,
            Chr(10) + PadRight(CounterName(c) + " ", 17) + Chr(13) + ": " + Chr(15) +
                PadRight(IntToStr(TodayValue(room.stats, room.clock, c)), 7));
  }
}

void CloseStatsBox(PanelRoom& room) {
  CloseSideBox(room.window);
  room.screen.statsBoxOpen = false;
  // GlobalTimerCheck sets this again after closing the box for the saver; otherwise WakeUp would
  // not reopen it.
  room.screen.saver.reopenStatsBox = false;
  MenuBarRedraw(room);
}

}  // namespace tw
