/*
 * Passes what the services ask through their interfaces on to the core's free functions and the
 * window, panel and watch state of one Monitor.
 */
#include "core/monitor.h"

#include "core/lifecycle.h"
#include "panel/menu_bar.h"

namespace tw {

// Set in the body, when calls and files are both built.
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
  if (!tw::StopRequestEnds(m_)) return false;
  tw::HonourStopRequest(m_);  // before the stop, it starts it
  return true;
}

void MonitorCalls::ScrollModeChanged() { MenuBarRedraw(m_.panelRoom); }

void MonitorCalls::Wait(int hundredths) { WaitSlice(m_, hundredths); }

// Without tw:: the name would find this member, which takes no argument, and not compile.
bool MonitorCalls::StopRequestEnds() { return tw::StopRequestEnds(m_); }

void MonitorCalls::HonourStopRequest() { tw::HonourStopRequest(m_); }

void MonitorCalls::Terminate(int code) { tw::Terminate(m_, code); }

// Returns the earlier setting so that a nested holder can put it back.
bool MonitorCalls::HoldFileChanges(bool held) {
  const bool before = m_.watch.held;
  m_.watch.held = held;
  return before;
}

}  // namespace tw
