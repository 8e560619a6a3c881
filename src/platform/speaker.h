// The speaker: a tone at a frequency, and silence; the backends that play a
// tune on this machine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tw {

class Console;

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;
  // One step of a tune: hertz (0 = silence) for the milliseconds that the
  // caller waits next. A backend that feeds samples queues them here; one
  // that only switches a tone does just that.
  virtual void Step(int hertz, int milliseconds) {
    (void)milliseconds;
    if (hertz > 0)
      ToneOn(hertz);
    else
      ToneOff();
  }
  // The tune is over, at its end or cut short by a key: silence now.
  virtual void EndTune() { ToneOff(); }
};

class SilentSpeaker : public Speaker {
 public:
  void ToneOn(int) override {}
  void ToneOff() override {}
};

// Keeps what was played, for tests: a frequency per ToneOn, 0 per ToneOff,
// and every tune step as (hertz, milliseconds).
class RecordingSpeaker : public Speaker {
 public:
  void ToneOn(int hertz) override { events.push_back(hertz); }
  void ToneOff() override { events.push_back(0); }
  void Step(int hertz, int milliseconds) override {
    steps.emplace_back(hertz, milliseconds);
    Speaker::Step(hertz, milliseconds);
  }
  std::vector<int> events;
  std::vector<std::pair<int, int>> steps;
};

// Where no sound device answers (ssh, a headless machine): one terminal bell
// for a tune that sounds a note, whatever its length.
class BellSpeaker : public Speaker {
 public:
  explicit BellSpeaker(Console& console) : console_(console) {}
  void ToneOn(int hertz) override;
  void ToneOff() override {}
  void EndTune() override { rung_ = false; }

 private:
  Console& console_;
  bool rung_ = false;
};

// The square wave of a tone: frames samples at rate per second, continuing
// from phase (in frames times hertz, kept below rate) so that a tone split
// over several steps sounds as one. Hertz 0 gives silence.
std::vector<int16_t> SquareWave(int hertz, int frames, int rate, int64_t& phase);

// Tones on the sound device through ALSA, when the program was built with it
// and the "default" device opens; else nullptr.
std::unique_ptr<Speaker> OpenAlsaSpeaker();

// The speaker a SysOp gets: setting is "alsa", "bell", "off" or "auto" (also
// empty or anything else): auto takes the sound device when one opens, else
// the terminal bell. An "alsa" that does not open stays silent.
std::unique_ptr<Speaker> ChooseSpeaker(const std::string& setting, Console& console);

}  // namespace tw
