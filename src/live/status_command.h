// Tarnwick --status and --events beside (or without) a running monitor.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/dospath.h"
#include "platform/files.h"

namespace tw {

// How long a running monitor has to answer before the files are read.
inline constexpr int kLiveAnswerMs = 1000;
// The exit code of --events when no monitor of this user's runs in the
// folder (EX_UNAVAILABLE of sysexits.h).
inline constexpr int kExitNoMonitor = 69;

// Tarnwick --status [--json]: what the monitor running in the current
// folder shows, asked through its socket; without one the board's files
// (RunBoardStatus). A running monitor that does not answer within a second
// gets the files' view, and a line on err says so. Returns the exit code.
int RunStatusCommand(bool json, Clock& clock, const EnvLookup& env, const FileRetry& retry, std::string& out,
                     std::string& err);
// Tarnwick --events: the running monitor's event feed on outFd, a JSON
// object a line, until the monitor stops (0) or outFd is closed (0 too);
// kExitNoMonitor with the reason on err when there is no monitor to follow.
int RunEventsCommand(int outFd, std::string& err);

}  // namespace tw
