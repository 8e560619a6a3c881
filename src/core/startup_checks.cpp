// The start-up checks of every file the monitor depends on, with the
// repairs that are safe (node records, message queues, the monitor's own
// files), the saved state TW_SAV and the catch-up pass over the logs.
#include "core/startup_checks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "config/record/config_check.h"
#include "core/monitor.h"
#include "hostdata/users.h"
#include "logmon/log_follow.h"
#include "nodeevents/trim.h"
#include "outbound/filedir.h"
#include "outbound/last_callers.h"
#include "outbound/saved_state.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/own_files.h"
#include "stats/stats.h"

namespace tw {

namespace {

void CheckLine(Monitor& m, bool good, const std::string& text) {
  ShowLine(m.window, Chr(3) + Chr(254) + " " + Chr(good ? 10 : 12) + text);
  m.platform.console.PresentIfDue();  // each checkpoint is seen as it passes
}

// Opens a file that must be there and gives its record count.
int64_t CountRecords(Monitor& m, int fileNo) {
  return CountDataRecords(m.files, fileNo, static_cast<size_t>(DataFileRecordSize(fileNo)));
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
  LoadUserIndex(m.hostDataRoom.users);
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
  OwnFileRead r = ReadOwnFile(m.files, kFileWanted, raw.size(), raw.data());
  if (r == OwnFileRead::Failed) FatalError(2);
  if (r == OwnFileRead::Read) {
    m.nodes.wanted.Load(raw.data());
    return;
  }
  m.nodes.wanted = WantedUsers{};
  m.nodes.wanted.Store(raw.data());
  if (!WriteOwnFile(m.files, kFileWanted, std::string(raw.begin(), raw.end()))) FatalError(2);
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
  CheckLine(m, !(have < want || forced),
            have < want || forced ? "Forced to create missing Nodes records." : "Nodes file OK.");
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
    FollowNodeLogs(m.logmonRoom, true);
    return;
  }
  for (int n = m.nodes.nodeCount + 1; n <= 20; ++n) pos[static_cast<size_t>(n)] = 0;
  m.outbound.savedUserCount = static_cast<int32_t>(userCount);
  m.outbound.savedPositions = pos;
  m.outbound.savedStateLoaded = true;
  m.logmon.positionsSet = true;
  if (!WriteOwnFile(m.files, kFileSaved, SavedStateRecord(m.outboundRoom, m.logmon.positions))) FatalError(2);
}

// A caller's SEEK writes its result into his node's HOLD folder: a folder
// that is not there is named now rather than at the first failed search.
// The start goes on.
void WarnMissingHoldFolders(Monitor& m) {
  // Each on as many lines as it needs, the later ones indented, so that no path is cut.
  for (const std::string& w : HoldFolderWarnings(m.cfg, m.platform.env))
    ShowWrappedLines(m.window, Chr(12), Chr(12) + "  ", w, 74);
}

}  // namespace

std::string StartupQueueName(const Monitor& m, int node) { return m.cfg.queueDir + "MSGQ" + IntToStr(node); }

void RunStartupChecks(Monitor& m) {
  CheckHostConfig(m);
  CheckUserIndex(m);
  int64_t userCount = 0;
  std::string sysOp = CheckUserFile(m, userCount);
  CheckLine(m, true, "File list OK, " + IntToStr(CountRecords(m, kFileFildir)) + " files are registered.");
  m.hostData.toSysOpCount = static_cast<int32_t>(CountRecords(m, kFileToSysOp));
  CheckLine(m, true, "ToSysOp file OK, " + IntToStr(m.hostData.toSysOpCount) + " message(s) waiting.");
  LoadStats(m.statsRoom);
  CheckWanted(m);
  LoadLastCallers(m.outboundRoom);
  CheckLine(m, true, "Tarnwick 'Last user file' OK.");
  CheckNodesFile(m);
  bool queuesRepaired = CheckQueues(m);
  const bool saved = ReadSavedState(m.outboundRoom);
  // A cut that a kill broke off is finished before the logs are measured;
  // it moves TW_SAV's place in its log with it.
  FinishInterruptedTrim(m.eventsRoom);
  CheckLogs(m);
  CheckSavedState(m, saved, userCount);
  CheckLine(m, !queuesRepaired, queuesRepaired ? "Forced to create missing chat files." : "All chat files OK.");
  CheckLine(m, true, "System SysOp is" + Chr(255) + sysOp + ", hi!");
  WarnMissingHoldFolders(m);
}

}  // namespace tw
