// The menus' key handlers (the menu bar itself is the panel's).
#pragma once

#include <string>

namespace tw {

struct Monitor;

// Handles an extended key (PC scan code) and a plain key.
void HandleExtendedKey(Monitor& m, int code);
void HandlePlainKey(Monitor& m, int key);

}  // namespace tw
