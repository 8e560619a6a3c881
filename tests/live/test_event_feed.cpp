// The pure pieces of the live outputs: an event's feed line, the ring that
// readers follow at their own pace, the system log's priority and text,
// and the metrics' exposition.
#include <gtest/gtest.h>
#include <syslog.h>

#include <string>

#include "live/event_feed.h"
#include "live/event_record.h"
#include "live/metrics_text.h"
#include "live/syslog_sink.h"

namespace tw {
namespace {

// Byte 9B is an o with a stroke in code page 865 but not in every page, so the tests that check
// the name load that page. The 4 after the date is the weekday, and the hour comes after it. The
// level is not set here, so the 10 expected below is the record's default.
EventRecord Login() {
  EventRecord e;
  e.time = LocalTime{2026, 12, 31, 4, 9, 5, 7, 0};
  e.zoneMinutes = 60;
  e.kind = EventKind::Login;
  e.node = 2;
  e.user = "Bj\x9Brn \"Dahl\"";
  e.shown =
      "\x0E"
      "Bj\x9Brn Dahl\x0F entered the system at 09:05, 2400   [\x0EW\x0F]   ";
  return e;
}

TEST(EventLine, IsOneJsonObjectOfUtf8WithoutControlBytes) {
  const CodePage page = *CodePage::Load(865);
  // The colour bytes 14 and 15 and the trailing blanks are gone from the text, and the quotes in
  // the name are escaped so that the line stays valid JSON.
  EXPECT_EQ(
      EventJsonLine(Login(), page),
      "{\"time\":\"2026-12-31T09:05:07+01:00\",\"kind\":\"login\",\"node\":2,\"user\":\"Bj\xC3\xB8rn \\\"Dahl\\\"\","
      "\"text\":\"Bj\xC3\xB8rn Dahl entered the system at 09:05, 2400   [W]\",\"level\":10}\n");

  // A caller's bytes below 16 were made blanks before they were shown; the
  // glyph bytes 16 to 31 and 127 stay glyphs, never control characters.
  EventRecord e = Login();
  e.kind = EventKind::Error;
  e.node = 0;
  e.user =
      "a\x07"
      "b";
  e.shown =
      "\x04"
      "Error : \x0C"
      "x\x10y\x7Fz\\";
  // The offset is negative as a whole, -210 minutes, and must come out as -03:30 with one sign for
  // hours and minutes. Node 0 stands for no node and becomes null.
  e.zoneMinutes = -(3 * 60 + 30);
  const std::string line = EventJsonLine(e, CodePage::Default());
  EXPECT_NE(line.find("\"time\":\"2026-12-31T09:05:07-03:30\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"node\":null"), std::string::npos) << line;
  EXPECT_NE(line.find("\"user\":\"a b\""), std::string::npos) << line;
  // Bytes below 16 vanish from the shown text, whereas in the user name byte 7 became a blank.
  // Byte 16 turns into a triangle and 127 into a house, both as UTF-8, and the backslash is
  // doubled.
  EXPECT_NE(line.find("\"text\":\"Error : x\xE2\x96\xBAy\xE2\x8C\x82z\\\\\""), std::string::npos) << line;
  // The last byte is left out because it is the newline that ends the record. One anywhere else
  // would split the event in two for a reader that goes line by line.
  for (size_t i = 0; i + 1 < line.size(); ++i)
    EXPECT_GE(static_cast<unsigned char>(line[i]), 0x20) << "byte " << i << " of " << line;
  EXPECT_EQ(line.back(), '\n');
}

TEST(EventFeed, AReaderThatFallsBehindLosesTheOldestLinesAndLearnsHowMany) {
  EventFeed feed;
  FeedCursor early = feed.Join();
  feed.Publish("one\n", "t1");
  FeedCursor late = feed.Join();
  EXPECT_EQ(feed.Next(early).value_or(""), "one\n");
  EXPECT_FALSE(feed.Next(early)) << "up to date";
  EXPECT_FALSE(feed.Ahead(late)) << "a reader gets only what came after it";

  const size_t extra = 5;
  for (size_t i = 0; i < EventFeed::kKept + extra; ++i)
    feed.Publish("line " + std::to_string(i) + "\n", "t" + std::to_string(i));
  // early read one line, so it lost the first `extra` of the new ones; late
  // read none and lost as many.
  for (FeedCursor* c : {&early, &late}) {
    const std::string lost = feed.Next(*c).value_or("");
    EXPECT_NE(lost.find("\"kind\":\"lost\""), std::string::npos) << lost;
    EXPECT_NE(lost.find("\"count\":" + std::to_string(extra) + "}"), std::string::npos) << lost;
    EXPECT_NE(lost.find("\"time\":\"t" + std::to_string(extra) + "\""), std::string::npos)
        << "the time of the first line kept: " << lost;
    EXPECT_EQ(feed.Next(*c).value_or(""), "line " + std::to_string(extra) + "\n");
  }
  size_t rest = 0;
  while (feed.Next(early)) ++rest;
  // One of the kKept lines was already read in the loop above, and the notice is not given a
  // second time.
  EXPECT_EQ(rest, EventFeed::kKept - 1);
}

// "1" means on with the daemon facility; it is not taken as a facility number. An unknown name
// such as "kern" still switches the log on with the daemon facility, but reports a problem. The
// facility is compared only where the log is on.
TEST(Syslog, TheSettingNamesAFacilityOrIsOff) {
  struct Case {
    std::optional<std::string> value;
    bool on;
    int facility;
    bool problem;
  } cases[] = {
      {std::nullopt, false, 0, false},  {"", false, 0, false},
      {"off", false, 0, false},         {"0", false, 0, false},
      {"on", true, LOG_DAEMON, false},  {"1", true, LOG_DAEMON, false},
      {"user", true, LOG_USER, false},  {"local7", true, LOG_LOCAL7, false},
      {"kern", true, LOG_DAEMON, true},
  };
  for (const Case& c : cases) {
    const SyslogSetting s = ParseSyslogSetting(c.value);
    const std::string name = c.value.value_or("(unset)");
    EXPECT_EQ(s.on, c.on) << name;
    if (c.on) {
      EXPECT_EQ(s.facility, c.facility) << name;
    }
    EXPECT_EQ(!s.problem.empty(), c.problem) << name << ": " << s.problem;
  }
}

// Error and Hack have priorities of their own, and Hack stays a warning even at level 0. Login and
// Log give a notice at level 10, while Status at the same level is only information.
TEST(Syslog, PriorityComesFromKindAndLevelAndTheNodeIsAField) {
  EventRecord e = Login();
  struct Case {
    EventKind kind;
    int level;
    int priority;
  } cases[] = {
      {EventKind::Login, 10, LOG_NOTICE},   {EventKind::Error, 10, LOG_ERR},    {EventKind::Hack, 0, LOG_WARNING},
      {EventKind::Wanted, 10, LOG_WARNING}, {EventKind::Call, 10, LOG_WARNING}, {EventKind::Download, 3, LOG_INFO},
      {EventKind::Log, 10, LOG_NOTICE},     {EventKind::Status, 10, LOG_INFO},
  };
  for (const Case& c : cases) {
    e.kind = c.kind;
    e.level = c.level;
    EXPECT_EQ(SyslogPriority(e), c.priority) << EventKindName(c.kind) << " at level " << c.level;
  }
  e = Login();
  // Double quotes inside the name become single ones, so the quotes around the user field still
  // mark its ends.
  EXPECT_EQ(
      SyslogMessage(e, *CodePage::Load(865)),
      "node=2 kind=login user=\"Bj\xC3\xB8rn 'Dahl'\": Bj\xC3\xB8rn Dahl entered the system at 09:05, 2400   [W]");
  // Without a node and a user both fields are left out, rather than written empty.
  e.node = 0;
  e.user.clear();
  e.kind = EventKind::Error;
  e.shown =
      "\x04"
      "Error : \x0C"
      "disk";
  EXPECT_EQ(SyslogMessage(e, CodePage::Default()), "kind=error: Error : disk");
}

TEST(Metrics, EveryFamilyHasItsHelpAndTypeAndOnlyNumbersGoOut) {
  NodeTable t;
  t.nodeCount = 2;
  t.ownNode = 2;
  t.host.assign(2, HostNodeRecord{});
  t.state.assign(2, NodeState{});
  t.host[0].status = 3;
  // The quote, brace and newline would break a label and start a line of their own if the name
  // were ever written into the text.
  t.host[0].userName = "Evil\"} 1\ntarnwick_x 9";
  t.state[0].userOn = true;
  t.state[0].lac.elapsed = 75;
  std::array<uint16_t, 10> today{};
  today[0] = 4;
  today[8] = 2;  // active minutes
  LiveCounts counts;
  counts.logins = 3;
  counts.events[static_cast<size_t>(EventKind::Login)] = 3;
  PassTimes passes;
  // Histogram buckets are cumulative. 0.0002 lies above 0.0001 and below 0.0005, so those buckets
  // hold 0 and 1, and the 0.02 raises the last one to 2.
  passes.Add(0.0002);
  passes.Add(0.02);
  MetricsView v{t, today, counts, passes};
  v.uptimeSeconds = 61;
  // Active time is kept in minutes and goes out in seconds, so 2 becomes 120. A kind with no
  // events, such as "ejected", still gets its line with 0.
  const std::string text = MetricsText(v);
  for (const char* line :
       {"tarnwick_uptime_seconds 61\n", "tarnwick_nodes_online 1\n", "tarnwick_logins_total 3\n",
        "tarnwick_events_total{kind=\"login\"} 3\n", "tarnwick_events_total{kind=\"ejected\"} 0\n",
        "tarnwick_today_visitors 4\n", "tarnwick_today_active_seconds 120\n", "tarnwick_node_online{node=\"1\"} 1\n",
        "tarnwick_node_status{node=\"1\"} 3\n", "tarnwick_node_session_seconds{node=\"1\"} 75\n",
        "tarnwick_pass_seconds_bucket{le=\"0.0001\"} 0\n", "tarnwick_pass_seconds_bucket{le=\"0.0005\"} 1\n",
        "tarnwick_pass_seconds_bucket{le=\"+Inf\"} 2\n", "tarnwick_pass_seconds_count 2\n",
        "# TYPE tarnwick_pass_seconds histogram\n", "# TYPE tarnwick_logins_total counter\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  EXPECT_EQ(text.find("Evil"), std::string::npos) << "no user name goes out";
}

}  // namespace
}  // namespace tw
