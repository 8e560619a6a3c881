// The SysOp's chat with a node's user. The host relays node-to-node chats:
// the monitor invites the user by node messages, waits until the host shows
// the user's node chatting with the monitor's node, and then exchanges
// texts through the queues while a split window shows both sides.
#include "nodeevents/chat.h"

#include "common/bytestr.h"
#include "nodeevents/nodeevents_room.h"
#include "outbound/queue_writer.h"
#include "panel/menu_bar.h"
#include "panel/panel.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/main_cycle.h"

namespace tw {

namespace {

constexpr int kLeft = 4, kRight = 75;  // the text columns of both halves
constexpr int kWidth = kRight - kLeft + 1;
constexpr int kSeparatorRow = 5;

bool CanBeInvited(int status) {
  switch (status) {
    case 1:
    case 4:
    case 5:
    case 10:
    case 11:
    case 15: return true;
    default: return false;
  }
}

// Whether the host still shows the node chatting with the monitor's node.
bool StillChatting(NodeEventsRoom& room, int node) {
  const HostNodeRecord& h = room.nodes.Host(node);
  return h.status == 6 && h.argument == room.nodes.ownNode;
}

// Writes one byte into a half of the window (the screen window is that
// half, the cursor on its last row) and keeps its line for word wrap.
void WriteChatByte(ScreenModel& s, std::string& line, unsigned char c) {
  if (c >= 32) {
    line = Cut(line + static_cast<char>(c), 80);
    if (static_cast<int>(line.size()) <= kWidth || c == ' ') {
      s.Write(std::string(1, static_cast<char>(c)));
      // A blank past the edge begins the new row; the row above is done,
      // and its last word must not be pulled down by the next letter.
      if (static_cast<int>(line.size()) > kWidth) line = " ";
      return;
    }
    // The line is full: the last word moves down to the new row.
    int i = kWidth;
    while (i >= 2 && line[static_cast<size_t>(i - 1)] != ' ') --i;
    if (i < 2) {
      line.clear();  // one word wider than the window: start afresh
      return;
    }
    const int row = s.WhereY();
    s.GotoXY(i + 1, row - 1);
    s.Write(std::string(static_cast<size_t>(kWidth - i), ' '));
    if (kWidth == i) s.GotoXY(1, row);
    line = CopyFrom(line, i + 1);
    s.Write(line);
  } else if (c == 8) {
    s.Write("\b \b");
    if (!line.empty()) line.pop_back();
  } else if (c == 10 || c == 13) {
    s.Write("\r\n");
    line.clear();
  }
}

// Writes text into the half between rows top and bottom from the column.
int WriteHalf(NodeEventsRoom& room, int top, int bottom, int column, int colour, std::string& line,
              const std::string& text) {
  ScreenModel& s = room.window.Screen();
  s.Window(kLeft, top, kRight, bottom);
  s.GotoXY(column, bottom - top + 1);
  SetColour(room.window, colour);
  for (char c : text) WriteChatByte(s, line, static_cast<unsigned char>(c));
  return s.WhereX();
}

// Runs f with the screen window and cursor of the chat's halves, and gives
// the main display its window, cursor and colour back afterwards.
template <typename F>
void InChatWindow(NodeEventsRoom& room, F&& f) {
  ScreenModel& s = room.window.Screen();
  const int x1 = s.WinLeft(), y1 = s.WinTop(), x2 = s.WinRight(), y2 = s.WinBottom();
  const int col = s.CursorCol(), row = s.CursorRow();
  const uint8_t attr = s.TextAttr();
  f();
  s.Window(x1, y1, x2, y2);
  s.GotoXY(col - x1 + 1, row - y1 + 1);
  s.SetTextAttr(attr);
}

int WindowBottom(const NodeEventsRoom& room) {
  const int shown = room.nodes.shownCount;
  return shown <= 5 ? 13 : shown <= 8 ? 11 : 10;
}

}  // namespace

void RequestChat(NodeEventsRoom& room, int node) {
  NodeTable& t = room.nodes;
  if (node < 1 || node > t.nodeCount || node == t.ownNode || !CanBeInvited(t.Host(node).status)) {
    ShowError(room.window, "Node #" + IntToStr(node) + " is not available for chat requests");
    return;
  }
  ShowStatus(room.window, "Sending chat request to node #" + IntToStr(node));
  PublishOwnNode(room.nodeRecords, 10, static_cast<int16_t>(node), t.sysOpIn);
  t.chatRequestNode = node;
  SendToNode(room.outboundRoom, node, 255, "/");
  SendToNode(room.outboundRoom, node, 255, ".F/SysOp is requesting a node chat with you!");
  SendToNode(room.outboundRoom, node, 255, ".E/Please enter \"CHAT " + IntToStr(t.ownNode) + "\" to chat with SysOp.");
}

void OpenChat(NodeEventsRoom& room, int node) {
  NodeEventsState& e = room.events;
  if (e.chatNode != 0) return;
  if (room.panelRoom.screen.statsBoxOpen) CloseStatsBox(room.panelRoom);
  const HostNodeRecord& h = room.nodes.Host(node);
  e.chatBottom = WindowBottom(room);
  OpenSideBox(room.window, " Chat session with " + PlainText(h.userName) + " ", kLeft - 1, 1, kRight + 1, e.chatBottom,
              13, 14);
  WriteAt(room.window, kLeft, kSeparatorRow, Frame(Chr(13) + Repeat(static_cast<char>(196), kWidth)));
  if (h.ansi == 0)
    WriteAt(room.window, 8, kSeparatorRow,
            Frame(Chr(13) + Chr(180) + " Do not type at the same time, remote user is not using ANSI " + Chr(195)));
  e.chatNode = node;
  e.chatInColumn = e.chatOutColumn = 1;
  e.chatIn.clear();
  e.chatOut.clear();
  e.chatInLine.clear();
  e.chatOutLine.clear();
  MenuBarRedraw(room.panelRoom);
}

void ChatIncoming(NodeEventsRoom& room, const std::string& text) {
  NodeEventsState& e = room.events;
  e.chatIn = Cut(e.chatIn + text, 72);
  if (e.chatIn.size() > 60) RefreshChat(room);
}

void ChatKey(NodeEventsRoom& room, int key) {
  if (room.events.chatNode == 0) return;
  NodeEventsState& e = room.events;
  if (key == 27) {
    // The last words typed before ESC still go out.
    if (!e.chatOut.empty()) RefreshChat(room);
    CloseChat(room);
    return;
  }
  const std::string typed(1, static_cast<char>(key & 0xFF));
  // The SysOp sees the key at once, as at a prompt; the user gets the keys
  // in batches, so that a queue record carries several.
  InChatWindow(room, [&] {
    e.chatOutColumn = WriteHalf(room, 2, kSeparatorRow - 1, e.chatOutColumn, 14, e.chatOutLine, typed);
  });
  e.chatOut = Cut(e.chatOut + typed, 12);
  if (e.chatOut.size() > 10) RefreshChat(room);
}

void RefreshChat(NodeEventsRoom& room) {
  NodeEventsState& e = room.events;
  if (e.chatNode == 0) return;
  if (!StillChatting(room, e.chatNode)) {
    CloseChat(room);
    return;
  }
  // The SysOp's own keys are in the upper half already (ChatKey).
  const std::string out = e.chatOut;
  e.chatOut.clear();
  InChatWindow(room, [&] {
    e.chatInColumn = WriteHalf(room, kSeparatorRow + 1, e.chatBottom - 1, e.chatInColumn, 11, e.chatInLine, e.chatIn);
  });
  e.chatIn.clear();
  SendToNode(room.outboundRoom, e.chatNode, 255, out);
}

void CloseChat(NodeEventsRoom& room) {
  NodeEventsState& e = room.events;
  NodeTable& t = room.nodes;
  if (e.chatNode == 0) return;
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(12) + "Waiting for Brelm node to exit chat session...");
  PublishOwnNode(room.nodeRecords, 9, static_cast<int16_t>(t.ownNode), t.sysOpIn);
  // The main cycle does not run meanwhile, so the wait reads the node
  // records itself; keys typed now would only confuse the menus, and what
  // the queue brings (a logout notice, more chat text) waits for the next
  // pass instead of reaching a chat that is half closed.
  const FileChangesHeld held(room.cycle);
  Console& con = room.window.console;
  for (int i = 0; i < 51 - room.cfg.speedIndex; ++i) {
    ReloadHostTable(room.nodeRecords);
    if (!StillChatting(room, e.chatNode)) break;
    room.cycle.Wait(50);
    while (con.KeyPressed()) con.ReadKey();
  }
  PublishOwnNode(room.nodeRecords, 10, static_cast<int16_t>(t.ownNode), t.sysOpIn);
  ShowLine(room.window, Chr(10) + "Ok, chat session is now successfully ended");
  ShowLine(room.window, Chr(14));
  e.chatNode = 0;
  e.chatIn.clear();
  e.chatOut.clear();
  CloseSideBox(room.window);
  DrawHeader(room.panelRoom);
  DrawNodeLine(room.panelRoom, 0);
  MenuBarRedraw(room.panelRoom);
}

void ShowChatFile(NodeEventsRoom& room, int node) {
  SetDataFileName(room.files, kFileChat, room.cfg.dataDir + "CHAT" + IntToStr(node));
  const std::string path = DataFilePath(room.files, kFileChat);
  std::vector<std::string> lines;
  if (path.empty() || !ReadTextLines(path, RetryFor(room.files), lines)) {
    ShowError(room.window, "Chat file not present for this node");
    return;
  }
  if (lines.empty()) {
    ShowError(room.window, "Chat file is empty");
    return;
  }
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(14) + "SysOp chat log for node " + IntToStr(node) + ":");
  ShowLine(room.window, Frame(Chr(13) + Repeat(static_cast<char>(196), 26)));
  for (const auto& l : lines) ShowLine(room.window, Chr(3) + PlainText(Cut(l, 84)));
  ShowSeparator(room.window);
  ShowLine(room.window, Chr(14));
}

}  // namespace tw
