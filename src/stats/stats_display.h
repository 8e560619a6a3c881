// The statistics displays: today's list, the 7-day totals and the two bar
// charts, for the console (target 0) or a node's user (target node).
#pragma once

#include <string>
#include <vector>

namespace tw {

struct Monitor;

void ShowTodayStats(Monitor& m, int target);
void ShowWeekTotals(Monitor& m, int target);
void ShowHourChart(Monitor& m, int counter, int target);
void ShowDayChart(Monitor& m, int counter, int target);
// The lines of each display: console lines with colour codes, or the
// user's queue texts (ansi: the user's terminal understands ANSI).
std::vector<std::string> TodayStatsLines(const Monitor& m, bool user, bool ansi);
std::vector<std::string> WeekTotalsLines(const Monitor& m, bool user, bool ansi);
std::vector<std::string> HourChartLines(const Monitor& m, int counter, bool user);
std::vector<std::string> DayChartLines(const Monitor& m, int counter, bool user);
// The counter of a letter (V, U, D, ... either case), -1 for none.
int CounterOfLetter(char letter);

}  // namespace tw
