// The local date and time, from one interface so that tests can use a fake
// clock that waits advance.
#pragma once

#include <cstdint>

#include "common/datetime.h"

namespace tw {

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
