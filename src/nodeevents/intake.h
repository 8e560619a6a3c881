// Intake of the monitor's own message queue and of node status changes.
#pragma once

#include <string>

namespace tw {

struct Monitor;

// Reads and empties the own queue (at most 80 records) and handles them,
// judged by the node status read once the queue was taken.
void QueueIntakePass(Monitor& m);
// Classifies and handles one queue text that came from node.
void DispatchQueueText(Monitor& m, const std::string& text, int node);
// Takes over status changes from the host table and raises #STATCHG.
void PollStatusChanges(Monitor& m);
// A plain node message: shown, raised as #NODEMSG, answered.
void HandleNodeMessage(Monitor& m, const std::string& text, int node);
// The synthetic start-up login text handed to every node at start-up.
std::string StartupLoginText();

}  // namespace tw
