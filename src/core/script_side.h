// The monitor's side of the script that only core does: loading the script
// named on the command line, and ending a chain of keys it presses without
// end. The events the rooms raise go through services/script_events.h.
#pragma once

#include <string>

namespace tw {

struct Monitor;

// Ends a chain of keys that the script presses without end: the run-limit
// error (which disconnects the script), and the keys it left waiting are
// dropped with a line that says how many.
void StopScriptKeyChain(Monitor& m);
// Loads the script file named on the command line (fatal errors 12 to 14
// when it cannot be loaded).
void LoadMonitorScript(Monitor& m, const std::string& fileName);

}  // namespace tw
