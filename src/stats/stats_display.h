// The statistics displays: today's list, the 7-day totals and the two bar
// charts, for the console (target 0) or a node's user (target node).
#pragma once

#include <string>
#include <vector>

namespace tw {

struct StatsRoom;

void ShowTodayStats(StatsRoom& room, int target);
void ShowWeekTotals(StatsRoom& room, int target);
void ShowHourChart(StatsRoom& room, int counter, int target);
void ShowDayChart(StatsRoom& room, int counter, int target);
// The lines of each display: console lines with colour codes, or the
// user's queue texts (ansi: the user's terminal understands ANSI).
std::vector<std::string> TodayStatsLines(const StatsRoom& room, bool user, bool ansi);
std::vector<std::string> WeekTotalsLines(const StatsRoom& room, bool user, bool ansi);
std::vector<std::string> HourChartLines(const StatsRoom& room, int counter, bool user);
std::vector<std::string> DayChartLines(const StatsRoom& room, int counter, bool user);
// The counter of a letter (V, U, D, ... either case), -1 for none.
int CounterOfLetter(char letter);

}  // namespace tw
