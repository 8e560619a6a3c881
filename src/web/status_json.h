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
// The status document.
std::string StatusJson(Monitor& m);

}  // namespace tw
