/*
 * Runs the monitor's live outputs: the status and feed socket, the system log and the timing of
 * passes. StartLive opens them, ServeLive serves the socket's readers, and FinishLive reports the
 * stop and closes both. PassBegins, WaitTaken and PassEnds together measure the work in one pass.
 */
#include "live/live_monitor.h"

#include <array>

#include "common/bytestr.h"
#include "services/event_window.h"
#include "core/board_status.h"
#include "core/monitor.h"
#include "platform/clock.h"
#include "web/status_json.h"

namespace tw {

void StartLive(Monitor& m) {
  LiveState& l = m.live;
  l.stopped = false;
  std::string error;
  // A socket that fails to open is reported and logged, but the start goes on; ServeLive then
  // returns at once.
  if (!l.socket.Open(kLiveSocketName, error)) {
    const std::string text = "Live status and event feed off: " + error + ".";
    ShowProblemLines(m.window, text);
    TryLogToFile(m.window, text, false);
  }
  const SyslogSetting s = ParseSyslogSetting(m.platform.env("TW_SYSLOG"));
  if (!s.problem.empty()) ShowProblemLines(m.window, s.problem + ".");
  if (s.on && !l.syslog.IsOpen()) l.syslog.Open(s.facility);
}

void ServeLive(Monitor& m) {
  LiveState& l = m.live;
  if (!l.socket.IsOpen()) return;
  l.socket.Serve(
      l.feed, [&m](bool json) { return LiveStatus(m, json); }, m.platform.clock.SteadyHundredths());
}

int LiveDescriptor(const Monitor& m) { return m.live.socket.Descriptor(); }

int LiveWaitLimit(Monitor& m) { return m.live.socket.WaitLimit(m.platform.clock.SteadyHundredths()); }

void FinishLive(Monitor& m, int code) {
  LiveState& l = m.live;
  // A second call does nothing until StartLive clears the flag, so the stop is reported once.
  if (l.stopped) return;
  l.stopped = true;
  ReportEvent(m.liveOutputs, EventKind::Stop, m.nodes.ownNode, "", kTopLevel, "Tarnwick stopped, exit code " + IntToStr(code));
  // One last round after the stop event and before the close, or connected readers would have no
  // chance to get it.
  ServeLive(m);
  l.socket.Close();
  l.syslog.Close();
}

std::string LiveStatus(Monitor& m, bool json) { return json ? LiveStatusJson(m.webView.status) : NodeStatusLines(m); }

void PassBegins(Monitor& m) {
  m.live.passStart = std::chrono::steady_clock::now();
  m.live.waited = {};
  m.live.passTimed = true;
}

void WaitTaken(Monitor& m, std::chrono::steady_clock::time_point since) {
  // Waits outside a timed pass are not counted.
  if (m.live.passTimed) m.live.waited += std::chrono::steady_clock::now() - since;
}

void PassEnds(Monitor& m) {
  LiveState& l = m.live;
  if (!l.passTimed) return;
  l.passTimed = false;
  // Waiting is taken out: a pass of 50 ms with 30 ms waited adds 0.02 seconds.
  const auto work = std::chrono::steady_clock::now() - l.passStart - l.waited;
  l.passes.Add(std::chrono::duration<double>(work).count());
}

}  // namespace tw
