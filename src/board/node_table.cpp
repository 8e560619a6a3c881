/*
 * Sets up the node table from the configuration and carries the host's status records over into
 * the monitor's own node states. InitNodeState resets one node and starts both its timers,
 * TakeStatusChange takes a new status over and restarts lsc, and UpdateNodeTimers brings the
 * running timers forward. The vectors are indexed without a size check, so a node needs its
 * entries in them before these functions are called for it.
 */
#include "board/node_table.h"

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "config/record/config_check.h"
#include "config/record/config_record.h"
#include "platform/clock.h"

namespace tw {

void WantedUsers::Load(const uint8_t* b) {
  std::copy(b, b + kRecordSize, raw.begin());
  // Entry k starts at byte 231 * k, so the tenth runs from 2079 to the record's end at 2310.
  for (size_t k = 0; k < 10; ++k) names[k] = GetShortString(b, 231 * k, 30);
}

void WantedUsers::Store(uint8_t* b) const {
  std::copy(raw.begin(), raw.end(), b);
  // The names go over the raw copy, which carries back the bytes that Load did not decode.
  for (size_t k = 0; k < 10; ++k) PutShortString(b, 231 * k, 30, names[k]);
}

std::string StatusText(uint8_t status, int16_t argument) {
  std::string arg = IntToStr(argument);
  std::string t;
  switch (status) {
    case 0: t = "Logged out"; break;
    case 1: t = "Active"; break;
    case 2: t = "Uploading a file"; break;
    case 3: t = "Downloading a " + arg + "KB file"; break;
    case 4:
      t = "Writing a ";
      if (argument > 0)
        t += "msg to user #" + arg + ".";
      else if (argument == 0)
        t += "msg to SysOp";
      else if (argument == -1)
        t += "msg to all";
      else if (argument == -2)
        t += "resum" + Chr(138);
      break;
    case 5: t = "Unavailable"; break;
    case 6: t = "Chatting with node #" + arg + "."; break;
    case 7: t = "Group chatting"; break;
    case 8: t = "Chatting with SysOp"; break;
    case 9: t = "Exited to DOS"; break;
    case 10: t = "Waiting for node #" + arg + "."; break;
    case 11: t = "Using a script"; break;
    case 12: t = "Node is down"; break;
    case 13: t = "Grabbing messages"; break;
    case 14: t = "Packing files"; break;
    case 15: t = "Unpacking files"; break;
    case 16: t = "Sending scratchpad"; break;
    case 17: t = "Using door #" + arg + "."; break;
    case 18: t = "Node is running an event"; break;
    default: t = "Unknown node status"; break;
  }
  return Cut(t, 30);
}

void UpdateNodeTimers(NodeTable& t, int64_t nowSeconds) {
  for (int n = 1; n <= t.nodeCount; ++n) {
    if (n == t.ownNode) continue;
    NodeState& s = t.State(n);
    if (s.lsc.active) BringTimer(s.lsc, nowSeconds);
    if (s.lac.active) BringTimer(s.lac, nowSeconds);
  }
}

void InitNodeState(NodeTable& t, Clock& clock, int node) {
  NodeState& s = t.State(node);
  // Search jobs, seek words and counters go as well, so whatever is known of a new caller has to
  // be set after this call.
  s = NodeState{};
  s.userNumber = -1;
  s.status = 0;
  s.previousStatus = 15;
  s.statusText = "Logged out";
  s.loginTime = TimeText(clock.Now());
  StartTimer(s.lsc, TimerNow(clock));
  StartTimer(s.lac, TimerNow(clock));
}

bool TakeStatusChange(NodeTable& t, int n, int64_t nowSeconds) {
  const HostNodeRecord& h = t.Host(n);
  NodeState& s = t.State(n);
  // Only the status code is compared: a new argument under the same code changes neither the text
  // nor the timer.
  if (h.status == s.status) return false;
  s.previousStatus = s.status;
  s.status = h.status;
  s.statusText = StatusText(h.status, h.argument);
  StartTimer(s.lsc, nowSeconds);
  return true;
}

HostNodeRecord ClearedHostRecord() {
  HostNodeRecord r;
  r.status = 0;
  r.userName = "-";
  r.text = "NUL";
  return r;
}

std::string SetUpNodeMap(NodeTable& t, ConfigRecord& cfg) {
  // The same checks as TW_CFG's before it saves; the first failed one is
  // the line below the error.
  const std::vector<ConfigProblem> problems = CheckConfigRecord(cfg);
  if (!problems.empty()) return ConfigProblemText(problems.front());
  t.nodeCount = cfg.nodeCount;
  t.ownNode = cfg.ownNode;
  t.nodeMap = ShownNodeMap(cfg);
  cfg.constantView = t.nodeMap;
  t.shownCount = 0;
  for (char c : t.nodeMap)
    if (c != '0') ++t.shownCount;
  // Each shown node takes one row from the event window: 1 shown gives 21, 20 shown give 2.
  t.eventBottom = 22 - t.shownCount;
  t.replacementNode = 0;
  // Counted downwards, so the highest shown node is taken; 0 stays when none is shown.
  for (int n = 20; n >= 1; --n)
    if (t.Shown(n)) {
      t.replacementNode = n;
      break;
    }
  t.swappedIn = 255;
  return {};
}

}  // namespace tw
