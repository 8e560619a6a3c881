/*
 * Turns the screen into the event that redraws the web page: RowsEvent compares a snapshot from
 * CopyCells with an earlier one and packs the rows that differ into runs of one attribute.
 */
#include "web/screen_rows.h"

#if TW_HAVE_WEB
#include <nlohmann/json.hpp>
#endif

namespace tw {

ScreenCells CopyCells(const ScreenModel& s) {
  ScreenCells c;
  for (int r = 1; r <= kScreenRows; ++r)
    for (int col = 1; col <= kScreenCols; ++col)
      c[static_cast<size_t>(r - 1)][static_cast<size_t>(col - 1)] = s.At(col, r);
  return c;
}

#if TW_HAVE_WEB

namespace {

bool SameRow(const std::array<Cell, kScreenCols>& a, const std::array<Cell, kScreenCols>& b) {
  // The frame also goes into the choice of glyph, so a change of it alone counts.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr || a[i].frame != b[i].frame) return false;
  return true;
}

nlohmann::json RowRuns(const std::array<Cell, kScreenCols>& row, const CodePage& page) {
  nlohmann::json runs = nlohmann::json::array();
  size_t i = 0;
  while (i < row.size()) {
    const uint8_t attr = row[i].attr;
    std::string text;
    // Takes at least the cell at i, so the outer loop ends. Attributes 7, 7, 15 over "ABC" give
    // [[7,"AB"],[15,"C"]].
    for (; i < row.size() && row[i].attr == attr; ++i) AppendUtf8(text, page.Glyph(row[i].ch, row[i].frame));
    runs.push_back(nlohmann::json::array({attr, text}));
  }
  return runs;
}

}  // namespace

std::string RowsEvent(const ScreenCells& now, const ScreenCells* before, const CodePage& page) {
  nlohmann::json rows = nlohmann::json::array();
  for (size_t r = 0; r < now.size(); ++r)
    if (before == nullptr || !SameRow(now[r], (*before)[r]))
      rows.push_back({{"r", r + 1}, {"s", RowRuns(now[r], page)}});
  if (rows.empty()) return "";
  // dump escapes line breaks, so the event stays one data line; the blank line ends it.
  return "data: " + nlohmann::json{{"rows", rows}}.dump() + "\n\n";
}

#else

std::string RowsEvent(const ScreenCells&, const ScreenCells*, const CodePage&) { return ""; }

#endif

}  // namespace tw
