// Feeds arbitrary entry texts of node log lines to the classifier of a
// started monitor, in normal and in catch-up mode. Input: byte 1 picks
// the node (1..4) and the mode, the rest are the log lines, one a line.
// Any crash or sanitizer report is a fault; a fatal error (ProgramExit)
// is a reported outcome, not a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/program_exit.h"
#include "fuzz_monitor.h"
#include "logmon/log_follow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int node = data[0] % 4 + 1;
  const bool catchUp = (data[0] & 0x80) != 0;
  tw::Monitor& m = tw::fuzz::Shared().Start();
  std::string line;
  try {
    for (size_t i = 1; i <= size; ++i) {
      if (i < size && data[i] != '\n') {
        line += static_cast<char>(data[i]);
        continue;
      }
      // As the follower cuts a 70-byte record: the entry begins after the time.
      if (line.size() > 70) line.resize(70);
      const std::string entry = line.size() > 6 ? line.substr(6) : std::string();
      tw::ClassifyLogLine(m.logmonRoom, entry, line, node, catchUp);
      tw::ClassifyLogLine(m.logmonRoom, entry, line, node, !catchUp);
      line.clear();
    }
  } catch (const tw::ProgramExit&) {
  }
  tw::fuzz::Shared().Restore();
  return 0;
}
