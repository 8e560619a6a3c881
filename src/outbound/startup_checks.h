// The start-up integrity checks of the host's and the monitor's files, the
// saved state TW_SAV and the update of the file-name index.
#pragma once

#include <string>

namespace tw {

struct Monitor;

void RunStartupChecks(Monitor& m);
void UpdateFileIndex(Monitor& m);
// The 330-byte TW_SAV record of the current state (positions, user count).
std::string SavedStateRecord(Monitor& m);

}  // namespace tw
