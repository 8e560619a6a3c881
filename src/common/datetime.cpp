/*
 * Turns calendar dates and times into texts and into day and second counts that can be subtracted.
 * Nothing here checks its input: a month outside 1 to 12 can index past the weekday table.
 */
#include "common/datetime.h"

#include "common/bytestr.h"

namespace tw {

int32_t HundredthsSinceMidnight(const LocalTime& t) {
  // At most 8639999, at 23:59:59.99, well within 32 bits.
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

int32_t SecondsSinceMidnight(const LocalTime& t) { return (t.hour * 60 + t.minute) * 60 + t.second; }

std::string DayName(int weekday) {
  static const char* const kNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // The remainder of a negative number is negative; adding 7 brings it back, so -1 gives 6, "Sat".
  return kNames[((weekday % 7) + 7) % 7];
}

std::string TimeText(const LocalTime& t) { return TwoDigits(t.hour) + ":" + TwoDigits(t.minute); }

std::string DateText(const LocalTime& t) {
  return DayName(t.weekday) + " " + TwoDigits(t.day) + "." + TwoDigits(t.month) + "." + TwoDigits(t.year % 100);
}

std::string DateAtTimeText(int day, int month, int year, int hour, int minute) {
  return TwoDigits(day) + "." + TwoDigits(month) + "." + TwoDigits(year) + " at " + TwoDigits(hour) + ":" +
         TwoDigits(minute);
}

int WeekdayOf(int year, int month, int day) {
  // Sakamoto's method.
  static const int kT[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at the year's end.
  // For 1 Jan 2000 the sum is 1999 + 499 - 19 + 4 + 0 + 1 = 2484, and modulo 7 that is 6,
  // Saturday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kT[month - 1] + day) % 7;
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[(month - 1) % 12];
}

int64_t DayNumber(const LocalTime& t) {
  // Days from the civil date (Howard Hinnant's algorithm), moved so that
  // 1 Jan 2000 is 0.
  const int64_t y = t.year - (t.month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are moved by 399 to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The year is counted from 1 March, day 0; 1 January is day 306.
  const int64_t doy = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 moves the count to 1 Jan 1970, and 10957 days lie from there to 1 Jan 2000.
  return era * 146097 + doe - 719468 - 10957;
}

int64_t CalendarSecond(const LocalTime& t) { return DayNumber(t) * 86400 + SecondsSinceMidnight(t); }

}  // namespace tw
