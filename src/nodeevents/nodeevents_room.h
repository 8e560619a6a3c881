// What the node-event intake takes: its own state (the script's one-shot
// flags, the chat, the trim), the node table it keeps, the settings, the
// services, and the rooms its events reach.
#pragma once

#include "board/node_table.h"
#include "common/host_config.h"
#include "config/record/config_record.h"
#include "hostdata/hostdata_room.h"
#include "live/live_outputs.h"
#include "logmon/logmon_room.h"
#include "nodeevents/nodeevents_state.h"
#include "outbound/outbound_room.h"
#include "panel/panel_room.h"
#include "platform/clock.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/main_cycle.h"
#include "services/node_records.h"
#include "services/script_events.h"
#include "services/sounds.h"
#include "stats/stats_room.h"

namespace tw {

struct NodeEventsRoom {
  NodeEventsState& events;
  NodeTable& nodes;
  const ConfigRecord& cfg;
  const HostConfigRecord& hostCfg;  // the conferences a SEEK searches
  Clock& clock;
  DataFiles& files;
  EventWindow& window;
  LiveOutputs& liveOutputs;
  NodeRecords& nodeRecords;
  Sounds& sounds;
  ScriptEvents& scriptEvents;
  MainCycle& cycle;  // the chat's end waits in it; a queue text may stop the monitor
  HostDataRoom& hostDataRoom;
  OutboundRoom& outboundRoom;
  StatsRoom& statsRoom;
  LogMonRoom& logmonRoom;  // a cut log moves the reader's place
  PanelRoom& panelRoom;
};

}  // namespace tw
