// Feeds an arbitrary TW_STA, of any length, to the statistics loader of a
// started monitor, then shows every display of it, rolls its columns over
// and saves it. Input: the file.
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
    tw::ResetDateText(m);
    tw::ResetTimeText(m);
    tw::ShowTodayStats(m, 0);
    tw::ShowWeekTotals(m, 1);
    for (int c = 0; c < 10; ++c) {
      tw::ShowHourChart(m, c, c % 2 ? 0 : 1);
      tw::ShowDayChart(m, c, c % 2 ? 1 : 0);
      tw::CountStat(m, c, 0xFFFF);
    }
    tw::TodayStatsLines(m, true, true);
    tw::WeekTotalsLines(m, true, false);
    tw::NewHour(m);
    tw::NewDay(m);
    tw::SaveStats(m);
  });
  return 0;
}
