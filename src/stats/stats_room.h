// What the statistics take: their own record, a read-only view of the
// node table (whose users see ANSI colours), the clock, the services, and
// the outbound queues a node's user gets a display through.
#pragma once

#include "board/node_table.h"
#include "outbound/outbound_room.h"
#include "platform/clock.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "stats/stats_state.h"

namespace tw {

struct StatsRoom {
  StatsState& stats;
  const NodeTable& nodes;
  HeldClock& clock;  // held over a catch-up block, as the log reader holds it
  DataFiles& files;  // TW_STA
  EventWindow& window;
  OutboundRoom& outboundRoom;
};

}  // namespace tw
