// Intake of the monitor's own message queue and of node status changes.
#pragma once

#include <string>

namespace tw {

class Clock;
struct NodeEventsRoom;
struct NodeTable;
struct UserFiles;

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

// What a login tells of node's caller, read from the host's files.
enum class LoginRead {
  UnknownUser,  // the user file does not know the name the node shows
  Idle,         // known, but the node serves nobody (logged out, down, an event)
  Served,       // known and served: his status and session begin now
};
// The node table's side of a login (also the start's synthetic one): the
// node's state begun afresh, the caller found in the user file, his record
// read and made ready for display; for a node that serves him, his status,
// login time and timers, and him marked on.
LoginRead ReadLogin(NodeTable& t, UserFiles& users, Clock& clock, int node, bool synthetic);

}  // namespace tw
