/*
 * Files a written message in the ring under its conference's index, reporting a name the host
 * configuration does not know.
 */
#include "hostdata/message_ring.h"

#include "hostdata/hostdata_room.h"
#include "services/event_window.h"

namespace tw {

void RememberWrittenMessage(HostDataRoom& room, const std::string& conferenceName, uint16_t number) {
  MessageRing& ring = room.hostData.ring;
  // ring.write runs from 1 to 100, so the slot index is one less: 100 fills slots[99], then wraps
  // to 1 and the oldest entry goes next.
  SavedMessage& slot = ring.slots[static_cast<size_t>(ring.write - 1)];
  int c = room.hostCfg.FindConference(conferenceName);
  if (c < 0) {
    ShowError(room.window, "Log error (confnames), contact programmer");
    slot.conference = 999;
  } else {
    slot.conference = static_cast<uint16_t>(c);
    slot.number = number;
  }
  ring.write = ring.write >= 100 ? 1 : ring.write + 1;
}

}  // namespace tw
