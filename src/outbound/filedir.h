// The host file directory fildir, its companion index TW_FIL with the name
// hash, the lookup by name and the file information screen.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct Monitor;

uint16_t FileNameHash(const std::string& name);
// Record number of the file in fildir, or -1.
int32_t FindFile(Monitor& m, const std::string& name);
// The information screen for record r; node 0 = the SysOp asked, else an
// upload on that node with its log text.
void ShowFileInfo(Monitor& m, int32_t r, int node, const std::string& logText);

}  // namespace tw
