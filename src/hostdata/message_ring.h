// The ring of the last 100 messages written on the system.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct HostDataRoom;

// Stores a message reported written by a node's log (conference by name).
void RememberWrittenMessage(HostDataRoom& room, const std::string& conferenceName, uint16_t number);

}  // namespace tw
