// When the daily trim runs: once per date, at the first minute check at or
// after TrimTime, so that a clock set back, a daylight-saving hour lived
// twice or skipped, or a minute check that missed TrimTime itself neither
// trims twice nor skips the day.
#pragma once

#include <cstdint>

#include "common/datetime.h"

namespace tw {

struct TrimSchedule {
  bool primed = false;  // set by the run's first look
  int64_t lastDay = 0;  // DayNumber of the date last trimmed (or passed)
};

// Whether the trim is due at now for a TrimTime of trimMinutes after
// midnight (-1: never); marks the date as trimmed when it is. The run's
// first look takes a start after TrimTime's minute as that date's trim
// passed, and so does a look after the clock was set back more than a week
// before the date last trimmed; a clock set back less waits for a date it
// has not trimmed yet.
bool TrimDue(TrimSchedule& s, const LocalTime& now, int trimMinutes);

}  // namespace tw
