/*
 * Checks the text of a tune and plays it through the speaker. PlayTune does not call the check
 * itself; it plays whatever steps TuneSteps returns.
 */
#include "config/tune_player.h"

#include "common/bytestr.h"
#include "common/datetime.h"
#include "common/tune.h"

namespace tw {

std::string TuneProblem(const std::string& tune) {
  // Positions count from 1, as the message shows them: odd ones are notes, even ones lengths.
  // "C2f" passes, since a last note may lack its digit.
  for (int i = 1; i <= static_cast<int>(tune.size()); ++i) {
    const char c = tune[static_cast<size_t>(i - 1)];
    const std::string shown = "character " + IntToStr(i) + ", \"" + PlainText(std::string(1, c)) + "\",";
    if (i % 2 == 0 && (c < '1' || c > '9')) return shown + " is no length: a digit 1 to 9 follows every note";
    if (i % 2 == 1 && Pos(std::string(1, UpCaseNational(c)), "CDEFGAHX") == 0)
      return shown + " is no note: C D E F G A H (low), c d e f g a h (high) or X (rest)";
  }
  return {};
}

bool TuneValid(const std::string& tune) { return TuneProblem(tune).empty(); }

void PlayTune(Console& console, Clock& clock, Speaker& speaker, const std::string& tune) {
  for (const TuneStep& step : TuneSteps(tune)) {
    if (console.KeyPressed() || console.StopRequested()) break;
    const int32_t wait = step.tenths * 10;  // hundredths
    speaker.Step(step.hertz, wait * 10);
    const int64_t start = clock.SteadyHundredths();
    // A wait may end early without a key, so the time left is worked out again each round.
    for (;;) {
      const int32_t elapsed = static_cast<int32_t>(clock.SteadyHundredths() - start);
      if (elapsed >= wait || console.WaitForKey(wait - elapsed) || console.StopRequested()) break;
    }
  }
  speaker.EndTune();
}

}  // namespace tw
