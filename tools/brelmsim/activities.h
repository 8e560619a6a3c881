// What a caller does during a call: downloads, uploads that add fildir
// records, messages that add to the message bases, doors, bulletins, node
// messages and remote-function requests to the monitor, chat requests,
// passing status changes, and now and then a host error or a lost line.
#pragma once

#include "stage.h"

namespace tw::sim {

// One thing the caller on node n does; true when it ended the call (the
// caller is to be logged out).
bool CallerAction(Stage& s, int n, NodePlay& p);

}  // namespace tw::sim
