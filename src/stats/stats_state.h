// The statistics record held in memory (the bytes of TW_STA), and when its
// columns were last rolled.
#pragma once

#include <array>
#include <cstdint>

namespace tw {

struct StatsState {
  static constexpr size_t kRecordSize = 1208;
  std::array<uint8_t, kRecordSize> record{};
  bool loaded = false;  // set once TW_STA was read or created
  // The last roll: the time of day as a calendar second and the steady
  // clock's seconds then. Not known before the first roll, which only
  // takes the time.
  bool rolled = false;
  int64_t rolledAt = 0;
  int64_t rolledSteady = 0;
};

}  // namespace tw
