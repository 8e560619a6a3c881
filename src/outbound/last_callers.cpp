// The list of the last 80 callers, kept in memory and in TW_LAS.
#include "outbound/last_callers.h"

#include <algorithm>
#include <vector>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "outbound/outbound_room.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/own_files.h"

namespace tw {

namespace {

constexpr int kEntries = 80;
// A length byte and 40 characters: the entry with index 3 starts at byte 123.
constexpr size_t kEntrySize = 41;

// Leaves count as it was; TakeLastCallersRecord sets it afterwards.
void Decode(LastCallers& lc, const uint8_t* b) {
  for (int i = 0; i < kEntries; ++i)
    lc.entries[static_cast<size_t>(i)] = GetShortString(b, kEntrySize * static_cast<size_t>(i), 40);
}

// The count is how far the list is filled from the front; a full last
// entry means a full list.
int CountOf(const LastCallers& lc) {
  int count = 0;
  while (count < kEntries - 1 && !lc.entries[static_cast<size_t>(count)].empty()) ++count;
  // The loop ends at 79 at the latest, so only this test can give 80.
  if (!lc.entries[kEntries - 1].empty()) count = kEntries;
  return count;
}

void WriteRecord(OutboundRoom& room) {
  if (!WriteOwnFile(room.files, kFileLastCallers, LastCallersRecord(room))) FatalError(2);
}

}  // namespace

namespace {

// The clock is read here, so a kept caller carries the time of KeepLastCaller, not that of the
// later move into the list. The 40 characters include the time.
std::string Entry(OutboundRoom& room, const std::string& text) {
  return Cut(TimeText(room.clock.Now()) + " " + text, 40);
}

// Entries run from oldest to newest. In a full list the rotation brings the oldest to the last
// place, where the new entry overwrites it.
void Put(LastCallers& lc, std::string entry) {
  if (lc.count < kEntries) {
    ++lc.count;
  } else {
    std::rotate(lc.entries.begin(), lc.entries.begin() + 1, lc.entries.end());  // moved, not copied
  }
  lc.entries[static_cast<size_t>(lc.count - 1)] = std::move(entry);
}

}  // namespace

// Changes the list in memory only; SaveLastCallers writes it to TW_LAS.
void AddLastCaller(OutboundRoom& room, const std::string& text) { Put(room.outbound.lastCallers, Entry(room, text)); }

void KeepLastCaller(OutboundRoom& room, const std::string& text) {
  std::vector<std::string>& kept = room.outbound.keptCallers;
  // Only the newest 80 can reach the list; the older ones go 80 at a time.
  constexpr size_t n = kEntries;
  // At 160 kept entries the first 80 go, so the vector never grows past 160 and at least the
  // newest 80 remain.
  if (kept.size() == 2 * n) kept.erase(kept.begin(), kept.begin() + n);
  kept.push_back(Entry(room, text));
}

void PutKeptLastCallers(OutboundRoom& room) {
  std::vector<std::string>& kept = room.outbound.keptCallers;
  constexpr size_t n = kEntries;
  // With 130 kept entries the first 50 are skipped, as the list would push them out again anyway.
  const size_t from = kept.size() > n ? kept.size() - n : 0;
  for (size_t i = from; i < kept.size(); ++i) Put(room.outbound.lastCallers, std::move(kept[i]));
  std::vector<std::string>().swap(kept);
}

std::string LastCallersRecord(const OutboundRoom& room) {
  std::string rec(LastCallers::kRecordSize, '\0');
  auto* b = reinterpret_cast<uint8_t*>(rec.data());
  for (int i = 0; i < kEntries; ++i)
    PutShortString(b, kEntrySize * static_cast<size_t>(i), 40,
                   room.outbound.lastCallers.entries[static_cast<size_t>(i)]);
  return rec;
}

void LoadLastCallers(OutboundRoom& room) {
  LastCallers& lc = room.outbound.lastCallers;
  std::vector<uint8_t> buf(LastCallers::kRecordSize);
  OwnFileRead r = ReadOwnFile(room.files, kFileLastCallers, LastCallers::kRecordSize, buf.data());
  // A failed read must not reach the else branch, which would write an empty list over the file.
  if (r == OwnFileRead::Failed) FatalError(2);
  if (r == OwnFileRead::Read) {
    TakeLastCallersRecord(room.outbound.lastCallers, buf.data());
  } else {
    for (auto& e : lc.entries) e.clear();
    lc.count = 0;
    WriteRecord(room);
  }
  lc.loaded = true;
}

// The count is not stored in the record, so it has to be worked out after the entries are decoded.
void TakeLastCallersRecord(LastCallers& list, const uint8_t* record) {
  Decode(list, record);
  list.count = CountOf(list);
}

void SaveLastCallers(OutboundRoom& room) { WriteRecord(room); }

void ResetLastCallers(OutboundRoom& room) {
  for (auto& e : room.outbound.lastCallers.entries) e.clear();
  room.outbound.lastCallers.count = 0;
  SaveLastCallers(room);
}

namespace {
// One entry's part of a display line: time in yellow, then the name, a
// local caller's (":" in front) in cyan without the ":".
std::string EntryPart(const std::string& entry) {
  const std::string e = PlainText(entry);
  // Positions count from 1: the first six characters are the time and its space, and the seventh
  // starts the name or is the ":" of a local caller.
  if (CharAt(e, 7) == ':') return Chr(14) + Copy(e, 1, 6) + Chr(3) + CopyFrom(e, 8);
  return Chr(14) + Copy(e, 1, 6) + Chr(10) + CopyFrom(e, 7);
}
}  // namespace

void ShowLastCallers(OutboundRoom& room) {
  const LastCallers& lc = room.outbound.lastCallers;
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(14) + "Last " + IntToStr(lc.count) + " users on system:");
  ShowLine(room.window, Frame(Chr(13) + Repeat(static_cast<char>(196), 24)));
  if (lc.count == 0) ShowLine(room.window, Chr(12) + "No users in list");
  std::string line;
  for (int k = 1; k <= lc.count; ++k) {
    const std::string& e = lc.entries[static_cast<size_t>(k - 1)];
    if (k % 2 == 1) {
      // Padded to 78 so that the right-hand part, at most 41 characters from offset 37, always
      // falls inside the line.
      line = PadRight(EntryPart(e), 78);
    } else {
      const std::string part = Cut(EntryPart(e), 41);
      // Offset 37 includes the left part's two colour codes, so the right column starts after 35
      // visible characters and covers what a longer left entry has there.
      line.replace(37, part.size(), part);
      ShowLine(room.window, line);
      line.clear();
    }
  }
  // With an odd count the last left part is still waiting here; after an even count the line was
  // cleared.
  if (!line.empty()) ShowLine(room.window, line);
  ShowLine(room.window, Chr(14));
}

}  // namespace tw
