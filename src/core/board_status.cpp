#include "core/board_status.h"

#include <vector>

#include "common/bytestr.h"
#include "common/cmdline.h"
#include "panel/panel.h"
#include "services/data_files.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "common/program_exit.h"
#include "hostdata/users.h"
#include "nodeevents/intake.h"
#include "outbound/last_callers.h"
#include "stats/stats.h"
#include "web/status_json.h"

namespace tw {

namespace {

// The report runs no programs and plays no sounds; its console is never
// shown (it stands in for the terminal that a one-shot does not need).
class NoPrograms : public ProcessRunner {
 public:
  int Run(const std::string&, const ParamText&) override { return 2; }
};

constexpr int kNoConfiguration = 1;

void LoadConfigRecord(Monitor& m) {
  SetDataFileName(m.files, kFileConfig, "TW_CFG");
  SharedFile f;
  std::vector<uint8_t> buf(ConfigRecord::kSize);
  if (!OpenDataFile(m.files, kFileConfig, false, f)) throw ProgramExit{kNoConfiguration};
  if (f.ReadRecords(0, ConfigRecord::kSize, 1, buf.data()) != 1) {
    NoteShortFile(m.files, f, 0, 1, ConfigRecord::kSize);
    throw ProgramExit{kNoConfiguration};
  }
  m.cfg.Load(buf.data());
}

// One of the monitor's own records as the file holds it; a file that is not
// there, or too short, leaves the record as it is (a monitor at its start
// would make it afresh, which a reader may not).
void ReadOwnRecord(Monitor& m, int fileNo, size_t size, uint8_t* out) {
  const std::string path = DataFilePath(m.files, fileNo);
  if (path.empty() || !FileExists(path)) return;
  SharedFile f;
  OpenDataFileOrFail(m.files, fileNo, false, f);
  std::vector<uint8_t> buf(size);
  if (f.ReadAt(0, buf.data(), size) == static_cast<int64_t>(size)) std::copy(buf.begin(), buf.end(), out);
}

// The node table as a monitor starting now would build it: every node's
// state from its status record, the users online found in users.dat.
void ReadBoard(Monitor& m) {
  LoadConfigRecord(m);
  const size_t n = m.cfg.nodeCount;
  m.nodes.host.assign(n, HostNodeRecord{});
  m.nodes.state.assign(n, NodeState{});
  m.nodes.view.assign(n, NodeUserView{});
  m.nodes.user.assign(n, UserRecord{});
  SetUpNodeTable(m);
  m.nodes.chatRequestNode = m.nodes.ownNode;
  BindDataFileNames(m.files);
  for (int node = 1; node <= m.nodes.nodeCount; ++node) {
    ClearUserView(m.nodes, node);
    InitNodeState(m.nodes, m.clock, node);
  }
  ReloadHostTable(m.nodeRecords);
  LoadUserIndex(m.hostDataRoom);
  for (int node = 1; node <= m.nodes.nodeCount; ++node)
    if (node != m.nodes.ownNode) DispatchQueueText(m.eventsRoom, StartupLoginText(), node);
  PollStatusChanges(m.eventsRoom);
  // A running monitor marks the SysOp IN or OUT in its own record.
  m.nodes.sysOpIn = Pos("[SysOp IN]", m.nodes.Host(m.nodes.ownNode).userName) > 0;
  ReadOwnRecord(m, kFileStats, StatsState::kRecordSize, m.stats.record.data());
  // Today's counts are those a start would show now.
  RollAsAtStart(m.statsRoom);
  std::vector<uint8_t> callers(LastCallers::kRecordSize);
  ReadOwnRecord(m, kFileLastCallers, callers.size(), callers.data());
  TakeLastCallersRecord(m.outboundRoom, callers.data());
}

std::string ErrorLines(Monitor& m, int code) {
  const std::string first = code == kNoConfiguration
                                ? "Config file error! Be sure to configure Tarnwick before you run it."
                                : FatalErrorText(m, code);
  const std::string detail = code == kNoConfiguration ? FileErrorDetail(m.files) : FatalErrorDetail(m, code);
  return first + "\n" + (detail.empty() ? std::string() : detail + "\n");
}

}  // namespace

std::string NodeStatusLines(Monitor& m) {
  std::string out;
  for (int n = 1; n <= m.nodes.nodeCount; ++n) {
    std::string line;
    for (char c : NodeLineText(m.nodes, n))
      if (static_cast<unsigned char>(c) >= 16) line += c;  // the colours go, the characters stay
    out += JsonText(line, m.platform.codePage.page) + "\n";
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
  FakeClock waits;
  HeadlessConsole console(waits);
  SilentSpeaker speaker;
  NoPrograms programs;
  // The board's code page for the texts, as the monitor takes it.
  CodePageChoice codePage = ChooseCodePage(env("TW_CODEPAGE"));
  if (!codePage.problem.empty()) err += "Tarnwick: " + codePage.problem + "\n";
  Platform platform{console, clock, speaker, programs, retry, env, false, codePage};
  Monitor m(platform);
  // No stop point: a fatal error only ends the read, with nothing written.
  try {
    ReadBoard(m);
  } catch (const ProgramExit& e) {
    err += ErrorLines(m, e.code);
    return e.code;
  }
  out = json ? StatusJson(m.webView.status, true) : NodeStatusLines(m);
  return 0;
}

}  // namespace tw
