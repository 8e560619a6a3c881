// GET /status: the monitor's state as JSON for dashboards and alerting.
// The field list is in the README; it stays stable.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct Monitor;

// Text from the monitor's code page as UTF-8 for JSON: bytes 0 to 15
// become blanks, the others their glyphs; trailing blanks are cut.
std::string JsonText(const std::string& cp437);
// The status document.
std::string StatusJson(Monitor& m);

}  // namespace tw
