/*
 * Drives a ScreenModel, an 80 by 25 grid of character and attribute cells, through writes, cursor
 * moves and window changes, then reads cells, rows and damage flags back. Each test starts from a
 * fresh model, whose window is the full screen and whose attribute is 0x07. GotoXY, WhereX and
 * WhereY count from the current window's corner, while At, RowText and Cols count from the
 * screen's, so expected positions must be converted between the two.
 */
#include <gtest/gtest.h>

#include "platform/screen.h"

namespace tw {
namespace {

// The text of row r, columns from..to.
std::string Cols(const ScreenModel& s, int row, int from, int to) {
  // Both columns count from 1 and are inclusive: 11..15 becomes substr(10, 5).
  return s.RowText(row).substr(from - 1, to - from + 1);
}

TEST(ScreenModel, WrapsAtWindowEdgeAndScrollsOnlyTheWindow) {
  ScreenModel s;
  s.Write(std::string(80, '.'));  // row 1 outside the window
  s.GotoXY(1, 5);
  s.Write("outside");
  s.Window(11, 2, 15, 4);  // 5 wide, 3 high
  // The 15th character fills the window's last cell and scrolls it at once, losing the A row. DD
  // then lands on the emptied bottom row, leaving the cursor at 3,3.
  s.Write("AAAAABBBBBCCCCCDD");
  EXPECT_EQ(Cols(s, 2, 11, 15), "BBBBB");
  EXPECT_EQ(Cols(s, 3, 11, 15), "CCCCC");
  EXPECT_EQ(Cols(s, 4, 11, 15), "DD   ");
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.WhereY(), 3);
  EXPECT_EQ(s.RowText(1), std::string(80, '.'));
  EXPECT_EQ(Cols(s, 5, 1, 7), "outside");
  EXPECT_EQ(Cols(s, 2, 10, 10), " ");
  EXPECT_EQ(Cols(s, 2, 16, 16), " ");
}

TEST(ScreenModel, BottomRightCellScrollsAtOnceAndWriteLnScrollsOnBottomRow) {
  ScreenModel s;
  s.GotoXY(80, 25);
  s.Write("X");
  EXPECT_EQ(s.At(80, 24).ch, 'X');
  EXPECT_EQ(s.RowText(25), std::string(80, ' '));
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 25);

  s.GotoXY(1, 25);
  s.WriteLn("last");
  EXPECT_EQ(Cols(s, 24, 1, 4), "last");
  // The second scroll lifts the X once more, from row 24 to 23.
  EXPECT_EQ(s.At(80, 23).ch, 'X');
  EXPECT_EQ(s.WhereY(), 25);
}

TEST(ScreenModel, ControlBytes) {
  ScreenModel s;
  s.Window(5, 3, 30, 10);
  // C overwrites B, giving "AC" with the cursor on column 3.
  s.Write("AB\bC");      // BS moves left without erasing
  // Four steps back from column 3 stop at column 1, so Z replaces A.
  s.Write("\b\b\b\bZ");  // never left of the window
  EXPECT_EQ(Cols(s, 3, 5, 8), "ZC  ");
  s.GotoXY(4, 1);
  // Window column 4 is screen column 8; after x the cursor is on 9, where y lands one row down.
  s.Write("x\ny");  // LF keeps the column
  EXPECT_EQ(s.At(9, 4).ch, 'y');
  s.Write("\rq\a\a");  // CR to the window's column 1; BEL is no cell
  EXPECT_EQ(Cols(s, 4, 5, 10), "q   y ");
  EXPECT_EQ(s.WhereX(), 2);
  EXPECT_EQ(s.TakeBells(), 2);
  EXPECT_EQ(s.TakeBells(), 0);
  // The length is given because the last byte is a NUL, which would otherwise end the string.
  s.Write(std::string("\x01\x1b\x0c\x00", 4));  // other controls are glyphs
  EXPECT_EQ(s.At(6, 4).ch, 0x01);
  EXPECT_EQ(s.At(7, 4).ch, 0x1B);
  EXPECT_EQ(s.At(8, 4).ch, 0x0C);
  EXPECT_EQ(s.At(9, 4).ch, 0x00);
}

TEST(ScreenModel, CursorIsRelativeToWindow) {
  ScreenModel s;
  s.Window(10, 5, 20, 8);
  s.GotoXY(3, 2);
  EXPECT_EQ(s.CursorCol(), 12);
  EXPECT_EQ(s.CursorRow(), 6);
  // The window is 11 wide and 4 high, so each call misses by one, and its valid coordinate is
  // dropped too.
  s.GotoXY(12, 1);  // outside the window: ignored
  s.GotoXY(1, 5);
  s.GotoXY(0, 1);
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.WhereY(), 2);
  s.Window(30, 1, 20, 5);  // impossible window: ignored
  EXPECT_EQ(s.WinLeft(), 10);
  EXPECT_EQ(s.WinBottom(), 8);
  s.FullWindow();
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WinRight(), 80);
}

TEST(ScreenModel, ClearsUseCurrentAttributeInsideWindow) {
  ScreenModel s;
  s.Write(std::string(80 * 3, '#'));
  s.Window(3, 1, 6, 2);
  s.SetTextColor(14);
  s.SetTextBackground(1);
  // Background in the high four bits, foreground in the low: 1 * 16 + 14.
  EXPECT_EQ(s.TextAttr(), 0x1E);
  s.ClrScr();
  EXPECT_EQ(Cols(s, 1, 1, 8), "##    ##");
  EXPECT_EQ(Cols(s, 2, 1, 8), "##    ##");
  EXPECT_EQ(s.At(3, 1).attr, 0x1E);
  EXPECT_EQ(s.At(2, 1).attr, 0x07);
  EXPECT_EQ(Cols(s, 3, 1, 8), "########");

  s.FullWindow();
  s.GotoXY(40, 3);
  s.SetTextAttr(0x4F);
  s.ClrEol();
  EXPECT_EQ(Cols(s, 3, 38, 41), "##  ");
  EXPECT_EQ(s.At(80, 3).attr, 0x4F);
  EXPECT_EQ(s.At(39, 3).attr, 0x07);
  EXPECT_EQ(s.WhereX(), 40);  // ClrEol leaves the cursor
}

TEST(ScreenModel, InsertAndDeleteLineStayInsideWindow) {
  ScreenModel s;
  for (int r = 1; r <= 6; ++r) {
    s.GotoXY(1, r);
    s.Write(std::string(10, static_cast<char>('0' + r)));
  }
  s.Window(3, 2, 6, 5);
  s.GotoXY(2, 2);  // row 3
  s.SetTextAttr(0x20);
  s.InsLine();
  EXPECT_EQ(Cols(s, 2, 1, 8), "22222222");
  EXPECT_EQ(Cols(s, 3, 1, 8), "33    33");
  EXPECT_EQ(s.At(3, 3).attr, 0x20);
  EXPECT_EQ(Cols(s, 4, 1, 8), "44333344");
  EXPECT_EQ(Cols(s, 5, 1, 8), "55444455");  // row 5's window part pushed out
  EXPECT_EQ(Cols(s, 6, 1, 8), "66666666");

  s.GotoXY(1, 1);  // row 2
  // The blank row inserted above moves up to row 2, the 3s and 4s return to their own rows, and
  // row 5 is filled with a blank in the current attribute.
  s.DelLine();
  EXPECT_EQ(Cols(s, 2, 1, 8), "22    22");
  EXPECT_EQ(Cols(s, 3, 1, 8), "33333333");
  EXPECT_EQ(Cols(s, 4, 1, 8), "44444444");
  EXPECT_EQ(Cols(s, 5, 1, 8), "55    55");
  EXPECT_EQ(s.At(4, 5).attr, 0x20);
  EXPECT_EQ(Cols(s, 6, 1, 8), "66666666");
}

TEST(ScreenModel, WrittenCellsCarryAttributeAndDamageOnlyChangedRows) {
  ScreenModel s;
  s.ClearDamage();
  s.GotoXY(1, 4);
  s.SetTextColor(12);
  s.Write("hi");
  EXPECT_EQ(s.At(1, 4).attr, 0x0C);
  EXPECT_EQ(s.At(3, 4).attr, 0x07);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.RowDamaged(r), r == 4) << "row " << r;
  s.ClearDamage();
  s.GotoXY(1, 4);
  s.Write("hi");  // same cells: nothing to redraw
  EXPECT_FALSE(s.RowDamaged(4));
  // The glyph stays the same, so the new colour alone must mark the row.
  s.SetTextColor(13);
  s.GotoXY(1, 4);
  s.Write("h");
  EXPECT_TRUE(s.RowDamaged(4));
  EXPECT_EQ(s.Dump().substr(0, 6), "\n\n\nhi\n");
}

TEST(ScreenModel, CursorShape) {
  ScreenModel s;
  EXPECT_EQ(s.GetCursorShape(), CursorShape::Underline);
  s.SetCursorShape(CursorShape::Hidden);
  EXPECT_EQ(s.GetCursorShape(), CursorShape::Hidden);
}

}  // namespace
}  // namespace tw
