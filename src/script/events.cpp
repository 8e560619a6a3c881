#include "script/events.h"

#include "core/datafiles.h"
#include "core/monitor.h"
#include "script/monitor_host.h"
#include "script/script_engine.h"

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

void LoadMonitorScript(Monitor& m, const std::string& fileName) {
  MonitorScriptHost host(m);
  std::vector<std::string> lines;
  std::string path = ResolvePath(m, fileName);
  bool opened = !path.empty() && ReadScriptFile(path, RetryFor(m), lines);
  LoadScript(m.script, host, opened, lines);
}

}  // namespace tw
