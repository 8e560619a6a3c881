// What the terminal backend writes: the screen model's cells as UTF-8 (or
// ASCII) glyphs of the board's code page with ANSI colours, placed on a
// terminal of any size from 80x24, and the notice shown on a smaller one.
// Pure functions, so they can be checked without a terminal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "platform/screen.h"

namespace tw {

struct TermCaps {
  bool utf8 = true;                             // glyphs as UTF-8; else ASCII stand-ins
  bool linuxConsole = false;                    // TERM=linux: bright colours as bold and blink
  const CodePage* page = &CodePage::Default();  // the board's glyphs
};

// Where the 80x25 model stands on a terminal: at its top left, the rest of
// a larger terminal blank. A terminal of 24 rows leaves out one model row
// (ScreenModel::LeftOutRow); one below 80x24 cannot show the picture.
struct Placement {
  bool fits = true;
  int leftOut = 0;  // the model row that is not shown, 0 when all 25 are
  bool operator==(const Placement&) const = default;
};

// The smallest terminal the picture fits.
constexpr int kMinTerminalCols = 80;
constexpr int kMinTerminalRows = 24;

Placement PlaceScreen(const ScreenModel& screen, int cols, int rows);
// The terminal row of a model row, 0 when it is left out.
int TerminalRow(const Placement& p, int row);

// The ANSI colour number (0..7) of a PC colour (0..7): PC 1 blue is ANSI 4.
int AnsiColor(int pcColor);
// Appends the SGR sequence that selects a PC attribute (foreground bits
// 0-3, background bits 4-7, both 16 colours).
void AppendAttr(std::string& out, uint8_t attr, const TermCaps& caps);
// Appends the glyph of one cell (its byte as text or as part of a frame);
// never a control byte.
void AppendGlyph(std::string& out, const Cell& cell, const TermCaps& caps);
// One frame: the damaged rows (every row when full), each from column 1,
// on their terminal rows. Leaves the cursor where the next sequence puts it.
std::string RenderRows(const ScreenModel& screen, const TermCaps& caps, bool full, const Placement& place = {});
// Places, shapes or hides the terminal's cursor as the model says (hidden
// on a row that is left out).
std::string RenderCursor(const ScreenModel& screen, const TermCaps& caps, const Placement& place = {});
// The whole picture of a terminal too small for 80x24: cleared, with a notice.
std::string RenderSmallNotice(int cols, int rows);
// The text rows of the screen from the first to the last that is not blank
// (with lastBlock only the last block: the rows after the last blank row
// above the last text), trailing blanks cut, as UTF-8 lines: what a
// program prints after the terminal is restored, so that its last words
// stay readable as they would on a PC's screen; with colours, in the
// colours they had there; in the glyphs of the code page. With
// joinFullRows a row written up to the last column goes on in the next
// one, without a line end, and a row broken at a blank (BreakLine) with
// that blank: a log's lines as they were written.
std::string ClosingScreenText(const ScreenModel& screen, bool lastBlock, bool colours = false,
                              const CodePage& page = CodePage::Default(), bool joinFullRows = false);

}  // namespace tw
