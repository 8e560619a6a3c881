// The menus: the current menu's title in the clock line and its letters at
// the right edge of the event window, and the key handlers.
#pragma once

#include <string>

namespace tw {

struct Monitor;

// The title of menu k, padded to 23 characters.
std::string MenuTitle(int menu);
// The letter keys of menu k, as its right-hand column shows them.
std::string MenuLetters(int menu);
// Redraws the title (clock line) and the letters column.
void MenuBarRedraw(Monitor& m);
// Handles an extended key (PC scan code) and a plain key.
void HandleExtendedKey(Monitor& m, int code);
void HandlePlainKey(Monitor& m, int key);

}  // namespace tw
