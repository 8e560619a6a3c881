#include "console/menus.h"

#include "common/bytestr.h"
#include "console/output.h"
#include "console/panel.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "script/events.h"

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

std::string MenuTitle(int menu) { return PadCut(kMenus[(menu >= 0 && menu < 5) ? menu : 0].title, 23); }

void MenuBarRedraw(Monitor& m) {
  std::string title;
  bool letters = false;
  if (m.screen.scroll.mode) {
    title = "Scrollback (END = Out)";
  } else if (m.events.chatNode != 0) {
    title = "Node Chat (ESC = Out)";
  } else {
    title = MenuTitle(m.screen.menu);
    letters = true;
  }
  m.screen.menuTitle = PadCut(title, 23);
  DrawClockLine(m, m.screen.menuTitle);
  if (!letters) return;
  std::string l = PadCut(kMenus[m.screen.menu].letters, 11);
  for (int i = 1; i <= 11; ++i) {
    char c = l[static_cast<size_t>(i - 1)];
    if (c == ' ')
      WriteAt(m, 78, i, "\x0E   ");
    else
      WriteAt(m, 78, i, std::string("\x0E[") + "\x0A" + c + "\x0E]");
  }
}

void HandleExtendedKey(Monitor& m, int code) {
  switch (code) {
    case 45:  // Alt-X
      Terminate(m, 0);
    case 72: ScrollUpLine(m); return;
    case 73: ScrollPageUp(m); return;
    case 80: ScrollDownLine(m); return;
    case 81: ScrollPageDown(m); return;
    case 79: EndScrollBack(m); return;
    case 34: case 37: case 94: return;
    case 31: case 59: case 60: case 61: case 62: case 63: case 71: case 82: case 83:
      return;  // menu, prompt and toggle keys of the keyboard handling
    default:
      // Keys the monitor has no use for belong to the script.
      RaiseEvent(m, "#FKEY", Chr(code), "SYSOP", m.nodes.ownNode, 0, 0);
      return;
  }
}

void HandlePlainKey(Monitor&, int) {}

}  // namespace tw
