// Following the nodes' logs record by record. Each record costs one open,
// seek, read and close, so a node is never kept from appending to its log
// for longer than one read.
#include "logmon/log_follow.h"

#include <algorithm>
#include <array>

#include "common/bytestr.h"
#include "console/output.h"
#include "console/sounds.h"
#include "core/datafiles.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "script/events.h"

namespace tw {

namespace {

constexpr size_t kLogRecordSize = 72;
constexpr int64_t kMaxPerPass = 65535;

// Length of a record's line: 70 characters less trailing blanks and full stops.
size_t LineLength(const uint8_t* record) {
  size_t n = 70;
  while (n > 0 && (record[n - 1] == ' ' || record[n - 1] == '.')) --n;
  return n;
}

void OpenLog(Monitor& m, int node, SharedFile& f) {
  SetDataFileName(m, kFileNodeLog, m.cfg.logFiles[static_cast<size_t>(node - 1)]);
  if (!OpenDataFile(m, kFileNodeLog, false, f)) FatalError(m, 2);
}

bool HasNode(const Monitor& m, int node) {
  return node <= static_cast<int>(m.nodes.host.size()) && node <= static_cast<int>(m.nodes.state.size());
}

void ShowClassified(Monitor& m, int node, const Classified& c) {
  if (c.display.empty() || c.level < m.cfg.outputFilter || !HasNode(m, node)) return;
  StartTimer(m.nodes.State(node).lsc, SecondsSinceMidnight(m.Now()));
  ShowNodeLine(m, node,
               Chr(14) + PadCut(m.nodes.Host(node).userName, 25) + Chr(13) + " - " + Chr(10) + c.display);
}

void FollowNode(Monitor& m, int node, bool catchUp, std::string& line, std::string& entry) {
  SharedFile f;
  OpenLog(m, node, f);
  int32_t& pos = m.logmon.positions[static_cast<size_t>(node)];
  int64_t size = f.RecordCount(kLogRecordSize);
  if (size < 0) FatalError(m, 2);
  if (pos > size) pos = static_cast<int32_t>(size);  // the log was cut back: follow it from its new end
  if (pos == size) return;
  int64_t k = std::min<int64_t>(size - pos, kMaxPerPass);
  std::array<uint8_t, kLogRecordSize> rec{};
  for (int64_t j = 1; j <= k; ++j) {
    ++pos;
    if (j > 1) OpenLog(m, node, f);
    if (f.ReadRecords(pos - 1, kLogRecordSize, 1, rec.data()) != 1) FatalError(m, 2);
    f.Close();
    line.assign(reinterpret_cast<const char*>(rec.data()), LineLength(rec.data()));
    entry.assign(line.size() > 6 ? std::string_view(line).substr(6) : std::string_view{});
    if (!catchUp && HasNode(m, node)) {
      RaiseEvent(m, "#LOGLINE", entry, m.nodes.Host(node).userName, node, 0, m.nodes.State(node).userNumber);
    }
    Classified c = ClassifyLogLine(m, entry, line, node, catchUp);
    if (!catchUp) ShowClassified(m, node, c);
    if (!catchUp && c.sound != 0) PlaySound(m, c.sound);  // after the line, so the SysOp sees what sounds
    // A long catch-up must not leave the start-up lines undrawn; the check
    // costs a clock read against a record's open, read and close.
    m.platform.console.PresentIfDue();
  }
}

}  // namespace

std::string LogRecordLine(const uint8_t* record) {
  return std::string(reinterpret_cast<const char*>(record), LineLength(record));
}

void FollowNodeLogs(Monitor& m, bool catchUp) {
  std::string line, entry;
  line.reserve(kLogRecordSize);
  entry.reserve(kLogRecordSize);
  int count = std::min<int>(m.nodes.nodeCount, 20);
  for (int n = 1; n <= count; ++n) {
    if (n == m.nodes.ownNode) continue;
    FollowNode(m, n, catchUp, line, entry);
  }
}

void LogWasCut(Monitor& m, int node, int64_t removedRecords) {
  if (node < 1 || node >= static_cast<int>(m.logmon.positions.size())) return;
  int32_t& pos = m.logmon.positions[static_cast<size_t>(node)];
  pos = static_cast<int32_t>(std::max<int64_t>(0, pos - removedRecords));
}

}  // namespace tw
