// The screen as the web page draws it: a copy of the 80x25 cells and the
// server-sent event that carries the rows that changed.
#pragma once

#include <array>
#include <string>

#include "platform/codepage.h"
#include "platform/screen.h"

namespace tw {

using ScreenCells = std::array<std::array<Cell, kScreenCols>, kScreenRows>;

// A copy of the screen's cells, row 1 at [0].
ScreenCells CopyCells(const ScreenModel& s);
// The event with every row of now that differs from before (every row
// when before is null), "" when none does. Each row goes as its number and
// its runs of one attribute: {"rows":[{"r":1,"s":[[attr,"text"],...]},...]},
// the text in UTF-8 with the code page's glyphs, as the terminal shows them.
std::string RowsEvent(const ScreenCells& now, const ScreenCells* before, const CodePage& page = CodePage::Default());

}  // namespace tw
