// The screen saver: its pictures (today's counters and cookies, their
// letters flying in from the border) while nobody is on and no key comes,
// and the screen drawn again when it ends.
#pragma once

#include <cstdint>

namespace tw {

struct PanelRoom;

// Per-pass check of the idle and scroll-back timers.
void GlobalTimerCheck(PanelRoom& room);
// Ends the screen saver and redraws everything.
void WakeUp(PanelRoom& room);
// Something happened that counts as the SysOp's presence (a logout): the
// saver ends if it shows, and its idle time starts again at nowSeconds.
void KeepAwake(PanelRoom& room, int64_t nowSeconds);

}  // namespace tw
