// GET /status: the monitor's state as JSON for dashboards and alerting.
// The field list is in the README; it stays stable.
#pragma once

#include <cstdint>
#include <string>

#include "platform/codepage.h"

namespace tw {

struct Monitor;

// Text in the board's code page as UTF-8 for JSON: bytes 0 to 15 become
// blanks, the others the code page's characters; trailing blanks are cut.
std::string JsonText(const std::string& pc, const CodePage& page);
// The status document of the running monitor, or (fromFiles) the one that
// Tarnwick --status --json reads from the board's files: there "uptime",
// "sounds" and the nodes' "lsc" and "lac" are null, as only a running
// monitor knows them, and "monitorRunning" tells whether one runs in the
// folder.
std::string StatusJson(Monitor& m, bool fromFiles = false);
// The document that a running monitor answers Tarnwick --status --json
// with: that of /status, and "monitorRunning" true.
std::string LiveStatusJson(Monitor& m);
// Whether this build can make the document (it needs nlohmann-json).
bool HaveStatusJson();

}  // namespace tw
