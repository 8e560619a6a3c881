// One event as the monitor showed it, and how it reads outside the screen:
// a line of the event feed (one JSON object), a message of the system log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/datetime.h"
#include "platform/codepage.h"

namespace tw {

// What happened; the names are those of the feed's "kind" field and of the
// metrics' kind label, so they never change.
enum class EventKind {
  Start,
  Stop,
  Login,
  Logout,
  NodeMessage,
  ChatRequest,
  Help,
  Stat,
  Joke,
  Seek,
  Call,
  Download,
  Upload,
  Hack,
  ToSysOp,
  Wanted,
  Error,
  Status,
  Log,
  Message,
  Ejected
};
inline constexpr int kEventKinds = static_cast<int>(EventKind::Ejected) + 1;

// "start", "stop", "login", ... for the feed and the metrics.
const char* EventKindName(EventKind kind);

// The level an event carries when it is not a log line: shown whatever the
// output filter, as the most important log lines are.
inline constexpr int kTopLevel = 10;

struct EventRecord {
  LocalTime time;
  int zoneMinutes = 0;  // the local time's offset east of UTC
  EventKind kind = EventKind::Log;
  int node = 0;       // 0 for an event of no node
  std::string user;   // PC bytes; "" for none
  std::string shown;  // the line as shown, PC bytes with its colour codes
  int level = kTopLevel;
};

// "2026-12-31T04:12:00+01:00".
std::string IsoTime(const LocalTime& t, int zoneMinutes);
// A shown text for outside readers: the colour codes go, the trailing
// blanks too, the rest is the code page's characters in UTF-8 (the bytes
// 16 to 31 and 127 as their glyphs), so it holds no control character.
std::string OutsideText(std::string_view shown, const CodePage& page);
// A JSON string of UTF-8 text, quotes included.
std::string JsonString(std::string_view utf8);
// The feed's line of an event: {"time","kind","node","user","text","level"}
// and a line end; "node" is null for an event of no node.
std::string EventJsonLine(const EventRecord& e, const CodePage& page);
// The line a reader gets in place of the count lines it lost, with the
// time of the first line it still gets.
std::string LostJsonLine(uint64_t count, std::string_view isoTime);

}  // namespace tw
