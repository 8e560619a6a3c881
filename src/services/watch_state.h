// Which of the host's files the monitor watches for changes, and which of
// them changed since they were last read.
#pragma once

#include <array>
#include <chrono>

#include "platform/file_watch.h"

namespace tw {

struct WatchState {
  FileWatcher watcher;
  // Watch ids (-1: not watched, the file is polled as before).
  int queue = -1;
  int nodes = -1;
  int lockFile = -1;               // TW_LCK, taken again at once when it is removed
  std::array<int, 21> logs = [] {  // node n at [n]
    std::array<int, 21> a;
    a.fill(-1);
    return a;
  }();
  // Changes seen but not yet acted on.
  bool queueChanged = false;
  bool nodesChanged = false;
  bool lockFileChanged = false;
  std::array<bool, 21> logChanged{};
  bool on = false;  // set once the start-up set the watches
  // Set while a tune plays or a chat closes: those waits stand in for the
  // main cycle, so a change waits for the next pass instead of being
  // handled inside the step that is still under way.
  bool held = false;
  // When the changed logs were last read (see HandleFileChanges).
  std::chrono::steady_clock::time_point logsRead{};
};

}  // namespace tw
