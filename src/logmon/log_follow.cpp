// Following the nodes' logs. The records are read in blocks of at most
// 64 KiB, each block under one open and share lock, and the file is closed
// before any of its lines is classified: a node is never kept from
// appending for longer than one block read, and a start-up catch-up over
// hundreds of thousands of records costs a few hundred opens, not one per
// record.
#include "logmon/log_follow.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "common/program_exit.h"
#include "logmon/logmon_room.h"
#include "outbound/last_callers.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/script_events.h"
#include "services/sounds.h"

namespace tw {

namespace {

constexpr int64_t kMaxPerPass = 65535;
// Records per block read: as many as fit in 64 KiB.
constexpr size_t kBlockRecords = 65536 / kLogRecordSize;

// Length of a record's line: 70 characters less trailing blanks and full stops.
size_t LineLength(const uint8_t* record) {
  size_t n = 70;
  // Most records end in a long run of blanks: eight at a time first.
  uint64_t word;
  while (n >= 8 && (std::memcpy(&word, record + n - 8, 8), word == 0x2020202020202020ULL)) n -= 8;
  while (n > 0 && (record[n - 1] == ' ' || record[n - 1] == '.')) --n;
  return n;
}

// A log that is missing for a moment (renamed away, not made anew yet) is
// waited for before it is an error.
void OpenLog(LogMonRoom& room, int node, SharedFile& f) {
  SetDataFileName(room.files, kFileNodeLog, room.cfg.logFiles[static_cast<size_t>(node - 1)]);
  if (!OpenRenewedDataFile(room.files, kFileNodeLog, f)) FatalError(2);
}

// A log renamed away and made anew (rotated) is another file under the
// same name: it is read from its start. A file that only was written anew
// whole (as a DOS program may) still holds the record read last at its
// place, and is read on from there.
void FollowRotation(LogMonRoom& room, int node, const SharedFile& f, int32_t& pos) {
  FileId& known = room.logmon.files[static_cast<size_t>(node)];
  auto& lastRead = room.logmon.lastRecords[static_cast<size_t>(node)];
  const FileId now = f.Id();
  if (now == known) return;
  const bool first = known == FileId{};
  known = now;
  std::array<uint8_t, kLogRecordSize> last{};
  const bool hasLast = pos > 0 && f.ReadRecords(pos - 1, kLogRecordSize, 1, last.data()) == 1;
  // At the first look of the run, the record before the place is the one read last.
  if (first && hasLast) lastRead = last;
  if (!first && pos > 0 && !(hasLast && last == lastRead)) pos = 0;
}

bool HasNode(const LogMonRoom& room, int node) {
  return node <= static_cast<int>(room.nodes.host.size()) && node <= static_cast<int>(room.nodes.state.size());
}

void ShowClassified(LogMonRoom& room, int node, const Classified& c) {
  if (c.display.empty() || c.level < room.cfg.outputFilter || !HasNode(room, node)) return;
  StartTimer(room.nodes.State(node).lsc, TimerNow(room.clock));
  const std::string& user = room.nodes.Host(node).userName;
  ShowNodeEvent(room.window, c.kind, node, user, c.level,
                Chr(14) + PadCut(PlainText(user), 25) + Chr(13) + " - " + Chr(10) + c.display);
}

void HandleRecord(LogMonRoom& room, int node, bool catchUp, const uint8_t* rec, std::string& line, std::string& entry) {
  line.assign(reinterpret_cast<const char*>(rec), LineLength(rec));
  entry.assign(line.size() > 6 ? std::string_view(line).substr(6) : std::string_view{});
  if (!catchUp && HasNode(room, node)) {
    RaiseEvent(room.scriptEvents, "#LOGLINE", entry, room.nodes.Host(node).userName, node, 0,
               room.nodes.State(node).userNumber);
  }
  Classified c = ClassifyLogLine(room, entry, line, node, catchUp);
  if (!catchUp) ShowClassified(room, node, c);
  if (!catchUp && c.sound != 0) PlaySound(room.sounds, c.sound);  // after the line, so the SysOp sees what sounds
  if (!catchUp) room.window.console.PresentIfDue();
  // Asked of the console first: the main cycle's call is for the rare record
  // that finds a stop requested.
  if (room.window.console.StopRequested()) room.cycle.HonourStopRequest();
}

// Returns whether records were left for a later pass (the per-pass limit).
bool FollowNode(LogMonRoom& room, int node, bool catchUp) {
  // Local work space: a line's script event may lead to another follow.
  std::vector<uint8_t> block;
  std::string line, entry;
  int32_t& pos = room.logmon.positions[static_cast<size_t>(node)];
  // The records to read are those that were there at the first look; what
  // the node appends meanwhile waits for the next follow. Once they are
  // read the log is not opened again only to learn that.
  int64_t left = -1, size = 0;
  for (;;) {
    SharedFile f;
    OpenLog(room, node, f);
    if (left < 0) FollowRotation(room, node, f, pos);
    size = f.RecordCount(kLogRecordSize);
    if (size < 0) FatalFileError(room.files, f);
    if (pos > size) pos = static_cast<int32_t>(size);  // the log was cut back: follow it from its new end
    if (left < 0) left = std::min<int64_t>(size - pos, kMaxPerPass);
    const int64_t want = std::min<int64_t>({left, size - pos, static_cast<int64_t>(kBlockRecords)});
    if (want <= 0) return pos < size;
    block.resize(static_cast<size_t>(want) * kLogRecordSize);
    if (f.ReadRecords(pos, kLogRecordSize, want, block.data()) != want) FatalFileError(room.files, f);
    f.Close();
    std::copy_n(block.end() - kLogRecordSize, kLogRecordSize,
                room.logmon.lastRecords[static_cast<size_t>(node)].begin());
    {
      // A catch-up counts a whole block at the time it was read; shown
      // lines may start scripts, which read the clock themselves.
      std::optional<TimeHeld> held;
      if (catchUp) held.emplace(room.clock);
      for (int64_t j = 0; j < want; ++j) {
        ++pos;
        HandleRecord(room, node, catchUp, block.data() + static_cast<size_t>(j) * kLogRecordSize, line, entry);
      }
    }
    // A long catch-up must not leave the start-up lines undrawn; a block
    // takes well under the frame interval, so once a block is enough.
    if (catchUp) room.window.console.PresentIfDue();
    left -= want;
    if (left <= 0) return pos < size;
  }
}

bool Followed(const LogMonRoom& room, int node) { return node != room.nodes.ownNode; }

}  // namespace

std::string LogRecordLine(const uint8_t* record) {
  return std::string(reinterpret_cast<const char*>(record), LineLength(record));
}

void FollowNodeLogs(LogMonRoom& room, bool catchUp) {
  const int count = std::min<int>(room.nodes.nodeCount, 20);
  for (int n = 1; n <= count; ++n) {
    if (!Followed(room, n)) continue;
    // A watched log is read when its change is noticed; polling it as well
    // would only cost opens.
    const size_t i = static_cast<size_t>(n);
    if (!catchUp && room.watch.watcher.Watched(room.watch.logs[i]) && !room.watch.logChanged[i]) continue;
    room.watch.logChanged[i] = false;
    // A log that still holds records beyond the pass's limit is read on in
    // the next pass, even when the node writes nothing more to it.
    if (FollowNode(room, n, catchUp)) room.watch.logChanged[i] = true;
  }
  if (catchUp) FlushBulletinEntries(room.outboundRoom);
}

void FollowChangedLogs(LogMonRoom& room) {
  const int count = std::min<int>(room.nodes.nodeCount, 20);
  for (int n = 1; n <= count; ++n) {
    const size_t i = static_cast<size_t>(n);
    if (!room.watch.logChanged[i]) continue;
    room.watch.logChanged[i] = false;
    if (Followed(room, n) && FollowNode(room, n, false)) room.watch.logChanged[i] = true;
  }
}

void LogWasCut(LogMonRoom& room, int node, int64_t removedRecords) {
  if (node < 1 || node >= static_cast<int>(room.logmon.positions.size())) return;
  int32_t& pos = room.logmon.positions[static_cast<size_t>(node)];
  pos = static_cast<int32_t>(std::max<int64_t>(0, pos - removedRecords));
}

}  // namespace tw
