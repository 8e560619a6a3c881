/*
 * Turns the configuration, the node-status file and the clock into the node state in m.nodes, and
 * writes the monitor's own record back to that file. SetUpNodeMap has to come before the timers,
 * the reload and the own-node write, because they rely on the node count and own node it sets.
 * Nodes count from 1, file records from 0. A file failure either raises a fatal error or comes
 * back as false.
 */
#include "common/program_exit.h"
#include "core/node_table.h"

#include <algorithm>
#include <climits>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "config/record/config_check.h"
#include "services/data_files.h"
#include "core/monitor.h"

namespace tw {

// Keeps the whole record in raw beside the ten names, so that Store can give back the bytes no
// name covers. Names lie 231 bytes apart: k = 2 starts at offset 462.
void WantedUsers::Load(const uint8_t* b) {
  std::copy(b, b + kRecordSize, raw.begin());
  for (size_t k = 0; k < 10; ++k) names[k] = GetShortString(b, 231 * k, 30);
}

// The raw bytes go first; copied last, they would put the old names back over changed ones.
void WantedUsers::Store(uint8_t* b) const {
  std::copy(raw.begin(), raw.end(), b);
  for (size_t k = 0; k < 10; ++k) PutShortString(b, 231 * k, 30, names[k]);
}

// The meaning of argument depends on status: a size in KB for 3, a message target for 4, a node
// for 6 and 10, a door for 17. The other statuses ignore it.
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
      if (argument > 0) t += "msg to user #" + arg + ".";
      else if (argument == 0) t += "msg to SysOp";
      else if (argument == -1) t += "msg to all";
      else if (argument == -2) t += "resum" + Chr(138);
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

void StartTimer(ElapsedTimer& t, int64_t nowSeconds) {
  t.active = true;
  t.start = nowSeconds;
  t.elapsed = 0;
}

// Elapsed time is taken from the start and not added up, so irregular calls lose nothing. With
// start 100, now 160 gives 60; now 90, after the clock went back, gives 0.
static void Bring(ElapsedTimer& t, int64_t now) {
  const int64_t e = now - t.start;
  t.elapsed = static_cast<int32_t>(std::clamp<int64_t>(e, 0, INT32_MAX));
}

void UpdateTimers(Monitor& m) {
  // One clock reading serves the whole pass, so all timers are measured against the same moment.
  const int64_t now = TimerNow(m.clock);
  for (int n = 1; n <= m.nodes.nodeCount; ++n) {
    if (n == m.nodes.ownNode) continue;
    NodeState& s = m.nodes.State(n);
    if (s.lsc.active) Bring(s.lsc, now);
    if (s.lac.active) Bring(s.lac, now);
  }
  for (ElapsedTimer& t : m.core.globalTimers) Bring(t, now);
}

void InitNodeState(Monitor& m, int node) {
  NodeState& s = m.nodes.State(node);
  // The blank state must be assigned first, since it would wipe whatever was set before it.
  s = NodeState{};
  s.userNumber = -1;
  s.status = 0;
  s.previousStatus = 15;
  s.statusText = "Logged out";
  s.loginTime = TimeText(m.clock.Now());
  StartTimer(s.lsc, TimerNow(m.clock));
  StartTimer(s.lac, TimerNow(m.clock));
}

HostNodeRecord ClearedHostRecord() {
  HostNodeRecord r;
  r.status = 0;
  r.userName = "-";
  r.text = "NUL";
  return r;
}

namespace {

// A node-status file with fewer records than the configuration's nodes:
// the file or NodeCount is wrong, not the path. Returns whether it is so.
bool NoteTooFewNodeRecords(Monitor& m, const SharedFile& f) {
  // A negative count returns false with no cause noted, so callers must deal with it themselves.
  const int64_t have = f.RecordCount(HostNodeRecord::kSize);
  if (have < 0 || have >= m.nodes.nodeCount) return false;
  NoteFileCause(m.files, "it holds " + IntToStr(have) + " node records of 130 bytes, fewer than the " +
                       IntToStr(m.nodes.nodeCount) + " nodes of NodeCount in TW_CFG");
  return true;
}

}  // namespace

// Reads all records into a buffer before loading any, so a short read leaves the table as it was.
// Node 3 comes from byte 260 of the buffer, two records of 130 bytes in.
void ReloadHostTable(Monitor& m) {
  SharedFile f;
  OpenDataFileOrFail(m.files, kFileNodes, false, f);
  const int count = m.nodes.nodeCount;
  std::vector<uint8_t> buf(static_cast<size_t>(count) * HostNodeRecord::kSize);
  int64_t got = f.ReadRecords(0, HostNodeRecord::kSize, count, buf.data());
  // Counting the records needs the file still open, so this comes before Close.
  if (got < count) NoteTooFewNodeRecords(m, f);
  f.Close();
  if (got < count) FatalFileError(m.files, f);
  for (int n = 1; n <= count; ++n) m.nodes.Host(n).Load(buf.data() + static_cast<size_t>(n - 1) * HostNodeRecord::kSize);
}

// For callers that cannot go on without the record: a false result becomes fatal error 2.
void PublishOwnNode(Monitor& m, uint8_t status, int16_t argument, bool sysOpIn) {
  if (!WriteOwnNodeRecord(m, status, argument, sysOpIn)) FatalError(2);
}

// The table's own entry is changed before the file is opened, so it holds the new values even when
// the write fails.
bool WriteOwnNodeRecord(Monitor& m, uint8_t status, int16_t argument, bool sysOpIn) {
  HostNodeRecord& r = m.nodes.Host(m.nodes.ownNode);
  r.status = status;
  r.userName = Cut(std::string("Tarnwick ") + (sysOpIn ? "[SysOp IN]" : "[SysOp OUT]"), 30);
  r.secondText = m.cfg.bbsName;
  r.speed = 100;
  r.argument = argument;
  r.ansi = 1;
  r.modem = 0;
  r.text = "NUL";
  SharedFile f;
  // A node-status file refused for writing (named once) leaves the own
  // entry unpublished; the monitor goes on.
  if (!OpenDataFile(m.files, kFileNodes, true, f)) return RefusedDataFile(m.files);
  // The first test notes the cause of a short file; the second also catches a negative count,
  // which the first lets through.
  if (NoteTooFewNodeRecords(m, f) || f.RecordCount(HostNodeRecord::kSize) < m.nodes.nodeCount) return false;
  uint8_t buf[HostNodeRecord::kSize];
  r.Store(buf);
  if (f.WriteRecord(m.nodes.ownNode - 1, HostNodeRecord::kSize, buf)) return true;
  // Keeps the error number, because f is gone after the return.
  m.files.lastFileErrno = f.Error();
  return false;
}

void SetUpNodeMap(Monitor& m) {
  // The same checks as TW_CFG's before it saves; the first failed one is
  // the line below the error.
  const std::vector<ConfigProblem> problems = CheckConfigRecord(m.cfg);
  if (!problems.empty()) {
    // Stored before the fatal error is raised, as its detail line names this problem.
    m.core.configProblem = ConfigProblemText(problems.front());
    FatalError(4);
  }
  NodeTable& t = m.nodes;
  t.nodeCount = m.cfg.nodeCount;
  t.ownNode = m.cfg.ownNode;
  t.nodeMap = ShownNodeMap(m.cfg);
  m.cfg.constantView = t.nodeMap;
  t.shownCount = 0;
  for (char c : t.nodeMap)
    if (c != '0') ++t.shownCount;
  // Each shown node takes one row from the event area: 5 shown nodes put its bottom at 17.
  t.eventBottom = 22 - t.shownCount;
  t.replacementNode = 0;
  // Counting down finds the highest shown node: with 1, 2 and 7 shown it is 7. With none shown the
  // value stays 0.
  for (int n = 20; n >= 1; --n)
    if (t.Shown(n)) {
      t.replacementNode = n;
      break;
    }
  t.swappedIn = 255;
}

}  // namespace tw
