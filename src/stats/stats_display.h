// The statistics displays: today's list, the 7-day totals and the two bar
// charts, for the console (target 0) or a node's user (target node).
#pragma once

namespace tw {

struct Monitor;

void ShowTodayStats(Monitor& m, int target);
void ShowWeekTotals(Monitor& m, int target);
void ShowHourChart(Monitor& m, int counter, int target);
void ShowDayChart(Monitor& m, int counter, int target);
// The counter of a letter (V, U, D, ... either case), -1 for none.
int CounterOfLetter(char letter);

}  // namespace tw
