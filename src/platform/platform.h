// The platform services handed to a program at start: main() builds the
// real ones, tests headless ones.
#pragma once

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/dospath.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/speaker.h"

namespace tw {

struct Platform {
  Console& console;
  Clock& clock;
  Speaker& speaker;
  ProcessRunner& process;
  FileRetry retry;
  EnvLookup env;
  // Whether the monitor watches the host's files for changes, so that its
  // waits end when a node writes; tests that step passes by hand leave it off.
  bool watchFiles = false;
  // The board's code page (TW_CODEPAGE) for the web mirror's glyphs and
  // texts, and why the setting was not taken ("" when it was).
  CodePageChoice codePage{};
};

}  // namespace tw
