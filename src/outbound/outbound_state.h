// State of the outbound part: the last-callers list and the saved state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

struct LastCallers {
  static constexpr size_t kRecordSize = 3280;
  std::array<std::string, 80> entries;  // entry k at [k-1]
  int count = 0;
  bool loaded = false;  // set once TW_LAS was read or created
};

struct OutboundState {
  LastCallers lastCallers;
  int32_t savedUserCount = 0;  // users.dat records at the last stop
  // What TW_SAV holds: node n's log place at [n], as the last stop left it
  // and the cuts since moved it.
  std::array<int32_t, 21> savedPositions{};
  bool savedStateLoaded = false;  // set once TW_SAV was read or made
  // The logins a catch-up found, kept for its bulletin lines (in the form
  // bulletin.cpp packs them).
  std::string pendingLogins;
  // The last callers a catch-up found (KeepLastCaller), oldest first.
  std::vector<std::string> keptCallers;
};

}  // namespace tw
