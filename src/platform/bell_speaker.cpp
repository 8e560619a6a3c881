/*
 * Turns a run of tones into one bell by timing the quiet before each tone; both methods move last_
 * along.
 */
#include "platform/bell_speaker.h"

namespace tw {

namespace {

constexpr int64_t kDay = 8640000;
constexpr int64_t kQuiet = 100;  // hundredths of quiet that end a tune

int64_t Hundredths(Clock& c) { return HundredthsSinceMidnight(c.Now()); }

}  // namespace

void BellSpeaker::ToneOn(int) {
  int64_t now = Hundredths(clock_);
  int64_t gap = now - last_;
  // Midnight restarts the count: last_ 8639990 and now 20 give a gap of 30.
  if (gap < 0) gap += kDay;
  if (!used_ || gap >= kQuiet) {
    console_.Screen().Write("\a");
    console_.Present();
  }
  used_ = true;
  last_ = now;
}

void BellSpeaker::ToneOff() {
  last_ = Hundredths(clock_);
  used_ = true;
}

}  // namespace tw
