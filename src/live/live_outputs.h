// Where the monitor reports every event it shows: the event feed
// (TW_LIVE.SOCK and the web mirror's /feed), the counts of /metrics and,
// with TW_SYSLOG, the system log.
#pragma once

#include <string>

#include "live/event_record.h"
#include "live/live_state.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace tw {

struct LiveOutputs {
  LiveState& live;
  Clock& clock;            // the time each event is stamped with
  const CodePage& page;    // the board's, for the texts
};

// An event as the event window shows it (shown: the line with its colour
// codes, without a node tag), for the feed, the counts and the system log.
void ReportEvent(LiveOutputs& o, EventKind kind, int node, const std::string& user, int level,
                 const std::string& shown);

}  // namespace tw
