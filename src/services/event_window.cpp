#include "services/event_window.h"

#include "common/bytestr.h"
#include "common/program_exit.h"

namespace tw {

namespace {

constexpr int kLineWidth = 84;
constexpr int kVisible = 76;

struct SavedCursor {
  int x1, y1, x2, y2, col, row;
  uint8_t attr;
};

SavedCursor SaveCursor(ScreenModel& s) {
  return {s.WinLeft(), s.WinTop(), s.WinRight(), s.WinBottom(), s.CursorCol(), s.CursorRow(), s.TextAttr()};
}

void RestoreCursor(ScreenModel& s, const SavedCursor& c) {
  s.Window(c.x1, c.y1, c.x2, c.y2);
  s.GotoXY(c.col - c.x1 + 1, c.row - c.y1 + 1);
  s.SetTextAttr(c.attr);
}

// A run of characters in one colour, a view into the text it came from,
// and into its frame flags ("" when it has none).
struct Run {
  int colour;
  std::string_view chars;
  std::string_view frame;
};

// Splits a coloured text (from its second byte) into runs, counting at
// most limit visible characters; frame is "" or a flag per byte of text.
// Every event line passes here, so the runs point into the text instead of
// copying it.
std::vector<Run> Runs(const std::string& text, const std::string& frame, int limit) {
  std::vector<Run> runs;
  if (text.empty()) return runs;
  const std::string_view all(text);
  const std::string_view flags(frame);
  auto close = [&](size_t start, size_t end) {
    runs.back().chars = all.substr(start, end - start);
    if (!flags.empty()) runs.back().frame = flags.substr(start, end - start);
  };
  runs.push_back({static_cast<unsigned char>(text[0]), {}, {}});
  size_t start = 1, i = 1;
  for (int count = 0; i < text.size() && count < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 16) {
      close(start, i);
      runs.push_back({c, {}, {}});
      start = i + 1;
    } else {
      ++count;
    }
  }
  close(start, i);
  return runs;
}

void WriteRuns(EventWindow& w, const std::vector<Run>& runs) {
  ScreenModel& s = w.Screen();
  for (const Run& r : runs) {
    SetColour(w, r.colour);
    if (r.frame.empty()) {
      if (!r.chars.empty()) s.Write(r.chars);
      continue;
    }
    for (size_t i = 0; i < r.chars.size();) {
      const bool frame = r.frame[i] != 0;
      size_t j = i;
      while (j < r.chars.size() && (r.frame[j] != 0) == frame) ++j;
      s.SetFrame(frame);
      s.Write(r.chars.substr(i, j - i));
      i = j;
    }
    s.SetFrame(false);
  }
}

// The frame flags kept with ring entry k, "" when it has none.
const std::string& RingFrame(const EventWindow& w, int k) {
  static const std::string kNone;
  const ScrollBack& sb = w.screen.scroll;
  return static_cast<size_t>(k) <= sb.frames.size() ? sb.frames[static_cast<size_t>(k - 1)] : kNone;
}

// Visible characters of an event line on row: 76, or up to the side box.
int VisibleLimit(const EventWindow& w, int row) {
  const SideBox& b = w.screen.box;
  if (b.shown && row >= b.top && row <= b.bottom) return std::min(kVisible, b.left - 1);
  return kVisible;
}

int RingSize(const EventWindow& w) { return static_cast<int>(w.screen.scroll.ring.size()); }
int PageLines(const EventWindow& w) { return w.nodes.eventBottom - 1; }

int Wrap(int v, int size) {
  while (v > size) v -= size;
  while (v < 1) v += size;
  return v;
}

// Draws ring entry k on an event-window row, without recording it.
void DrawEntry(EventWindow& w, int row, int k) {
  if (SaverShowing(w) || RingSize(w) == 0) return;
  ScreenModel& s = w.Screen();
  s.FullWindow();
  s.GotoXY(1, row);
  WriteRuns(w, Runs(w.screen.scroll.ring[static_cast<size_t>(k - 1)], RingFrame(w, k), VisibleLimit(w, row)));
}

// Draws a page of entries from k on rows 1 to H-1.
void DrawPage(EventWindow& w, int k) {
  ScrollBack& sb = w.screen.scroll;
  sb.recording = false;
  for (int r = 1; r <= PageLines(w); ++r) DrawEntry(w, r, Wrap(k + r - 1, RingSize(w)));
  sb.recording = true;
  w.Screen().FullWindow();
  w.Screen().GotoXY(1, w.nodes.eventBottom);
}

void StartScrollKey(EventWindow& w) { StartTimer(w.screen.scroll.timer, TimerNow(w.clock)); }

void FinishScrollKey(EventWindow& w) {
  bool wasOn = w.screen.scroll.mode;
  w.screen.scroll.mode = true;
  if (!wasOn && w.calls) w.calls->ScrollModeChanged();
}

void ScrollUp(EventWindow& w, bool page) {
  if (RingSize(w) == 0) return;
  ScrollBack& sb = w.screen.scroll;
  const int p = PageLines(w);
  StartScrollKey(w);
  if (!sb.mode)
    sb.view = sb.write - p;
  else if (!sb.lastMoveUp)
    sb.view -= p;
  sb.view -= page ? p : 1;
  sb.view = Wrap(sb.view, RingSize(w));
  // A single step inserts one row at the top and draws the entry there;
  // redrawing the page from the new top gives the same picture.
  DrawPage(w, sb.view);
  sb.lastMoveUp = true;
  FinishScrollKey(w);
}

void ScrollDown(EventWindow& w, bool page) {
  if (RingSize(w) == 0) return;
  ScrollBack& sb = w.screen.scroll;
  const int p = PageLines(w);
  StartScrollKey(w);
  if (sb.lastMoveUp) sb.view += p;
  if (!sb.mode) sb.view = sb.write;
  sb.view = Wrap(sb.view, RingSize(w));
  if (page) {
    DrawPage(w, sb.view);
    sb.view = Wrap(sb.view + p, RingSize(w));
  } else {
    // The window scrolls up by one and entry V appears at the bottom.
    DrawPage(w, Wrap(sb.view - p + 1, RingSize(w)));
    sb.view = Wrap(sb.view + 1, RingSize(w));
  }
  sb.lastMoveUp = false;
  FinishScrollKey(w);
}

}  // namespace

bool SaverShowing(const EventWindow& w) { return w.screen.saver.shown; }

void SetColour(EventWindow& w, int colour) {
  colour &= 0x0F;
  if (!w.cfg.colourMonitor && colour != 0) colour = 7;
  w.Screen().SetTextColor(colour);
}

void SetBackground(EventWindow& w, int colour) { w.Screen().SetTextBackground(colour); }

namespace {

// ShowLine of text with its frame flags ("" for none).
void ShowLineWith(EventWindow& w, const std::string& text, const std::string& frame) {
  ScreenModel& s = w.Screen();
  std::string t = PadCut(text, kLineWidth);
  std::string f = frame.empty() ? std::string() : PadCut(frame, kLineWidth, '\0');
  const int row = s.CursorRow();
  const int h = w.nodes.eventBottom;
  ScrollBack& sb = w.screen.scroll;
  SetColour(w, static_cast<unsigned char>(t[0]));
  if (sb.recording && !sb.ring.empty()) {
    sb.ring[static_cast<size_t>(sb.write - 1)] = t;
    if (sb.frames.size() != sb.ring.size()) sb.frames.resize(sb.ring.size());
    sb.frames[static_cast<size_t>(sb.write - 1)] = f;
    sb.write = sb.write % RingSize(w) + 1;
  }
  if (sb.mode && sb.recording) return;
  if (SaverShowing(w)) return;
  std::vector<Run> runs = Runs(t, f, VisibleLimit(w, row));
  if (row < h) {
    WriteRuns(w, runs);
    s.WriteLn("");
    return;
  }
  const int col = s.CursorCol();
  int top = 1;
  const SideBox& b = w.screen.box;
  if (b.shown) {
    s.Window(1, 1, b.left - 1, b.bottom + 1);
    s.GotoXY(1, b.bottom + 1);
    s.WriteLn("");
    top = b.bottom + 1;
  }
  s.Window(1, top, 77, h);
  s.GotoXY(col, h - top + 1);
  WriteRuns(w, runs);
  s.WriteLn("");
  s.FullWindow();
  s.GotoXY(1, h);
}

// WriteAt of text with its frame flags.
void WriteAtWith(EventWindow& w, int col, int row, const std::string& text, const std::string& frame) {
  if (text.empty()) return;
  ScreenModel& s = w.Screen();
  SavedCursor c = SaveCursor(s);
  s.FullWindow();
  s.GotoXY(col, row);
  if (!SaverShowing(w)) WriteRuns(w, Runs(Cut(text, 92), frame.empty() ? frame : Cut(frame, 92), 1000));
  RestoreCursor(s, c);
}

}  // namespace

void ShowLine(EventWindow& w, const std::string& text) { ShowLineWith(w, text, std::string()); }
void ShowLine(EventWindow& w, const ScreenText& text) { ShowLineWith(w, text.bytes, text.frame); }

void ShowNodeLine(EventWindow& w, int node, const std::string& text) {
  ShowLine(w, "\x03#" + PadRight(IntToStr(node), 3) + text);
}

void ShowError(EventWindow& w, const std::string& text) {
  const std::string line =
      "\x04"
      "Error : \x0C" +
      text;
  ShowLine(w, line);
  ReportEvent(w.live, EventKind::Error, 0, "", kTopLevel, line);
}

void ShowWrappedLines(EventWindow& w, const std::string& first, const std::string& next, const std::string& text,
                      int width) {
  const std::string* lead = &first;
  for (const std::string& line : WrapAtBlanks(text, width)) {
    ShowLine(w, *lead + line);
    lead = &next;
  }
}

void ShowProblemLines(EventWindow& w, const std::string& text) {
  ShowWrappedLines(w, "\x03" + Chr(254) + " \x0C", "\x0C  ", PlainText(text), 74);
}

void ShowStatus(EventWindow& w, const std::string& text) { ShowLine(w, "\x02Status : \x0A" + text); }

void ShowNodeEvent(EventWindow& w, EventKind kind, int node, const std::string& user, int level,
                   const std::string& text) {
  ShowNodeLine(w, node, text);
  ReportEvent(w.live, kind, node, user, level, text);
}

void WriteAt(EventWindow& w, int col, int row, const std::string& text) {
  WriteAtWith(w, col, row, text, std::string());
}
void WriteAt(EventWindow& w, int col, int row, const ScreenText& text) {
  WriteAtWith(w, col, row, text.bytes, text.frame);
}

void ShowSeparator(EventWindow& w) { ShowLine(w, Frame(w.screen.separator)); }

void ShowRule(EventWindow& w, int length) { ShowLine(w, Frame(Chr(13) + Repeat(static_cast<char>(196), length))); }

void ShowTicker(EventWindow& w, const std::string& text, int priority) {
  Ticker& tk = w.screen.ticker;
  // The ticker is written in one colour and without control effects, and
  // its texts carry names and messages from callers.
  std::string t = PlainText(Cut(text, 80));
  for (int i = 1; i <= 9; ++i) {
    TickerEntry& e = tk.entries[static_cast<size_t>(i - 1)];
    if (e.priority < priority) {
      if (!e.text.empty())
        for (int j = 10; j > i; --j) tk.entries[static_cast<size_t>(j - 1)] = tk.entries[static_cast<size_t>(j - 2)];
      e.text = t;
      e.priority = static_cast<uint8_t>(priority);
      tk.active = true;
      return;
    }
  }
}

void TickerStep(EventWindow& w) {
  if (SaverShowing(w)) return;
  Ticker& tk = w.screen.ticker;
  ScreenModel& s = w.Screen();
  SavedCursor c = SaveCursor(s);
  ++tk.position;
  TickerEntry& cur = tk.entries[static_cast<size_t>(tk.current - 1)];
  if (tk.position > static_cast<int>(cur.text.size()) + 42) {
    tk.position = 0;
    cur.priority = 0;
    tk.active = false;
    // An idle ticker starts over at entry 1, where the next message goes;
    // left elsewhere it would replay an old text that the message pushed down.
    tk.current = 1;
    for (int i = 1; i <= 10; ++i)
      if (tk.entries[static_cast<size_t>(i - 1)].priority > 0) {
        tk.current = i;
        tk.active = true;
        break;
      }
  } else {
    std::string strip = Repeat(' ', 41) + cur.text + Repeat(' ', 42);
    s.FullWindow();
    s.GotoXY(37, 24);
    SetColour(w, 14);
    SetBackground(w, 1);
    s.Write(Copy(strip, tk.position, 42));
    SetBackground(w, 0);
  }
  RestoreCursor(s, c);
}

void OpenSideBox(EventWindow& w, const std::string& title, int left, int top, int right, int bottom, int frameColour,
                 int titleColour) {
  ScreenModel& s = w.Screen();
  SavedCursor c = SaveCursor(s);
  const char fc = static_cast<char>(frameColour);
  const int inner = right - left - 1;
  WriteAt(w, left, top, Frame(fc + Chr(201) + Repeat(static_cast<char>(205), inner) + Chr(187)));
  for (int r = top + 1; r < bottom; ++r) WriteAt(w, left, r, Frame(fc + Chr(186) + Repeat(' ', inner) + Chr(186)));
  WriteAt(w, left, bottom, Frame(fc + Chr(200) + Repeat(static_cast<char>(205), inner) + Chr(188)));
  WriteAt(w, left + 2, top, Frame(fc + Chr(181)) + (static_cast<char>(titleColour) + title) + Frame(fc + Chr(198)));
  w.screen.box = SideBox{left, top, right, bottom, true};
  RestoreCursor(s, c);
}

void CloseSideBox(EventWindow& w) {
  w.screen.box.shown = false;
  EndScrollBack(w);
}

void ScrollUpLine(EventWindow& w) { ScrollUp(w, false); }
void ScrollPageUp(EventWindow& w) { ScrollUp(w, true); }
void ScrollDownLine(EventWindow& w) { ScrollDown(w, false); }
void ScrollPageDown(EventWindow& w) { ScrollDown(w, true); }

void EndScrollBack(EventWindow& w) {
  ScrollBack& sb = w.screen.scroll;
  bool wasOn = sb.mode;
  if (RingSize(w) > 0) {
    sb.view = Wrap(sb.write - PageLines(w), RingSize(w));
    DrawPage(w, sb.view);
  }
  sb.mode = false;
  if (wasOn && w.calls) w.calls->ScrollModeChanged();
}

bool TryLogToFile(EventWindow& w, const std::string& text, bool cut) {
  LocalTime now = w.clock.Now();
  // Names from the host's records must not carry a terminal's controls
  // to whoever reads the log.
  std::string line = DateText(now) + " " + TimeText(now) + "  " + WithoutControlBytes(text);
  if (cut) line = Cut(line, 72);
  std::string path = DataFilePath(w.files, kFileLog);
  w.logErrno = 0;
  return !path.empty() && AppendTextLine(path, line, RetryFor(w.files), &w.logErrno) == kDosOk;
}

std::string LogFailureText(EventWindow& w) {
  return FileProblemText(w.files, kFileLog, DataFilePath(w.files, kFileLog), w.logErrno);
}

void WriteLinesAtBottom(ScreenModel& s, const std::string& text) {
  bool first = true;
  for (const std::string& line : WrapAtBlanks(text, kScreenCols - 1)) {
    if (first)
      s.WriteLn("");
    else
      s.BreakLine();
    s.Write(line);
    first = false;
  }
}

void LogToFile(EventWindow& w, const std::string& text) {
  if (TryLogToFile(w, text, true)) return;
  // The exit code alone would not say which file or why.
  ScreenModel& s = w.Screen();
  s.FullWindow();
  s.SetSpareRow(0);
  s.GotoXY(1, 25);
  WriteLinesAtBottom(s, LogFailureText(w));
  s.WriteLn("");
  throw ProgramExit{99};
}

}  // namespace tw
