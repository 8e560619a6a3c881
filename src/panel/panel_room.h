// What the screen around the event window takes: the screen's state (the
// menu bar, the statistics box, the saver), read-only views of what it
// shows (the node table, the chat node, the prompt, the counters, the
// settings), the clock and the services.
#pragma once

#include "board/node_table.h"
#include "config/record/config_record.h"
#include "platform/clock.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/prompt_state.h"
#include "services/screen_state.h"
#include "stats/stats_state.h"

namespace tw {

struct PanelRoom {
  ScreenState& screen;
  const NodeTable& nodes;
  const int& chatNode;        // a chat names itself in the clock line and keeps the box closed; 0 for none
  const PromptState& prompt;  // an open prompt keeps the saver off
  const StatsState& stats;    // the statistics box and the saver's pictures
  const ConfigRecord& cfg;    // the saver's and the scroll-back's times
  Clock& clock;
  DataFiles& files;  // the saver's cookies
  EventWindow& window;
};

}  // namespace tw
