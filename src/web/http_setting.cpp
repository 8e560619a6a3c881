/*
 * Splits the setting into address and port, then checks both; on a bad text error is set and the
 * port stays 0.
 */
#include "web/http_setting.h"

#include <charconv>

namespace tw {

HttpSetting ParseHttpSetting(std::string_view text) {
  HttpSetting s;
  std::string_view port = text;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      s.error = "an IPv6 address is written as [address]:port";
      return s;
    }
    // For "[::1]:8080" close is 4, so the address is "::1" and the port text starts at 6.
    s.address = std::string(text.substr(1, close - 1));
    port = text.substr(close + 2);
  } else if (const size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    if (text.find(':') != colon) {
      s.error = "an IPv6 address is written as [address]:port";
      return s;
    }
    s.address = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
  }
  // A bare port keeps the default address and passes; ":8080" ends here.
  if (s.address.empty()) {
    s.error = "the address before the colon is empty";
    return s;
  }
  int value = -1;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first non-digit, so "80x" is caught by end.
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) {
    s.error = "the port must be a number from 0 to 65535";
    return s;
  }
  s.port = value;
  return s;
}

}  // namespace tw
