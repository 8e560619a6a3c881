/*
 * Keeps an 80x25 grid of cells in memory and applies text-mode output to it; nothing here draws.
 * Write takes bytes one at a time, storing ordinary ones through PutCell and passing line ends to
 * NewLine, which calls ScrollUp once the cursor is on the window's last row. Rows that change are
 * marked in damaged_ until ClearDamage, while continued_ separately marks rows whose line runs on
 * into the next.
 */
#include "platform/screen.h"

#include <algorithm>

namespace tw {

ScreenModel::ScreenModel() { DamageAll(); }

void ScreenModel::Window(int x1, int y1, int x2, int y2) {
  // As in a PC text-mode library, an impossible window is ignored.
  if (x1 < 1 || y1 < 1 || x2 > kScreenCols || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  cx_ = 1;
  cy_ = 1;
}

void ScreenModel::GotoXY(int x, int y) {
  // The limits are the window's size, not the screen's: a window over columns 11 to 20 takes x
  // from 1 to 10.
  if (x < 1 || y < 1 || x > x2_ - x1_ + 1 || y > y2_ - y1_ + 1) return;
  cx_ = x;
  cy_ = y;
}

void ScreenModel::PutCell(int col, int row, uint8_t ch) {
  Cell& c = cells_[row - 1][col - 1];
  // An identical cell leaves its row undamaged, so rewriting the same text causes no redraw.
  if (c.ch == ch && c.attr == attr_ && c.frame == frame_) return;
  c.ch = ch;
  c.attr = attr_;
  c.frame = frame_;
  damaged_[row - 1] = true;
}

void ScreenModel::ScrollUp(int top, int bottom) {
  // Row by row as one block each: event lines scroll this way all the time.
  for (int r = top; r < bottom; ++r)
    std::copy(cells_[r].begin() + (x1_ - 1), cells_[r].begin() + x2_, cells_[r - 1].begin() + (x1_ - 1));
  std::fill(cells_[bottom - 1].begin() + (x1_ - 1), cells_[bottom - 1].begin() + x2_, Cell{' ', attr_});
  for (int r = top; r <= bottom; ++r) damaged_[r - 1] = true;
  // Whole rows keep their marks; a narrower window makes them meaningless.
  const bool whole = x1_ == 1 && x2_ == kScreenCols;
  // Indexes are 0-based and rows 1-based, so continued_[r] is the mark of row r + 1, moving up
  // with its text.
  for (int r = top; r < bottom; ++r) continued_[r - 1] = whole && continued_[r];
  continued_[bottom - 1] = false;
}

void ScreenModel::NewLine() {
  if (CursorRow() < y2_) {
    ++cy_;
  } else {
    ScrollUp(y1_, y2_);
  }
}

void ScreenModel::Write(std::string_view s) {
  const int width = x2_ - x1_ + 1;
  for (char raw : s) {
    const auto ch = static_cast<uint8_t>(raw);
    switch (ch) {
      case 7: ++bells_; break;
      case 8:
        if (cx_ > 1) --cx_;
        break;
      case 10: NewLine(); break;
      case 13: cx_ = 1; break;
      default:
        PutCell(CursorCol(), CursorRow(), ch);
        if (++cx_ > width) {
          // The cell at the right edge wraps at once, so the bottom-right
          // cell of the window scrolls it, as on a PC.
          cx_ = 1;
          NewLine();
        }
    }
  }
}

void ScreenModel::WriteLn(std::string_view s) {
  Write(s);
  Write("\r\n");
}

void ScreenModel::BreakLine() {
  // Marked before the line end, which moves the cursor: on row 25 of the full window the scroll
  // then carries the mark to row 24 with its text.
  continued_[CursorRow() - 1] = true;
  Write("\r\n");
}

void ScreenModel::ClrScr() {
  for (int r = y1_; r <= y2_; ++r) {
    for (int c = x1_; c <= x2_; ++c) cells_[r - 1][c - 1] = Cell{' ', attr_};
    damaged_[r - 1] = true;
    continued_[r - 1] = false;
  }
  cx_ = 1;
  cy_ = 1;
}

void ScreenModel::ClrEol() {
  // Through PutCell, so these blanks keep the current frame flag, unlike those of ClrScr.
  for (int c = CursorCol(); c <= x2_; ++c) PutCell(c, CursorRow(), ' ');
}

void ScreenModel::InsLine() {
  const int row = CursorRow();
  // From the bottom up, so each row is copied before it is overwritten; the window's last row is
  // lost.
  for (int r = y2_; r > row; --r)
    for (int c = x1_; c <= x2_; ++c) cells_[r - 1][c - 1] = cells_[r - 2][c - 1];
  for (int c = x1_; c <= x2_; ++c) cells_[row - 1][c - 1] = Cell{' ', attr_};
  for (int r = row; r <= y2_; ++r) {
    damaged_[r - 1] = true;
    continued_[r - 1] = false;
  }
}

void ScreenModel::DelLine() { ScrollUp(CursorRow(), y2_); }

std::string ScreenModel::RowText(int row) const {
  std::string s(kScreenCols, ' ');
  for (int c = 0; c < kScreenCols; ++c) s[c] = static_cast<char>(cells_[row - 1][c].ch);
  return s;
}

std::string ScreenModel::Dump() const {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string line = RowText(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

int ScreenModel::LeftOutRow() const {
  if (spare_ != 0) return spare_;
  return CursorRow() == kScreenRows ? 1 : kScreenRows;
}

}  // namespace tw
