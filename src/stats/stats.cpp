/*
 * Keeps 16-bit counters by hour and by weekday inside one raw byte record, which is saved to
 * TW_STA as it stands. LoadStats reads or creates the record and has RollAsAtStart clear columns
 * that went stale while nothing ran. CountStat and CountLoggedStat then roll the columns up to the
 * present before they add, so a new amount never lands on last day's or last week's figure.
 * SaveStats writes the record first and the TW_ROL mark after it, since the mark carries a check
 * over the record's bytes.
 */
#include "stats/stats.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "platform/files.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/own_files.h"
#include "stats/stats_room.h"

namespace tw {

namespace {

constexpr int kRows = 15;
constexpr size_t kColumnsAt = 23;
// A row is 24 hour counters followed by 7 day counters of two bytes each: 48 + 14 = 62. The 15
// rows end at 23 + 15 x 62 = 953, inside the 1208 bytes of the record.
constexpr size_t kRowBytes = 62;
constexpr size_t kResetDateAt = 4;
constexpr size_t kResetTimeAt = 17;

constexpr std::array<const char*, 10> kNames = {
    // clang-format off
    "Visitors",      "Files uploaded",   "Files downloaded", "Scratchpads sent",     "Doors opened",
    "Messages written", "Messages read", "Hack attempts",    "Total active minutes", "Mins used in file areas",
    // clang-format on
};

size_t HourAt(int row, int hour) {
  return kColumnsAt + kRowBytes * static_cast<size_t>(row) + 2 * static_cast<size_t>(hour);
}
// The day counters follow hour 23 directly: row 0, day 0 lies at 23 + 48 = 71.
size_t DayAt(int row, int day) { return HourAt(row, 24) + 2 * static_cast<size_t>(day); }

void ClearHourColumn(StatsState& s, int hour) {
  for (int r = 0; r < kRows; ++r) PutU16(s.record.data(), HourAt(r, hour), 0);
}
void ClearDayColumn(StatsState& s, int day) {
  for (int r = 0; r < kRows; ++r) PutU16(s.record.data(), DayAt(r, day), 0);
}

// TW_ROL: when the columns were last rolled, beside TW_STA, whose first
// four bytes are not the monitor's to use: the calendar second (signed 64
// bits) and a check of the TW_STA bytes it goes with (64-bit FNV-1a), so
// that it is only believed for the record it was written with.
constexpr const char* kRollFile = "TW_ROL";
constexpr size_t kRollSize = 16;

uint64_t RecordCheck(const StatsState& s) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : s.record) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Rounds down for negative values too, where plain division rounds toward zero: -1 / 3600 gives -1
// here, so the hours on either side of second 0 stay distinct.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// Clears the columns whose start lies in (from, to], now being the time of
// to: a day or a week of them is every column.
void ClearPassed(StatsState& s, int64_t from, int64_t to, const LocalTime& now) {
  if (to <= from) return;
  // Counts hour starts, not elapsed hours: from 10:59:50 to 11:00:10 is one, and the loop clears
  // column 11, working backwards from the current hour. The cap of 24 keeps a long gap from
  // clearing a column twice.
  const int64_t hours = std::min<int64_t>(FloorDiv(to, 3600) - FloorDiv(from, 3600), 24);
  for (int64_t k = 0; k < hours; ++k) ClearHourColumn(s, static_cast<int>((now.hour - k + 24) % 24));
  const int64_t days = std::min<int64_t>(FloorDiv(to, 86400) - FloorDiv(from, 86400), 7);
  for (int64_t k = 0; k < days; ++k) ClearDayColumn(s, static_cast<int>((now.weekday - k + 7) % 7));
}

void NoteRoll(StatsState& s, int64_t at, int64_t steadySeconds) {
  s.rolled = true;
  s.rolledAt = at;
  s.rolledSteady = steadySeconds;
}

// The sum wraps at 16 bits: 65535 plus 1 is stored as 0.
void AddAt(StatsState& s, size_t off, uint16_t amount) {
  PutU16(s.record.data(), off, static_cast<uint16_t>(GetU16(s.record.data(), off) + amount));
}

}  // namespace

std::string CounterName(int c) {
  return c >= 0 && c < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(c)] : "";
}

// The range check matters because hour 24 would read the row's Sunday counter.
uint16_t HourValue(const StatsState& s, int c, int hour) {
  if (c < 0 || c >= kRows || hour < 0 || hour > 23) return 0;
  return GetU16(s.record.data(), HourAt(c, hour));
}

uint16_t DayValue(const StatsState& s, int c, int day) {
  if (c < 0 || c >= kRows || day < 0 || day > 6) return 0;
  return GetU16(s.record.data(), DayAt(c, day));
}

void RollStats(StatsState& s, const LocalTime& now, int64_t steadySeconds) {
  const int64_t at = CalendarSecond(now);
  if (s.rolled) {
    const int64_t real = std::max<int64_t>(steadySeconds - s.rolledSteady, 0);
    // The later of the two starts wins. If the clock jumps from 10:00 to 15:00 within 60 real
    // seconds, the start is 14:59 and only hour 15 is cleared. If it is set back, the start is not
    // before the present, so nothing is cleared.
    ClearPassed(s, std::max(s.rolledAt, at - real), at, now);
  }
  NoteRoll(s, at, steadySeconds);
}

void RollStats(StatsRoom& room) { RollStats(room.stats, room.clock.Now(), TimerNow(room.clock)); }

void RollAsAtStart(StatsState& s, Clock& clock, DataFiles& files) {
  const LocalTime now = clock.Now();
  const int64_t at = CalendarSecond(now);
  SharedFile f;
  uint8_t mark[kRollSize];
  // The check must be taken before ClearPassed changes the record. If any of these tests fails,
  // the columns stay, but the roll time is still noted below for later rolls.
  if (f.Open(kRollFile, ShareMode::ReadDenyWrite, RetryFor(files)) == kDosOk &&
      f.ReadAt(0, mark, kRollSize) == static_cast<int64_t>(kRollSize) && GetU64(mark, 8) == RecordCheck(s))
    ClearPassed(s, static_cast<int64_t>(GetU64(mark, 0)), at, now);
  NoteRoll(s, at, TimerNow(clock));
}

void SaveRollMark(StatsRoom& room) {
  std::string bytes(kRollSize, '\0');
  uint8_t* b = reinterpret_cast<uint8_t*>(bytes.data());
  // Stores the last roll rather than the moment of saving: rolled at 10:59:30 and saved at
  // 11:00:05, the next start still clears hour 11.
  PutU64(b, 0, static_cast<uint64_t>(room.stats.rolled ? room.stats.rolledAt : CalendarSecond(room.clock.Now())));
  PutU64(b, 8, RecordCheck(room.stats));
  ReplaceFileContents(kRollFile, bytes);
}

namespace {

void CountAt(StatsState& s, int c, uint16_t amount, int hour, int day) {
  // An hour marker of 24 (allowed by the log reader) has no hour column.
  if (hour >= 0 && hour <= 23) AddAt(s, HourAt(c, hour), amount);
  AddAt(s, DayAt(c, day), amount);
}

}  // namespace

void CountStat(StatsRoom& room, int c, uint16_t amount) {
  if (c < 0 || c >= kRows) return;
  // One clock reading serves both the roll and the choice of columns, so an hour change in between
  // cannot put the amount into a column not yet rolled.
  const LocalTime now = room.clock.Now();
  RollStats(room.stats, now, TimerNow(room.clock));
  CountAt(room.stats, c, amount, now.hour, now.weekday);
}

bool CountLoggedStat(StatsRoom& room, int c, uint16_t amount, const LoggedHour& at) {
  if (c < 0 || c >= kRows) return false;
  const LocalTime now = room.clock.Now();
  RollStats(room.stats, now, TimerNow(room.clock));
  int w = now.weekday;
  // The line was written earlier, at the hour the log says.
  const int h = ParseInt32Or0(at.hour);
  if (at.clearColumns) {
    // Two-digit hours compare correctly as text; "23" before "00" means the log passed midnight.
    if (at.previousHour > at.hour) ClearDayColumn(room.stats, w);
    if (at.previousHour != at.hour && h >= 0 && h <= 23) ClearHourColumn(room.stats, h);
  }
  // At 09:00 a line logged at "22" belongs to yesterday; from Sunday, (0 + 6) % 7 gives 6,
  // Saturday.
  if (h > now.hour) w = (w + 6) % 7;
  CountAt(room.stats, c, amount, h, w);
  return true;
}

uint16_t TodayValue(const StatsState& s, Clock& clock, int c) { return DayValue(s, c, clock.Now().weekday); }

std::string StatsRecordBytes(const StatsState& s) { return std::string(s.record.begin(), s.record.end()); }

void SaveStats(StatsRoom& room) {
  // After a failed write the old mark is left alone, as a new one would carry the check of a
  // record that was not saved.
  if (!WriteOwnFile(room.files, kFileStats, StatsRecordBytes(room.stats))) {
    ShowError(room.window, "Could not save statistics to file");
    return;
  }
  SaveRollMark(room);
}

namespace {

void ClearStatsRecord(StatsRoom& room) {
  LocalTime now = room.clock.Now();
  uint8_t* b = room.stats.record.data();
  PutU32(b, 0, 0);
  PutShortString(b, kResetDateAt, 12, DateText(now));
  PutShortString(b, kResetTimeAt, 5, TimeText(now));
  for (int r = 0; r < kRows; ++r) {
    for (int h = 0; h < 24; ++h) PutU16(b, HourAt(r, h), 0);
    for (int d = 0; d < 7; ++d) PutU16(b, DayAt(r, d), 0);
  }
}

}  // namespace

void ResetStats(StatsRoom& room) {
  ClearStatsRecord(room);
  SaveStats(room);
}

void LoadStats(StatsRoom& room) {
  OwnFileRead r = ReadOwnFile(room.files, kFileStats, StatsState::kRecordSize, room.stats.record.data());
  if (r == OwnFileRead::Failed) FatalError(2);
  if (r != OwnFileRead::Read) {
    // ClearStatsRecord does not reach the bytes behind the last row, so they are zeroed here.
    room.stats.record.fill(0);
    ClearStatsRecord(room);
    if (!WriteOwnFile(room.files, kFileStats, StatsRecordBytes(room.stats))) FatalError(2);
  }
  // The days the monitor was away, before the catch-up counts into them.
  RollAsAtStart(room.stats, room.clock, room.files);
  room.stats.loaded = true;
}

std::string ResetDateText(const StatsState& s) { return GetShortString(s.record.data(), kResetDateAt, 12); }
std::string ResetTimeText(const StatsState& s) { return GetShortString(s.record.data(), kResetTimeAt, 5); }

}  // namespace tw
