#include "nodeevents/trim_schedule.h"

namespace tw {

bool TrimDue(TrimSchedule& s, const LocalTime& now, int trimMinutes) {
  if (trimMinutes < 0) return false;
  const int64_t today = DayNumber(now);
  const int minutes = now.hour * 60 + now.minute;
  // A date trimmed more than a week ahead is a clock that was set far
  // ahead and back: waiting for that date again would stop the trim.
  if (!s.primed || s.lastDay - today > 7) {
    // Within TrimTime's own minute the trim still runs.
    s.primed = true;
    s.lastDay = minutes > trimMinutes ? today : today - 1;
  }
  if (minutes < trimMinutes || s.lastDay >= today) return false;
  s.lastDay = today;
  return true;
}

}  // namespace tw
