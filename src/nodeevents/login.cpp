// A user's login on a node: the node table, the login lines, the greeting,
// the bulletin, the wanted-user alert.
#include "common/bytestr.h"
#include "common/datetime.h"
#include "hostdata/users.h"
#include "nodeevents/intake.h"
#include "nodeevents/intake_steps.h"
#include "nodeevents/nodeevents_room.h"
#include "outbound/last_callers.h"
#include "outbound/queue_writer.h"
#include "panel/panel.h"
#include "panel/saver.h"
#include "services/event_window.h"
#include "services/script_events.h"
#include "services/sounds.h"

namespace tw {

namespace {

// The mark of the start-up's synthetic login: users found online then are
// taken over silently.
const std::string kSyntheticMark = "Tarn \xFE Tarn";

std::string ConnectionText(const HostNodeRecord& h) {
  if (h.speed == 0) return PadRight("Local", 6);
  return PadRight(IntToStr(h.speed) + (h.modem ? "M" : ""), 6);
}

void Greet(NodeEventsRoom& room, int node, const NodeUserView& v) {
  const std::string own = IntToStr(room.nodes.ownNode);
  SendToNode(room.outboundRoom, node, 1,
             ",.E/Tarnwick is on node #" + own + ". Enter \"NO " + own + " HELP\" for info." + std::string(1, '\n'));
  SendToNode(room.outboundRoom, node, 255, room.cfg.loginMsg1);
  SendToNode(room.outboundRoom, node, 255, room.cfg.loginMsg2);
  if (v.TimesOn() == "0") {
    SendToNode(room.outboundRoom, node, 255, room.cfg.newUserMsg1);
    SendToNode(room.outboundRoom, node, 255, room.cfg.newUserMsg2);
  }
}

// Shows a line per wanted entry that names the user and sounds the wanted
// tune once, at the first; true when any did.
bool CheckWanted(NodeEventsRoom& room, int node) {
  const std::string user = UpCaseNational(room.nodes.Host(node).userName);
  bool matched = false;
  for (const std::string& name : room.nodes.wanted.names) {
    if (name.empty() || UpCaseNational(name) != user) continue;
    const std::string line =
        Chr(15) + "[ Wanted user " + PlainText(name) + " just logged in on node #" + IntToStr(node) + "!! ]";
    ShowLine(room.window, line);
    ReportEvent(room.liveOutputs, EventKind::Wanted, node, room.nodes.Host(node).userName, kTopLevel, line);
    if (!matched) PlaySound(room.sounds, 4);
    matched = true;
  }
  return matched;
}

}  // namespace

LoginRead ReadLogin(NodeTable& t, UserFiles& users, Clock& clock, int node, bool synthetic) {
  const HostNodeRecord& h = t.Host(node);
  InitNodeState(t, clock, node);
  ClearUserView(t, node);
  NodeState& s = t.State(node);
  // The logout that follows is this caller's, however little of him the
  // host's record still shows (both notices read in one pass after the
  // host moved on).
  s.loginHandled = !synthetic || !NodeIdle(h.status);
  s.userName = h.userName;
  s.speed = h.speed;
  s.userNumber = FindUser(users, h.userName);
  if (s.userNumber < 0) return LoginRead::UnknownUser;
  ReadUserRecord(users, s.userNumber, t.User(node));
  BuildUserView(t, node);
  if (NodeIdle(h.status)) return LoginRead::Idle;
  s.status = s.previousStatus = h.status;
  s.statusText = StatusText(h.status, h.argument);
  s.loginTime = TimeText(clock.Now());
  StartTimer(s.lsc, TimerNow(clock));
  StartTimer(s.lac, TimerNow(clock));
  s.userOn = true;
  return LoginRead::Served;
}

void HandleLogin(NodeEventsRoom& room, const std::string& text, int node) {
  NodeTable& t = room.nodes;
  const HostNodeRecord& h = t.Host(node);
  if (SaverShowing(room.window)) WakeUp(room.panelRoom);
  if (!t.State(t.currentNode).userOn && t.Shown(node) && !NodeIdle(h.status)) {
    const int old = t.currentNode;
    t.currentNode = node;
    DrawNodeLine(room.panelRoom, node);
    DrawNodeLine(room.panelRoom, old);
  }
  // The start's look at a node counts as a login when the host shows
  // someone there.
  const bool synthetic = text.find(kSyntheticMark) != std::string::npos;
  const LoginRead read = ReadLogin(t, room.hostDataRoom.users, room.clock, node, synthetic);
  if (read == LoginRead::UnknownUser) {
    if (Pos("Tarnwick [SysOp", h.userName) > 0 || CharAt(h.userName, 1) == '-') return;
    ShowLine(room.window, Chr(13) + "NB: " + Chr(14) + "Skipping unknown user/utility on node #" + IntToStr(node));
    return;
  }
  if (read == LoginRead::Idle) return;

  NodeState& s = t.State(node);
  const NodeUserView& v = t.View(node);
  const std::string line = Chr(14) + PlainText(h.userName) + Chr(15) + " entered the system at " + s.loginTime + ", " +
                           Chr(15) + ConnectionText(h) + " [" + Chr(14) + std::string(1, v.HighestAccess()) + Chr(15) +
                           "]";
  ShowLine(room.window, Chr(14));
  ShowNodeLine(room.window, node, line);
  // Users found online at the start were not seen logging in.
  if (!synthetic) ReportEvent(room.liveOutputs, EventKind::Login, node, h.userName, kTopLevel, line);
  ShowLine(room.window, Chr(11) + "    [On: " + v.field[6] + " | U: " + v.field[7] + " | D: " + v.field[8] +
                            " | W: " + v.field[15] + " | R: " + v.field[16] + "+" + v.field[17] +
                            " | A: " + v.GlobalAccess() + "]");

  if (!synthetic) {
    ShowTicker(
        room.window,
        h.userName + " entered the system. Access = [" + v.GlobalAccess() + "] : Times on = " + v.TimesOn() + ".", 40);
    if (h.speed != 0) Greet(room, node, v);
    AddBulletinLogin(room.outboundRoom, node);
    RaiseEvent(room.scriptEvents, "#LOGIN", h.userName, h.userName, node, h.speed, s.userNumber);
  }
  const bool wanted = CheckWanted(room, node);
  DrawNodeLine(room.panelRoom, node);
  if (!synthetic && !wanted) PlaySound(room.sounds, 1);
}

}  // namespace tw
