// The speaker: a tone at a frequency, and silence.
#pragma once

#include <vector>

namespace tw {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;
};

class SilentSpeaker : public Speaker {
 public:
  void ToneOn(int) override {}
  void ToneOff() override {}
};

// Keeps what was played, for tests: a frequency per ToneOn, 0 per ToneOff.
class RecordingSpeaker : public Speaker {
 public:
  void ToneOn(int hertz) override { events.push_back(hertz); }
  void ToneOff() override { events.push_back(0); }
  std::vector<int> events;
};

}  // namespace tw
