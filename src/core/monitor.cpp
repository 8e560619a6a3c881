#include "core/monitor.h"

#include "console/output.h"
#include "core/lifecycle.h"

namespace tw {

Monitor::Monitor(Platform& p) : platform(p), clock(p.clock) { files.notices = &calls; }

void MonitorCalls::Line(const std::string& colouredText, bool now) {
  ShowLine(m_, colouredText);
  if (now) m_.platform.console.Present();
}

void MonitorCalls::Refused(const std::string& text) {
  ShowProblemLines(m_, text);
  TryLogToFile(m_, text, false);
}

bool MonitorCalls::StopEndsWait() {
  if (!StopRequestEnds(m_)) return false;
  HonourStopRequest(m_);  // before the stop, it starts it
  return true;
}

}  // namespace tw
