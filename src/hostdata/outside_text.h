// Text that came from the host's files or from callers, made safe to show
// in an event line: bytes below 16 would switch the line's colour, so they
// are shown as blanks. Every other byte is drawn as its glyph.
#pragma once

#include <string>
#include <string_view>

namespace tw {

inline std::string OutsideText(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 16) c = ' ';
  return out;
}

}  // namespace tw
