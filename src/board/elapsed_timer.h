// The monitor's timers: seconds counted on the steady clock (TimerNow),
// so that a step of the time of day (an NTP correction, a daylight-saving
// change) neither stretches nor shrinks them.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tw {

struct ElapsedTimer {
  bool active = false;
  int64_t start = 0;    // seconds on the steady clock (TimerNow)
  int32_t elapsed = 0;  // seconds
};

// Starts a timer at nowSeconds (TimerNow).
inline void StartTimer(ElapsedTimer& t, int64_t nowSeconds) {
  t.active = true;
  t.start = nowSeconds;
  t.elapsed = 0;
}

// Brings the timer's elapsed seconds up to nowSeconds.
inline void BringTimer(ElapsedTimer& t, int64_t nowSeconds) {
  t.elapsed = static_cast<int32_t>(std::clamp<int64_t>(nowSeconds - t.start, 0, INT32_MAX));
}

}  // namespace tw
