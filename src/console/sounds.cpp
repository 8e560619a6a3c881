#include "console/sounds.h"

#include "common/tune.h"
#include "core/file_wake.h"
#include "core/lifecycle.h"
#include "core/monitor.h"

namespace tw {

namespace {

// The switchboards: the hour first (the CALL password, event 6, ignores
// it), then the sound state and the event's own switch.
bool Sounds(Monitor& m, int n) {
  if (n < 1 || n > 10) return false;
  if (n != 6 && !m.cfg.SoundHourOn(m.clock.Now().hour)) return false;
  return m.screen.soundsOn && m.cfg.SoundEventOn(n);
}

}  // namespace

void PlaySound(Monitor& m, int n) {
  if (!Sounds(m, n)) return;
  // The tune blocks the cycle; what the nodes write meanwhile waits for it.
  const FileChangesHeld held(m);
  Speaker& speaker = m.platform.speaker;
  Console& con = m.platform.console;
  for (const TuneStep& s : TuneSteps(m.cfg.tunes[static_cast<size_t>(n - 1)])) {
    if (con.KeyPressed()) break;
    speaker.Step(s.hertz, s.tenths * 100);
    WaitSlice(m, s.tenths * 10);
  }
  speaker.EndTune();
}

}  // namespace tw
