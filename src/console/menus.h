// The menus' key handlers (the menu bar itself is the panel's).
#pragma once

#include <string>

namespace tw {

struct ConsoleRoom;

// Handles an extended key (PC scan code) and a plain key.
void HandleExtendedKey(ConsoleRoom& room, int code);
void HandlePlainKey(ConsoleRoom& room, int key);

}  // namespace tw
