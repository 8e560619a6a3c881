#include "hostdata/message_reader.h"

#include "core/monitor.h"

namespace tw {

// Placeholders until the message reader lands.
void ShowMessage(Monitor&, int, int32_t) {}
void ShowNextSavedMessage(Monitor&) {}
void ShowPreviousSavedMessage(Monitor&) {}
void ShowCurrentMessageAgain(Monitor&) {}
void ShowReferencedMessage(Monitor&) {}
void ShowReplyMessage(Monitor&) {}
void ResetMessagePointer(Monitor&) {}
void ShowResume(Monitor&, const std::string&) {}

}  // namespace tw
