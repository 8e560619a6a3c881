#include "nodeevents/trim_schedule.h"

namespace tw {

bool TrimDue(TrimSchedule& s, const LocalTime& now, int trimMinutes) {
  if (trimMinutes < 0) return false;
  const int64_t today = DayNumber(now);
  const int minutes = now.hour * 60 + now.minute;
  if (!s.primed || s.lastDay > today) {
    // Within TrimTime's own minute the trim still runs.
    s.primed = true;
    s.lastDay = minutes > trimMinutes ? today : today - 1;
  }
  if (minutes < trimMinutes || s.lastDay >= today) return false;
  s.lastDay = today;
  return true;
}

}  // namespace tw
