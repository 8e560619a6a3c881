// What the outbound part takes: its own state (the last-callers list, the
// saved state, the catch-up's logins), read-only views of the node table
// and the configuration, the host data it names users from, and the
// services.
#pragma once

#include "board/node_table.h"
#include "common/host_config.h"
#include "config/record/config_record.h"
#include "hostdata/hostdata_room.h"
#include "outbound/outbound_state.h"
#include "platform/clock.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/prompt_line.h"

namespace tw {

struct OutboundRoom {
  OutboundState& outbound;
  const NodeTable& nodes;   // which nodes have a user on, their terminals
  const int& chatNode;      // the node the SysOp chats with (its texts go as typed); 0 for none
  const ConfigRecord& cfg;  // the queue folder, the bulletin
  const HostConfigRecord& hostCfg;
  HostDataRoom& hostDataRoom;  // the users named in the file directory
  DataFiles& files;
  EventWindow& window;
  PromptLine& promptLine;  // an uploads lookup that fails asks again
  Clock& clock;
};

}  // namespace tw
