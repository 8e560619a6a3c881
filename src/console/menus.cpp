#include "console/menus.h"

#include "common/bytestr.h"
#include "console/help_screens.h"
#include "services/event_window.h"
#include "panel/menu_bar.h"
#include "panel/panel.h"
#include "console/prompt.h"
#include "console/sysop_ops.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "hostdata/message_reader.h"
#include "hostdata/users.h"
#include "hostdata/views.h"
#include "nodeevents/chat.h"
#include "outbound/last_callers.h"
#include "services/script_events.h"
#include "stats/stats_display.h"

namespace tw {

namespace {

// The name of the user on the current node, the default of the user prompts.
std::string CurrentUserName(Monitor& m) {
  const int n = m.nodes.currentNode;
  if (n < 1 || n > m.nodes.nodeCount) return {};
  return UpCaseNational(m.nodes.Host(n).userName);
}

void UserPrompt(Monitor& m, int kind, const std::string& text) {
  StartPrompt(m.promptLine, kind, text + kUpperCaseMark, 30, CurrentUserName(m));
}

void MenuKey(Monitor& m, int menu) {
  if (m.screen.menu == menu) {
    ShowMenuHelp(m, menu);
    return;
  }
  m.screen.menu = menu;
  MenuBarRedraw(m.panelRoom);
}

void ToggleSysOpIn(Monitor& m) {
  NodeTable& t = m.nodes;
  t.sysOpIn = !t.sysOpIn;
  if (t.sysOpIn) {
    PublishOwnNode(m.nodeRecords, 1, static_cast<int16_t>(t.ownNode), true);
    ShowStatus(m.window, "SysOp now marked as IN");
  } else {
    PublishOwnNode(m.nodeRecords, 10, static_cast<int16_t>(t.ownNode), false);
    ShowStatus(m.window, "SysOp now marked as OUT");
  }
  DrawHeader(m.panelRoom);
}

void ToggleSounds(Monitor& m) {
  m.screen.soundsOn = !m.screen.soundsOn;
  ShowStatus(m.window, m.screen.soundsOn ? "Sounds ON" : "Sounds OFF");
  DrawHeader(m.panelRoom);
}

void MainMenuKey(Monitor& m, char key) {
  const int node = m.nodes.currentNode;
  switch (key) {
    case 'C': StartPrompt(m.promptLine, 9, "Send chat request to current node? [Y/N]: " + kUpperCaseMark, 1, ""); return;
    case 'D': StartPrompt(m.promptLine, 5, "Do you really want to reset last callers list? [Y/N]: " + kUpperCaseMark, 1, ""); return;
    case 'I':
      if (node >= 1 && node <= m.nodes.nodeCount && !ShowUserInfo(m.hostDataRoom, m.nodes.Host(node).userName, false))
        ShowError(m.window, "Invalid user name");
      return;
    case 'L': ShowLastCallers(m.outboundRoom); return;
    case 'N': ShowNodeLog(m.hostDataRoom, node, 4); return;
    case 'R': ShowChatFile(m.eventsRoom, node); return;
    case 'T': ShowToSysOpMessages(m.hostDataRoom); return;
    case 'U': ShowNodeLog(m.hostDataRoom, node, 0); return;
    default: return;
  }
}

void StatsMenuKey(Monitor& m, char key) {
  static const std::string kLetters = "[V][U][D][S][O][W][R][H][T][F]: ";
  switch (key) {
    case 'B': OpenStatsBox(m.panelRoom); return;
    case 'D':
      ShowStatsLegend(m);
      StartPrompt(m.promptLine, 2, "Show which daily stats " + kLetters + kUpperCaseMark, 1, "");
      return;
    case 'L': ShowWeekTotals(m.statsRoom, 0); return;
    case 'R': StartPrompt(m.promptLine, 4, "Do you really want to reset all statistics? [Y/N]: " + kUpperCaseMark, 1, ""); return;
    case 'T': ShowTodayStats(m.statsRoom, 0); return;
    case 'W':
      ShowStatsLegend(m);
      StartPrompt(m.promptLine, 3, "Show which weekly stats " + kLetters + kUpperCaseMark, 1, "");
      return;
    default: return;
  }
}

void UserMenuKey(Monitor& m, char key) {
  switch (key) {
    case 'A': UserPrompt(m, 14, "Set access for which user: "); return;
    case 'C': UserPrompt(m, 6, "Show conference list for which user: "); return;
    case 'F': UserPrompt(m, 17, "Set file limit for which user: "); return;
    case 'I': UserPrompt(m, 7, "Show info for which user: "); return;
    case 'R': UserPrompt(m, 11, "Show resum" + Chr(138) + " for which user: "); return;
    case 'U': UserPrompt(m, 8, "Show uploaded files for which user: "); return;
    case 'W':
      ShowWantedUsers(m.panelRoom);
      StartPrompt(m.promptLine, 12, "Edit which wanted user (1-10): ", 2, "");
      return;
    default: return;
  }
}

void MessageMenuKey(Monitor& m, char key) {
  switch (key) {
    case '+': ShowNextSavedMessage(m.hostDataRoom); return;
    case '-': ShowPreviousSavedMessage(m.hostDataRoom); return;
    case '.': ShowCurrentMessageAgain(m.hostDataRoom); return;
    case '<': ShowReferencedMessage(m.hostDataRoom); return;
    case '>': ShowReplyMessage(m.hostDataRoom); return;
    case 'O': UserPrompt(m, 19, "Send a one line message to which user: "); return;
    case 'R':
      ResetMessagePointer(m.hostDataRoom);
      ShowStatus(m.window, "Pointer set to last message written on the system");
      return;
    default: return;
  }
}

void OtherMenuKey(Monitor& m, char key) {
  switch (key) {
    case 'F': StartPrompt(m.promptLine, 21, "Enter file name: " + kUpperCaseMark, 30, ""); return;
    case 'R': {
      const int node = m.nodes.currentNode;
      if (node >= 1 && node <= m.nodes.nodeCount) StartTimer(m.nodes.State(node).lsc, TimerNow(m.clock));
      ShowStatus(m.window, "LSC field reset to zero");
      return;
    }
    case 'S': StartPrompt(m.promptLine, 23, "Script: " + kUpperCaseMark, 40, ""); return;
    case 'T': StartPrompt(m.promptLine, 24, "File name: " + kUpperCaseMark, 40, ""); return;
    default: return;
  }
}

}  // namespace

void HandleExtendedKey(Monitor& m, int code) {
  switch (code) {
    case 31:  // Alt-S
      StartPrompt(m.promptLine, 10, "Set new current node number (1-" + IntToStr(m.nodes.nodeCount) + "): " + kUpperCaseMark, 2, "");
      return;
    case 45:  // Alt-X
      Terminate(m, 0);
    case 59: case 60: case 61: case 62: case 63:  // F1 to F5
      MenuKey(m, code - 59);
      return;
    case 71: ToggleSysOpIn(m); return;  // Home
    case 72: ScrollUpLine(m.window); return;
    case 73: ScrollPageUp(m.window); return;
    case 80: ScrollDownLine(m.window); return;
    case 81: ScrollPageDown(m.window); return;
    case 79: EndScrollBack(m.window); return;
    case 82: StartPrompt(m.promptLine, 1, "Msg: ", 72, ""); return;  // Ins
    case 83: ToggleSounds(m); return;                     // Del
    case 34: case 37: case 94: return;
    default:
      // Keys the monitor has no use for belong to the script.
      RaiseEvent(m.scriptEvents, "#FKEY", Chr(code), "SYSOP", m.nodes.ownNode, 0, 0);
      return;
  }
}

void HandlePlainKey(Monitor& m, int key) {
  if (key == 9) {
    MakeCurrentNode(m, NextShownNode(m.nodes, m.nodes.currentNode));
    return;
  }
  if (m.events.chatNode != 0) {
    ChatKey(m.eventsRoom, key);
    return;
  }
  if (key == 27 && m.screen.statsBoxOpen) {
    CloseStatsBox(m.panelRoom);
    return;
  }
  if (key >= '0' && key <= '9') {
    const int node = key == '0' ? 10 : key - '0';
    if (node <= m.nodes.nodeCount && m.nodes.Shown(node)) MakeCurrentNode(m, node);
    return;
  }
  const char c = UpCaseNational(static_cast<char>(key));
  switch (m.screen.menu) {
    case 0: MainMenuKey(m, c); return;
    case 1: StatsMenuKey(m, c); return;
    case 2: UserMenuKey(m, c); return;
    case 3: MessageMenuKey(m, c); return;
    case 4: OtherMenuKey(m, c); return;
    default: return;
  }
}

}  // namespace tw
