// Date and time values and the texts the system writes for them: "HH:MM",
// "Ddd DD.MM.YY", "DD.MM.YY at HH:MM"; weekdays count 0 = Sunday.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct LocalTime {
  int year = 2000;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 6;  // 0 = Sunday .. 6 = Saturday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Hundredths of a second since midnight.
int32_t HundredthsSinceMidnight(const LocalTime& t);
// Whole seconds since midnight.
int32_t SecondsSinceMidnight(const LocalTime& t);
// "Sun" .. "Sat" for 0..6 (taken modulo 7).
std::string DayName(int weekday);
// "HH:MM".
std::string TimeText(const LocalTime& t);
// "Ddd DD.MM.YY".
std::string DateText(const LocalTime& t);
// "DD.MM.YY at HH:MM", each number with a leading zero below 10 (the year
// is taken as given: two digits in the host's records).
std::string DateAtTimeText(int day, int month, int year, int hour, int minute);
// Weekday of a date (0 = Sunday).
int WeekdayOf(int year, int month, int day);
int DaysInMonth(int year, int month);
// The day of the date, counted by the calendar from 1 Jan 2000 = 0.
int64_t DayNumber(const LocalTime& t);
// The second of the date and time, counted by the calendar from 1 Jan 2000
// 00:00:00 = 0 (below 0 before it): a daylight-saving hour that is lived
// twice counts once, a skipped one is counted as if it had been.
int64_t CalendarSecond(const LocalTime& t);

}  // namespace tw
