// The one exception of the programs: Terminate and FatalError end the
// program by throwing it; each program's main() (and tests) catch it and
// return its code.
#pragma once

namespace tw {

struct ProgramExit {
  int code;
  // A fatal error on its way to its stop: it unwinds first to the nearest
  // stop point (the main cycle, the start-up), so that every file open on
  // the way is closed and its share lock released before the stop's own
  // work (the pause, the #TERMINATE script, the state files) begins.
  bool fatalPending = false;
};

// Fatal error n (its low byte): unwinds to the nearest stop point, where
// the monitor shows and logs it and runs its stop.
[[noreturn]] inline void FatalError(int n) { throw ProgramExit{n & 0xFF, true}; }

// The monitor's exit code when another monitor already runs in its folder.
inline constexpr int kExitAlreadyRunning = 98;
// The lock file that keeps a second monitor out of the folder.
inline constexpr char kMonitorLockFile[] = "TW_LCK";

}  // namespace tw
