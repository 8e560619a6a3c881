/*
 * Hands the live outputs the parts of Monitor they need: live state, environment, own node and
 * steady clock. Status text is passed as a callback, so it is built from the monitor's state at
 * the moment of the call.
 */
#include "core/live_serving.h"

#include "core/monitor.h"
#include "services/event_window.h"
#include "status/board_status.h"
#include "web/status_json.h"

namespace tw {

namespace {

// The lambda holds m by reference, so it must not outlive the monitor.
LiveStatusAnswer Status(Monitor& m) {
  return [&m](bool json) { return LiveStatus(m, json); };
}

}  // namespace

void StartLive(Monitor& m) {
  const LiveStartNotes notes = StartLiveOutputs(m.live, m.platform.env);
  // A socket problem is shown and also logged; a system-log problem is only shown.
  if (!notes.socketProblem.empty()) {
    ShowProblemLines(m.window, notes.socketProblem);
    TryLogToFile(m.window, notes.socketProblem, false);
  }
  if (!notes.syslogProblem.empty()) ShowProblemLines(m.window, notes.syslogProblem);
}

void ServeLive(Monitor& m) { ServeLiveOutputs(m.live, Status(m), m.platform.clock.SteadyHundredths()); }

void FinishLive(Monitor& m, int code) {
  FinishLiveOutputs(m.liveOutputs, m.nodes.ownNode, code, Status(m), m.platform.clock.SteadyHundredths());
}

std::string LiveStatus(Monitor& m, bool json) {
  return json ? LiveStatusJson(m.webView.status) : NodeStatusLines(m.nodes, m.platform.codePage.page);
}

}  // namespace tw
