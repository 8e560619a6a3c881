// The tunes of the sound events, played within the allowed hours.
#pragma once

#include "config/record/config_record.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "services/main_cycle.h"
#include "services/screen_state.h"

namespace tw {

struct Sounds {
  const ConfigRecord& cfg;    // the tunes, the hours and the events they sound in
  const ScreenState& screen;  // the sounds switch
  Clock& clock;
  Speaker& speaker;
  Console& console;  // a key ends a tune
  MainCycle& cycle;  // the tune's waits stand in for the cycle's
};

// Plays the tune of sound event n if the switchboards allow it; returns when
// the tune has ended or a key was pressed (the key stays for the main cycle).
void PlaySound(Sounds& s, int n);

}  // namespace tw
