// The read-only web mirror, switched on by TW_HTTP=[address:]port: the
// screen as a live page (GET /), the state as JSON (GET /status), the event
// feed (GET /feed) and the metrics for Prometheus (GET /metrics). It is
// served from the monitor's own loop: its descriptor joins the wait's poll
// set, and nothing it receives reaches the keyboard.
#pragma once

namespace tw {

struct Monitor;

// Starts the listener when TW_HTTP asks for it; says in the event window
// where it listens or why it could not (the monitor goes on without it).
void StartWebMirror(Monitor& m);
// Sends the screen's changed rows to the open pages and serves what waits.
void ServeWeb(Monitor& m);
// The descriptor the wait polls for the listener, -1 when it is off.
int WebDescriptor(const Monitor& m);
// Hundredths of a second until the listener must be served even without
// a wake (a connection's time-out), -1 for no such limit.
int WebWaitLimit(const Monitor& m);
// The port the listener is bound to, 0 when it is off.
int WebPort(const Monitor& m);
// The connections open now (pages, requests under way).
int WebConnections(const Monitor& m);
// The pages that follow the event feed (GET /feed).
int WebFeedReaders(const Monitor& m);

}  // namespace tw
