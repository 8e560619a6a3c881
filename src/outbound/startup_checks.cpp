// The start-up checks of every file the monitor depends on, with the
// repairs that are safe (node records, message queues, the monitor's own
// files), the saved state TW_SAV and the catch-up pass over the logs.
#include "outbound/startup_checks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "config/record/config_check.h"
#include "services/event_window.h"
#include "services/data_files.h"
#include "core/monitor.h"
#include "core/own_files.h"
#include "hostdata/users.h"
#include "logmon/log_follow.h"
#include "nodeevents/trim.h"
#include "outbound/filedir.h"
#include "outbound/last_callers.h"
#include "stats/stats.h"

namespace tw {

namespace {

constexpr size_t kSavedSize = 330;
constexpr size_t kSavedUsersAt = 80;

void CheckLine(Monitor& m, bool good, const std::string& text) {
  ShowLine(m.window, Chr(3) + Chr(254) + " " + Chr(good ? 10 : 12) + text);
  m.platform.console.PresentIfDue();  // each checkpoint is seen as it passes
}

// Opens a file that must be there and gives its record count.
int64_t CountRecords(Monitor& m, int fileNo) {
  SharedFile f;
  OpenDataFileOrFail(m.files, fileNo, false, f);
  int64_t n = RecordCountOrFail(m.files, f, static_cast<size_t>(DataFileRecordSize(fileNo)));
  return n;
}

void CheckHostConfig(Monitor& m) {
  SharedFile f;
  OpenDataFileOrFail(m.files, kFileHostConfig, false, f);
  ReadRecordsOrFail(m.files, f, 0, HostConfigRecord::kSize, 1, m.hostCfg.Data());
  if (m.hostCfg.FormatMark() != 'B') {
    NoteFileCause(m.files, "its byte 1 is not \"B\", so it is no Brelm configuration file (made by SETBRELM)");
    FatalError(2);
  }
  f.Close();
  CheckLine(m, true, "Brelm config file OK.");
}

void CheckUserIndex(Monitor& m) {
  SharedFile f;
  OpenDataFileOrFail(m.files, kFileUserIndex, false, f);
  f.Close();
  CheckLine(m, true, "User index file OK.");
  LoadUserIndex(m.hostDataRoom);
}

// Returns the system SysOp's name as it stands in record 0; count gets the
// number of records.
std::string CheckUserFile(Monitor& m, int64_t& count) {
  SharedFile f;
  OpenDataFileOrFail(m.files, kFileUsers, false, f);
  count = f.RecordCount(UserRecord::kSize);
  std::array<uint8_t, UserRecord::kSize> raw{};
  if (count < 1 || f.ReadRecords(0, UserRecord::kSize, 1, raw.data()) != 1) {
    NoteShortFile(m.files, f, 0, 1, UserRecord::kSize);
    FatalFileError(m.files, f);
  }
  UserRecord rec;
  rec.Load(raw.data());
  m.hostData.sysOpName = Cut(UpCaseNational(rec.name), 30);
  CheckLine(m, true, "User file OK, " + IntToStr(count) + " users are registered.");
  return rec.name;
}

void CheckWanted(Monitor& m) {
  std::array<uint8_t, WantedUsers::kRecordSize> raw{};
  OwnFileRead r = ReadOwnFile(m, kFileWanted, raw.size(), raw.data());
  if (r == OwnFileRead::Failed) FatalError(2);
  if (r == OwnFileRead::Read) {
    m.nodes.wanted.Load(raw.data());
    return;
  }
  m.nodes.wanted = WantedUsers{};
  m.nodes.wanted.Store(raw.data());
  if (!WriteOwnFile(m, kFileWanted, std::string(raw.begin(), raw.end()))) FatalError(2);
}

void CheckNodesFile(Monitor& m) {
  std::array<uint8_t, HostNodeRecord::kSize> cleared{};
  ClearedHostRecord().Store(cleared.data());
  const int64_t want = m.nodes.nodeCount;
  SharedFile f;
  bool forced = false;
  if (!OpenDataFile(m.files, kFileNodes, true, f)) {
    if (RefusedDataFile(m.files)) return;
    if (!CreateDataFile(m.files, kFileNodes, f)) {
      if (RefusedDataFile(m.files)) return;
      FatalError(2);
    }
    for (int64_t n = 0; n < want; ++n) {
      if (!f.AppendRecord(cleared.data(), HostNodeRecord::kSize)) FatalFileError(m.files, f);
    }
    forced = true;
  }
  int64_t have = RecordCountOrFail(m.files, f, HostNodeRecord::kSize);
  CheckLine(m, !(have < want || forced), have < want || forced ? "Forced to create missing Nodes records." : "Nodes file OK.");
  for (; have < want; ++have) {
    if (!f.AppendRecord(cleared.data(), HostNodeRecord::kSize)) FatalFileError(m.files, f);
  }
}

// Returns whether a queue of another node had to be created.
bool CheckQueues(Monitor& m) {
  bool repaired = false;
  for (int n = 1; n <= m.nodes.nodeCount; ++n) {
    SetDataFileName(m.files, kFileQueue, StartupQueueName(m, n));
    SharedFile f;
    bool open = OpenDataFile(m.files, kFileQueue, true, f);
    if (!open && RefusedDataFile(m.files)) continue;
    if (n == m.nodes.ownNode) {
      // The monitor's own queue starts empty at every start.
      if (!open && !CreateDataFile(m.files, kFileQueue, f) && !RefusedDataFile(m.files)) FatalError(2);
      if (open && !f.Truncate(0)) FatalFileError(m.files, f);
    } else if (!open) {
      if (!CreateDataFile(m.files, kFileQueue, f) && !RefusedDataFile(m.files)) FatalError(2);
      repaired = true;
    }
  }
  return repaired;
}

void CheckLogs(Monitor& m) {
  for (int n = 1; n <= m.nodes.nodeCount && n <= 20; ++n) {
    SetDataFileName(m.files, kFileNodeLog, m.cfg.logFiles[static_cast<size_t>(n - 1)]);
    SharedFile f;
    bool open = OpenDataFile(m.files, kFileNodeLog, false, f);
    if (n == m.nodes.ownNode) {
      m.logmon.positions[static_cast<size_t>(n)] = 0;
      continue;
    }
    if (!open) FatalError(2);
    int64_t size = RecordCountOrFail(m.files, f, kLogRecordSize);
    m.logmon.positions[static_cast<size_t>(n)] = static_cast<int32_t>(size);
  }
  CheckLine(m, true, "All log files OK.");
}

// Reads TW_SAV's places and user count; false when there is none yet.
bool ReadSavedState(Monitor& m) {
  std::array<uint8_t, kSavedSize> raw{};
  OwnFileRead r = ReadOwnFile(m, kFileSaved, kSavedSize, raw.data());
  if (r == OwnFileRead::Failed) FatalError(2);
  if (r != OwnFileRead::Read) return false;
  for (int n = 1; n <= 20; ++n)
    m.outbound.savedPositions[static_cast<size_t>(n)] =
        n > m.nodes.nodeCount ? 0 : GetI32(raw.data(), 4 * static_cast<size_t>(n - 1));
  m.outbound.savedUserCount = GetI32(raw.data(), kSavedUsersAt);
  m.outbound.savedStateLoaded = true;
  return true;
}

void CheckSavedState(Monitor& m, bool saved, int64_t userCount) {
  auto& pos = m.logmon.positions;
  if (saved) {
    for (int n = 1; n <= 20; ++n) {
      const int32_t place = m.outbound.savedPositions[static_cast<size_t>(n)];
      if (n > m.nodes.nodeCount) {
        pos[static_cast<size_t>(n)] = 0;
      } else if (place > pos[static_cast<size_t>(n)]) {
        CheckLine(m, false, "Brelm log file has been truncated! Statistics might suffer!");
      } else if (place < 0) {
        // No log has a place before its start: read from the log's end,
        // as after a truncation.
        CheckLine(m, false, "TW_SAV holds no valid place in node " + IntToStr(n) + "'s log; reading on from its end.");
      } else {
        pos[static_cast<size_t>(n)] = place;
      }
    }
    m.logmon.positionsSet = true;
    FollowNodeLogs(m, true);
    return;
  }
  for (int n = m.nodes.nodeCount + 1; n <= 20; ++n) pos[static_cast<size_t>(n)] = 0;
  m.outbound.savedUserCount = static_cast<int32_t>(userCount);
  m.outbound.savedPositions = pos;
  m.outbound.savedStateLoaded = true;
  m.logmon.positionsSet = true;
  if (!WriteOwnFile(m, kFileSaved, SavedStateRecord(m))) FatalError(2);
}

// A caller's SEEK writes its result into his node's HOLD folder: a folder
// that is not there is named now rather than at the first failed search.
// The start goes on.
void WarnMissingHoldFolders(Monitor& m) {
  // Each on as many lines as it needs, the later ones indented, so that no path is cut.
  for (const std::string& w : HoldFolderWarnings(m.cfg, m.platform.env))
    ShowWrappedLines(m.window, Chr(12), Chr(12) + "  ", w, 74);
}

void ShowRule(Monitor& m, int length) { ShowLine(m.window, Frame(Chr(13) + Repeat('\xC4', length))); }

// Appends the index records of fildir records from..end to index, reading
// the directory in blocks.
void AppendIndex(Monitor& m, SharedFile& dir, std::string& index, int64_t from, int64_t end) {
  constexpr int64_t kBlock = 256;
  std::vector<uint8_t> in(static_cast<size_t>(kBlock) * FileRecord::kSize);
  index.reserve(static_cast<size_t>(end) * kFileIndexRecordSize);
  for (int64_t first = from; first < end; first += kBlock) {
    int64_t want = std::min(kBlock, end - first);
    if (dir.ReadRecords(first, FileRecord::kSize, want, in.data()) != want) FatalFileError(m.files, dir);
    for (int64_t i = 0; i < want; ++i) {
      auto r = FileIndexRecord(in.data() + static_cast<size_t>(i) * FileRecord::kSize);
      index.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    m.platform.console.PresentIfDue();  // so that the "please wait" lines are seen
  }
}

// The whole records of TW_FIL as they stand ("" when there is none yet).
std::string ReadIndex(Monitor& m) {
  SharedFile f;
  if (!OpenDataFile(m.files, kFileFileIndex, false, f)) {
    if (FileExists(DataFilePath(m.files, kFileFileIndex))) FatalError(2);
    return {};
  }
  const int64_t have = RecordCountOrFail(m.files, f, kFileIndexRecordSize);
  std::string bytes(static_cast<size_t>(have) * kFileIndexRecordSize, '\0');
  if (f.ReadAt(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) FatalFileError(m.files, f);
  return bytes;
}

}  // namespace

void UpdateFileIndex(Monitor& m) {
  const int64_t users = CountRecords(m, kFileUsers);
  SharedFile dir;
  OpenDataFileOrFail(m.files, kFileFildir, false, dir);
  const int64_t files = RecordCountOrFail(m.files, dir, FileRecord::kSize);
  const bool existed = FileExists(DataFilePath(m.files, kFileFileIndex));
  std::string index = ReadIndex(m);
  const std::string before = index;
  const int64_t have = static_cast<int64_t>(index.size() / kFileIndexRecordSize);
  if (have < files) {
    if (have + 50 < files) {
      ShowLine(m.window, Chr(14));
      ShowRule(m, 47);
      ShowLine(m.window, Chr(14) + "Updating FILDIR dependant files, please wait...");
      ShowRule(m, 47);
      ShowLine(m.window, Chr(14));
    }
    AppendIndex(m, dir, index, have, files);
  }
  const bool compressed = !(files >= have && users >= m.outbound.savedUserCount);
  if (compressed) {
    // Records were removed from one of the files, so record numbers moved.
    m.outbound.savedUserCount = static_cast<int32_t>(users);
    ShowLine(m.window, Chr(14));
    ShowRule(m, 64);
    ShowLine(m.window, Chr(14) + "FILDIR/USERS.DAT has been compressed, updating dependant files..");
    index.clear();
    AppendIndex(m, dir, index, 0, files);
  }
  dir.Close();
  if ((!existed || index != before) && !WriteOwnFile(m, kFileFileIndex, index)) FatalError(2);
  if (compressed) {
    ShowLine(m.window, Chr(10) + "Update complete!");
    ShowRule(m, 55);
  }
}

std::string StartupQueueName(const Monitor& m, int node) { return m.cfg.queueDir + "MSGQ" + IntToStr(node); }

void RunStartupChecks(Monitor& m) {
  CheckHostConfig(m);
  CheckUserIndex(m);
  int64_t userCount = 0;
  std::string sysOp = CheckUserFile(m, userCount);
  CheckLine(m, true, "File list OK, " + IntToStr(CountRecords(m, kFileFildir)) + " files are registered.");
  m.hostData.toSysOpCount = static_cast<int32_t>(CountRecords(m, kFileToSysOp));
  CheckLine(m, true, "ToSysOp file OK, " + IntToStr(m.hostData.toSysOpCount) + " message(s) waiting.");
  LoadStats(m);
  CheckWanted(m);
  LoadLastCallers(m);
  CheckLine(m, true, "Tarnwick 'Last user file' OK.");
  CheckNodesFile(m);
  bool queuesRepaired = CheckQueues(m);
  const bool saved = ReadSavedState(m);
  // A cut that a kill broke off is finished before the logs are measured;
  // it moves TW_SAV's place in its log with it.
  FinishInterruptedTrim(m);
  CheckLogs(m);
  CheckSavedState(m, saved, userCount);
  CheckLine(m, !queuesRepaired, queuesRepaired ? "Forced to create missing chat files." : "All chat files OK.");
  CheckLine(m, true, "System SysOp is" + Chr(255) + sysOp + ", hi!");
  WarnMissingHoldFolders(m);
}

namespace {

std::string SavedBytes(const Monitor& m, const std::array<int32_t, 21>& places) {
  std::string rec(kSavedSize, '\0');
  uint8_t* b = reinterpret_cast<uint8_t*>(rec.data());
  for (int n = 1; n <= 20; ++n)
    PutI32(b, 4 * static_cast<size_t>(n - 1), n <= m.nodes.nodeCount ? places[static_cast<size_t>(n)] : 0);
  PutI32(b, kSavedUsersAt, m.outbound.savedUserCount);
  return rec;
}

}  // namespace

std::string SavedStateRecord(Monitor& m) {
  SharedFile users;
  if (OpenDataFile(m.files, kFileUsers, false, users)) {
    int64_t n = users.RecordCount(UserRecord::kSize);
    if (n >= 0) m.outbound.savedUserCount = static_cast<int32_t>(n);
  }
  return SavedBytes(m, m.logmon.positions);
}

bool WriteSavedPlaces(Monitor& m) { return WriteOwnFile(m, kFileSaved, SavedBytes(m, m.outbound.savedPositions)); }

}  // namespace tw
