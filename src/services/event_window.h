// The event window and what writes around it: event lines and fixed-place
// texts with in-band colour codes (the first byte of a text is its colour
// and every later byte below 16 switches the colour; other bytes are
// characters), the ticker, the side box, the scroll-back moves and the
// dated log TW_LOG.TXT.
#pragma once

#include <string>

#include "board/node_table.h"
#include "config/record/config_record.h"
#include "live/live_outputs.h"
#include "platform/console.h"
#include "services/data_files.h"
#include "services/screen_state.h"
#include "services/screen_text.h"

namespace tw {

// What the window asks of the rest of the screen.
class EventWindowCalls {
 public:
  virtual ~EventWindowCalls() = default;
  // The scroll-back mode went on or off: the menu bar shows it.
  virtual void ScrollModeChanged() = 0;
};

struct EventWindow {
  ScreenState& screen;
  Console& console;         // its screen
  const ConfigRecord& cfg;  // colour or monochrome, the scroll-back length
  const NodeTable& nodes;   // the window's bottom row
  Clock& clock;
  DataFiles& files;   // TW_LOG.TXT
  LiveOutputs& live;  // where an error line is reported
  EventWindowCalls* calls = nullptr;
  int logErrno = 0;  // why the last line for TW_LOG.TXT could not be written

  ScreenModel& Screen() { return console.Screen(); }
};

// Writes one event line at the cursor of the event window (recorded in
// the scroll-back ring; cut at 76 columns or at the side box). A plain
// text's bytes are the code page's characters; a ScreenText draws its
// frame bytes as frames.
void ShowLine(EventWindow& w, const std::string& text);
void ShowLine(EventWindow& w, const ScreenText& text);
// An event line tagged with a node: colour 3, "#", the node in 3 columns, text.
void ShowNodeLine(EventWindow& w, int node, const std::string& text);
// "Error : " line.
void ShowError(EventWindow& w, const std::string& text);
// "Status : " line.
void ShowStatus(EventWindow& w, const std::string& text);
// ShowNodeLine of text, and the event it shows.
void ShowNodeEvent(EventWindow& w, EventKind kind, int node, const std::string& user, int level,
                   const std::string& text);
// Writes a coloured text at a fixed place of the full screen.
void WriteAt(EventWindow& w, int col, int row, const std::string& text);
void WriteAt(EventWindow& w, int col, int row, const ScreenText& text);
// Sets the text colour (monochrome rule applied) and the background.
void SetColour(EventWindow& w, int colour);
void SetBackground(EventWindow& w, int colour);
// Queues a ticker message (priority 1..255).
void ShowTicker(EventWindow& w, const std::string& text, int priority);
// Advances the ticker by one column.
void TickerStep(EventWindow& w);
// Opens and closes the side box over the event window.
void OpenSideBox(EventWindow& w, const std::string& title, int left, int top, int right, int bottom, int frameColour,
                 int titleColour);
void CloseSideBox(EventWindow& w);
// Scroll-back moves of the scroll keys.
void ScrollUpLine(EventWindow& w);
void ScrollPageUp(EventWindow& w);
void ScrollDownLine(EventWindow& w);
void ScrollPageDown(EventWindow& w);
void EndScrollBack(EventWindow& w);
// Whether the saver's picture is showing (all text writes are skipped then).
bool SaverShowing(const EventWindow& w);
// A problem the SysOp must mend (a setting that was not taken), in light
// red; a text longer than the window goes on in the lines below, cut at
// blanks, so a path or a command in it is never lost at the edge.
void ShowProblemLines(EventWindow& w, const std::string& text);
// text as event lines of at most width characters, broken at blanks: the
// first led by first (a colour code and what follows it), the rest by next.
void ShowWrappedLines(EventWindow& w, const std::string& first, const std::string& next, const std::string& text,
                      int width);
// The lines of a fatal error, on the whole screen from its last row up:
// text broken at blanks (so a path or a reason is never split in a word),
// each piece after a line end, the rows of one text marked as one line.
void WriteLinesAtBottom(ScreenModel& s, const std::string& text);
// Appends one dated line to TW_LOG.TXT; ends the program with 99 when the
// file can be neither appended to nor created, saying which file and why.
void LogToFile(EventWindow& w, const std::string& text);
// Appends one dated line (cut to 72 characters when cut); false when
// TW_LOG.TXT can be neither appended to nor created.
bool TryLogToFile(EventWindow& w, const std::string& text, bool cut);
// Which file the log is and why it cannot be written, for the screen.
std::string LogFailureText(EventWindow& w);
// The separator line (colour 13 and 76 horizontal lines).
void ShowSeparator(EventWindow& w);
// A rule of length horizontal lines in colour 13, under a heading.
void ShowRule(EventWindow& w, int length);

}  // namespace tw
