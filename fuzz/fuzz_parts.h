// Splits a fuzz input into the given number of parts at its first NUL
// bytes; parts the input has no NUL for are empty.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace tw::fuzz {

inline std::vector<std::string_view> SplitAtNul(std::string_view in, size_t count) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (parts.size() + 1 < count) {
    const size_t nul = in.find('\0', at);
    if (nul == std::string_view::npos) break;
    parts.push_back(in.substr(at, nul - at));
    at = nul + 1;
  }
  parts.push_back(in.substr(std::min(at, in.size())));
  while (parts.size() < count) parts.push_back({});
  return parts;
}

}  // namespace tw::fuzz
