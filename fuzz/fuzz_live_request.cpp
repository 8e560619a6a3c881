// Feeds arbitrary bytes to what the live outputs take from outside: a
// client's request line on the monitor's socket, and a user name and a
// shown line (a caller's or the host's bytes) that become a line of the
// event feed and a message of the system log. The input is three texts
// split at NUL bytes. Faults: a crash, a request taken that is none of
// the three, a feed line that is not one line or holds a control byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_parts.h"
#include "live/event_record.h"
#include "live/live_socket.h"
#include "live/syslog_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = tw::fuzz::SplitAtNul(in, 3);

  std::string_view line = parts[0];
  if (tw::ParseLiveRequest(line) != tw::LiveRequest::Unknown) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line != "status" && line != "status json" && line != "events") std::abort();
  }

  tw::EventRecord e;
  e.kind = static_cast<tw::EventKind>(size % tw::kEventKinds);
  e.node = static_cast<int>(size % 3);
  e.user = std::string(parts[1]);
  e.shown = std::string(parts[2]);
  e.zoneMinutes = static_cast<int>(size % 1500) - 750;
  const std::string json = tw::EventJsonLine(e, tw::CodePage::Default());
  if (json.empty() || json.back() != '\n' || json.front() != '{') std::abort();
  for (size_t i = 0; i + 1 < json.size(); ++i)
    if (static_cast<unsigned char>(json[i]) < 0x20 || json[i] == 0x7F) std::abort();
  const std::string message = tw::SyslogMessage(e, tw::CodePage::Default());
  for (char c : message)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  return 0;
}
