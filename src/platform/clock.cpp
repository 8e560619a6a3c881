#include "platform/clock.h"

#include <sys/time.h>
#include <time.h>

namespace tw {

LocalTime RealClock::Now() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  // The calendar of a second is worked out once: a catch-up asks the time
  // for every line it counts, and the local time changes its offset only
  // on a whole second.
  if (tv.tv_sec != lastSecond_) {
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &lastParts_);
    lastSecond_ = tv.tv_sec;
  }
  const tm& parts = lastParts_;
  LocalTime t;
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.weekday = parts.tm_wday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  t.hundredths = static_cast<int>(tv.tv_usec / 10000);
  return t;
}

int ZoneOffsetMinutes(const LocalTime& t) {
  tm parts{};
  parts.tm_year = t.year - 1900;
  parts.tm_mon = t.month - 1;
  parts.tm_mday = t.day;
  parts.tm_hour = t.hour;
  parts.tm_min = t.minute;
  parts.tm_sec = t.second;
  parts.tm_isdst = -1;
  if (mktime(&parts) == static_cast<time_t>(-1)) return 0;
  return static_cast<int>(parts.tm_gmtoff / 60);
}

int64_t RealClock::SteadyHundredths() {
  // The boot-time clock goes on counting while the machine sleeps, so a
  // call that spans a suspend shows the time it really took; a system
  // without it has the monotonic clock.
  timespec ts{};
  if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 100 + ts.tv_nsec / 10000000;
}

void FakeClock::AdvanceHundredths(int64_t h) {
  if (h <= 0) return;
  steady_ += h;
  int64_t total = HundredthsSinceMidnight(now_) + h;
  int64_t days = total / 8640000;
  total %= 8640000;
  now_.hundredths = static_cast<int>(total % 100);
  now_.second = static_cast<int>((total / 100) % 60);
  now_.minute = static_cast<int>((total / 6000) % 60);
  now_.hour = static_cast<int>(total / 360000);
  for (int64_t d = 0; d < days; ++d) {
    now_.weekday = (now_.weekday + 1) % 7;
    if (++now_.day > DaysInMonth(now_.year, now_.month)) {
      now_.day = 1;
      if (++now_.month > 12) {
        now_.month = 1;
        ++now_.year;
      }
    }
  }
}

}  // namespace tw
