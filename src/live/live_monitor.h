// Where the running monitor meets its live outputs: every event it shows
// goes through ReportEvent to the event feed (TW_LIVE.SOCK and the web
// mirror's /feed), the counts of /metrics and, with TW_SYSLOG, the system
// log; the socket is served around each wait, beside the web mirror.
#pragma once

#include <chrono>
#include <string>

#include "live/live_outputs.h"

namespace tw {

struct Monitor;

// Opens the socket and the system log (at the start-up checkpoints); says
// in the event window what could not be had. The monitor goes on either way.
void StartLive(Monitor& m);
// Takes the socket's clients and their requests, and sends the feed's new
// lines, without waiting for any client.
void ServeLive(Monitor& m);
// The descriptor the wait polls for the socket, -1 when it is closed.
int LiveDescriptor(const Monitor& m);
// Hundredths until a client's deadline, -1 for none.
int LiveWaitLimit(Monitor& m);
// The stop with its exit code: the stop event, one last send to the
// readers that take it at once, and the socket closed, its name removed.
void FinishLive(Monitor& m, int code);
// The socket's answer to a status request: the document of /status with
// "monitorRunning", or the lines of Tarnwick --status.
std::string LiveStatus(Monitor& m, bool json);
// The timing of a pass for the metrics: its start, each wait within it,
// its end.
void PassBegins(Monitor& m);
void WaitTaken(Monitor& m, std::chrono::steady_clock::time_point since);
void PassEnds(Monitor& m);

}  // namespace tw
