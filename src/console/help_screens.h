// The help screens of the five menus and the legend of the statistics
// letters, written into the event stream.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct Monitor;

// One help line: up to three pairs of a label and its text.
struct HelpPair {
  std::string label, text;
};
// The coloured line of up to three pairs laid out in three columns.
std::string HelpLine(const std::vector<HelpPair>& pairs);
// Writes the help screen of menu 0..4 and redraws the menu bar.
void ShowMenuHelp(Monitor& m, int menu);
// The legend of the statistics letters shown before the counter prompts.
void ShowStatsLegend(Monitor& m);

}  // namespace tw
