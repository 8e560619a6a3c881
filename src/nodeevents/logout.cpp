// A user's logout from a node: the time used, the session summary, the
// last-callers entry and the emptied queue of the departed node.
#include "common/bytestr.h"
#include "common/datetime.h"
#include "common/program_exit.h"
#include "hostdata/users.h"
#include "nodeevents/intake.h"
#include "nodeevents/intake_steps.h"
#include "nodeevents/nodeevents_room.h"
#include "outbound/last_callers.h"
#include "outbound/queue_writer.h"
#include "panel/panel.h"
#include "panel/saver.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/script_events.h"

namespace tw {

namespace {

std::string TimeUsed(int32_t s) { return IntToStr(s / 60) + (s % 60 < 10 ? ":0" : ":") + IntToStr(s % 60); }

// The current node moves on to the next watched node that has a user, or
// stays where it is when there is none.
void MoveCurrentNode(NodeEventsRoom& room) {
  NodeTable& t = room.nodes;
  const int old = t.currentNode;
  int n = old;
  do {
    n = n >= t.nodeCount ? 1 : n + 1;
  } while (n != old && !(t.Shown(n) && t.State(n).userOn));
  t.currentNode = n;
  DrawNodeLine(room.panelRoom, n);
  DrawNodeLine(room.panelRoom, old);
}

void EmptyQueue(NodeEventsRoom& room, int node) {
  SetDataFileName(room.files, kFileQueue, QueueFileName(room.outboundRoom, node));
  SharedFile f;
  if (!OpenDataFileForWriting(room.files, kFileQueue, f)) return;
  if (!f.Truncate(0)) FatalFileError(room.files, f);
  f.Close();
}

// What the script and the SysOp learn of the caller's leaving, told with
// the name and speed of his login.
void TellLogout(NodeEventsRoom& room, int node) {
  NodeTable& t = room.nodes;
  NodeState& s = t.State(node);
  RaiseEvent(room.scriptEvents, "#LOGOUT", s.userName, s.userName, node, 0, s.userNumber);

  const int64_t now = TimerNow(room.clock);
  // The saver must not keep its picture once text is written again.
  KeepAwake(room.panelRoom, now);

  s.userOn = false;
  // Only the starts move: the session timer's elapsed seconds are the time used.
  s.lsc.start = now;
  s.lac.start = now;
  if (node == t.currentNode) MoveCurrentNode(room);

  const std::string used = TimeUsed(s.lac.elapsed);
  ShowNodeEvent(room.window, EventKind::Logout, node, s.userName, kTopLevel,
                Chr(14) + PlainText(s.userName) + Chr(15) + " left the system at " + TimeText(room.clock.Now()));
  ShowTicker(room.window, s.userName + " left the system. Time used = " + used, 255);
  ShowLine(room.window, Chr(13) + "    [UL: " + IntToStr(s.uploads) + " | DL: " + IntToStr(s.downloads) +
                            " | Doors: " + IntToStr(s.doors) + " | Msgs: " + IntToStr(s.messages) + "]   " + Chr(12) +
                            "Time used: " + used);
  AddLastCaller(room.outboundRoom, (s.speed == 0 ? ":" : "") + s.userName);
}

}  // namespace

void HandleLogout(NodeEventsRoom& room, int node) {
  NodeTable& t = room.nodes;
  NodeState& s = t.State(node);
  // A logout with no login handled since the last one (a stray) tells,
  // counts and records nothing; it only empties what a session would have
  // left.
  if (s.userOn || s.loginHandled) TellLogout(room, node);
  s.loginHandled = false;
  if (node == t.chatRequestNode) {
    t.chatRequestNode = t.ownNode;
    PublishOwnNode(room.nodeRecords, 10, static_cast<int16_t>(t.ownNode), t.sysOpIn);
  }
  for (auto& job : s.jobs)
    if (job.active != 0) job = RemoteJob{0, 0, 0};
  for (auto& w : s.seekWords) w.clear();
  ClearUserView(room.nodes, node);
  EmptyQueue(room, node);
}

}  // namespace tw
