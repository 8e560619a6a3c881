// The PC code page 437 as the terminal shows it: one 256-entry table from a
// CP437 byte to its Unicode glyph, the way back for typed letters, and plain
// ASCII stand-ins for terminals that cannot show UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

// The glyph of a CP437 byte: 0x01-0x1F and 0x7F are the IBM symbols, 0x00 a blank.
char32_t Cp437ToUnicode(uint8_t ch);
// The CP437 byte that shows code point cp, or -1 when the code page lacks it.
int UnicodeToCp437(char32_t cp);
// Appends code point cp encoded as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// A printable ASCII character that looks closest to a CP437 byte.
char Cp437ToAscii(uint8_t ch);

}  // namespace tw
