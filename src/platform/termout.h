// What the terminal backend writes: the screen model's cells as UTF-8 (or
// ASCII) glyphs with ANSI colours, and the notice shown on a small terminal.
// Pure functions, so they can be checked without a terminal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace tw {

struct TermCaps {
  bool utf8 = true;          // glyphs as UTF-8; else ASCII stand-ins
  bool linuxConsole = false; // TERM=linux: bright colours as bold and blink
};

// The ANSI colour number (0..7) of a PC colour (0..7): PC 1 blue is ANSI 4.
int AnsiColor(int pcColor);
// Appends the SGR sequence that selects a PC attribute (foreground bits
// 0-3, background bits 4-7, both 16 colours).
void AppendAttr(std::string& out, uint8_t attr, const TermCaps& caps);
// Appends the glyph of one CP437 byte; never a control byte.
void AppendGlyph(std::string& out, uint8_t ch, const TermCaps& caps);
// One frame: the damaged rows (every row when full), each from column 1.
// Leaves the cursor where the next sequence puts it.
std::string RenderRows(const ScreenModel& screen, const TermCaps& caps, bool full);
// Places, shapes or hides the terminal's cursor as the model says.
std::string RenderCursor(const ScreenModel& screen, const TermCaps& caps);
// The whole picture of a terminal too small for 80x25: cleared, with a notice.
std::string RenderSmallNotice(int cols, int rows);
// The text rows of the screen from the first to the last that is not blank
// (only the last one when lastOnly), trailing blanks cut, as UTF-8 lines:
// what a program prints after the terminal is restored, so that its last
// words stay readable as they would on a PC's screen; with colours, in
// the colours they had there.
std::string ClosingScreenText(const ScreenModel& screen, bool lastOnly, bool colours = false);

}  // namespace tw
