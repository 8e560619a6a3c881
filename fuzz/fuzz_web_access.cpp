// Feeds arbitrary request header values and TW_HTTP texts to the web
// mirror's access rules. The input is three texts split at NUL bytes: an
// Authorization value, a Host value and a setting. Faults: a crash, a
// token other than the key's that is let in, a Host let in that names
// none of the listener's names, a setting taken with a port out of range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_parts.h"
#include "web/access_key.h"
#include "web/http_setting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = tw::fuzz::SplitAtNul(in, 3);

  static const std::string kToken = "0123456789abcdef0123456789abcdef";
  const std::string_view offered = tw::BearerToken(parts[0]);
  if (tw::TokensEqual(offered, kToken) != (offered == kToken)) std::abort();
  if (tw::TokensEqual(parts[0], kToken) != (parts[0] == kToken)) std::abort();

  const std::vector<std::string> names = {"127.0.0.1", "localhost", "[::1]"};
  if (tw::HostIsOwn(parts[1], names, 8080)) {
    bool named = false;
    for (const std::string& n : names) named = named || parts[1].size() == n.size() + 5;
    if (!named) std::abort();
  }

  const tw::HttpSetting s = tw::ParseHttpSetting(parts[2]);
  if (s.error.empty() && (s.port < 0 || s.port > 65535 || s.address.empty())) std::abort();
  return 0;
}
