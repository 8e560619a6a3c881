// State of the node-event intake: the one-shot script flags and the chat.
#pragma once

#include <string>

#include "nodeevents/trim_schedule.h"
#include "platform/head_cut.h"

namespace tw {

struct NodeEventsState {
  bool noAnswer = false;   // set by &NOANSWER for the node message being handled
  bool noDisplay = false;  // set by &NODISPLAY
  int chatNode = 0;        // the node the SysOp chats with; 0 = no chat
  // The open chat: text not yet shown or sent, and per half of the window
  // the line being written (for word wrap) and the cursor column.
  std::string chatIn;                   // from the user, at most 72
  std::string chatOut;                  // typed by the SysOp, at most 12
  std::string chatInLine, chatOutLine;  // at most 80
  int chatInColumn = 1, chatOutColumn = 1;
  int chatBottom = 13;  // the window's bottom frame row
  TrimSchedule trim;    // the date of the last daily trim
  CutStepHook cutStep;  // where a test breaks a cut off, as a kill would
};

}  // namespace tw
