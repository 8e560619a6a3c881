// Feeds an arbitrary cookie file TW_COO, of any length, to a started
// monitor: the screen saver picks a cookie for its picture, and a user's
// JOKE request from node 1 asks for one. Input: the file.
#include <cstddef>
#include <cstdint>

#include "fuzz_monitor.h"
#include "nodeevents/intake.h"
#include "panel/saver.h"
#include "services/event_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write("TW_COO", data, size);
  tw::fuzz::Run([&] {
    // The saver's counter just before its cookie pictures.
    m.screen.saver.counter = 10;
    m.screen.saver.idle.elapsed = m.cfg.screenSaverSeconds + 1;
    tw::GlobalTimerCheck(m.panelRoom);
    tw::WakeUp(m.panelRoom);
    tw::DispatchQueueText(m.eventsRoom, "JOKE", 1);
  });
  return 0;
}
