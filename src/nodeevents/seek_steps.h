// The SEEK search's own steps, shared by the recognition and the main
// cycle's step over all nodes.
#pragma once

#include <string>

namespace tw {

struct Monitor;

// Starts node n's search for the search text (the request from its sixth
// character): words, SEEK.OUT's head, the first reply.
void StartSeek(Monitor& m, int node, const std::string& searchText);
// One step of node n's search: at most 50 message headers, or one change
// of conference.
void SeekStep(Monitor& m, int node);

}  // namespace tw
