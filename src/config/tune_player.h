// The tunes of the sound events: their check and the configuration
// program's player, so that the SysOp hears what he defines.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"

namespace tw {

// Whether every odd character is a note letter or a rest (C D E F G A H X,
// either case) and every even one a length digit 1..9.
bool TuneValid(const std::string& tune);
// Why the tune is not valid ("" when it is): the first character that
// fails and what belongs there.
std::string TuneProblem(const std::string& tune);
// Plays the tune step by step and switches the speaker off at its end; a
// key press ends it early (the key stays for the next question). A final
// note without its length digit is not played.
void PlayTune(Console& console, Clock& clock, Speaker& speaker, const std::string& tune);

}  // namespace tw
