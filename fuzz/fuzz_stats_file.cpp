// Feeds an arbitrary TW_STA, of any length, to the statistics loader of a
// started monitor, then shows its displays, rolls its columns over
// and saves it. Input: the file; its last byte also picks the counter
// whose charts are drawn.
#include <cstddef>
#include <cstdint>

#include "fuzz_monitor.h"
#include "stats/stats.h"
#include "stats/stats_display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write("TW_STA", data, size);
  tw::fuzz::Run([&] {
    tw::LoadStats(m);
    tw::ResetDateText(m.stats);
    tw::ResetTimeText(m.stats);
    tw::ShowTodayStats(m, 0);
    tw::ShowWeekTotals(m, 1);
    // One counter's charts per input (the drawing, not the file, is what
    // costs); the input's last byte picks it.
    const int c = size > 0 ? data[size - 1] % 10 : 0;
    tw::ShowHourChart(m, c, 0);
    tw::ShowDayChart(m, c, 1);
    tw::CountStat(m, c, 0xFFFF);
    tw::TodayStatsLines(m, true, true);
    tw::WeekTotalsLines(m, true, false);
    tw::RollStats(m);
    tw::SaveStats(m);
  });
  return 0;
}
