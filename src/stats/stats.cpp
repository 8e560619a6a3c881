#include "stats/stats.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "common/lecodec.h"
#include "console/output.h"
#include "core/datafiles.h"
#include "core/lifecycle.h"
#include "core/own_files.h"
#include "core/monitor.h"

namespace tw {

namespace {

constexpr int kRows = 15;
// The hour up to which the columns are rolled (RollMark); 0 = not known.
constexpr size_t kRolledAt = 0;
// A mark this far ahead of the clock is no roll that happened: the clock
// was set far into the future and back, and no column would roll again for
// that long.
constexpr int64_t kMarkAheadLimit = 7 * 24;
constexpr size_t kColumnsAt = 23;
constexpr size_t kRowBytes = 62;
constexpr size_t kResetDateAt = 4;
constexpr size_t kResetTimeAt = 17;

constexpr std::array<const char*, 10> kNames = {
    "Visitors",      "Files uploaded",   "Files downloaded", "Scratchpads sent",     "Doors opened",
    "Messages written", "Messages read", "Hack attempts",    "Total active minutes", "Mins used in file areas",
};

size_t HourAt(int row, int hour) { return kColumnsAt + kRowBytes * static_cast<size_t>(row) + 2 * static_cast<size_t>(hour); }
size_t DayAt(int row, int day) { return HourAt(row, 24) + 2 * static_cast<size_t>(day); }

void ClearHourColumn(StatsState& s, int hour) {
  for (int r = 0; r < kRows; ++r) PutU16(s.record.data(), HourAt(r, hour), 0);
}
void ClearDayColumn(StatsState& s, int day) {
  for (int r = 0; r < kRows; ++r) PutU16(s.record.data(), DayAt(r, day), 0);
}
// The mark of the hour now is in: CalendarHour + 1, or 0 for a clock
// outside what the four bytes hold.
uint32_t RollMark(const LocalTime& now) {
  const int64_t h = CalendarHour(now) + 1;
  return h >= 1 && h <= UINT32_MAX ? static_cast<uint32_t>(h) : 0;
}
void AddAt(StatsState& s, size_t off, uint16_t amount) {
  PutU16(s.record.data(), off, static_cast<uint16_t>(GetU16(s.record.data(), off) + amount));
}

}  // namespace

std::string CounterName(int c) { return c >= 0 && c < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(c)] : ""; }

uint16_t HourValue(const Monitor& m, int c, int hour) {
  if (c < 0 || c >= kRows || hour < 0 || hour > 23) return 0;
  return GetU16(m.stats.record.data(), HourAt(c, hour));
}

uint16_t DayValue(const Monitor& m, int c, int day) {
  if (c < 0 || c >= kRows || day < 0 || day > 6) return 0;
  return GetU16(m.stats.record.data(), DayAt(c, day));
}

void RollStats(StatsState& s, const LocalTime& now) {
  uint8_t* b = s.record.data();
  const int64_t hourNow = RollMark(now);
  if (hourNow == 0) return;
  const int64_t last = GetU32(b, kRolledAt);
  if (last != 0 && hourNow > last) {
    // The columns passed are the ones just before now, so they are found
    // from the clock's hour and weekday back; a day or a week of them is
    // every column.
    const int64_t hours = std::min<int64_t>(hourNow - last, 24);
    for (int64_t k = 0; k < hours; ++k) ClearHourColumn(s, static_cast<int>((now.hour - k + 24) % 24));
    const int64_t days = std::min<int64_t>((hourNow - 1) / 24 - (last - 1) / 24, 7);
    for (int64_t k = 0; k < days; ++k) ClearDayColumn(s, static_cast<int>(((now.weekday - k) % 7 + 7) % 7));
  }
  // A clock set back keeps the mark, so that the hours it lives again are
  // not cleared a second time.
  if (last == 0 || hourNow > last || last - hourNow > kMarkAheadLimit)
    PutU32(b, kRolledAt, RollMark(now));
}

void RollStats(Monitor& m) { RollStats(m.stats, m.Now()); }

void CountStat(Monitor& m, int c, uint16_t amount) {
  if (c < 0 || c >= kRows) return;
  LocalTime now = m.Now();
  RollStats(m.stats, now);
  int w = now.weekday;
  int h = now.hour;
  if (m.core.startupFlag) {
    // Catch-up: the line was written earlier, at the hour the log says.
    LogMonState& lm = m.logmon;
    h = ParseInt32Or0(lm.logHour);
    if (!lm.columnsClearedForLine) {
      if (lm.prevLogHour > lm.logHour) ClearDayColumn(m.stats, w);
      if (lm.prevLogHour != lm.logHour && h >= 0 && h <= 23) ClearHourColumn(m.stats, h);
      lm.columnsClearedForLine = true;
    }
    if (h > now.hour) w = (w + 6) % 7;
  }
  // An hour marker of 24 (allowed by the log reader) has no hour column.
  if (h >= 0 && h <= 23) AddAt(m.stats, HourAt(c, h), amount);
  AddAt(m.stats, DayAt(c, w), amount);
}

uint16_t TodayValue(Monitor& m, int c) { return DayValue(m, c, m.Now().weekday); }

std::string StatsRecordBytes(const Monitor& m) { return std::string(m.stats.record.begin(), m.stats.record.end()); }

void SaveStats(Monitor& m) {
  if (!WriteOwnFile(m, kFileStats, StatsRecordBytes(m))) ShowError(m, "Could not save statistics to file");
}

namespace {

void ClearStatsRecord(Monitor& m) {
  LocalTime now = m.Now();
  uint8_t* b = m.stats.record.data();
  // A reset leaves the mark at 0 as it leaves every column: nothing is
  // counted before the next roll, which takes the mark up to that time.
  PutU32(b, kRolledAt, 0);
  PutShortString(b, kResetDateAt, 12, DateText(now));
  PutShortString(b, kResetTimeAt, 5, TimeText(now));
  for (int r = 0; r < kRows; ++r) {
    for (int h = 0; h < 24; ++h) PutU16(b, HourAt(r, h), 0);
    for (int d = 0; d < 7; ++d) PutU16(b, DayAt(r, d), 0);
  }
}

}  // namespace

void ResetStats(Monitor& m) {
  ClearStatsRecord(m);
  SaveStats(m);
}

void LoadStats(Monitor& m) {
  OwnFileRead r = ReadOwnFile(m, kFileStats, StatsState::kRecordSize, m.stats.record.data());
  if (r == OwnFileRead::Failed) FatalError(m, 2);
  if (r != OwnFileRead::Read) {
    m.stats.record.fill(0);
    ClearStatsRecord(m);
    if (!WriteOwnFile(m, kFileStats, StatsRecordBytes(m))) FatalError(m, 2);
  }
  // The days the monitor was away, before the catch-up counts into them.
  RollStats(m);
  m.stats.loaded = true;
}

std::string ResetDateText(const Monitor& m) { return GetShortString(m.stats.record.data(), kResetDateAt, 12); }
std::string ResetTimeText(const Monitor& m) { return GetShortString(m.stats.record.data(), kResetTimeAt, 5); }

}  // namespace tw
