// The living BBS: callers come and go on the free nodes, do things that
// leave log lines and change the host's files, talk to the monitor's node,
// chat with the SysOp when invited, and log out.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "hostfiles.h"

namespace tw::sim {

struct PlayOptions {
  uint32_t seed = 1;
  double speed = 1.0;  // 2 = everything happens twice as fast
  double seconds = 0;  // 0 = until stopped
  std::string callPassword = "WREN";
};

// Plays until the time is up or stop() returns true (asked between steps,
// with the time to wait in milliseconds; it may sleep that long). Every
// step is reported as one line on out. On the way out every caller logs out.
int Play(const HostFiles& files, const PlayOptions& options, std::ostream& out,
         const std::function<bool(int waitMs)>& stop);

}  // namespace tw::sim
