#include "config/tune_player.h"

#include "common/bytestr.h"
#include "common/datetime.h"

namespace tw {

namespace {

constexpr int32_t kDay = 8640000;  // hundredths of a second in a day

}  // namespace

int NoteHertz(char letter) {
  static const std::string letters = "CDEFGAHcdefgah";
  static const int hertz[] = {131, 147, 165, 175, 196, 220, 247, 262, 294, 330, 349, 392, 440, 494};
  if (letter == 'X' || letter == 'x') return 0;
  size_t at = letters.find(letter);
  return at == std::string::npos ? -1 : hertz[at];
}

bool TuneValid(const std::string& tune) {
  for (int i = 1; i <= static_cast<int>(tune.size()); ++i) {
    char c = tune[static_cast<size_t>(i - 1)];
    bool ok = i % 2 == 0 ? c >= '1' && c <= '9' : Pos(std::string(1, UpCaseNational(c)), "CDEFGAHX") > 0;
    if (!ok) return false;
  }
  return true;
}

void PlayTune(Console& console, Clock& clock, Speaker& speaker, const std::string& tune) {
  const int length = static_cast<int>(tune.size());
  for (int step = 1; step < length && !console.KeyPressed() && !console.StopRequested(); step += 2) {
    int hertz = NoteHertz(tune[static_cast<size_t>(step - 1)]);
    if (hertz > 0) speaker.ToneOn(hertz);
    if (hertz == 0) speaker.ToneOff();
    char digit = tune[static_cast<size_t>(step)];
    int32_t wait = digit >= '0' && digit <= '9' ? (digit - '0') * 10 : 0;  // hundredths
    int32_t start = HundredthsSinceMidnight(clock.Now());
    for (;;) {
      int32_t elapsed = HundredthsSinceMidnight(clock.Now()) - start;
      if (elapsed < 0) elapsed += kDay;
      if (elapsed >= wait || console.WaitForKey(wait - elapsed) || console.StopRequested()) break;
    }
  }
  speaker.ToneOff();
}

}  // namespace tw
