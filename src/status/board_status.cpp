#include "status/board_status.h"

#include <vector>

#include "common/bytestr.h"
#include "common/cmdline.h"
#include "common/program_exit.h"
#include "config/record/config_record.h"
#include "hostdata/hostdata_room.h"
#include "hostdata/users.h"
#include "nodeevents/intake.h"
#include "outbound/last_callers.h"
#include "panel/panel.h"
#include "services/data_files.h"
#include "services/fatal_texts.h"
#include "services/node_records.h"
#include "stats/stats.h"
#include "web/status_json.h"

namespace tw {

namespace {

constexpr int kNoConfiguration = 1;

// The board as its files tell it, read the way a monitor that starts now
// reads them; nothing is shown and nothing written.
struct Board {
  Board(const FileRetry& retry, const EnvLookup& env, Clock& c) : clock(c), files(retry, env, cfg) {}

  Clock& clock;
  ConfigRecord cfg;
  NodeTable nodes;
  HostDataState hostData;
  StatsState stats;
  LastCallers lastCallers;
  std::string configProblem;  // the failed check of TW_CFG (fatal error 4)
  DataFiles files;
  UserFiles users{hostData, files};
  NodeRecords nodeRecords{nodes, files, cfg};
};

void LoadConfigRecord(Board& b) {
  SetDataFileName(b.files, kFileConfig, "TW_CFG");
  SharedFile f;
  std::vector<uint8_t> buf(ConfigRecord::kSize);
  if (!OpenDataFile(b.files, kFileConfig, false, f)) throw ProgramExit{kNoConfiguration};
  if (f.ReadRecords(0, ConfigRecord::kSize, 1, buf.data()) != 1) {
    NoteShortFile(b.files, f, 0, 1, ConfigRecord::kSize);
    throw ProgramExit{kNoConfiguration};
  }
  b.cfg.Load(buf.data());
}

// One of the monitor's own records as the file holds it; a file that is not
// there, or too short, leaves the record as it is (a monitor at its start
// would make it afresh, which a reader may not).
void ReadOwnRecord(Board& b, int fileNo, size_t size, uint8_t* out) {
  const std::string path = DataFilePath(b.files, fileNo);
  if (path.empty() || !FileExists(path)) return;
  SharedFile f;
  OpenDataFileOrFail(b.files, fileNo, false, f);
  std::vector<uint8_t> buf(size);
  if (f.ReadAt(0, buf.data(), size) == static_cast<int64_t>(size)) std::copy(buf.begin(), buf.end(), out);
}

// The node table as a monitor starting now would build it: every node's
// state from its status record, the users online found in users.dat.
void ReadBoard(Board& b) {
  LoadConfigRecord(b);
  const size_t n = b.cfg.nodeCount;
  NodeTable& t = b.nodes;
  t.host.assign(n, HostNodeRecord{});
  t.state.assign(n, NodeState{});
  t.view.assign(n, NodeUserView{});
  t.user.assign(n, UserRecord{});
  b.configProblem = SetUpNodeMap(t, b.cfg);
  if (!b.configProblem.empty()) FatalError(4);
  t.chatRequestNode = t.ownNode;
  BindDataFileNames(b.files);
  for (int node = 1; node <= t.nodeCount; ++node) {
    ClearUserView(t, node);
    InitNodeState(t, b.clock, node);
  }
  ReloadHostTable(b.nodeRecords);
  LoadUserIndex(b.users);
  // Each caller online as the start's look at his node takes him over.
  for (int node = 1; node <= t.nodeCount; ++node)
    if (node != t.ownNode) ReadLogin(t, b.users, b.clock, node, true);
  const int64_t now = TimerNow(b.clock);
  for (int node = 1; node <= t.nodeCount; ++node) TakeStatusChange(t, node, now);
  // A running monitor marks the SysOp IN or OUT in its own record.
  t.sysOpIn = Pos("[SysOp IN]", t.Host(t.ownNode).userName) > 0;
  ReadOwnRecord(b, kFileStats, StatsState::kRecordSize, b.stats.record.data());
  // Today's counts are those a start would show now.
  RollAsAtStart(b.stats, b.clock, b.files);
  std::vector<uint8_t> callers(LastCallers::kRecordSize);
  ReadOwnRecord(b, kFileLastCallers, callers.size(), callers.data());
  TakeLastCallersRecord(b.lastCallers, callers.data());
}

// The error's line and the line below it, as a monitor's start would show
// them (1: TW_CFG itself).
std::string ErrorLines(const Board& b, int code) {
  std::string first, detail;
  if (code == kNoConfiguration) {
    first = "Config file error! Be sure to configure Tarnwick before you run it.";
    detail = FileErrorDetail(b.files);
  } else {
    first = FatalErrorText(code, b.files.lastFileNumber, "", 0);
    if (FatalErrorNamesFile(code, b.files.lastFileNumber))
      detail = FileErrorDetail(b.files);
    else if (code == 4)
      detail = b.configProblem;
  }
  return first + "\n" + (detail.empty() ? std::string() : detail + "\n");
}

}  // namespace

std::string NodeStatusLines(const NodeTable& nodes, const CodePage& page) {
  std::string out;
  for (int n = 1; n <= nodes.nodeCount; ++n) {
    std::string line;
    for (char c : NodeLineText(nodes, n))
      if (static_cast<unsigned char>(c) >= 16) line += c;  // the colours go, the characters stay
    out += JsonText(line, page) + "\n";
  }
  return out;
}

int RunBoardStatus(bool json, Clock& clock, const EnvLookup& env, const FileRetry& retry, std::string& out,
                   std::string& err) {
  out.clear();
  err.clear();
  if (json && !HaveStatusJson()) {
    err = "Tarnwick: this build has no JSON (it was built without libmicrohttpd and nlohmann-json)\n";
    return kExitBadOption;
  }
  // The board's code page for the texts, as the monitor takes it.
  const CodePageChoice codePage = ChooseCodePage(env("TW_CODEPAGE"));
  if (!codePage.problem.empty()) err += "Tarnwick: " + codePage.problem + "\n";
  Board b(retry, env, clock);
  // No stop point: a fatal error only ends the read, with nothing written.
  try {
    ReadBoard(b);
  } catch (const ProgramExit& e) {
    err += ErrorLines(b, e.code);
    return e.code;
  }
  out = json ? StatusJson(StatusView{b.nodes, b.lastCallers, b.stats, codePage.page, b.clock}, true)
             : NodeStatusLines(b.nodes, codePage.page);
  return 0;
}

}  // namespace tw
