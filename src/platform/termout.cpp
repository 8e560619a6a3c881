/*
 * Turns the screen model into the bytes a terminal needs, as strings that the caller writes out;
 * nothing here does I/O or keeps state between calls. PlaceScreen first decides from the
 * terminal's size whether the picture fits and which model row is dropped. RenderRows and
 * RenderCursor then take that same Placement, so text and cursor agree on where each row stands.
 * Colours go through AppendAttr and characters through AppendGlyph, both steered by TermCaps.
 * ClosingScreenText goes its own way: it reads the model back as plain lines for after the
 * terminal is restored.
 */
#include "platform/termout.h"

namespace tw {

// PC colours keep blue in bit 0 and red in bit 2, ANSI the other way round, so the table swaps
// those bits: 1 becomes 4, 6 becomes 3. The mask drops the bright bit, so callers may pass 0 to 15
// and must add brightness themselves.
int AnsiColor(int pcColor) {
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[pcColor & 7];
}

void AppendAttr(std::string& out, uint8_t attr, const TermCaps& caps) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;
  // The leading 0 resets first, so bold or blink from the previous attribute can't linger.
  // Attribute 0x1E (14 on 1) gives 0;93;44, or 0;1;33;44 on the Linux console.
  out += "\x1b[0;";
  if (caps.linuxConsole) {
    // The Linux console shows bold as a bright foreground and, in its
    // default mode, blink as a bright background.
    if (fg >= 8) out += "1;";
    if (bg >= 8) out += "5;";
    out += std::to_string(30 + AnsiColor(fg));
    out += ';';
    out += std::to_string(40 + AnsiColor(bg));
  } else {
    out += std::to_string((fg >= 8 ? 90 : 30) + AnsiColor(fg));
    out += ';';
    out += std::to_string((bg >= 8 ? 100 : 40) + AnsiColor(bg));
  }
  out += 'm';
}

void AppendGlyph(std::string& out, const Cell& cell, const TermCaps& caps) {
  if (caps.utf8)
    AppendUtf8(out, caps.page->Glyph(cell.ch, cell.frame));
  else
    out += caps.page->Ascii(cell.ch, cell.frame);
}

Placement PlaceScreen(const ScreenModel& screen, int cols, int rows) {
  Placement p;
  p.fits = cols >= kMinTerminalCols && rows >= kMinTerminalRows;
  if (p.fits && rows < kScreenRows) p.leftOut = screen.LeftOutRow();
  return p;
}

// With leftOut 5, rows 1 to 4 stay, 5 gives 0 and 6 to 25 move up to 5 to 24.
int TerminalRow(const Placement& p, int row) {
  if (p.leftOut == 0 || row < p.leftOut) return row;
  return row == p.leftOut ? 0 : row - 1;
}

std::string RenderRows(const ScreenModel& screen, const TermCaps& caps, bool full, const Placement& place) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!full && !screen.RowDamaged(row)) continue;
    const int termRow = TerminalRow(place, row);
    if (termRow == 0) continue;
    out += "\x1b[" + std::to_string(termRow) + ";1H";
    // No cell has attribute -1, so each row sends its colours at its first cell and doesn't depend
    // on which rows were drawn before it.
    int attr = -1;
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& c = screen.At(col, row);
      if (c.attr != attr) {
        attr = c.attr;
        AppendAttr(out, c.attr, caps);
      }
      AppendGlyph(out, c, caps);
    }
  }
  return out;
}

std::string RenderCursor(const ScreenModel& screen, const TermCaps& caps, const Placement& place) {
  const CursorShape shape = screen.GetCursorShape();
  const int termRow = TerminalRow(place, screen.CursorRow());
  if (shape == CursorShape::Hidden || termRow == 0) return "\x1b[?25l";
  std::string out = "\x1b[" + std::to_string(termRow) + ";" + std::to_string(screen.CursorCol()) + "H";
  if (caps.linuxConsole)
    out += shape == CursorShape::Block ? "\x1b[?6c" : "\x1b[?2c";
  else
    out += shape == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q";
  out += "\x1b[?25h";
  return out;
}

std::string RenderSmallNotice(int cols, int rows) {
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
  out += "The window is " + std::to_string(cols) + "x" + std::to_string(rows) + ".\r\n";
  out += "Tarnwick needs at least " + std::to_string(kMinTerminalCols) + "x" + std::to_string(kMinTerminalRows) +
         ":\r\nplease make it larger.";
  return out;
}

std::string ClosingScreenText(const ScreenModel& screen, bool lastBlock, bool colours, const CodePage& page,
                              bool joinFullRows) {
  auto trimmed = [&](int r) {
    std::string t = screen.RowText(r);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  int first = 0, last = 0;
  for (int r = 1; r <= kScreenRows; ++r)
    if (!trimmed(r).empty()) {
      // Row numbers start at 1, so 0 can stand for "no text found yet".
      if (!first) first = r;
      last = r;
    }
  if (!first) return {};
  // The last block: the rows after the last blank one.
  if (lastBlock) {
    // Walks up from the last text row until the row above is blank: with text in rows 3, 4, 6 and
    // 7 it stops at 6.
    int from = last;
    while (from > first && !trimmed(from - 1).empty()) --from;
    first = from;
  }
  std::string out;
  for (int r = first; r <= last; ++r) {
    const std::string t = trimmed(r);
    int attr = -1;
    for (size_t i = 0; i < t.size(); ++i) {
      const Cell& cell = screen.At(static_cast<int>(i) + 1, r);
      if (colours && cell.attr != attr) AppendAttr(out, static_cast<uint8_t>(attr = cell.attr), TermCaps{});
      AppendUtf8(out, page.Glyph(cell.ch, cell.frame));
    }
    // Resetting before the line end keeps a background colour from running into the next line; a
    // row without cells sent no colour and needs none.
    if (colours && attr >= 0) out += "\x1b[0m";
    // A row filled to its last column is a line that the screen broke; one
    // marked as going on, a line broken at a blank, which comes back.
    if (joinFullRows && r < last && screen.Continued(r))
      out += ' ';
    else if (!(joinFullRows && r < last && t.size() == static_cast<size_t>(kScreenCols)))
      out += '\n';
  }
  return out;
}

}  // namespace tw
