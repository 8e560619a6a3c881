// The local date and time, and a steady clock for elapsed times, from one
// interface so that tests can use a fake clock that waits advance.
//
// The time of day is only what is shown and logged as one: an NTP step or a
// daylight-saving change moves it, so every elapsed time (timers, waits) is
// measured on the steady clock instead, which only moves forward with real
// time, a suspended machine's sleep included.
#pragma once

#include <time.h>

#include <climits>
#include <cstdint>
#include <optional>

#include "common/datetime.h"

namespace tw {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Hundredths of a second on the steady clock; its zero is arbitrary.
  virtual int64_t SteadyHundredths() = 0;
};

// The offset east of UTC, in minutes, of the system's time zone at the
// local time t (a time that is lived twice counts as standard time).
int ZoneOffsetMinutes(const LocalTime& t);

// The system's local time.
class RealClock : public Clock {
 public:
  LocalTime Now() override;
  int64_t SteadyHundredths() override;

 private:
  int64_t lastSecond_ = INT64_MIN;  // the second lastParts_ gives
  tm lastParts_{};
};

// A clock that only moves when told to; waits of the headless console
// advance it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(LocalTime start = LocalTime{2026, 12, 31, 4, 12, 0, 0, 0}) : now_(start) {}
  LocalTime Now() override { return now_; }
  int64_t SteadyHundredths() override { return steady_; }
  // Sets the time of day only, as an NTP step or a daylight-saving change
  // does: the steady clock stays where it is.
  void Set(const LocalTime& t) { now_ = t; }
  // Lets real time pass: both clocks move forward, the time of day across
  // midnight and month ends as needed.
  void AdvanceHundredths(int64_t h);
  void AdvanceSeconds(int64_t s) { AdvanceHundredths(s * 100); }

 private:
  LocalTime now_;
  int64_t steady_ = 0;
};

// The clock the monitor reads: the platform's, except that while a
// TimeHeld lasts both its time of day and its steady clock stand at the
// hold's start.
class HeldClock final : public Clock {
 public:
  explicit HeldClock(Clock& base) : base_(base) {}
  LocalTime Now() override { return heldTime_ ? *heldTime_ : base_.Now(); }
  int64_t SteadyHundredths() override { return heldSteady_ ? *heldSteady_ : base_.SteadyHundredths(); }

 private:
  friend class TimeHeld;
  Clock& base_;
  std::optional<LocalTime> heldTime_;
  std::optional<int64_t> heldSteady_;
};

// Holds the clock for a short stretch of work that would otherwise read it
// at every step (a block of catch-up lines, each counted at the time it is
// read): Now() and TimerNow() give their values at the hold's start until
// the hold ends.
class TimeHeld {
 public:
  explicit TimeHeld(HeldClock& c) : c_(c), beforeTime_(c.heldTime_), beforeSteady_(c.heldSteady_) {
    c.heldTime_ = c.Now();
    c.heldSteady_ = c.SteadyHundredths();
  }
  ~TimeHeld() {
    c_.heldTime_ = beforeTime_;
    c_.heldSteady_ = beforeSteady_;
  }
  TimeHeld(const TimeHeld&) = delete;
  TimeHeld& operator=(const TimeHeld&) = delete;

 private:
  HeldClock& c_;
  std::optional<LocalTime> beforeTime_;
  std::optional<int64_t> beforeSteady_;
};

// Seconds on the steady clock: what every timer of the monitor counts in.
inline int64_t TimerNow(Clock& c) { return c.SteadyHundredths() / 100; }

}  // namespace tw
