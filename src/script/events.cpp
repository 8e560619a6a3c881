/*
 * Connects the monitor to the script engine. Each function builds a MonitorScriptHost around the
 * Monitor for the length of one call and hands it over together with m.script, where the engine
 * keeps its state between calls.
 */
#include "script/events.h"

#include "common/bytestr.h"
#include "services/data_files.h"
#include "core/monitor.h"
#include "script/monitor_host.h"
#include "script/script_engine.h"
#include "script/script_text.h"

namespace tw {

void RaiseEvent(Monitor& m, const std::string& name, const std::string& text, const std::string& source,
                int32_t n1, int32_t n2, int32_t n3) {
  if (!m.script.loaded) return;
  MonitorScriptHost host(m);
  RaiseEvent(m.script, host, name, text, source, n1, n2, n3, m.nodes.currentNode);
}

void ScriptInputAnswered(Monitor& m, const std::string& answer) {
  if (!m.script.loaded) return;
  MonitorScriptHost host(m);
  InputAnswered(m.script, host, answer, m.nodes.ownNode, m.nodes.currentNode);
}

void StopScriptKeyChain(Monitor& m) {
  // The count is taken before the clear, because the message below reports it.
  const size_t dropped = m.core.pendingKeys.size();
  m.core.pendingKeys.clear();
  MonitorScriptHost host(m);
  ReportScriptError(m.script, host, kEternalLoopError);
  host.ShowLine(Chr(12) + "The script pressed keys without end; " + IntToStr(static_cast<int64_t>(dropped)) +
                " waiting keys were dropped.");
  host.ShowLine(DisconnectedLine());
}

void LoadMonitorScript(Monitor& m, const std::string& fileName) {
  MonitorScriptHost host(m);
  std::vector<std::string> lines;
  std::string path = ResolvePath(m.files, fileName);
  // An empty path skips the read and counts as not opened, so LoadScript reports both cases the
  // same way.
  bool opened = !path.empty() && ReadScriptFile(path, RetryFor(m.files), lines);
  LoadScript(m.script, host, opened, lines);
}

}  // namespace tw
