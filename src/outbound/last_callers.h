// The last-callers list (TW_LAS) and the login bulletin (plain and ".GR").
#pragma once

#include <cstdint>
#include <string>

#include "outbound/outbound_state.h"

namespace tw {

struct OutboundRoom;

void AddLastCaller(OutboundRoom& room, const std::string& text);
// A catch-up's last caller: its entry is made now (with the time now) but
// kept, with the others of the catch-up, until FlushBulletinEntries puts
// them into the list; a catch-up of thousands of calls then moves the list
// up 80 times at most, not once a call.
void KeepLastCaller(OutboundRoom& room, const std::string& text);
// Puts the kept last callers into the list, oldest first.
void PutKeptLastCallers(OutboundRoom& room);
void LoadLastCallers(OutboundRoom& room);
void SaveLastCallers(OutboundRoom& room);
void ResetLastCallers(OutboundRoom& room);
void ShowLastCallers(OutboundRoom& room);
// The 3280-byte TW_LAS record of the list.
std::string LastCallersRecord(const OutboundRoom& room);
// Takes the list from the bytes of a TW_LAS record.
void TakeLastCallersRecord(LastCallers& list, const uint8_t* record);
// The bulletin line of a login seen in the queue, appended at once.
void AddBulletinLogin(OutboundRoom& room, int node);
// The bulletin line of a login found by the log catch-up; kept until
// FlushBulletinEntries appends all of them, one open per file.
void AddBulletinEntry(OutboundRoom& room, const std::string& name, const std::string& time, int node);
// Appends the kept catch-up lines to both bulletins (fatal error 8 when
// one can be neither opened nor created), then puts the kept last callers
// into the list.
void FlushBulletinEntries(OutboundRoom& room);

}  // namespace tw
