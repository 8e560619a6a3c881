// The panels that come and go over the event window: the wanted-users list
// and the statistics box.
#include "common/bytestr.h"
#include "console/menus.h"
#include "services/event_window.h"
#include "console/panel.h"
#include "core/monitor.h"
#include "stats/stats.h"

namespace tw {

// Lists unused entries too, so the numbers shown are the ones prompt kind 12 accepts, 1 to 10.
void ShowWantedUsers(Monitor& m) {
  ShowLine(m.window, Chr(14));
  ShowLine(m.window, Chr(14) + "Wanted users:");
  ShowLine(m.window, Frame(Chr(13) + Repeat(static_cast<char>(196), 13)));
  for (int k = 1; k <= 10; ++k) {
    const std::string& name = m.nodes.wanted.names[static_cast<size_t>(k - 1)];
    ShowLine(m.window, Chr(11) + PadRight(IntToStr(k), 3) + Chr(14) + ": " +
                    (name.empty() ? Chr(12) + "Not in use" : Chr(10) + name));
  }
  ShowLine(m.window, Chr(14));
}

// Refused while a chat node is set. Both flags set here are cleared together in CloseStatsBox.
void OpenStatsBox(Monitor& m) {
  if (m.events.chatNode != 0) return;
  OpenSideBox(m.window, " Since 00:00, ESC=exit ", 48, 1, 76, 8, 9, 11);
  m.screen.statsBoxOpen = true;
  m.screen.saver.reopenStatsBox = true;
  MenuBarRedraw(m);
  RefreshStatsBox(m);
}

void RefreshStatsBox(Monitor& m) {
  // Counter 3 is left out. The six lines fill rows 2 to 7, between the box's edges in rows 1 and
  // 8.
  static constexpr int kCounters[] = {0, 1, 2, 4, 5, 6};
  int row = 2;
  for (int c : kCounters) {
    // Each line is 26 columns wide, 50 to 75, and the padding wipes the digits of a longer earlier
    // value.
    WriteAt(m.window, 50, row++,
            Chr(10) + PadRight(CounterName(c) + " ", 17) + Chr(13) + ": " + Chr(15) +
                PadRight(IntToStr(TodayValue(m.stats, m.clock, c)), 7));
  }
}

void CloseStatsBox(Monitor& m) {
  CloseSideBox(m.window);
  m.screen.statsBoxOpen = false;
  m.screen.saver.reopenStatsBox = false;
  MenuBarRedraw(m);
}

}  // namespace tw
