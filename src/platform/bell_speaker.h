// A speaker for terminals without sound: one terminal bell per tune, rung
// through the console (the renderer sends it), never a byte of its own.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"

namespace tw {

class BellSpeaker : public Speaker {
 public:
  BellSpeaker(Console& console, Clock& clock) : console_(console), clock_(clock) {}
  // Rings when the speaker was quiet for a second or more: the notes of one
  // tune follow each other faster than that, so a tune rings once.
  void ToneOn(int hertz) override;
  void ToneOff() override;

 private:
  Console& console_;
  Clock& clock_;
  bool used_ = false;
  int64_t last_ = 0;  // hundredths since midnight of the last call
};

}  // namespace tw
