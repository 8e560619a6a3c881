#include "panel/saver.h"

#include <random>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "panel/menu_bar.h"
#include "panel/panel.h"
#include "panel/panel_room.h"
#include "services/event_window.h"
#include "stats/stats.h"

namespace tw {

namespace {

// Reads a random cookie; false when none can be read. A record of length
// 0 is a cookie too (an empty line of the cookie text).
bool CookieText(PanelRoom& room, std::mt19937& rng, std::string& text) {
  SharedFile f;
  // A missing cookie file is treated like an unreadable record: the saver
  // must not stop the monitor of a SysOp who has made no cookies yet.
  if (!OpenDataFile(room.files, kFileCookies, false, f)) return false;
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
void SaverPicture(PanelRoom& room) {
  ScreenModel& s = room.window.Screen();
  SaverState& sv = room.screen.saver;
  std::mt19937 rng(static_cast<unsigned>(HundredthsSinceMidnight(room.clock.Now())));
  s.FullWindow();
  ++sv.counter;
  if (sv.counter >= 1 && sv.counter <= 10) {
    sv.text =
        CounterName(sv.counter - 1) + " since 00:00 = " + IntToStr(TodayValue(room.stats, room.clock, sv.counter - 1));
  } else {
    if (!CookieText(room, rng, sv.text)) {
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
  SetColour(room.window, colour);
  Console& con = room.window.console;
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
      if (dx > 4)
        pc += 4;
      else if (dx < -4)
        pc -= 4;
      else if (dx > 0)
        pc += 1;
      else if (dx < 0)
        pc -= 1;
      if (pr < targetRow)
        ++pr;
      else if (pr > targetRow)
        --pr;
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

void GlobalTimerCheck(PanelRoom& room) {
  ElapsedTimer& idle = room.screen.saver.idle;
  if (idle.elapsed > room.cfg.screenSaverSeconds) {
    bool someoneOn = false;
    for (int n = 1; n <= room.nodes.nodeCount; ++n)
      if (n != room.nodes.ownNode && room.nodes.State(n).userOn) someoneOn = true;
    if (someoneOn || room.prompt.open) {
      StartTimer(idle, TimerNow(room.clock));
    } else {
      if (room.screen.statsBoxOpen) {
        CloseStatsBox(room);
        room.screen.saver.reopenStatsBox = true;
      }
      SaverPicture(room);
      room.screen.saver.shown = true;
    }
  } else if (room.screen.saver.shown) {
    WakeUp(room);
  }
  if (room.screen.scroll.mode && room.screen.scroll.timer.elapsed > room.cfg.scrollbackTimeout)
    EndScrollBack(room.window);
}

void WakeUp(PanelRoom& room) {
  StartTimer(room.screen.saver.idle, TimerNow(room.clock));
  room.screen.saver.shown = false;
  ScreenModel& s = room.window.Screen();
  s.FullWindow();
  SetBackground(room.window, 0);
  s.ClrScr();
  s.SetSpareRow(room.nodes.eventBottom);
  DrawNodeLine(room, 0);
  ShowTicker(room.window, " ", 1);
  DrawTimerColumns(room);
  TickerStep(room.window);
  MenuBarRedraw(room);
  DrawHeader(room);
  EndScrollBack(room.window);
  if (room.screen.saver.reopenStatsBox) OpenStatsBox(room);
}

void KeepAwake(PanelRoom& room, int64_t nowSeconds) {
  if (room.screen.saver.shown) WakeUp(room);
  StartTimer(room.screen.saver.idle, nowSeconds);
  room.screen.saver.shown = false;
}

}  // namespace tw
