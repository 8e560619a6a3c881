#include "console/sounds.h"

#include "core/monitor.h"

namespace tw {

// Placeholder until the sounds land.
void PlaySound(Monitor&, int) {}

}  // namespace tw
