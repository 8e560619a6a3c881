// The TW_HTTP setting, "[address:]port": where the web mirror listens.
#pragma once

#include <string>
#include <string_view>

namespace tw {

struct HttpSetting {
  std::string address = "127.0.0.1";  // a numeric address or a host name
  int port = 0;                       // 0: any free port
  std::string error;                  // why the text is no setting ("" when it is)
};

// Parses "port", "address:port" or "[v6 address]:port"; without an address
// the listener stays on the loopback address.
HttpSetting ParseHttpSetting(std::string_view text);

}  // namespace tw
