// Where the monitor reports every event it shows: the event feed
// (TW_LIVE.SOCK and the web mirror's /feed), the counts of /metrics and,
// with TW_SYSLOG, the system log; and the socket served from the cycle.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "live/event_record.h"
#include "live/live_state.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dospath.h"

namespace tw {

struct LiveOutputs {
  LiveState& live;
  Clock& clock;          // the time each event is stamped with
  const CodePage& page;  // the board's, for the texts
};

// An event as the event window shows it (shown: the line with its colour
// codes, without a node tag), for the feed, the counts and the system log.
void ReportEvent(LiveOutputs& o, EventKind kind, int node, const std::string& user, int level,
                 const std::string& shown);

// What the start of the live outputs met: why the socket is off, what is
// wrong with TW_SYSLOG ("" for nothing).
struct LiveStartNotes {
  std::string socketProblem;
  std::string syslogProblem;
};
// Opens the socket and, as TW_SYSLOG (in env) asks, the system log.
LiveStartNotes StartLiveOutputs(LiveState& l, const EnvLookup& env);
// What a status request is answered with: the status document (json) or
// the node lines.
using LiveStatusAnswer = std::function<std::string(bool json)>;
// Takes the socket's clients and their requests, and sends the feed's new
// lines, without waiting for any client; now: steady hundredths.
void ServeLiveOutputs(LiveState& l, const LiveStatusAnswer& status, int64_t now);
// The descriptor the wait polls for the socket, -1 when it is closed.
int LiveDescriptor(const LiveState& l);
// Hundredths until a client's deadline, -1 for none.
int LiveWaitLimit(const LiveState& l, int64_t now);
// The stop with its exit code, once: the stop event of ownNode, one last
// send to the readers that take it at once, the socket closed (its name
// removed) and the system log.
void FinishLiveOutputs(LiveOutputs& o, int ownNode, int code, const LiveStatusAnswer& status, int64_t now);
// The timing of a pass for the metrics: its start, each wait within it,
// its end.
void PassBegins(LiveState& l);
void WaitTaken(LiveState& l, std::chrono::steady_clock::time_point since);
void PassEnds(LiveState& l);

}  // namespace tw
