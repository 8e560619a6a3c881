#include "platform/speaker.h"

#include "platform/console.h"

namespace tw {

void BellSpeaker::ToneOn(int hertz) {
  if (hertz <= 0 || rung_) return;
  rung_ = true;
  console_.Bell();
}

std::vector<int16_t> SquareWave(int hertz, int frames, int rate, int64_t& phase) {
  constexpr int16_t kLevel = 6000;  // well below full scale: an alert, not a blast
  std::vector<int16_t> out(frames > 0 ? static_cast<size_t>(frames) : 0, 0);
  if (hertz <= 0 || rate <= 0) return out;
  for (int16_t& s : out) {
    // phase / rate counts periods; the first half of each is high.
    s = (phase * 2 < rate) ? kLevel : static_cast<int16_t>(-kLevel);
    phase += hertz;
    if (phase >= rate) phase -= rate;
  }
  return out;
}

std::unique_ptr<Speaker> ChooseSpeaker(const std::string& setting, Console& console) {
  if (setting == "off") return std::make_unique<SilentSpeaker>();
  if (setting == "bell") return std::make_unique<BellSpeaker>(console);
  std::unique_ptr<Speaker> alsa = OpenAlsaSpeaker();
  if (alsa) return alsa;
  if (setting == "alsa") return std::make_unique<SilentSpeaker>();
  return std::make_unique<BellSpeaker>(console);
}

}  // namespace tw
