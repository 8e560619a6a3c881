// The ring of the last 100 messages written on the system.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct Monitor;

// Stores a message reported written by a node's log (conference by name).
void RememberWrittenMessage(Monitor& m, const std::string& conferenceName, uint16_t number);

}  // namespace tw
