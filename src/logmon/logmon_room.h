// What the node-log reader takes: its own state, the node table the log
// lines tell of, which logs changed, the settings, the services, and the
// rooms its lines feed (messages written, uploads, last callers and the
// bulletin, the counters).
#pragma once

#include "board/node_table.h"
#include "config/record/config_record.h"
#include "hostdata/hostdata_room.h"
#include "live/live_outputs.h"
#include "logmon/logmon_state.h"
#include "outbound/outbound_room.h"
#include "platform/clock.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/main_cycle.h"
#include "services/script_events.h"
#include "services/sounds.h"
#include "services/watch_state.h"
#include "stats/stats_room.h"

namespace tw {

struct LogMonRoom {
  LogMonState& logmon;
  NodeTable& nodes;         // the users the lines name, their counters
  WatchState& watch;        // which logs changed; the reader takes their notices
  const ConfigRecord& cfg;  // the logs, the output filter
  const bool& startingUp;   // the start-up's catch-up counts each line at its logged hour
  HeldClock& clock;         // held over a catch-up block
  DataFiles& files;
  EventWindow& window;
  LiveOutputs& liveOutputs;
  Sounds& sounds;
  ScriptEvents& scriptEvents;
  MainCycle& cycle;  // a stop request ends a long catch-up
  HostDataRoom& hostDataRoom;
  OutboundRoom& outboundRoom;
  StatsRoom& statsRoom;
};

}  // namespace tw
