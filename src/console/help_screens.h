// The help screens of the five menus and the legend of the statistics
// letters, written into the event stream.
#pragma once

namespace tw {

struct ConsoleRoom;

// Writes the help screen of menu 0..4 and redraws the menu bar.
void ShowMenuHelp(ConsoleRoom& room, int menu);
// The legend of the statistics letters shown before the counter prompts.
void ShowStatsLegend(ConsoleRoom& room);

}  // namespace tw
