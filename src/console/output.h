// Event lines and fixed-place texts with in-band colour codes: the first
// byte of a text is its colour and every later byte below 16 switches the
// colour; other bytes are characters. Also the ticker, the side box, the
// scroll-back moves, the screen saver and the dated log TW_LOG.TXT.
#pragma once

#include <string>

#include "console/screen_text.h"

namespace tw {

struct Monitor;
class ScreenModel;

// Writes one event line at the cursor of the event window (recorded in
// the scroll-back ring; cut at 76 columns or at the side box). A plain
// text's bytes are the code page's characters; a ScreenText draws its
// frame bytes as frames.
void ShowLine(Monitor& m, const std::string& text);
void ShowLine(Monitor& m, const ScreenText& text);
// An event line tagged with a node: colour 3, "#", the node in 3 columns, text.
void ShowNodeLine(Monitor& m, int node, const std::string& text);
// "Error : " line.
void ShowError(Monitor& m, const std::string& text);
// "Status : " line.
void ShowStatus(Monitor& m, const std::string& text);
// Writes a coloured text at a fixed place of the full screen.
void WriteAt(Monitor& m, int col, int row, const std::string& text);
void WriteAt(Monitor& m, int col, int row, const ScreenText& text);
// Sets the text colour (monochrome rule applied) and the background.
void SetColour(Monitor& m, int colour);
void SetBackground(Monitor& m, int colour);
// Queues a ticker message (priority 1..255).
void ShowTicker(Monitor& m, const std::string& text, int priority);
// Advances the ticker by one column.
void TickerStep(Monitor& m);
// Opens and closes the side box over the event window.
void OpenSideBox(Monitor& m, const std::string& title, int left, int top, int right, int bottom, int frameColour,
                 int titleColour);
void CloseSideBox(Monitor& m);
// Scroll-back moves of the scroll keys.
void ScrollUpLine(Monitor& m);
void ScrollPageUp(Monitor& m);
void ScrollDownLine(Monitor& m);
void ScrollPageDown(Monitor& m);
void EndScrollBack(Monitor& m);
// Per-pass check of the idle and scroll-back timers.
void GlobalTimerCheck(Monitor& m);
// Ends the screen saver and redraws everything.
void WakeUp(Monitor& m);
// Whether the saver's picture is showing (all text writes are skipped then).
bool SaverShowing(const Monitor& m);
// A problem the SysOp must mend (a setting that was not taken), in light
// red; a text longer than the window goes on in the lines below, cut at
// blanks, so a path or a command in it is never lost at the edge.
void ShowProblemLines(Monitor& m, const std::string& text);
// text as event lines of at most width characters, broken at blanks: the
// first led by first (a colour code and what follows it), the rest by next.
void ShowWrappedLines(Monitor& m, const std::string& first, const std::string& next, const std::string& text,
                      int width);
// The lines of a fatal error, on the whole screen from its last row up:
// text broken at blanks (so a path or a reason is never split in a word),
// each piece after a line end, the rows of one text marked as one line.
void WriteLinesAtBottom(ScreenModel& s, const std::string& text);
// Appends one dated line to TW_LOG.TXT; ends the program with 99 when the
// file can be neither appended to nor created, saying which file and why.
void LogToFile(Monitor& m, const std::string& text);
// Appends one dated line (cut to 72 characters when cut); false when
// TW_LOG.TXT can be neither appended to nor created.
bool TryLogToFile(Monitor& m, const std::string& text, bool cut);
// Which file the log is and why it cannot be written, for the screen.
std::string LogFailureText(Monitor& m);
// The separator line (colour 13 and 76 horizontal lines).
void ShowSeparator(Monitor& m);

}  // namespace tw
