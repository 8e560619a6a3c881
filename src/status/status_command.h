// Tarnwick --status and --events beside (or without) a running monitor.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/dospath.h"
#include "platform/files.h"

namespace tw {

// How long a running monitor has to answer before the files are read.
inline constexpr int kLiveAnswerMs = 1000;
// The exit code of --events when the socket is not served by a monitor of
// this user's (EX_UNAVAILABLE of sysexits.h).
inline constexpr int kExitNoMonitor = 69;

// Tarnwick --status [--json]: what the monitor running in the current
// folder shows, asked through its socket; without one the board's files
// (RunBoardStatus). A running monitor that does not answer within a second
// gets the files' view, and a line on err says so. Returns the exit code.
int RunStatusCommand(bool json, Clock& clock, const EnvLookup& env, const FileRetry& retry, std::string& out,
                     std::string& err);
// Tarnwick --events: the event feed of the monitor running in the current
// folder on outFd, a JSON object a line; when none runs (or once it has
// stopped) it waits for the next, saying so once on errFd, and goes on
// until it is ended or outFd is closed (0). A folder without TW_CFG is
// none of a monitor's (1); a socket that is not this user's monitor's is
// refused (kExitNoMonitor). The reasons go to errFd.
int RunEventsCommand(int outFd, int errFd);

}  // namespace tw
