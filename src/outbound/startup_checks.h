// The start-up integrity checks of the host's and the monitor's files, the
// saved state TW_SAV and the update of the file-name index.
#pragma once

#include <string>

namespace tw {

struct Monitor;

// The fourteen checks before the banner; fatal error 2 on a missing host
// file, repairs of node records and queues, catch-up over the node logs;
// then a warning line (the start goes on) for every node whose HOLD folder
// does not exist.
void RunStartupChecks(Monitor& m);
// Brings TW_FIL in line with fildir: extends it, or rebuilds it when fildir
// or users.dat lost records.
void UpdateFileIndex(Monitor& m);
// The 330-byte TW_SAV record of the current state: the log positions and
// the users.dat record count (taken afresh when users.dat opens).
std::string SavedStateRecord(Monitor& m);
// Writes TW_SAV again with the places it holds (as a cut of a log moved
// them) and its user count; false when that failed.
bool WriteSavedPlaces(Monitor& m);
// The queue file name of node n used by the checks (QueueDir + "MSGQ" + n).
std::string StartupQueueName(const Monitor& m, int node);

}  // namespace tw
