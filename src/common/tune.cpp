/*
 * Turns a tune string into timed frequencies, two characters per step, looking each letter up in a
 * fixed table: "C5X2" gives 131 Hz for 5 tenths, then silence for 2.
 */
#include "common/tune.h"

namespace tw {

int NoteHertz(char letter) {
  struct Note {
    char letter;
    int hertz;
  };
  static constexpr Note kNotes[] = {
      {'C', 131}, {'D', 147}, {'E', 165}, {'F', 175}, {'G', 196}, {'A', 220}, {'H', 247},
      {'c', 262}, {'d', 294}, {'e', 330}, {'f', 349}, {'g', 392}, {'a', 440}, {'h', 494},
  };
  if (letter == 'X' || letter == 'x') return 0;
  for (const Note& n : kNotes)
    if (n.letter == letter) return n.hertz;
  return -1;
}

std::vector<TuneStep> TuneSteps(std::string_view tune) {
  std::vector<TuneStep> steps;
  int current = 0;
  // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty tune.
  for (size_t i = 0; i + 1 < tune.size(); i += 2) {
    const int hz = NoteHertz(tune[i]);
    if (hz >= 0) current = hz;
    const char len = tune[i + 1];
    if (len >= '1' && len <= '9') steps.push_back(TuneStep{current, len - '0'});
  }
  return steps;
}

}  // namespace tw
