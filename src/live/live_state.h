// The monitor's live outputs: the event feed and the socket that serves it
// and the live status, the counts of the metrics, the system log.
#pragma once

#include <chrono>

#include "live/event_feed.h"
#include "live/live_socket.h"
#include "live/metrics_text.h"
#include "live/syslog_sink.h"

namespace tw {

struct LiveState {
  EventFeed feed;
  LiveSocket socket;
  SyslogSink syslog;
  LiveCounts counts;
  PassTimes passes;
  // The pass under way: when it began and how long it waited so far.
  std::chrono::steady_clock::time_point passStart{};
  std::chrono::steady_clock::duration waited{};
  bool passTimed = false;
  bool stopped = false;  // the stop event has gone out
};

}  // namespace tw
