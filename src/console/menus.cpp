#include "console/menus.h"

#include "common/bytestr.h"
#include "console/console_room.h"
#include "console/help_screens.h"
#include "console/prompt.h"
#include "console/sysop_ops.h"
#include "hostdata/message_reader.h"
#include "hostdata/users.h"
#include "hostdata/views.h"
#include "nodeevents/chat.h"
#include "outbound/last_callers.h"
#include "panel/menu_bar.h"
#include "panel/panel.h"
#include "services/event_window.h"
#include "services/script_events.h"
#include "stats/stats_display.h"

namespace tw {

namespace {

// The name of the user on the current node, the default of the user prompts.
std::string CurrentUserName(ConsoleRoom& room) {
  const int n = room.nodes.currentNode;
  if (n < 1 || n > room.nodes.nodeCount) return {};
  return UpCaseNational(room.nodes.Host(n).userName);
}

void UserPrompt(ConsoleRoom& room, int kind, const std::string& text) {
  StartPrompt(room.promptLine, kind, text + kUpperCaseMark, 30, CurrentUserName(room));
}

void MenuKey(ConsoleRoom& room, int menu) {
  if (room.screen.menu == menu) {
    ShowMenuHelp(room, menu);
    return;
  }
  room.screen.menu = menu;
  MenuBarRedraw(room.panelRoom);
}

void ToggleSysOpIn(ConsoleRoom& room) {
  NodeTable& t = room.nodes;
  t.sysOpIn = !t.sysOpIn;
  if (t.sysOpIn) {
    PublishOwnNode(room.nodeRecords, 1, static_cast<int16_t>(t.ownNode), true);
    ShowStatus(room.window, "SysOp now marked as IN");
  } else {
    PublishOwnNode(room.nodeRecords, 10, static_cast<int16_t>(t.ownNode), false);
    ShowStatus(room.window, "SysOp now marked as OUT");
  }
  DrawHeader(room.panelRoom);
}

void ToggleSounds(ConsoleRoom& room) {
  room.screen.soundsOn = !room.screen.soundsOn;
  ShowStatus(room.window, room.screen.soundsOn ? "Sounds ON" : "Sounds OFF");
  DrawHeader(room.panelRoom);
}

void MainMenuKey(ConsoleRoom& room, char key) {
  const int node = room.nodes.currentNode;
  switch (key) {
    case 'C':
      StartPrompt(room.promptLine, 9, "Send chat request to current node? [Y/N]: " + kUpperCaseMark, 1, "");
      return;
    case 'D':
      StartPrompt(room.promptLine, 5, "Do you really want to reset last callers list? [Y/N]: " + kUpperCaseMark, 1, "");
      return;
    case 'I':
      if (node >= 1 && node <= room.nodes.nodeCount &&
          !ShowUserInfo(room.hostDataRoom, room.nodes.Host(node).userName, false))
        ShowError(room.window, "Invalid user name");
      return;
    case 'L': ShowLastCallers(room.outboundRoom); return;
    case 'N': ShowNodeLog(room.hostDataRoom, node, 4); return;
    case 'R': ShowChatFile(room.eventsRoom, node); return;
    case 'T': ShowToSysOpMessages(room.hostDataRoom); return;
    case 'U': ShowNodeLog(room.hostDataRoom, node, 0); return;
    default: return;
  }
}

void StatsMenuKey(ConsoleRoom& room, char key) {
  static const std::string kLetters = "[V][U][D][S][O][W][R][H][T][F]: ";
  switch (key) {
    case 'B': OpenStatsBox(room.panelRoom); return;
    case 'D':
      ShowStatsLegend(room);
      StartPrompt(room.promptLine, 2, "Show which daily stats " + kLetters + kUpperCaseMark, 1, "");
      return;
    case 'L': ShowWeekTotals(room.statsRoom, 0); return;
    case 'R':
      StartPrompt(room.promptLine, 4, "Do you really want to reset all statistics? [Y/N]: " + kUpperCaseMark, 1, "");
      return;
    case 'T': ShowTodayStats(room.statsRoom, 0); return;
    case 'W':
      ShowStatsLegend(room);
      StartPrompt(room.promptLine, 3, "Show which weekly stats " + kLetters + kUpperCaseMark, 1, "");
      return;
    default: return;
  }
}

void UserMenuKey(ConsoleRoom& room, char key) {
  switch (key) {
    case 'A': UserPrompt(room, 14, "Set access for which user: "); return;
    case 'C': UserPrompt(room, 6, "Show conference list for which user: "); return;
    case 'F': UserPrompt(room, 17, "Set file limit for which user: "); return;
    case 'I': UserPrompt(room, 7, "Show info for which user: "); return;
    case 'R': UserPrompt(room, 11, "Show resum" + Chr(138) + " for which user: "); return;
    case 'U': UserPrompt(room, 8, "Show uploaded files for which user: "); return;
    case 'W':
      ShowWantedUsers(room.panelRoom);
      StartPrompt(room.promptLine, 12, "Edit which wanted user (1-10): ", 2, "");
      return;
    default: return;
  }
}

void MessageMenuKey(ConsoleRoom& room, char key) {
  switch (key) {
    case '+': ShowNextSavedMessage(room.hostDataRoom); return;
    case '-': ShowPreviousSavedMessage(room.hostDataRoom); return;
    case '.': ShowCurrentMessageAgain(room.hostDataRoom); return;
    case '<': ShowReferencedMessage(room.hostDataRoom); return;
    case '>': ShowReplyMessage(room.hostDataRoom); return;
    case 'O': UserPrompt(room, 19, "Send a one line message to which user: "); return;
    case 'R':
      ResetMessagePointer(room.hostDataRoom);
      ShowStatus(room.window, "Pointer set to last message written on the system");
      return;
    default: return;
  }
}

void OtherMenuKey(ConsoleRoom& room, char key) {
  switch (key) {
    case 'F': StartPrompt(room.promptLine, 21, "Enter file name: " + kUpperCaseMark, 30, ""); return;
    case 'R': {
      const int node = room.nodes.currentNode;
      if (node >= 1 && node <= room.nodes.nodeCount) StartTimer(room.nodes.State(node).lsc, TimerNow(room.clock));
      ShowStatus(room.window, "LSC field reset to zero");
      return;
    }
    case 'S': StartPrompt(room.promptLine, 23, "Script: " + kUpperCaseMark, 40, ""); return;
    case 'T': StartPrompt(room.promptLine, 24, "File name: " + kUpperCaseMark, 40, ""); return;
    default: return;
  }
}

}  // namespace

void HandleExtendedKey(ConsoleRoom& room, int code) {
  switch (code) {
    case 31:  // Alt-S
      StartPrompt(room.promptLine, 10,
                  "Set new current node number (1-" + IntToStr(room.nodes.nodeCount) + "): " + kUpperCaseMark, 2, "");
      return;
    case 45:  // Alt-X
      room.cycle.Terminate(0);
      return;  // not reached: the stop ends the program
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:  // F1 to F5
      MenuKey(room, code - 59);
      return;
    case 71: ToggleSysOpIn(room); return;  // Home
    case 72: ScrollUpLine(room.window); return;
    case 73: ScrollPageUp(room.window); return;
    case 80: ScrollDownLine(room.window); return;
    case 81: ScrollPageDown(room.window); return;
    case 79: EndScrollBack(room.window); return;
    case 82: StartPrompt(room.promptLine, 1, "Msg: ", 72, ""); return;  // Ins
    case 83: ToggleSounds(room); return;                                // Del
    case 34:
    case 37:
    case 94: return;
    default:
      // Keys the monitor has no use for belong to the script.
      RaiseEvent(room.scriptEvents, "#FKEY", Chr(code), "SYSOP", room.nodes.ownNode, 0, 0);
      return;
  }
}

void HandlePlainKey(ConsoleRoom& room, int key) {
  if (key == 9) {
    MakeCurrentNode(room, NextShownNode(room.nodes, room.nodes.currentNode));
    return;
  }
  if (room.eventsRoom.events.chatNode != 0) {
    ChatKey(room.eventsRoom, key);
    return;
  }
  if (key == 27 && room.screen.statsBoxOpen) {
    CloseStatsBox(room.panelRoom);
    return;
  }
  if (key >= '0' && key <= '9') {
    const int node = key == '0' ? 10 : key - '0';
    if (node <= room.nodes.nodeCount && room.nodes.Shown(node)) MakeCurrentNode(room, node);
    return;
  }
  const char c = UpCaseNational(static_cast<char>(key));
  switch (room.screen.menu) {
    case 0: MainMenuKey(room, c); return;
    case 1: StatsMenuKey(room, c); return;
    case 2: UserMenuKey(room, c); return;
    case 3: MessageMenuKey(room, c); return;
    case 4: OtherMenuKey(room, c); return;
    default: return;
  }
}

}  // namespace tw
