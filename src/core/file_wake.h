// Waking the main cycle when a node writes: watches on the host's files,
// and what a change notice makes the monitor do before the pass's next
// steps are due.
#pragma once

#include <vector>

namespace tw {

struct Monitor;

// Watches the monitor's own queue, the node-status file and every followed
// log (when the platform asks for watches); says once at start-up when not
// all of them can be watched, as those files are then polled.
void SetUpFileWatches(Monitor& m);
// Does what the noticed changes need, in the order the host wrote them:
// the changed logs are followed first, so a call's last lines show before
// its logout, then the node-status reload and status poll, then the queue.
void HandleFileChanges(Monitor& m);
// The descriptors the waits poll beside the keyboard: the file watcher's,
// the web mirror's listener and the live socket's.
std::vector<int> WaitDescriptors(const Monitor& m);

}  // namespace tw
