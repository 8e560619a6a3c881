// The web mirror's part of the monitor: the listener, when TW_HTTP
// switched it on, and the start of the run for the uptime.
#pragma once

#include <cstdint>
#include <memory>

namespace tw {

class WebServer;
struct WebServerDeleter {
  void operator()(WebServer* s) const;
};

struct WebState {
  std::unique_ptr<WebServer, WebServerDeleter> server;
  int64_t startedAt = 0;  // seconds on the steady clock (TimerNow)
};

}  // namespace tw
