// The tunes of the sound events, played within the allowed hours.
#pragma once

namespace tw {

struct Monitor;

// Plays the tune of sound event n if the switchboards allow it; returns when
// the tune has ended or a key was pressed (the key stays for the main cycle).
void PlaySound(Monitor& m, int n);

}  // namespace tw
