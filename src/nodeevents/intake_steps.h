// The handlers of the queue texts that have more than a line or two of
// work, shared between the files of the intake.
#pragma once

#include <string>

namespace tw {

struct NodeEventsRoom;

// A login notice (also the synthetic one of the start-up).
void HandleLogin(NodeEventsRoom& room, const std::string& text, int node);
// A logout notice.
void HandleLogout(NodeEventsRoom& room, int node);
// Whether a host status code means the node has nobody to serve (logged
// out, down, running an event).
inline bool NodeIdle(int status) { return status == 0 || status == 12 || status == 18; }

}  // namespace tw
