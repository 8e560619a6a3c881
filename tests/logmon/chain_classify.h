// The classifier as the chain of tests it was before its rule table.
#pragma once

#include <string>

#include "logmon/log_follow.h"

namespace tw {
struct Monitor;
}

namespace tw::test {

// As ClassifyLogLine, every rule tested in turn.
Classified ChainClassifyLogLine(Monitor& m, const std::string& entryText, const std::string& line, int node,
                                bool catchUp);

}  // namespace tw::test
