// Feeds an arbitrary TW_STA, of any length, to the statistics loader of a
// started monitor, then shows its displays, rolls its columns over
// and saves it. Input: the file; its last byte also picks the counter
// whose charts are drawn.
#include <cstddef>
#include <cstdint>

#include "fuzz_monitor.h"
#include "logmon/log_follow.h"
#include "stats/stats.h"
#include "stats/stats_display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write("TW_STA", data, size);
  tw::fuzz::Run([&] {
    tw::LoadStats(m.statsRoom);
    tw::ResetDateText(m.stats);
    tw::ResetTimeText(m.stats);
    tw::ShowTodayStats(m.statsRoom, 0);
    tw::ShowWeekTotals(m.statsRoom, 1);
    // One counter's charts per input (the drawing, not the file, is what
    // costs); the input's last byte picks it.
    const int c = size > 0 ? data[size - 1] % 10 : 0;
    tw::ShowHourChart(m.statsRoom, c, 0);
    tw::ShowDayChart(m.statsRoom, c, 1);
    tw::CountLineStat(m.logmonRoom, c, 0xFFFF);
    tw::TodayStatsLines(m.statsRoom, true, true);
    tw::WeekTotalsLines(m.statsRoom, true, false);
    tw::RollStats(m.statsRoom);
    tw::SaveStats(m.statsRoom);
  });
  return 0;
}
