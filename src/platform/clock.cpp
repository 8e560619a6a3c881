#include "platform/clock.h"

#include <ctime>

namespace tw {

namespace {

constexpr int64_t kHundredthsPerDay = 24LL * 60 * 60 * 100;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int32_t HundredthsSinceMidnight(const LocalTime& t) {
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

int32_t SecondsSinceMidnight(const LocalTime& t) { return (t.hour * 60 + t.minute) * 60 + t.second; }

LocalTime RealClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm parts{};
  localtime_r(&ts.tv_sec, &parts);
  LocalTime t;
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.weekday = parts.tm_wday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // a leap second reads as :59
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

void FakeClock::AdvanceHundredths(int64_t h) {
  const int64_t total = DaysFromCivil(now_.year, now_.month, now_.day) * kHundredthsPerDay +
                        HundredthsSinceMidnight(now_) + h;
  const int64_t days = FloorDiv(total, kHundredthsPerDay);
  int64_t rest = total - days * kHundredthsPerDay;
  CivilFromDays(days, now_.year, now_.month, now_.day);
  now_.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  now_.hundredths = static_cast<int>(rest % 100);
  rest /= 100;
  now_.second = static_cast<int>(rest % 60);
  rest /= 60;
  now_.minute = static_cast<int>(rest % 60);
  now_.hour = static_cast<int>(rest / 60);
}

}  // namespace tw
