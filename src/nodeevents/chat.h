// The SysOp's chat with a node's user: invitation, the split window, its
// ending, and the host's SysOp chat file of a node.
#pragma once

#include <string>

namespace tw {

struct Monitor;

// Invites the user on the node to a chat.
void RequestChat(Monitor& m, int node);
// Opens the session once the host reports the node chatting with us.
void OpenChat(Monitor& m, int node);
// User text received from the chat node.
void ChatIncoming(Monitor& m, const std::string& text);
// One ordinary key typed by the SysOp while a chat is open: shown in the
// upper half at once, sent with the next refresh.
void ChatKey(Monitor& m, int key);
// Shows the user's pending text in the lower half and sends the SysOp's.
void RefreshChat(Monitor& m);
// Ends the session.
void CloseChat(Monitor& m);
// Shows the host's SysOp chat file of the node.
void ShowChatFile(Monitor& m, int node);

}  // namespace tw
