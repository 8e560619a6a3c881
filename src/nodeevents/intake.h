// Intake of the monitor's own message queue and of node status changes.
#pragma once

#include <string>

namespace tw {

struct NodeEventsRoom;

// Reads and empties the own queue (at most 80 records) and handles them,
// judged by the node status read once the queue was taken.
void QueueIntakePass(NodeEventsRoom& room);
// Classifies and handles one queue text that came from node.
void DispatchQueueText(NodeEventsRoom& room, const std::string& text, int node);
// Takes over status changes from the host table and raises #STATCHG.
void PollStatusChanges(NodeEventsRoom& room);
// A plain node message: shown, raised as #NODEMSG, answered.
void HandleNodeMessage(NodeEventsRoom& room, const std::string& text, int node);
// The synthetic start-up login text handed to every node at start-up.
std::string StartupLoginText();

}  // namespace tw
