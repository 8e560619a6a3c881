// What the monitor can learn of its surroundings. DESQview and Windows do
// not exist on Linux; a network file system under a folder can.
#pragma once

#include <string>

namespace tw {

inline bool DetectDesqView() { return false; }
inline bool DetectWindows() { return false; }
// True when dir lies on a network file system (NFS, SMB/CIFS, ...).
bool DetectNetwork(const std::string& dir);

}  // namespace tw
