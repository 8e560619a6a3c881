// GET /status: the monitor's state as JSON for dashboards and alerting.
// The field list is in the README; it stays stable.
#pragma once

#include <cstdint>
#include <string>

#include "board/node_table.h"
#include "outbound/outbound_state.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "stats/stats_state.h"

namespace tw {

// What the status document reads of the board, and only reads.
struct StatusView {
  const NodeTable& nodes;
  const LastCallers& lastCallers;
  const StatsState& stats;  // today's counters
  const CodePage& page;     // the board's, for the texts
  Clock& clock;
  // What only a running monitor knows: when it started (seconds on the
  // steady clock), for the uptime, and its sounds switch.
  const int64_t* startedAt = nullptr;
  const bool* soundsOn = nullptr;
};

// Text in the board's code page as UTF-8 for JSON: bytes 0 to 15 become
// blanks, the others the code page's characters; trailing blanks are cut.
std::string JsonText(const std::string& pc, const CodePage& page);
// The status document of the running monitor, or (fromFiles) the one that
// Tarnwick --status --json reads from the board's files: there "uptime",
// "sounds" and the nodes' "lsc" and "lac" are null, as only a running
// monitor knows them (the view need not give them), and "monitorRunning"
// tells whether one runs in the folder.
std::string StatusJson(const StatusView& v, bool fromFiles = false);
// The document that a running monitor answers Tarnwick --status --json
// with: that of /status, and "monitorRunning" true.
std::string LiveStatusJson(const StatusView& v);
// Whether this build can make the document (it needs nlohmann-json).
bool HaveStatusJson();

}  // namespace tw
