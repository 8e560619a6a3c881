// What the SysOp's console takes: the prompt's and the screen's state, the
// node table the keys choose from, the settings, the services, the main
// cycle's calls (Alt-X stops the monitor), and every room the keys drive.
#pragma once

#include "board/node_table.h"
#include "common/host_config.h"
#include "hostdata/hostdata_room.h"
#include "nodeevents/nodeevents_room.h"
#include "outbound/outbound_room.h"
#include "panel/panel_room.h"
#include "platform/clock.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/main_cycle.h"
#include "services/node_records.h"
#include "services/prompt_line.h"
#include "services/prompt_state.h"
#include "services/screen_state.h"
#include "services/script_events.h"
#include "stats/stats_room.h"

namespace tw {

struct ConsoleRoom {
  PromptState& prompt;  // the chains' selections, the input offered again
  ScreenState& screen;  // the menu, the sounds switch
  NodeTable& nodes;     // the current node, the wanted users
  const HostConfigRecord& hostCfg;
  Clock& clock;
  DataFiles& files;
  EventWindow& window;
  PromptLine& promptLine;
  NodeRecords& nodeRecords;
  ScriptEvents& scriptEvents;
  MainCycle& cycle;
  HostDataRoom& hostDataRoom;
  OutboundRoom& outboundRoom;
  StatsRoom& statsRoom;
  PanelRoom& panelRoom;
  NodeEventsRoom& eventsRoom;
};

}  // namespace tw
