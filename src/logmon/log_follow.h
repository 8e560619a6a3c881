// Following every node's log and classifying its lines.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct Monitor;

// Reads the records added to every node's log since the last look; in
// catch-up mode silently (start-up), else showing and raising #LOGLINE.
void FollowNodeLogs(Monitor& m, bool catchUp);

struct Classified {
  std::string display;  // empty = nothing to show
  uint8_t level = 0;
};
// Classifies one entry text of node's log and performs its side effects.
Classified ClassifyLogLine(Monitor& m, const std::string& entryText, const std::string& line, int node,
                           bool catchUp);

}  // namespace tw
