// Choosing the current node and editing the wanted users.
#include "common/bytestr.h"
#include "common/program_exit.h"
#include "console/console_room.h"
#include "console/prompt.h"
#include "console/sysop_ops.h"
#include "hostdata/users.h"
#include "panel/panel.h"
#include "services/data_files.h"
#include "services/event_window.h"

namespace tw {

int NextShownNode(const NodeTable& t, int from) {
  for (int i = 1; i <= t.nodeCount; ++i) {
    int n = (from + i - 1) % t.nodeCount + 1;
    if (t.Shown(n)) return n;
  }
  return from;
}

void MakeCurrentNode(ConsoleRoom& room, int node) {
  const int old = room.nodes.currentNode;
  room.nodes.currentNode = node;
  DrawNodeLine(room.panelRoom, old);
  DrawNodeLine(room.panelRoom, node);
}

void SelectNode(ConsoleRoom& room, int32_t node) {
  NodeTable& t = room.nodes;
  if (node < 1 || node > t.nodeCount || node == t.ownNode) {
    ShowError(room.window, "Invalid node reference");
    return;
  }
  if (!t.Shown(node)) {
    // A hidden node borrows the replacement node's line; the node that
    // borrowed it before gives it back first.
    auto mapChar = [&t](int n) -> char& { return t.nodeMap[static_cast<size_t>(n - 1)]; };
    if (t.swappedIn != 255) {
      mapChar(t.replacementNode) = '1';
      mapChar(t.swappedIn) = '0';
    }
    t.swappedIn = node;
    mapChar(t.replacementNode) = '0';
    mapChar(node) = '1';
    DrawNodeLine(room.panelRoom, 0);
    DrawTimerColumns(room.panelRoom);
  }
  MakeCurrentNode(room, node);
}

void EditWantedUser(ConsoleRoom& room, int k, const std::string& name) {
  if (k < 1 || k > 10) return;
  std::string& entry = room.nodes.wanted.names[static_cast<size_t>(k - 1)];
  if (name.empty()) {
    entry.clear();
    ShowStatus(room.window, "Wanted user #" + IntToStr(k) + " is cleared");
  } else {
    room.prompt.input = name;
    const int32_t n = FindUser(room.hostDataRoom, name, true, &room.prompt.input);
    entry = Cut(n == 0 ? std::string("SysOp") : name, 30);
    if (n < 0) {
      ReopenPrompt(room.promptLine, room.prompt.input);
      return;
    }
    ShowStatus(room.window, "Wanted user #" + IntToStr(k) + " is now " + entry);
  }
  SaveWantedUsers(room);
}

void SaveWantedUsers(ConsoleRoom& room) {
  std::string bytes(WantedUsers::kRecordSize, '\0');
  room.nodes.wanted.Store(reinterpret_cast<uint8_t*>(bytes.data()));
  room.files.lastFileNumber = kFileWanted;
  const std::string path = DataFilePath(room.files, kFileWanted);
  int err = 0;
  if (path.empty()) FatalError(2);
  if (ReplaceFileContents(path, bytes, &err) != kDosOk) {
    NoteFileFailure(room.files, path, err);
    FatalError(2);
  }
}

}  // namespace tw
