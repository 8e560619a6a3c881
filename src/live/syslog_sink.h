// The events in the system log, with TW_SYSLOG: one syslog(3) message per
// event, so journald and rsyslog take it, with a priority from the event's
// kind and level and the node as a field of its text.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "live/event_record.h"

namespace tw {

struct SyslogSetting {
  bool on = false;
  int facility = 0;     // LOG_DAEMON, LOG_USER or LOG_LOCAL0..7
  std::string problem;  // "" when the value was taken
};

// TW_SYSLOG: unset, empty, "0", "off" or "no" is off; "1", "on", "yes" or
// "daemon" the daemon facility; "user" and "local0" to "local7" those
// facilities. Any other value is the daemon facility with a line that
// names the value and the accepted ones.
SyslogSetting ParseSyslogSetting(const std::optional<std::string>& value);

// The priority of an event: an error LOG_ERR; a hack attempt, a wanted
// user, a CALL for the SysOp and an ejection LOG_WARNING; status changes,
// message notices and log lines below level 10 LOG_INFO; every other
// event LOG_NOTICE.
int SyslogPriority(const EventRecord& e);
// The message of an event: "node=N kind=K user=\"NAME\": TEXT", the node
// and the user left out where there is none; UTF-8 without control bytes.
std::string SyslogMessage(const EventRecord& e, const CodePage& page);

// Where the messages go: syslog(3) under the name Tarnwick, or a test's
// recorder.
class SyslogSink {
 public:
  using Writer = std::function<void(int priority, const std::string& message)>;
  SyslogSink() = default;
  ~SyslogSink();
  SyslogSink(const SyslogSink&) = delete;
  SyslogSink& operator=(const SyslogSink&) = delete;

  // Opens the system log on the facility; writer stands in for syslog(3).
  void Open(int facility, Writer writer = nullptr);
  bool IsOpen() const { return open_; }
  void Send(const EventRecord& e, const CodePage& page);
  void Close();

 private:
  bool open_ = false;
  bool system_ = false;
  int facility_ = 0;
  Writer writer_;
};

}  // namespace tw
