#include "stats/stats_display.h"

#include <algorithm>
#include <cstdint>

#include "common/bytestr.h"
#include "outbound/queue_writer.h"
#include "services/event_window.h"
#include "stats/stats.h"
#include "stats/stats_room.h"

namespace tw {

namespace {

constexpr char kLetters[] = "VUDSOWRHTF";
constexpr int kHackAttempts = 7;
constexpr uint8_t kUserKind = 255;

// The whole number nearest to num / den (both not negative), halves up.
// The chart works on these exact fractions of the scale and the sum: in
// floating point a value that lies exactly on a half (8.2 x 7.5) can come
// out just below it and round the wrong way.
int64_t Nearest(int64_t num, int64_t den) { return (2 * num + den) / (2 * den); }

struct ListShape {
  const char* title;
  int rule;         // length of the line under the title
  int consoleName;  // width of the name on the console
  bool week;
};

std::vector<std::string> ListLines(const StatsRoom& room, const ListShape& s, bool user, bool ansi) {
  std::vector<std::string> out;
  int today = room.clock.Now().weekday;
  auto figure = [&](int c) -> int64_t {
    if (!s.week) return DayValue(room.stats, c, today);
    uint32_t sum = 0;
    for (int d = 0; d < 7; ++d) sum += DayValue(room.stats, c, d);
    return sum;
  };
  if (!user) {
    out.push_back(Chr(14));
    out.push_back(Chr(14) + s.title);
    out.push_back(Chr(13) + Repeat('\xC4', s.rule));
    for (int c = 0; c <= 9; ++c) {
      out.push_back(Chr(10) + PadCut(CounterName(c), s.consoleName) + Chr(13) + ": " + Chr(15) + IntToStr(figure(c)));
    }
    out.push_back(Chr(14));
  } else {
    out.push_back(std::string(".E/") + s.title);
    out.push_back(".D/" + Repeat('\xC4', s.rule));
    for (int c = 0; c <= 9; ++c) {
      if (c == kHackAttempts) continue;  // users never learn of hacking attempts
      out.push_back(".A/" + PadCut(CounterName(c), 24) + ": " + (ansi ? "\x1B[37m" : "") + IntToStr(figure(c)));
    }
  }
  return out;
}

struct ChartShape {
  int columns;    // 24 hours or 7 days
  int cellWidth;  // characters per column
  int headerBlanks;
  const char* headerTail;
  int footerRule;
  const char* footerTail;
  const char* labels1;
  const char* labels2;  // nullptr: the day chart's second label line is bare
};

const ChartShape kHourShape{24,
                            2,
                            10,
                            " the last 24 hours",
                            51,
                            "> Hours",
                            " 00  02  04  06  08  10  12  14  16  18  20  22",
                            "   01  03  05  07  09  11  13  15  17  19  21  23"};
const ChartShape kDayShape{7, 4, 7, " the last 7 days", 31, "> Days", "  Sun Mon Tue Wed Thu Fri Sat", nullptr};

std::string Cell(const ChartShape& s, char left, char middle, char right) {
  if (s.cellWidth == 2) return std::string{left, right};
  return std::string{left, middle, middle, right};
}

// The word of the average label; a user's line must fit into a queue text.
// The average is A = S / columns + 0.5, so A < k exactly when 2S + columns
// < 2 x columns x k.
std::string AverageWord(bool user, bool hourChart, int64_t sum, int64_t columns) {
  auto below = [&](int64_t k) { return 2 * sum + columns < 2 * columns * k; };
  if (!user || !hourChart || below(10)) return "> Average (";
  if (below(100)) return "> Avrage (";
  if (below(999)) return "> Avrge (";
  if (below(9999)) return "> Avrg (";
  return "> Avr (";
}

std::vector<std::string> ChartLines(const std::vector<uint16_t>& v, const std::string& name, const ChartShape& s,
                                    bool user) {
  std::vector<std::string> out;
  // M = the largest value, at least 10; the scale unit is u = M / 10.
  int64_t maxV = 10, sum = 0;
  for (uint16_t x : v) {
    maxV = std::max<int64_t>(maxV, x);
    sum += x;
  }
  const int64_t cols = s.columns;
  const uint32_t total = static_cast<uint32_t>(sum);
  const std::string title = Repeat(' ', s.headerBlanks) + name + s.headerTail;
  if (user) {
    out.push_back("/" + title);
  } else {
    out.push_back(Chr(14));
    out.push_back(Chr(14) + title);
  }
  bool averageDrawn = false;
  for (int64_t r = 10; r >= 1; --r) {
    const int64_t rowValue = Nearest(maxV * r, 10);        // N(u x r)
    const int64_t above = Nearest(maxV * (r + 1), 10);     // N(u x (r + 1))
    const int64_t half = Nearest(maxV * (2 * r + 1), 20);  // N(u x (r + 0.5))
    // u x (r - 0.5) < S / columns + 0.5, multiplied out by 20 x columns.
    const bool belowAverage = maxV * (2 * r - 1) * cols < 20 * sum + 10 * cols;
    std::string row = PadLeft(IntToStr(rowValue), 5);
    row += Chr(13) + " " + (r == 10 ? Chr(30) : Chr(179)) + Chr(14) + " ";
    bool averageRow = false;
    for (int64_t c = 0; c < cols; ++c) {
      const int64_t x = v[static_cast<size_t>(c)];
      if (x >= rowValue) {
        if (x >= above) {
          row += Cell(s, '\xDD', ' ', '\xDE');
        } else if (x > half) {
          row += Cell(s, '\xDB', '\xDB', '\xDB');
        } else {
          row += Cell(s, '\xDC', '\xDC', '\xDC');
        }
      } else if (!averageDrawn && belowAverage) {
        row += Cell(s, '\xC4', '\xC4', '\xC4');
        averageRow = true;
      } else {
        row += Cell(s, ' ', ' ', ' ');
      }
    }
    if (averageRow) {
      averageDrawn = true;
      row[9] = '\xC4';
      // N(A) = N((2S + columns) / (2 x columns)).
      row += Repeat('\xC4', 2) + AverageWord(user, s.columns == 24, sum, cols) +
             IntToStr(Nearest(2 * sum + cols, 2 * cols)) + ")";
    }
    if (user) {
      std::string plain;
      for (char ch : row) {
        if (static_cast<uint8_t>(ch) >= 29) plain += ch;
      }
      out.push_back("/" + plain);
    } else {
      out.push_back((averageRow ? Chr(14) : Chr(11)) + row);
    }
  }
  const std::string rule = Repeat('\xC4', 6) + Chr(197) + Repeat('\xC4', s.footerRule) + s.footerTail;
  const std::string totalText = PadCut(IntToStr(total), 6);
  if (user) {
    out.push_back("/" + rule);
    out.push_back("/Total:" + Chr(179) + s.labels1);
    out.push_back("/" + totalText + Chr(179) + (s.labels2 ? s.labels2 : ""));
  } else {
    out.push_back(Chr(13) + rule);
    out.push_back(Chr(10) + "Total:" + Chr(13) + Chr(179) + Chr(11) + s.labels1);
    std::string last = Chr(10) + totalText + Chr(13) + Chr(179);
    if (s.labels2) last += Chr(11) + s.labels2;
    out.push_back(last);
    out.push_back(Chr(14));
  }
  return out;
}

bool UserAnsi(StatsRoom& room, int target) {
  return target >= 1 && target <= static_cast<int>(room.nodes.host.size()) && room.nodes.Host(target).ansi != 0;
}

void Emit(StatsRoom& room, int target, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    if (target == 0) {
      ShowLine(room.window, Frame(l));  // every line and block byte of these lines is the chart's or the rule's
    } else {
      SendToNode(room.outboundRoom, target, kUserKind, l);
    }
  }
}

}  // namespace

std::vector<std::string> TodayStatsLines(const StatsRoom& room, bool user, bool ansi) {
  return ListLines(room, ListShape{"Todays statistics since 00:00", 29, 24, false}, user, ansi);
}

std::vector<std::string> WeekTotalsLines(const StatsRoom& room, bool user, bool ansi) {
  return ListLines(room, ListShape{"Statistics the last 7 days", 26, 26, true}, user, ansi);
}

std::vector<std::string> HourChartLines(const StatsRoom& room, int counter, bool user) {
  std::vector<uint16_t> v(24);
  for (int h = 0; h < 24; ++h) v[static_cast<size_t>(h)] = HourValue(room.stats, counter, h);
  return ChartLines(v, CounterName(counter), kHourShape, user);
}

std::vector<std::string> DayChartLines(const StatsRoom& room, int counter, bool user) {
  std::vector<uint16_t> v(7);
  for (int d = 0; d < 7; ++d) v[static_cast<size_t>(d)] = DayValue(room.stats, counter, d);
  return ChartLines(v, CounterName(counter), kDayShape, user);
}

void ShowTodayStats(StatsRoom& room, int target) {
  Emit(room, target, TodayStatsLines(room, target != 0, UserAnsi(room, target)));
}

void ShowWeekTotals(StatsRoom& room, int target) {
  Emit(room, target, WeekTotalsLines(room, target != 0, UserAnsi(room, target)));
}

void ShowHourChart(StatsRoom& room, int counter, int target) {
  if (counter < 0 || counter > 9) return;
  Emit(room, target, HourChartLines(room, counter, target != 0));
}

void ShowDayChart(StatsRoom& room, int counter, int target) {
  if (counter < 0 || counter > 9) return;
  Emit(room, target, DayChartLines(room, counter, target != 0));
}

int CounterOfLetter(char letter) {
  char up = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
  for (int c = 0; kLetters[c] != 0; ++c) {
    if (kLetters[c] == up) return c;
  }
  return -1;
}

}  // namespace tw
