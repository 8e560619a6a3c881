// The read-only web mirror, switched on by TW_HTTP=[address:]port: the
// screen as a live page (GET /), the state as JSON (GET /status), the event
// feed (GET /feed) and the metrics for Prometheus (GET /metrics). It is
// served from the monitor's own loop: its descriptor joins the wait's poll
// set, and nothing it receives reaches the keyboard.
//
// It takes a read-only view of what it shows, so that the type system
// keeps network code from changing the monitor's state; its own state is
// the listener's.
#pragma once

#include <string>

#include "live/live_state.h"
#include "platform/dospath.h"
#include "platform/screen.h"
#include "web/status_json.h"
#include "web/web_state.h"

namespace tw {

// What the mirror shows: the status, the screen and the live outputs.
struct WebView {
  StatusView status;
  const ScreenModel& screen;
  const LiveState& live;  // the event feed, its counts, the passes, the socket's readers
};

// What the start has to say in the event window: where the mirror
// listens, or (problem) why it did not start; "" when TW_HTTP does not ask
// for it.
struct WebStartNote {
  std::string text;
  bool problem = false;
};

// Starts the listener when TW_HTTP (in env) asks for it; the monitor goes
// on without it when it cannot.
WebStartNote StartWebMirror(WebState& web, const WebView& view, const EnvLookup& env);
// Sends the screen's changed rows to the open pages and serves what waits.
void ServeWeb(WebState& web);
// The descriptor the wait polls for the listener, -1 when it is off.
int WebDescriptor(const WebState& web);
// Hundredths of a second until the listener must be served even without
// a wake (a connection's time-out), -1 for no such limit.
int WebWaitLimit(const WebState& web);
// The port the listener is bound to, 0 when it is off.
int WebPort(const WebState& web);
// The connections open now (pages, requests under way).
int WebConnections(const WebState& web);
// The pages that follow the event feed (GET /feed).
int WebFeedReaders(const WebState& web);

}  // namespace tw
