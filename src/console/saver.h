// The screen saver: its pictures (today's counters and cookies, their
// letters flying in from the border) while nobody is on and no key comes,
// and the screen drawn again when it ends.
#pragma once

namespace tw {

struct Monitor;

// Per-pass check of the idle and scroll-back timers.
void GlobalTimerCheck(Monitor& m);
// Ends the screen saver and redraws everything.
void WakeUp(Monitor& m);

}  // namespace tw
