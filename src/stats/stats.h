// The statistics counters per hour and weekday, their record TW_STA, and
// the column roll-overs.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct Monitor;

// The name of counter c (0..9), "" for other numbers.
std::string CounterName(int c);
// Adds to counter c in the current hour and weekday columns.
void CountStat(Monitor& m, int c, uint16_t amount);
// Today's value of counter c (its column of today's weekday).
uint16_t TodayValue(Monitor& m, int c);
// Hour column (0..23) and day column (0 = Sunday..6) of counter c.
uint16_t HourValue(const Monitor& m, int c, int hour);
uint16_t DayValue(const Monitor& m, int c, int day);
// Date ("Ddd DD.MM.YY") and time ("HH:MM") of the last reset.
std::string ResetDateText(const Monitor& m);
std::string ResetTimeText(const Monitor& m);
void SaveStats(Monitor& m);
// TW_STA's bytes: the statistics record as it stands.
std::string StatsRecordBytes(const Monitor& m);
void NewDay(Monitor& m);
void NewHour(Monitor& m);
void ResetStats(Monitor& m);
// Loads TW_STA or creates and resets it (start-up).
void LoadStats(Monitor& m);

}  // namespace tw
