// TW_SAV, the state the last stop left: each node's place in its log (as
// the cuts since moved them) and the number of users in users.dat then.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "outbound/outbound_room.h"

namespace tw {

// Reads TW_SAV's places and user count into the outbound state; false
// when there is none yet (fatal error 2 when it cannot be read).
bool ReadSavedState(OutboundRoom& room);
// The 330-byte TW_SAV record of the current state: the log positions given
// and the users.dat record count (taken afresh when users.dat opens).
std::string SavedStateRecord(OutboundRoom& room, const std::array<int32_t, 21>& logPositions);
// Writes TW_SAV again with the places it holds and its user count; false
// when that failed.
bool WriteSavedPlaces(OutboundRoom& room);
// A cut of node's log moved its place in TW_SAV to place: kept, and TW_SAV
// written again as WriteSavedPlaces does.
bool WriteSavedPlace(OutboundRoom& room, int node, int32_t place);

}  // namespace tw
