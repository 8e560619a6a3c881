// Where the running monitor meets its live outputs: the socket and the
// system log started at the checkpoints (what could not be had said in the
// event window), served around each wait beside the web mirror, finished
// at the stop, and a status request answered from the monitor's state.
// Every event it shows reaches them through ReportEvent (live_outputs.h).
#pragma once

#include <string>

#include "live/live_outputs.h"

namespace tw {

struct Monitor;

// Opens the socket and the system log; says in the event window what could
// not be had. The monitor goes on either way.
void StartLive(Monitor& m);
// Takes the socket's clients and their requests, and sends the feed's new
// lines, without waiting for any client.
void ServeLive(Monitor& m);
// The stop with its exit code: the stop event, one last send to the
// readers that take it at once, and the socket closed, its name removed.
void FinishLive(Monitor& m, int code);
// The socket's answer to a status request: the document of /status with
// "monitorRunning", or the lines of Tarnwick --status.
std::string LiveStatus(Monitor& m, bool json);

}  // namespace tw
