// A user's logout from a node: the time used, the session summary, the
// last-callers entry and the emptied queue of the departed node.
#include "panel/saver.h"
#include "common/bytestr.h"
#include "common/datetime.h"
#include "common/program_exit.h"
#include "services/event_window.h"
#include "panel/panel.h"
#include "services/data_files.h"
#include "core/monitor.h"
#include "hostdata/users.h"
#include "live/live_monitor.h"
#include "nodeevents/intake.h"
#include "nodeevents/intake_steps.h"
#include "outbound/last_callers.h"
#include "outbound/queue_writer.h"
#include "services/script_events.h"

namespace tw {

namespace {

std::string TimeUsed(int32_t s) {
  return IntToStr(s / 60) + (s % 60 < 10 ? ":0" : ":") + IntToStr(s % 60);
}

// The current node moves on to the next watched node that has a user, or
// stays where it is when there is none.
void MoveCurrentNode(Monitor& m) {
  NodeTable& t = m.nodes;
  const int old = t.currentNode;
  int n = old;
  do {
    n = n >= t.nodeCount ? 1 : n + 1;
  } while (n != old && !(t.Shown(n) && t.State(n).userOn));
  t.currentNode = n;
  DrawNodeLine(m.panelRoom, n);
  DrawNodeLine(m.panelRoom, old);
}

void EmptyQueue(Monitor& m, int node) {
  SetDataFileName(m.files, kFileQueue, QueueFileName(m.outboundRoom, node));
  SharedFile f;
  if (!OpenDataFileForWriting(m.files, kFileQueue, f)) return;
  if (!f.Truncate(0)) FatalFileError(m.files, f);
  f.Close();
}

// What the script and the SysOp learn of the caller's leaving, told with
// the name and speed of his login.
void TellLogout(Monitor& m, int node) {
  NodeTable& t = m.nodes;
  NodeState& s = t.State(node);
  RaiseEvent(m.scriptEvents, "#LOGOUT", s.userName, s.userName, node, 0, s.userNumber);

  const int64_t now = TimerNow(m.clock);
  // The saver must not keep its picture once text is written again.
  KeepAwake(m.panelRoom, now);

  s.userOn = false;
  // Only the starts move: the session timer's elapsed seconds are the time used.
  s.lsc.start = now;
  s.lac.start = now;
  if (node == t.currentNode) MoveCurrentNode(m);

  const std::string used = TimeUsed(s.lac.elapsed);
  ShowNodeEvent(m.window, EventKind::Logout, node, s.userName, kTopLevel,
                Chr(14) + PlainText(s.userName) + Chr(15) + " left the system at " + TimeText(m.clock.Now()));
  ShowTicker(m.window, s.userName + " left the system. Time used = " + used, 255);
  ShowLine(m.window, Chr(13) + "    [UL: " + IntToStr(s.uploads) + " | DL: " + IntToStr(s.downloads) +
                  " | Doors: " + IntToStr(s.doors) + " | Msgs: " + IntToStr(s.messages) + "]   " + Chr(12) +
                  "Time used: " + used);
  AddLastCaller(m.outboundRoom, (s.speed == 0 ? ":" : "") + s.userName);
}

}  // namespace

void HandleLogout(Monitor& m, int node) {
  NodeTable& t = m.nodes;
  NodeState& s = t.State(node);
  // A logout with no login handled since the last one (a stray) tells,
  // counts and records nothing; it only empties what a session would have
  // left.
  if (s.userOn || s.loginHandled) TellLogout(m, node);
  s.loginHandled = false;
  if (node == t.chatRequestNode) {
    t.chatRequestNode = t.ownNode;
    PublishOwnNode(m.nodeRecords, 10, static_cast<int16_t>(t.ownNode), t.sysOpIn);
  }
  for (auto& job : s.jobs)
    if (job.active != 0) job = RemoteJob{0, 0, 0};
  for (auto& w : s.seekWords) w.clear();
  ClearUserView(m.nodes, node);
  EmptyQueue(m, node);
}

}  // namespace tw
