// The start-up integrity checks of the host's and the monitor's files and
// of the saved state TW_SAV, with the catch-up over the node logs.
#pragma once

#include <string>

namespace tw {

struct Monitor;

// The fourteen checks before the banner; fatal error 2 on a missing host
// file, repairs of node records and queues, catch-up over the node logs;
// then a warning line (the start goes on) for every node whose HOLD folder
// does not exist.
void RunStartupChecks(Monitor& m);
// The queue file name of node n used by the checks (QueueDir + "MSGQ" + n).
std::string StartupQueueName(const Monitor& m, int node);

}  // namespace tw
