// The one exception of the programs: Terminate and FatalError end the
// program by throwing it; each program's main() (and tests) catch it and
// return its code.
#pragma once

namespace tw {

struct ProgramExit {
  int code;
};

}  // namespace tw
