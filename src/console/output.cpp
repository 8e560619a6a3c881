#include "console/output.h"

#include <random>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "console/menus.h"
#include "console/panel.h"
#include "services/data_files.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "common/program_exit.h"
#include "live/live_monitor.h"
#include "stats/stats.h"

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

void WriteRuns(Monitor& m, const std::vector<Run>& runs) {
  ScreenModel& s = m.Screen();
  for (const Run& r : runs) {
    SetColour(m, r.colour);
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
const std::string& RingFrame(const Monitor& m, int k) {
  static const std::string kNone;
  const ScrollBack& sb = m.screen.scroll;
  return static_cast<size_t>(k) <= sb.frames.size() ? sb.frames[static_cast<size_t>(k - 1)] : kNone;
}

// Visible characters of an event line on row: 76, or up to the side box.
int VisibleLimit(const Monitor& m, int row) {
  const SideBox& b = m.screen.box;
  if (b.shown && row >= b.top && row <= b.bottom) return std::min(kVisible, b.left - 1);
  return kVisible;
}

int RingSize(const Monitor& m) { return static_cast<int>(m.screen.scroll.ring.size()); }
int PageLines(const Monitor& m) { return m.nodes.eventBottom - 1; }

int Wrap(int v, int size) {
  while (v > size) v -= size;
  while (v < 1) v += size;
  return v;
}

// Draws ring entry k on an event-window row, without recording it.
void DrawEntry(Monitor& m, int row, int k) {
  if (SaverShowing(m) || RingSize(m) == 0) return;
  ScreenModel& s = m.Screen();
  s.FullWindow();
  s.GotoXY(1, row);
  WriteRuns(m, Runs(m.screen.scroll.ring[static_cast<size_t>(k - 1)], RingFrame(m, k), VisibleLimit(m, row)));
}

// Draws a page of entries from k on rows 1 to H-1.
void DrawPage(Monitor& m, int k) {
  ScrollBack& sb = m.screen.scroll;
  sb.recording = false;
  for (int r = 1; r <= PageLines(m); ++r) DrawEntry(m, r, Wrap(k + r - 1, RingSize(m)));
  sb.recording = true;
  m.Screen().FullWindow();
  m.Screen().GotoXY(1, m.nodes.eventBottom);
}

void StartScrollKey(Monitor& m) {
  StartTimer(m.core.globalTimers[1], TimerNow(m.clock));
}

void FinishScrollKey(Monitor& m) {
  bool wasOn = m.screen.scroll.mode;
  m.screen.scroll.mode = true;
  if (!wasOn) MenuBarRedraw(m);
}

void ScrollUp(Monitor& m, bool page) {
  if (RingSize(m) == 0) return;
  ScrollBack& sb = m.screen.scroll;
  const int p = PageLines(m);
  StartScrollKey(m);
  if (!sb.mode)
    sb.view = sb.write - p;
  else if (!sb.lastMoveUp)
    sb.view -= p;
  sb.view -= page ? p : 1;
  sb.view = Wrap(sb.view, RingSize(m));
  // A single step inserts one row at the top and draws the entry there;
  // redrawing the page from the new top gives the same picture.
  DrawPage(m, sb.view);
  sb.lastMoveUp = true;
  FinishScrollKey(m);
}

void ScrollDown(Monitor& m, bool page) {
  if (RingSize(m) == 0) return;
  ScrollBack& sb = m.screen.scroll;
  const int p = PageLines(m);
  StartScrollKey(m);
  if (sb.lastMoveUp) sb.view += p;
  if (!sb.mode) sb.view = sb.write;
  sb.view = Wrap(sb.view, RingSize(m));
  if (page) {
    DrawPage(m, sb.view);
    sb.view = Wrap(sb.view + p, RingSize(m));
  } else {
    // The window scrolls up by one and entry V appears at the bottom.
    DrawPage(m, Wrap(sb.view - p + 1, RingSize(m)));
    sb.view = Wrap(sb.view + 1, RingSize(m));
  }
  sb.lastMoveUp = false;
  FinishScrollKey(m);
}

// Reads a random cookie; false when none can be read. A record of length
// 0 is a cookie too (an empty line of the cookie text).
bool CookieText(Monitor& m, std::mt19937& rng, std::string& text) {
  SharedFile f;
  // A missing cookie file is treated like an unreadable record: the saver
  // must not stop the monitor of a SysOp who has made no cookies yet.
  if (!OpenDataFile(m.files, kFileCookies, false, f)) return false;
  int64_t count = f.RecordCount(73);
  if (count <= 0) return false;
  std::uniform_int_distribution<int64_t> pick(0, count - 1);
  uint8_t rec[73];
  if (f.ReadRecords(pick(rng), 73, 1, rec) != 1) return false;
  text = GetShortString(rec, 0, 72);
  return true;
}

bool OnScreen(int col, int row) { return col >= 1 && col <= 79 && row >= 1 && row <= 24; }

// One saver picture: a text whose letters fly in from the border.
void SaverPicture(Monitor& m) {
  ScreenModel& s = m.Screen();
  SaverState& sv = m.screen.saver;
  std::mt19937 rng(static_cast<unsigned>(HundredthsSinceMidnight(m.clock.Now())));
  s.FullWindow();
  ++sv.counter;
  if (sv.counter >= 1 && sv.counter <= 10) {
    sv.text = CounterName(sv.counter - 1) + " since 00:00 = " + IntToStr(TodayValue(m, sv.counter - 1));
  } else {
    if (!CookieText(m, rng, sv.text)) {
      sv.text = "Error in cookie file, cookie not available!";
      sv.counter = 0;
    }
  }
  if (sv.counter > 12) sv.counter = 0;
  // A cookie comes from a file; its control bytes would ring or move the
  // cursor when its letters are written one by one.
  sv.text = PlainText(Cut(sv.text, 72));
  s.SetTextBackground(0);
  s.ClrScr();
  // The letters fly over rows 1 to 24 and may land on the event window's
  // bottom row; the prompt row stays empty meanwhile.
  s.SetSpareRow(kScreenRows);
  const size_t n = sv.text.size();
  sv.col.assign(n, 0);
  sv.row.assign(n, 0);
  auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (size_t i = 0; i < n; ++i) {
    if (rnd(0, 1) == 0) {
      sv.row[i] = rnd(0, 1) ? 24 : 0;
      sv.col[i] = rnd(1, 79);
    } else {
      sv.col[i] = rnd(0, 1) ? 79 : 0;
      sv.row[i] = rnd(1, 24);
    }
  }
  int colour = rnd(10, 15);
  int targetRow = rnd(5, 19);
  int startCol = 38 - static_cast<int>(n) / 2;
  // Character k (from 1) of the text goes to column startCol + k.
  auto targetCol = [&](size_t i) { return startCol + static_cast<int>(i) + 1; };
  SetColour(m, colour);
  Console& con = m.platform.console;
  for (;;) {
    if (con.WaitForKey(3)) return;
    bool allThere = true;
    for (size_t i = 0; i < n; ++i) {
      int tc = targetCol(i);
      if (sv.col[i] != tc || sv.row[i] != targetRow) allThere = false;
    }
    if (allThere) break;
    // Blanks first, letters after: a letter leaving a place must not wipe
    // out another that has already arrived there.
    std::vector<int> nc(n), nr(n);
    for (size_t i = 0; i < n; ++i) {
      int tc = targetCol(i);
      int pc = sv.col[i], pr = sv.row[i];
      int dx = tc - pc;
      if (dx > 4) pc += 4;
      else if (dx < -4) pc -= 4;
      else if (dx > 0) pc += 1;
      else if (dx < 0) pc -= 1;
      if (pr < targetRow) ++pr;
      else if (pr > targetRow) --pr;
      nc[i] = pc;
      nr[i] = pr;
      bool prevWasTarget = sv.col[i] == tc && sv.row[i] == targetRow;
      if (OnScreen(sv.col[i], sv.row[i]) && !prevWasTarget && (sv.col[i] != pc || sv.row[i] != pr)) {
        s.GotoXY(sv.col[i], sv.row[i]);
        s.Write(" ");
      }
    }
    for (size_t i = 0; i < n; ++i) {
      sv.col[i] = nc[i];
      sv.row[i] = nr[i];
      if (OnScreen(nc[i], nr[i])) {
        s.GotoXY(nc[i], nr[i]);
        s.Write(std::string(1, sv.text[i]));
      }
    }
  }
  if (!con.KeyPressed()) con.WaitForKey(300);
}

}  // namespace

bool SaverShowing(const Monitor& m) { return m.core.saverShown; }

void SetColour(Monitor& m, int colour) {
  colour &= 0x0F;
  if (!m.cfg.colourMonitor && colour != 0) colour = 7;
  m.Screen().SetTextColor(colour);
}

void SetBackground(Monitor& m, int colour) { m.Screen().SetTextBackground(colour); }

namespace {

// ShowLine of text with its frame flags ("" for none).
void ShowLineWith(Monitor& m, const std::string& text, const std::string& frame) {
  ScreenModel& s = m.Screen();
  std::string t = PadCut(text, kLineWidth);
  std::string f = frame.empty() ? std::string() : PadCut(frame, kLineWidth, '\0');
  const int row = s.CursorRow();
  const int h = m.nodes.eventBottom;
  ScrollBack& sb = m.screen.scroll;
  SetColour(m, static_cast<unsigned char>(t[0]));
  if (sb.recording && !sb.ring.empty()) {
    sb.ring[static_cast<size_t>(sb.write - 1)] = t;
    if (sb.frames.size() != sb.ring.size()) sb.frames.resize(sb.ring.size());
    sb.frames[static_cast<size_t>(sb.write - 1)] = f;
    sb.write = sb.write % RingSize(m) + 1;
  }
  if (sb.mode && sb.recording) return;
  if (SaverShowing(m)) return;
  std::vector<Run> runs = Runs(t, f, VisibleLimit(m, row));
  if (row < h) {
    WriteRuns(m, runs);
    s.WriteLn("");
    return;
  }
  const int col = s.CursorCol();
  int top = 1;
  const SideBox& b = m.screen.box;
  if (b.shown) {
    s.Window(1, 1, b.left - 1, b.bottom + 1);
    s.GotoXY(1, b.bottom + 1);
    s.WriteLn("");
    top = b.bottom + 1;
  }
  s.Window(1, top, 77, h);
  s.GotoXY(col, h - top + 1);
  WriteRuns(m, runs);
  s.WriteLn("");
  s.FullWindow();
  s.GotoXY(1, h);
}

// WriteAt of text with its frame flags.
void WriteAtWith(Monitor& m, int col, int row, const std::string& text, const std::string& frame) {
  if (text.empty()) return;
  ScreenModel& s = m.Screen();
  SavedCursor c = SaveCursor(s);
  s.FullWindow();
  s.GotoXY(col, row);
  if (!SaverShowing(m)) WriteRuns(m, Runs(Cut(text, 92), frame.empty() ? frame : Cut(frame, 92), 1000));
  RestoreCursor(s, c);
}

}  // namespace

void ShowLine(Monitor& m, const std::string& text) { ShowLineWith(m, text, std::string()); }
void ShowLine(Monitor& m, const ScreenText& text) { ShowLineWith(m, text.bytes, text.frame); }

void ShowNodeLine(Monitor& m, int node, const std::string& text) {
  ShowLine(m, "\x03#" + PadRight(IntToStr(node), 3) + text);
}

void ShowError(Monitor& m, const std::string& text) {
  const std::string line = "\x04" "Error : \x0C" + text;
  ShowLine(m, line);
  ReportEvent(m, EventKind::Error, 0, "", kTopLevel, line);
}

void ShowWrappedLines(Monitor& m, const std::string& first, const std::string& next, const std::string& text,
                      int width) {
  const std::string* lead = &first;
  for (const std::string& line : WrapAtBlanks(text, width)) {
    ShowLine(m, *lead + line);
    lead = &next;
  }
}

void ShowProblemLines(Monitor& m, const std::string& text) {
  ShowWrappedLines(m, "\x03" + Chr(254) + " \x0C", "\x0C  ", PlainText(text), 74);
}

void ShowStatus(Monitor& m, const std::string& text) { ShowLine(m, "\x02Status : \x0A" + text); }

void WriteAt(Monitor& m, int col, int row, const std::string& text) { WriteAtWith(m, col, row, text, std::string()); }
void WriteAt(Monitor& m, int col, int row, const ScreenText& text) { WriteAtWith(m, col, row, text.bytes, text.frame); }

void ShowSeparator(Monitor& m) { ShowLine(m, Frame(m.screen.separator)); }

void ShowTicker(Monitor& m, const std::string& text, int priority) {
  Ticker& tk = m.screen.ticker;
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

void TickerStep(Monitor& m) {
  if (SaverShowing(m)) return;
  Ticker& tk = m.screen.ticker;
  ScreenModel& s = m.Screen();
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
    SetColour(m, 14);
    SetBackground(m, 1);
    s.Write(Copy(strip, tk.position, 42));
    SetBackground(m, 0);
  }
  RestoreCursor(s, c);
}

void OpenSideBox(Monitor& m, const std::string& title, int left, int top, int right, int bottom, int frameColour,
                 int titleColour) {
  ScreenModel& s = m.Screen();
  SavedCursor c = SaveCursor(s);
  const char fc = static_cast<char>(frameColour);
  const int inner = right - left - 1;
  WriteAt(m, left, top, Frame(fc + Chr(201) + Repeat(static_cast<char>(205), inner) + Chr(187)));
  for (int r = top + 1; r < bottom; ++r) WriteAt(m, left, r, Frame(fc + Chr(186) + Repeat(' ', inner) + Chr(186)));
  WriteAt(m, left, bottom, Frame(fc + Chr(200) + Repeat(static_cast<char>(205), inner) + Chr(188)));
  WriteAt(m, left + 2, top, Frame(fc + Chr(181)) + (static_cast<char>(titleColour) + title) + Frame(fc + Chr(198)));
  m.screen.box = SideBox{left, top, right, bottom, true};
  RestoreCursor(s, c);
}

void CloseSideBox(Monitor& m) {
  m.screen.box.shown = false;
  EndScrollBack(m);
}

void ScrollUpLine(Monitor& m) { ScrollUp(m, false); }
void ScrollPageUp(Monitor& m) { ScrollUp(m, true); }
void ScrollDownLine(Monitor& m) { ScrollDown(m, false); }
void ScrollPageDown(Monitor& m) { ScrollDown(m, true); }

void EndScrollBack(Monitor& m) {
  ScrollBack& sb = m.screen.scroll;
  bool wasOn = sb.mode;
  if (RingSize(m) > 0) {
    sb.view = Wrap(sb.write - PageLines(m), RingSize(m));
    DrawPage(m, sb.view);
  }
  sb.mode = false;
  if (wasOn) MenuBarRedraw(m);
}

void GlobalTimerCheck(Monitor& m) {
  ElapsedTimer& idle = m.core.globalTimers[0];
  if (idle.elapsed > m.cfg.screenSaverSeconds) {
    bool someoneOn = false;
    for (int n = 1; n <= m.nodes.nodeCount; ++n)
      if (n != m.nodes.ownNode && m.nodes.State(n).userOn) someoneOn = true;
    if (someoneOn || m.prompt.open) {
      StartTimer(idle, TimerNow(m.clock));
    } else {
      if (m.screen.statsBoxOpen) {
        CloseStatsBox(m);
        m.screen.saver.reopenStatsBox = true;
      }
      SaverPicture(m);
      m.core.saverShown = true;
    }
  } else if (m.core.saverShown) {
    WakeUp(m);
  }
  if (m.screen.scroll.mode && m.core.globalTimers[1].elapsed > m.cfg.scrollbackTimeout) EndScrollBack(m);
}

void WakeUp(Monitor& m) {
  StartTimer(m.core.globalTimers[0], TimerNow(m.clock));
  m.core.saverShown = false;
  ScreenModel& s = m.Screen();
  s.FullWindow();
  SetBackground(m, 0);
  s.ClrScr();
  s.SetSpareRow(m.nodes.eventBottom);
  DrawNodeLine(m, 0);
  ShowTicker(m, " ", 1);
  DrawTimerColumns(m);
  TickerStep(m);
  MenuBarRedraw(m);
  DrawHeader(m);
  EndScrollBack(m);
  if (m.screen.saver.reopenStatsBox) OpenStatsBox(m);
}

bool TryLogToFile(Monitor& m, const std::string& text, bool cut) {
  LocalTime now = m.clock.Now();
  // Names from the host's records must not carry a terminal's controls
  // to whoever reads the log.
  std::string line = DateText(now) + " " + TimeText(now) + "  " + WithoutControlBytes(text);
  if (cut) line = Cut(line, 72);
  std::string path = DataFilePath(m.files, kFileLog);
  m.core.logErrno = 0;
  return !path.empty() && AppendTextLine(path, line, RetryFor(m.files), &m.core.logErrno) == kDosOk;
}

std::string LogFailureText(Monitor& m) {
  return FileProblemText(m.files, kFileLog, DataFilePath(m.files, kFileLog), m.core.logErrno);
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

void LogToFile(Monitor& m, const std::string& text) {
  if (TryLogToFile(m, text, true)) return;
  // The exit code alone would not say which file or why.
  ScreenModel& s = m.Screen();
  s.FullWindow();
  s.SetSpareRow(0);
  s.GotoXY(1, 25);
  WriteLinesAtBottom(s, LogFailureText(m));
  s.WriteLn("");
  throw ProgramExit{99};
}

}  // namespace tw
