// Node messages typed by BBS users to the monitor's node, and the
// take-over of status changes from the host's node-status records.
#include "common/bytestr.h"
#include "nodeevents/chat.h"
#include "nodeevents/intake.h"
#include "nodeevents/intake_steps.h"
#include "nodeevents/nodeevents_room.h"
#include "outbound/queue_writer.h"
#include "panel/panel.h"
#include "services/event_window.h"
#include "services/script_events.h"
#include "services/sounds.h"

namespace tw {

void HandleNodeMessage(NodeEventsRoom& room, const std::string& text, int node) {
  std::string t = Cut(text, 72);
  for (char& c : t)
    if (static_cast<uint8_t>(c) < 32) c = ' ';
  const HostNodeRecord& h = room.nodes.Host(node);
  NodeState& s = room.nodes.State(node);
  RaiseEvent(room.scriptEvents, "#NODEMSG", t, h.userName, node, 0, s.userNumber);
  if (!room.events.noDisplay) {
    ShowLine(room.window, Chr(14) + "#" + PadRight(IntToStr(node), 3) + Chr(15) + t);
    ReportEvent(room.liveOutputs, EventKind::NodeMessage, node, h.userName, kTopLevel, t);
    ShowTicker(room.window, "Msg from #" + IntToStr(node) + ": \"" + t + "\"", 50);
  }
  // Nobody on the node could read the automatic reply.
  if (!room.events.noAnswer && !s.sysOpMessaged && s.userOn) {
    const bool in = room.nodes.sysOpIn;
    SendToNode(room.outboundRoom, node, 255, in ? room.cfg.sysOpInMsg1 : room.cfg.sysOpOutMsg1);
    SendToNode(room.outboundRoom, node, 255, in ? room.cfg.sysOpInMsg2 : room.cfg.sysOpOutMsg2);
  }
  if (!room.events.noDisplay) PlaySound(room.sounds, 2);
  room.events.noDisplay = false;
  room.events.noAnswer = false;
}

void PollStatusChanges(NodeEventsRoom& room) {
  NodeTable& t = room.nodes;
  const int64_t now = TimerNow(room.clock);
  for (int n = 1; n <= t.nodeCount; ++n) {
    if (!TakeStatusChange(t, n, now)) continue;
    const HostNodeRecord& h = t.Host(n);
    const NodeState& s = t.State(n);
    if (t.Shown(n)) DrawNodeLine(room.panelRoom, n);
    switch (h.status) {
      case 0:
      case 1:
      case 5:
      case 10:
      case 11:
      case 12:
      case 13:
      case 14:
      case 18: continue;
      default: break;
    }
    // A caller who begins a message to the SysOp is what a SysOp away
    // from the screen wants to hear of.
    const EventKind kind = h.status == 4 && h.argument == 0 ? EventKind::ToSysOp : EventKind::Status;
    if (t.Shown(n))
      ShowNodeEvent(room.window, kind, n, h.userName, kTopLevel,
                    Chr(14) + PadRight(PlainText(h.userName), 25) + Chr(13) + " - " + Chr(10) + s.statusText);
    RaiseEvent(room.scriptEvents, "#STATCHG", s.statusText, h.userName, n, 0, s.userNumber);
    // The invited user has entered the host's chat with the monitor's node.
    if (h.status == 6 && h.argument == t.ownNode && n == t.chatRequestNode && n != t.ownNode) OpenChat(room, n);
  }
}

}  // namespace tw
