#include "core/monitor.h"

#include "console/menus.h"
#include "core/lifecycle.h"

namespace tw {

Monitor::Monitor(Platform& p) : platform(p), clock(p.clock) { files.notices = &calls; }

void MonitorCalls::Line(const std::string& colouredText, bool now) {
  ShowLine(m_.window, colouredText);
  if (now) m_.platform.console.Present();
}

void MonitorCalls::Refused(const std::string& text) {
  ShowProblemLines(m_.window, text);
  TryLogToFile(m_.window, text, false);
}

bool MonitorCalls::StopEndsWait() {
  if (!StopRequestEnds(m_)) return false;
  HonourStopRequest(m_);  // before the stop, it starts it
  return true;
}

void MonitorCalls::ScrollModeChanged() { MenuBarRedraw(m_); }

}  // namespace tw
