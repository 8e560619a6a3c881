// The statistics record held in memory (the bytes of TW_STA).
#pragma once

#include <array>
#include <cstdint>

namespace tw {

struct StatsState {
  static constexpr size_t kRecordSize = 1208;
  std::array<uint8_t, kRecordSize> record{};
  bool loaded = false;  // set once TW_STA was read or created
};

}  // namespace tw
