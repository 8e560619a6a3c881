// What the host-data readers take: their own state, the settings that name
// the host's files and conferences, and the services they read and show
// through.
#pragma once

#include "common/host_config.h"
#include "config/record/config_record.h"
#include "hostdata/hostdata_state.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/prompt_line.h"

namespace tw {

// The host's user file as its readers take it: users.idx held in memory,
// users.dat read record by record. A notice (a broken index) goes to the
// data files' notices.
struct UserFiles {
  HostDataState& hostData;
  DataFiles& files;
};

struct HostDataRoom {
  HostDataState& hostData;
  const ConfigRecord& cfg;          // the data folder, the resume conference, the logs
  const HostConfigRecord& hostCfg;  // the conferences
  DataFiles& files;
  EventWindow& window;
  PromptLine& promptLine;  // a lookup that fails asks again
  UserFiles users{hostData, files};
};

}  // namespace tw
