// The SysOp's chat with a node's user: invitation, the split window, its
// ending, and the host's SysOp chat file of a node.
#pragma once

#include <string>

namespace tw {

struct NodeEventsRoom;

// Invites the user on the node to a chat.
void RequestChat(NodeEventsRoom& room, int node);
// Opens the session once the host reports the node chatting with us.
void OpenChat(NodeEventsRoom& room, int node);
// User text received from the chat node.
void ChatIncoming(NodeEventsRoom& room, const std::string& text);
// One ordinary key typed by the SysOp while a chat is open: shown in the
// upper half at once, sent with the next refresh.
void ChatKey(NodeEventsRoom& room, int key);
// Shows the user's pending text in the lower half and sends the SysOp's.
void RefreshChat(NodeEventsRoom& room);
// Ends the session.
void CloseChat(NodeEventsRoom& room);
// Shows the host's SysOp chat file of the node.
void ShowChatFile(NodeEventsRoom& room, int node);

}  // namespace tw
