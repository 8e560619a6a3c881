/*
 * Turns an event into one line of JSON for readers outside the screen. EventJsonLine strips the
 * colour codes and converts the text to UTF-8 with OutsideText, then quotes it with JsonString.
 * LostJsonLine builds a line of the same shape for a gap, with a count added.
 */
#include "live/event_record.h"

#include <cstdio>

#include "common/bytestr.h"

namespace tw {

namespace {

// Indexed by the value of EventKind, so the order must match the enum; a new kind needs its name
// at the same place.
constexpr std::array<const char*, kEventKinds> kKindNames = {
    "start",    "stop",   "login", "logout",  "nodemsg", "chatrequest", "help",   "stat", "joke",    "seek",   "call",
    "download", "upload", "hack",  "tosysop", "wanted",  "error",       "status", "log",  "message", "ejected"};

}  // namespace

const char* EventKindName(EventKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

std::string IsoTime(const LocalTime& t, int zoneMinutes) {
  // The sign is printed separately, so the division works on the positive offset: -210 gives 210
  // and then "-03:30".
  const int off = zoneMinutes < 0 ? -zoneMinutes : zoneMinutes;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, zoneMinutes < 0 ? '-' : '+', off / 60 % 100, off % 60);
  return text;
}

std::string OutsideText(std::string_view shown, const CodePage& page) {
  std::string chars;
  chars.reserve(shown.size());
  // Inside a shown line every byte below 16 is a colour code: outside
  // text had its own turned into blanks before it was put there.
  for (char c : shown)
    if (static_cast<unsigned char>(c) >= 16) chars += c;
  // Trimmed after the codes are gone, so blanks that stood before a closing colour code go too.
  return page.ToUtf8(TrimRightBlanks(chars));
}

// Bytes from 0x80 up pass unchanged, so the input must already be UTF-8. The unsigned cast keeps
// them from counting as below 0x20.
std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The user name goes through PlainText first because its low bytes are not colour codes; the shown
// line's are, and OutsideText drops them.
std::string EventJsonLine(const EventRecord& e, const CodePage& page) {
  return "{\"time\":" + JsonString(IsoTime(e.time, e.zoneMinutes)) + ",\"kind\":" + JsonString(EventKindName(e.kind)) +
         ",\"node\":" + (e.node > 0 ? std::to_string(e.node) : "null") +
         ",\"user\":" + JsonString(OutsideText(PlainText(e.user), page)) +
         ",\"text\":" + JsonString(OutsideText(e.shown, page)) + ",\"level\":" + std::to_string(e.level) + "}\n";
}

std::string LostJsonLine(uint64_t count, std::string_view isoTime) {
  return "{\"time\":" + JsonString(isoTime) + ",\"kind\":\"lost\",\"node\":null,\"user\":\"\",\"text\":" +
         JsonString(std::to_string(count) + " events lost: this reader fell behind") +
         ",\"level\":" + std::to_string(kTopLevel) + ",\"count\":" + std::to_string(count) + "}\n";
}

}  // namespace tw
