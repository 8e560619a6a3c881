// The SEEK search's own steps, shared by the recognition and the main
// cycle's step over all nodes.
#pragma once

#include <string>

namespace tw {

struct NodeEventsRoom;

// Starts node n's search for the search text (the request from its sixth
// character): words, SEEK.OUT's head, the first reply.
void StartSeek(NodeEventsRoom& room, int node, const std::string& searchText);
// One step of node n's search: at most 50 message headers, or one change
// of conference.
void SeekStep(NodeEventsRoom& room, int node);

}  // namespace tw
