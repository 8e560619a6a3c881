// The log lines already present in a new tree: earlier calls on every
// caller node, so that log views and catch-up reading have something to show.
#pragma once

#include <string>
#include <vector>

#include "hostfiles.h"
#include "rng.h"

namespace tw::sim {

// Appends about lines log lines to each node's log except the monitor's.
bool WriteHistory(const HostFiles& files, Rng& rng, const std::vector<std::string>& names, int lines,
                  std::string& error);

}  // namespace tw::sim
