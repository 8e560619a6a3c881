/*
 * Turns events into system log messages. A setting is parsed into a facility, the sink is opened
 * on it, and each event sent gets a priority and a one-line text. Both go to syslog(3) or to the
 * writer given at opening, and the sink's flags decide which. Events sent before opening or after
 * closing are dropped.
 */
#include "live/syslog_sink.h"

#include <syslog.h>

#include <array>
#include <utility>

#include "common/bytestr.h"

namespace tw {

SyslogSetting ParseSyslogSetting(const std::optional<std::string>& value) {
  SyslogSetting s;
  if (!value || value->empty() || *value == "0" || *value == "off" || *value == "no") return s;
  s.on = true;
  s.facility = LOG_DAEMON;
  static const std::array<std::pair<const char*, int>, 13> kNames = {{{"1", LOG_DAEMON},
                                                                      {"on", LOG_DAEMON},
                                                                      {"yes", LOG_DAEMON},
                                                                      {"daemon", LOG_DAEMON},
                                                                      {"user", LOG_USER},
                                                                      {"local0", LOG_LOCAL0},
                                                                      {"local1", LOG_LOCAL1},
                                                                      {"local2", LOG_LOCAL2},
                                                                      {"local3", LOG_LOCAL3},
                                                                      {"local4", LOG_LOCAL4},
                                                                      {"local5", LOG_LOCAL5},
                                                                      {"local6", LOG_LOCAL6},
                                                                      {"local7", LOG_LOCAL7}}};
  // Names match whole and by case, so "ON" or "local8" falls through to the problem text, with the
  // daemon facility set above still in force.
  for (const auto& [name, facility] : kNames)
    if (*value == name) {
      s.facility = facility;
      return s;
    }
  s.problem = "TW_SYSLOG=" + PlainText(*value) +
              " is no facility (off, on, daemon, user, local0 ... local7); the events go to daemon";
  return s;
}

int SyslogPriority(const EventRecord& e) {
  switch (e.kind) {
    case EventKind::Error: return LOG_ERR;
    case EventKind::Hack:
    case EventKind::Wanted:
    case EventKind::Call:
    case EventKind::Ejected: return LOG_WARNING;
    case EventKind::Status:
    case EventKind::Message: return LOG_INFO;
    // The remaining kinds are split by level: one below kTopLevel is LOG_INFO, kTopLevel itself
    // LOG_NOTICE.
    default: return e.level < kTopLevel ? LOG_INFO : LOG_NOTICE;
  }
}

std::string SyslogMessage(const EventRecord& e, const CodePage& page) {
  std::string m;
  if (e.node > 0) m = "node=" + std::to_string(e.node) + " ";
  m += std::string("kind=") + EventKindName(e.kind);
  const std::string user = OutsideText(PlainText(e.user), page);
  if (!user.empty()) {
    m += " user=\"";
    // A double quote inside the name would end the field early, so A"B is written as user="A'B".
    for (char c : user) m += c == '"' ? '\'' : c;
    m += '"';
  }
  return m + ": " + OutsideText(e.shown, page);
}

SyslogSink::~SyslogSink() { Close(); }

void SyslogSink::Open(int facility, Writer writer) {
  // Opening again first releases the log connection an earlier opening made.
  Close();
  facility_ = facility;
  writer_ = std::move(writer);
  // Asked of the member, since the parameter has been moved from.
  system_ = !writer_;
  // openlog keeps the pointer to the name, so it must outlive the call, as a literal does.
  if (system_) ::openlog("Tarnwick", LOG_PID | LOG_NDELAY, facility);
  open_ = true;
}

void SyslogSink::Send(const EventRecord& e, const CodePage& page) {
  if (!open_) return;
  const int priority = SyslogPriority(e);
  const std::string message = SyslogMessage(e, page);
  if (system_)
    ::syslog(facility_ | priority, "%s", message.c_str());  // the text is never the format
  else
    writer_(priority, message);
}

void SyslogSink::Close() {
  // closelog acts on the whole process, so a sink with a writer leaves it alone. The cleared flags
  // make a second call, as from the destructor, do nothing.
  if (open_ && system_) ::closelog();
  open_ = false;
  system_ = false;
}

}  // namespace tw
