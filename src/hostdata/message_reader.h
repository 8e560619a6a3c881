// The host's message bases (mindex.cc, message.cc, mtext.cc): finding and
// showing one message, and the SysOp's navigation through the ring of
// messages written on the system.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct HostDataRoom;

// Finds and shows message number in conference; it becomes the current message.
void ShowMessage(HostDataRoom& room, int conference, int32_t number);
// The message keys: next and previous saved message, the current one again,
// the one it replies to, its first reply, and back to the last one written.
void ShowNextSavedMessage(HostDataRoom& room);
void ShowPreviousSavedMessage(HostDataRoom& room);
void ShowCurrentMessageAgain(HostDataRoom& room);
void ShowReferencedMessage(HostDataRoom& room);
void ShowReplyMessage(HostDataRoom& room);
void ResetMessagePointer(HostDataRoom& room);
// The resume of the named user (from the resume conference).
void ShowResume(HostDataRoom& room, const std::string& name);

}  // namespace tw
