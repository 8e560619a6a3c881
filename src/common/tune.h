// The tune notation of the sound events: note letters with a length digit.
#pragma once

#include <string_view>
#include <vector>

namespace tw {

// One step of a tune: a frequency in hertz (0 = silence) for tenths of a
// second.
struct TuneStep {
  int hertz = 0;
  int tenths = 0;
  bool operator==(const TuneStep&) const = default;
};

// The frequency of a note letter ("C".."H" low, "c".."h" high), 0 for a rest
// ("X", "x"), -1 for any other character.
int NoteHertz(char letter);

// Walks a tune in pairs from its first character. A letter that is neither a
// note nor a rest continues whatever sounded before it (silence at the
// start); a last character without its length is ignored. A length that is
// not a digit 1..9 takes no time, so a damaged tune can neither hang the
// player nor fail it; it still sets what a following unknown letter
// continues.
std::vector<TuneStep> TuneSteps(std::string_view tune);

}  // namespace tw
