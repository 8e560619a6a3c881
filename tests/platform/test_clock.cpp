// The real clock's steady time, which every elapsed time of the monitor is
// measured on: it goes forward with real time and never back, across the
// turn of a second too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "platform/clock.h"

namespace tw {
namespace {

using std::chrono::steady_clock;

// A reading with the real time just before and just after it.
struct Sample {
  steady_clock::time_point before;
  int64_t hundredths;
  steady_clock::time_point after;
};

Sample Read(RealClock& clock) {
  Sample s;
  s.before = steady_clock::now();
  s.hundredths = clock.SteadyHundredths();
  s.after = steady_clock::now();
  return s;
}

int64_t Hundredths(steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 10;
}

TEST(RealClock, TheSteadyTimeGoesForwardWithRealTime) {
  RealClock clock;
  const Sample first = Read(clock);
  Sample last = first;
  while (last.after - first.before < std::chrono::milliseconds(1500)) {
    ::usleep(1000);
    const Sample s = Read(clock);
    ASSERT_GE(s.hundredths, last.hundredths) << "it went back";
    last = s;
  }
  // What passed between the readings, each known within its brackets and
  // to a hundredth.
  const int64_t spent = last.hundredths - first.hundredths;
  EXPECT_GE(spent, Hundredths(last.before - first.after) - 1);
  EXPECT_LE(spent, Hundredths(last.after - first.before) + 2);
}

}  // namespace
}  // namespace tw
