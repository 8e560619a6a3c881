// Scripted callers for the demo and the end-to-end tests: one who tries
// every remote function of the monitor and waits for the answers, and one
// who waits for the SysOp's chat invitation, chats and leaves.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "hostfiles.h"

namespace tw::sim {

struct ScenarioOptions {
  std::string name = "Rita Remote";  // logged in first when the node has no caller
  double seconds = 60;               // how long to wait for the monitor at most
  int lines = 3;                     // chat lines the caller types
  bool drop = false;                 // the caller drops during the chat
  std::string callPassword = "WREN";
  std::string seekWords = "chess";
};

// The caller on node asks HELP, STAT T, STAT D V, JOKE, SEEK and CALL, one
// after the other, and waits for each answer (for SEEK until the search is
// complete). Prints each request and what came back; 0 when every request
// was answered, 1 otherwise.
int RemoteScenario(const HostFiles& f, int node, const ScenarioOptions& o, std::ostream& out,
                   const std::function<bool(int waitMs)>& stop);
// The caller on node waits for the chat invitation, enters the chat, types
// his lines (printing what the SysOp sends) and leaves once the monitor
// ends the chat (or drops out of it with drop). 0 when the chat ran.
int ChatScenario(const HostFiles& f, int node, const ScenarioOptions& o, std::ostream& out,
                 const std::function<bool(int waitMs)>& stop);

}  // namespace tw::sim
