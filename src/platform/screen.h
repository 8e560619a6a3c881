// The 80x25 text screen model: a CP437 byte and an attribute per cell, with
// the text-mode operations the monitor uses. Coordinates are 1-based; the
// cursor is relative to the current window, as in a PC text-mode library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // foreground in bits 0-3, background in bits 4-7
  // Written as part of a frame (a rule, a box, a chart, the clock line):
  // a line or block byte keeps its frame glyph whatever letter the board's
  // code page has there. Any other cell shows the code page's character.
  bool frame = false;
};

enum class CursorShape { Hidden, Underline, Block };

class ScreenModel {
 public:
  ScreenModel();

  // Window in full-screen coordinates; the cursor goes to its top left.
  void Window(int x1, int y1, int x2, int y2);
  void FullWindow() { Window(1, 1, kScreenCols, kScreenRows); }
  int WinLeft() const { return x1_; }
  int WinTop() const { return y1_; }
  int WinRight() const { return x2_; }
  int WinBottom() const { return y2_; }

  // Cursor inside the window (1-based; out-of-window positions are ignored).
  void GotoXY(int x, int y);
  int WhereX() const { return cx_; }
  int WhereY() const { return cy_; }

  void SetTextColor(int c) { attr_ = static_cast<uint8_t>((attr_ & 0xF0) | (c & 0x0F)); }
  void SetTextBackground(int c) { attr_ = static_cast<uint8_t>((attr_ & 0x0F) | ((c & 0x0F) << 4)); }
  uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(uint8_t a) { attr_ = a; }
  // Whether the cells written from now on are frame cells (Cell::frame).
  void SetFrame(bool on) { frame_ = on; }
  bool Frame() const { return frame_; }

  // Writes bytes at the cursor: CR to column 1, LF one row down (scrolling
  // the window at its bottom), BS one column left, BEL counts a bell; other
  // bytes are cells, wrapping at the window's right edge.
  void Write(std::string_view s);
  void WriteLn(std::string_view s);
  // Ends the cursor's row as WriteLn("") does, marking that its line goes
  // on in the next row: a long line broken at a blank.
  void BreakLine();
  // Whether the line of row goes on in the next row (BreakLine); the mark
  // moves with the rows when the whole screen scrolls.
  bool Continued(int row) const { return continued_[row - 1]; }

  void ClrScr();
  void ClrEol();
  // Insert or delete a line at the cursor row, within the window.
  void InsLine();
  void DelLine();

  void SetCursorShape(CursorShape s) { shape_ = s; }
  CursorShape GetCursorShape() const { return shape_; }

  const Cell& At(int col, int row) const { return cells_[row - 1][col - 1]; }
  // Absolute cursor position on the full screen.
  int CursorCol() const { return x1_ + cx_ - 1; }
  int CursorRow() const { return y1_ + cy_ - 1; }

  // The row a terminal of 24 rows leaves out; the cells stay 80x25 for
  // everything else. A program that keeps a row empty names it (the
  // monitor: the empty bottom row of its event window). With 0, the
  // default, it is the bottom row, or the top row while the cursor stands
  // on the bottom row (text that scrolls the full screen up loses its
  // oldest line).
  void SetSpareRow(int row) { spare_ = row >= 1 && row <= kScreenRows ? row : 0; }
  int LeftOutRow() const;

  // Bells written since the last TakeBells.
  int TakeBells() {
    int b = bells_;
    bells_ = 0;
    return b;
  }

  // Rows changed since the last ClearDamage (for the renderer).
  bool RowDamaged(int row) const { return damaged_[row - 1]; }
  void ClearDamage() { damaged_.fill(false); }
  void DamageAll() { damaged_.fill(true); }

  // The text of one row (all 80 characters) and the whole screen as 25
  // lines, each without its trailing blanks and ended by '\n'.
  std::string RowText(int row) const;
  std::string Dump() const;

 private:
  void PutCell(int col, int row, uint8_t ch);
  void ScrollUp(int top, int bottom);
  void NewLine();

  std::array<std::array<Cell, kScreenCols>, kScreenRows> cells_{};
  std::array<bool, kScreenRows> damaged_{};
  std::array<bool, kScreenRows> continued_{};
  int x1_ = 1, y1_ = 1, x2_ = kScreenCols, y2_ = kScreenRows;
  int cx_ = 1, cy_ = 1;
  uint8_t attr_ = 0x07;
  bool frame_ = false;
  CursorShape shape_ = CursorShape::Underline;
  int bells_ = 0;
  int spare_ = 0;
};

}  // namespace tw
