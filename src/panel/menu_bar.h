// The menu bar: the current menu's title in the clock line and its letters
// at the right edge of the event window.
#pragma once

#include <string>

namespace tw {

struct PanelRoom;

// The title of menu k, padded to 23 characters.
std::string MenuTitle(int menu);
// The letter keys of menu k, as its right-hand column shows them.
std::string MenuLetters(int menu);
// Redraws the title (clock line) and the letters column.
void MenuBarRedraw(PanelRoom& room);

}  // namespace tw
