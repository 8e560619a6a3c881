// The statistics counters per hour and weekday, their record TW_STA, and
// the column roll-overs.
#pragma once

#include <cstdint>
#include <string>

#include "common/datetime.h"
#include "stats/stats_state.h"

namespace tw {

struct Monitor;

// The name of counter c (0..9), "" for other numbers.
std::string CounterName(int c);
// Adds to counter c in the current hour and weekday columns, once the
// columns are rolled up to now.
void CountStat(Monitor& m, int c, uint16_t amount);
// Rolls the columns by the calendar: every hour and weekday column reached
// since they were last rolled is cleared, once each, however the time got
// there (the minute check, a restart, a missed minute, a clock jump, a
// suspend). When they were last rolled is kept in the record's first four
// bytes; a record without it (0) counts as rolled up to now.
void RollStats(StatsState& s, const LocalTime& now);
// The same for the monitor's record at its clock's time.
void RollStats(Monitor& m);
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
void ResetStats(Monitor& m);
// Loads TW_STA or creates and resets it (start-up), and rolls it up to now.
void LoadStats(Monitor& m);

}  // namespace tw
