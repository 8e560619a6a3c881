// Feeds arbitrary message-queue texts from arbitrary sender nodes (0 and
// numbers outside the node table included) to a started monitor. Input:
// records of one sender byte (taken as a signed number) and a text up to
// the next newline. Ejection (exit code 100) and fatal errors end the
// input as ProgramExit; anything else that escapes is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/program_exit.h"
#include "fuzz_monitor.h"
#include "nodeevents/intake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::Monitor& m = tw::fuzz::Shared().Start();
  size_t i = 0;
  try {
    while (i < size) {
      const int node = static_cast<int8_t>(data[i++]);
      std::string text;
      while (i < size && data[i] != '\n') text += static_cast<char>(data[i++]);
      ++i;
      if (text.size() > 72) text.resize(72);  // a queue record holds at most 72 bytes
      tw::DispatchQueueText(m.eventsRoom, text, node);
    }
  } catch (const tw::ProgramExit&) {
  }
  tw::fuzz::Shared().Restore();
  return 0;
}
