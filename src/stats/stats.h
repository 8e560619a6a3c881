// The statistics counters per hour and weekday, their record TW_STA, and
// the column roll-overs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/datetime.h"
#include "stats/stats_state.h"

namespace tw {

class Clock;
struct DataFiles;
struct StatsRoom;

// The name of counter c (0..9), "" for other numbers.
std::string CounterName(int c);
// Adds to counter c in the current hour and weekday columns, once the
// columns are rolled up to now.
void CountStat(StatsRoom& room, int c, uint16_t amount);
// Where the start-up's catch-up counts a line: in the columns of the hour
// its log gave it (hour, "00".."24", after previousHour), on today's day
// or, for an hour still to come today, yesterday's. The first count of a
// line (clearColumns) clears the columns of a new hour or day first.
struct LoggedHour {
  std::string_view hour, previousHour;
  bool clearColumns = false;
};
// Adds to counter c as CountStat does, in the columns of the logged hour;
// false for a counter that is none (nothing is done then).
bool CountLoggedStat(StatsRoom& room, int c, uint16_t amount, const LoggedHour& at);
// Rolls the columns by the calendar: every hour and weekday column whose
// start the clock passed since the last roll is cleared, once each (the
// minute check, a missed minute, a suspend), but no more of them than the
// real time gone by, the steady clock's seconds, could have passed just
// before now: a step of the time of day clears what the minute after it
// would (its hour at HH:00), a clock set back follows the clock, and the
// hours it lives again roll again. The first roll only takes the time.
void RollStats(StatsState& s, const LocalTime& now, int64_t steadySeconds);
// The same for the monitor's record at its clocks' time.
void RollStats(StatsRoom& room);
// What a start does with the record read: the columns passed since the
// last roll that TW_ROL keeps for this very TW_STA are cleared (a week
// away clears them all); a TW_STA without it (another program's, one put
// back from a backup, a first start) keeps them, and the log's catch-up
// rolls what it passes.
void RollAsAtStart(StatsState& s, Clock& clock, DataFiles& files);
// Today's value of counter c (its column of today's weekday).
uint16_t TodayValue(const StatsState& s, Clock& clock, int c);
// Hour column (0..23) and day column (0 = Sunday..6) of counter c.
uint16_t HourValue(const StatsState& s, int c, int hour);
uint16_t DayValue(const StatsState& s, int c, int day);
// Date ("Ddd DD.MM.YY") and time ("HH:MM") of the last reset.
std::string ResetDateText(const StatsState& s);
std::string ResetTimeText(const StatsState& s);
// Writes TW_STA, and TW_ROL beside it.
void SaveStats(StatsRoom& room);
// Writes TW_ROL for the record as it stands; a failure only costs the next
// start its roll, so it is not reported.
void SaveRollMark(StatsRoom& room);
// TW_STA's bytes: the statistics record as it stands.
std::string StatsRecordBytes(const StatsState& s);
void ResetStats(StatsRoom& room);
// Loads TW_STA or creates and resets it (start-up), and rolls it up to now.
void LoadStats(StatsRoom& room);

}  // namespace tw
