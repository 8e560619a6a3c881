/*
 * Stamps each event once with time and zone, then hands the same record to the feed and the system
 * log and counts it by kind. StartLiveOutputs opens the socket and the log; FinishLiveOutputs
 * sends the stop event through the same ReportEvent before it closes both. The pass timers share
 * passStart, waited and passTimed, and PassEnds adds the result to the histogram.
 */
#include "live/live_outputs.h"

#include "common/bytestr.h"

namespace tw {

void ReportEvent(LiveOutputs& o, EventKind kind, int node, const std::string& user, int level,
                 const std::string& shown) {
  LiveState& l = o.live;
  EventRecord e;
  e.time = o.clock.Now();
  e.zoneMinutes = ZoneOffsetMinutes(e.time);
  e.kind = kind;
  e.node = node;
  e.user = user;
  e.shown = shown;
  e.level = level;
  l.feed.Publish(EventJsonLine(e, o.page), IsoTime(e.time, e.zoneMinutes));
  ++l.counts.events[static_cast<size_t>(kind)];
  if (kind == EventKind::Login) ++l.counts.logins;
  l.syslog.Send(e, o.page);
}

LiveStartNotes StartLiveOutputs(LiveState& l, const EnvLookup& env) {
  LiveStartNotes notes;
  // A new start clears the mark of an earlier finish, or the next FinishLiveOutputs would return
  // at once.
  l.stopped = false;
  std::string error;
  if (!l.socket.Open(kLiveSocketName, error)) notes.socketProblem = "Live status and event feed off: " + error + ".";
  const SyslogSetting s = ParseSyslogSetting(env("TW_SYSLOG"));
  if (!s.problem.empty()) notes.syslogProblem = s.problem + ".";
  // A log already open is kept on a second start, whereas the socket is closed and opened anew.
  if (s.on && !l.syslog.IsOpen()) l.syslog.Open(s.facility);
  return notes;
}

void ServeLiveOutputs(LiveState& l, const LiveStatusAnswer& status, int64_t now) {
  if (!l.socket.IsOpen()) return;
  l.socket.Serve(l.feed, status, now);
}

int LiveDescriptor(const LiveState& l) { return l.socket.Descriptor(); }

int LiveWaitLimit(const LiveState& l, int64_t now) { return l.socket.WaitLimit(now); }

void FinishLiveOutputs(LiveOutputs& o, int ownNode, int code, const LiveStatusAnswer& status, int64_t now) {
  LiveState& l = o.live;
  if (l.stopped) return;
  l.stopped = true;
  // The event must be in the feed before the last serve, and that serve must come before Close,
  // which drops the clients with whatever they have not been sent.
  ReportEvent(o, EventKind::Stop, ownNode, "", kTopLevel, "Tarnwick stopped, exit code " + IntToStr(code));
  ServeLiveOutputs(l, status, now);
  l.socket.Close();
  l.syslog.Close();
}

void PassBegins(LiveState& l) {
  l.passStart = std::chrono::steady_clock::now();
  l.waited = {};
  l.passTimed = true;
}

void WaitTaken(LiveState& l, std::chrono::steady_clock::time_point since) {
  // A wait outside a timed pass is not counted.
  if (l.passTimed) l.waited += std::chrono::steady_clock::now() - since;
}

void PassEnds(LiveState& l) {
  if (!l.passTimed) return;
  l.passTimed = false;
  // A pass of 120 ms that waited 100 ms in all is entered as 0.02 seconds.
  const auto work = std::chrono::steady_clock::now() - l.passStart - l.waited;
  l.passes.Add(std::chrono::duration<double>(work).count());
}

}  // namespace tw
