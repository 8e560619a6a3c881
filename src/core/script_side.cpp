/*
 * Joins the script engine to the monitor: one function loads the script's lines, the other breaks
 * off an endless key chain, and both hand the engine m.script together with m.scriptHost.
 */
#include "core/script_side.h"

#include "common/bytestr.h"
#include "core/monitor.h"
#include "core/script_host.h"
#include "script/script_engine.h"
#include "script/script_text.h"
#include "services/data_files.h"

namespace tw {

void StopScriptKeyChain(Monitor& m) {
  // Counted before the clear, because the line shown below reports it.
  const size_t dropped = m.core.pendingKeys.size();
  m.core.pendingKeys.clear();
  MonitorScriptHost& host = m.scriptHost;
  ReportScriptError(m.script, host, kEternalLoopError);
  host.ShowLine(Chr(12) + "The script pressed keys without end; " + IntToStr(static_cast<int64_t>(dropped)) +
                " waiting keys were dropped.");
  host.ShowLine(DisconnectedLine());
}

void LoadMonitorScript(Monitor& m, const std::string& fileName) {
  MonitorScriptHost& host = m.scriptHost;
  std::vector<std::string> lines;
  std::string path = ResolvePath(m.files, fileName);
  // An empty path skips the read; LoadScript still runs, with opened false and no lines.
  bool opened = !path.empty() && ReadScriptFile(path, RetryFor(m.files), lines);
  LoadScript(m.script, host, opened, lines);
}

}  // namespace tw
