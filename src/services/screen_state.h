// State of the monitor's screen: side box, scroll-back ring, ticker queue,
// screen saver, menu and the flags other parts consult.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/elapsed_timer.h"

namespace tw {

struct SideBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool shown = false;
};

struct ScrollBack {
  std::vector<std::string> ring;    // L entries of 84 characters, entry k at [k-1]
  std::vector<std::string> frames;  // each entry's frame flags, "" for none (ScreenText)
  int write = 1;                    // W
  int view = 1;                     // V
  bool mode = false;
  bool lastMoveUp = false;
  bool recording = true;
  ElapsedTimer timer;  // since the last scroll key: the mode ends after a while
};

struct TickerEntry {
  std::string text;
  uint8_t priority = 0;
};

struct Ticker {
  std::array<TickerEntry, 10> entries{};
  int current = 1;
  uint8_t position = 0;
  bool active = false;
};

struct SaverState {
  ElapsedTimer idle;   // since the last key, or a logout: the saver starts after a while
  bool shown = false;  // the picture is showing
  int counter = 0;
  bool reopenStatsBox = false;
  std::string text;
  std::vector<int> col, row, prevCol, prevRow;
};

struct ScreenState {
  SideBox box;
  ScrollBack scroll;
  Ticker ticker;
  SaverState saver;
  std::string separator;
  int menu = 0;           // 0 Main .. 4 Other
  std::string menuTitle;  // 23 characters, shown in the clock line
  bool statsBoxOpen = false;
  bool soundsOn = true;
};

}  // namespace tw
