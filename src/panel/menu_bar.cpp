/*
 * Draws the title in the clock line and the column of menu letters at the right. Scrollback comes
 * before node chat, and both replace just the title; otherwise the current menu gives title and
 * letters from one table.
 */
#include "panel/menu_bar.h"

#include "common/bytestr.h"
#include "panel/panel.h"
#include "panel/panel_room.h"

namespace tw {

namespace {

struct MenuDef {
  const char* title;
  const char* letters;
};
constexpr MenuDef kMenus[5] = {{"Main Menu (F1 = Help)", "ULDCTRNI"},
                               {"Stats Menu (F2 = Help)", "DWTLRB"},
                               {"User Menu (F3 = Help)", "ICUWRFA"},
                               {"Msg Menu (F4 = Help)", "-+.R<>O"},
                               {"Other Menu (F5 = Help)", "FRST"}};

}  // namespace

// A menu number outside 0 to 4 falls back to the main menu, as in MenuTitle.
std::string MenuLetters(int menu) { return kMenus[(menu >= 0 && menu < 5) ? menu : 0].letters; }

std::string MenuTitle(int menu) { return PadCut(kMenus[(menu >= 0 && menu < 5) ? menu : 0].title, 23); }

void MenuBarRedraw(PanelRoom& room) {
  std::string title;
  bool letters = false;
  if (room.screen.scroll.mode) {
    title = "Scrollback (END = Out)";
  } else if (room.chatNode != 0) {
    title = "Node Chat (ESC = Out)";
  } else {
    title = MenuTitle(room.screen.menu);
    letters = true;
  }
  room.screen.menuTitle = PadCut(title, 23);
  DrawClockLine(room, room.screen.menuTitle);
  if (!letters) return;
  // Padding to 11 makes the loop blank the rows a shorter menu does not use, clearing letters left
  // by a longer one.
  std::string l = PadCut(MenuLetters(room.screen.menu), 11);
  for (int i = 1; i <= 11; ++i) {
    char c = l[static_cast<size_t>(i - 1)];
    if (c == ' ')
      WriteAt(room.window, 78, i, "\x0E   ");
    else
      WriteAt(room.window, 78, i, std::string("\x0E[") + "\x0A" + c + "\x0E]");
  }
}

}  // namespace tw
