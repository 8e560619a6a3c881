#include "live/live_outputs.h"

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

}  // namespace tw
