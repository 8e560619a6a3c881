// The one exception of the programs: Terminate and FatalError end the
// program by throwing it; each program's main() (and tests) catch it and
// return its code.
#pragma once

namespace tw {

struct ProgramExit {
  int code;
};

// The monitor's exit code when another monitor already runs in its folder.
inline constexpr int kExitAlreadyRunning = 98;
// The lock file that keeps a second monitor out of the folder.
inline constexpr char kMonitorLockFile[] = "TW_LCK";

}  // namespace tw
