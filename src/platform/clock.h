// The local date and time, from one interface so that tests can use a fake
// clock that waits advance.
#pragma once

#include <cstdint>

namespace tw {

struct LocalTime {
  int year = 2000;   // four digits
  int month = 1;     // 1..12
  int day = 1;       // 1..31
  int weekday = 6;   // 0 = Sunday .. 6 = Saturday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Hundredths of a second since midnight.
int32_t HundredthsSinceMidnight(const LocalTime& t);
// Whole seconds since midnight.
int32_t SecondsSinceMidnight(const LocalTime& t);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
};

// The system's local time.
class RealClock : public Clock {
 public:
  LocalTime Now() override;
};

// A clock that only moves when told to; waits of the headless console
// advance it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(LocalTime start = LocalTime{2026, 12, 31, 4, 12, 0, 0, 0}) : now_(start) {}
  LocalTime Now() override { return now_; }
  void Set(const LocalTime& t) { now_ = t; }
  // Moves the clock forward, across midnight and month ends as needed.
  void AdvanceHundredths(int64_t h);
  void AdvanceSeconds(int64_t s) { AdvanceHundredths(s * 100); }

 private:
  LocalTime now_;
};

}  // namespace tw
