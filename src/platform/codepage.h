// The board's PC code page: which glyph each byte of a text shows on the
// terminal and the web page, and which byte a typed or converted letter
// becomes. Texts stay bytes everywhere else; files never change.
//
// Code page 437 is built in; every other DOS code page is read from the C
// library's iconv for the bytes 128 to 255. In every code page the bytes 0
// to 31 and 127 show their IBM glyphs (no iconv table has them). A byte of
// text shows the code page's character; a byte the monitor writes as part
// of a frame (its rules, boxes, charts and clock line, drawn with the line
// and block bytes of FrameBytes) keeps its 437 glyph, so the frames stay
// whole whatever letters the board has on those bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"    // AppendUtf8
#include "platform/dospath.h"  // EnvLookup

namespace tw {

class CodePage {
 public:
  // Code page 437.
  CodePage();

  int Number() const { return number_; }
  // The glyph a byte shows on the screen, as text or as part of a frame:
  // 0x00 a blank, never a control character.
  char32_t Glyph(uint8_t b, bool frame = false) const { return frame ? frameGlyphs_[b] : chars_[b]; }
  // The byte of the code page that stands for code point cp, -1 when the
  // code page lacks it. ASCII is itself; the glyphs of 1 to 31 and 127 and
  // the code page's own characters of 128 to 255 are their bytes.
  int ByteOf(char32_t cp) const;
  // A printable ASCII character that looks closest to a byte's glyph, for
  // a terminal that cannot show UTF-8.
  char Ascii(uint8_t b, bool frame = false) const { return frame ? frameAscii_[b] : ascii_[b]; }
  // PC bytes as UTF-8 text, each byte the code page's own character; 1 to
  // 31 and 127 are their IBM glyphs. For names and texts outside the
  // screen: the web mirror's /status, the monitor's status report.
  std::string ToUtf8(std::string_view pc) const;

  // Code page 437, the default.
  static const CodePage& Default();
  // The DOS code page of that number as iconv knows it; nullopt when it is
  // no DOS code page or iconv lacks it.
  static std::optional<CodePage> Load(int number);

 private:
  void IndexBytes();

  int number_ = 437;
  std::array<char32_t, 256> chars_{};        // the code page's characters: text on the screen
  std::array<char32_t, 256> frameGlyphs_{};  // what a frame cell shows
  std::array<char, 256> ascii_{}, frameAscii_{};
  std::vector<std::pair<char32_t, uint8_t>> bytes_;  // sorted by code point
};

// The line and block bytes the monitor draws its frames with (in code page
// 437's glyphs): corners, sides, rules, the title marks of a box, the
// blocks of a chart and of the clock line.
std::span<const uint8_t> FrameBytes();

// The code page a setting names, and why it fell back to 437.
struct CodePageChoice {
  CodePage page;
  std::string problem;  // "" when the setting was taken (or not set)
};

// TW_CODEPAGE: unset or empty is 437; a number iconv knows as a DOS code
// page is that one ("CP865" and "IBM865" are taken too); anything else is
// 437 with a line that names the setting and the accepted values.
CodePageChoice ChooseCodePage(const std::optional<std::string>& value);
// The DOS code pages this system can use, as "437, 737, ...".
std::string AcceptedCodePages();
// A program's code page from TW_CODEPAGE in env; a problem is also written
// to the standard error, led by the program's name, so that it stays
// readable once the program has taken the terminal over and given it back.
CodePageChoice BoardCodePage(const EnvLookup& env, const char* program);

}  // namespace tw
