#include "nodeevents/chat.h"

#include "core/monitor.h"

namespace tw {

// Placeholders until the chat lands.
void RequestChat(Monitor&, int) {}
void OpenChat(Monitor&, int) {}
void ChatIncoming(Monitor&, const std::string&) {}
void ChatKey(Monitor&, int) {}
void RefreshChat(Monitor&) {}
void CloseChat(Monitor&) {}
void ShowChatFile(Monitor&, int) {}

}  // namespace tw
