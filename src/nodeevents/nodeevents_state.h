// State of the node-event intake: the one-shot script flags and the chat.
#pragma once

namespace tw {

struct NodeEventsState {
  bool noAnswer = false;   // set by &NOANSWER for the node message being handled
  bool noDisplay = false;  // set by &NODISPLAY
  int chatNode = 0;        // the node the SysOp chats with; 0 = no chat
};

}  // namespace tw
