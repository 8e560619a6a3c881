// The web mirror's part of the monitor: the listener, when TW_HTTP
// switched it on.
#pragma once

#include <memory>

namespace tw {

class WebServer;
struct WebServerDeleter {
  void operator()(WebServer* s) const;
};

struct WebState {
  std::unique_ptr<WebServer, WebServerDeleter> server;
};

}  // namespace tw
