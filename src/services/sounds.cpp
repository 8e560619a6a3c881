#include "services/sounds.h"

#include "common/tune.h"

namespace tw {

namespace {

// The switchboards: the hour first (the CALL password, event 6, ignores
// it), then the sound state and the event's own switch.
bool Allowed(Sounds& s, int n) {
  if (n < 1 || n > 10) return false;
  if (n != 6 && !s.cfg.SoundHourOn(s.clock.Now().hour)) return false;
  return s.screen.soundsOn && s.cfg.SoundEventOn(n);
}

}  // namespace

void PlaySound(Sounds& s, int n) {
  if (!Allowed(s, n)) return;
  // The tune blocks the cycle; what the nodes write meanwhile waits for it.
  const FileChangesHeld held(s.cycle);
  for (const TuneStep& step : TuneSteps(s.cfg.tunes[static_cast<size_t>(n - 1)])) {
    if (s.console.KeyPressed()) break;
    s.speaker.Step(step.hertz, step.tenths * 100);
    s.cycle.Wait(step.tenths * 10);
  }
  s.speaker.EndTune();
}

}  // namespace tw
