/*
 * Turns a view of the monitor's state into the Prometheus text format, and sorts pass times into
 * the histogram shown there. MetricsText reads the view and changes nothing in it; Exposition
 * gathers the lines, a head first and then the samples under that name. PassTimes::Add keeps
 * separate buckets, which become running totals only when the text is made.
 */
#include "live/metrics_text.h"

#include <algorithm>
#include <cstdio>

namespace tw {

namespace {

// Today's counters: the metric's name after tarnwick_today_ and the factor
// to its base unit (minutes are given in seconds).
struct TodayMetric {
  const char* name;
  const char* help;
  int factor;
};
// The order is that of the view's today array, since MetricsText pairs the two by index: a new row
// needs its counter at the same place there. With factor 60, 5 minutes come out as 300 seconds.
constexpr std::array<TodayMetric, 10> kToday = {{
    {"visitors", "Callers logged in today (the SysOp's own logins not counted).", 1},
    {"files_uploaded", "Files uploaded today.", 1},
    {"files_downloaded", "Files downloaded today.", 1},
    {"scratchpads_sent", "Scratchpads (message dumps) sent today.", 1},
    {"doors_opened", "Doors opened today.", 1},
    {"messages_written", "Messages written today.", 1},
    {"messages_read", "Messages read today.", 1},
    {"hack_attempts", "Hack attempts today.", 1},
    {"active_seconds", "Time the callers were logged in today.", 60},
    {"file_area_seconds", "Time the callers spent in the file areas today.", 60},
}};

class Exposition {
 public:
  // Called once for a name, before its samples. The help text goes in unescaped, so it must hold
  // no line break or backslash.
  void Head(const std::string& name, const char* type, const char* help) {
    text_ += "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
  }
  // labels come ready made, such as node="3", and the braces are added here; an empty string
  // leaves them out.
  void Sample(const std::string& name, const std::string& labels, double value) {
    char number[40];
    // 17 significant digits bring a double back exactly, and whole numbers stay plain: 3 is
    // written as 3, with no point.
    std::snprintf(number, sizeof number, "%.17g", value);
    text_ += name + (labels.empty() ? "" : "{" + labels + "}") + " " + number + "\n";
  }
  void Metric(const std::string& name, const char* type, const char* help, double value) {
    Head(name, type, help);
    Sample(name, "", value);
  }
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

std::string NodeLabel(int n) { return "node=\"" + std::to_string(n) + "\""; }

// The short form suits a label: a bound of 0.1 reads 0.1 here, where Sample's format would give
// 0.10000000000000001.
std::string Bound(double b) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", b);
  return text;
}

}  // namespace

// A time goes into the first bucket whose bound is not below it, so the bounds must ascend; one
// equal to a bound belongs to that bound. A time above the last bound is found only in count and
// sum.
void PassTimes::Add(double seconds) {
  ++count;
  sum += seconds;
  for (size_t i = 0; i < kBounds.size(); ++i)
    if (seconds <= kBounds[i]) {
      ++buckets[i];
      return;
    }
}

std::string MetricsText(const MetricsView& v) {
  Exposition x;
  const NodeTable& t = v.nodes;
  // The smaller of the two keeps the index n - 1 inside state, as nodes count from 1 and entries
  // from 0.
  const int count = std::min<int>(t.nodeCount, static_cast<int>(t.state.size()));
  int online = 0;
  for (int n = 1; n <= count; ++n) online += n != t.ownNode && t.state[static_cast<size_t>(n - 1)].userOn;

  x.Metric("tarnwick_uptime_seconds", "gauge", "Seconds since the monitor started.",
           static_cast<double>(v.uptimeSeconds));
  x.Metric("tarnwick_nodes_online", "gauge", "Nodes with a user logged in, the monitor's own node not counted.",
           online);
  x.Metric("tarnwick_logins_total", "counter", "Logins the monitor has seen since its start.",
           static_cast<double>(v.counts.logins));
  x.Metric("tarnwick_own_node", "gauge", "The monitor's own node.", t.ownNode);
  x.Metric("tarnwick_sysop_in", "gauge", "1 while the SysOp is marked IN, 0 while OUT.", t.sysOpIn ? 1 : 0);
  x.Metric("tarnwick_sounds_on", "gauge", "1 while the sounds are on.", v.sounds ? 1 : 0);
  x.Metric("tarnwick_feed_readers", "gauge", "Readers of the event feed, on the socket and the web mirror.",
           static_cast<double>(v.feedReaders));

  x.Head("tarnwick_events_total", "counter", "Events shown since the start, by kind.");
  // Kinds that have not occurred are written too, with 0, so each series is there from the start.
  for (int k = 0; k < kEventKinds; ++k)
    x.Sample("tarnwick_events_total", std::string("kind=\"") + EventKindName(static_cast<EventKind>(k)) + "\"",
             static_cast<double>(v.counts.events[static_cast<size_t>(k)]));

  for (size_t c = 0; c < kToday.size(); ++c)
    x.Metric(std::string("tarnwick_today_") + kToday[c].name, "gauge", kToday[c].help,
             static_cast<double>(v.today[c]) * kToday[c].factor);

  struct NodeMetric {
    const char* name;
    const char* help;
    // A plain function pointer is enough because the lambdas below capture nothing; each gets both
    // the node's state and its host record.
    double (*value)(const NodeState&, const HostNodeRecord&);
  };
  static const NodeMetric kNodeMetrics[] = {
      {"tarnwick_node_online", "1 while a user is logged in on the node.",
       [](const NodeState& s, const HostNodeRecord&) { return s.userOn ? 1.0 : 0.0; }},
      {"tarnwick_node_status", "The status code of the node's record (0 logged out, 1 active, ...).",
       [](const NodeState&, const HostNodeRecord& h) { return static_cast<double>(h.status); }},
      {"tarnwick_node_status_age_seconds", "Seconds since the node's last status change (the panel's LSC).",
       [](const NodeState& s, const HostNodeRecord&) { return static_cast<double>(s.lsc.elapsed); }},
      {"tarnwick_node_session_seconds", "Seconds since the node's user logged in (the panel's LAC).",
       [](const NodeState& s, const HostNodeRecord&) { return static_cast<double>(s.lac.elapsed); }},
  };
  // The host records may be fewer than the states. A node without one gets no sample in this
  // table, not even for the values that come from its state alone.
  const int hosts = std::min<int>(count, static_cast<int>(t.host.size()));
  // Metrics outside, nodes inside: the format wants the samples of one name together under their
  // head.
  for (const NodeMetric& nm : kNodeMetrics) {
    x.Head(nm.name, "gauge", nm.help);
    for (int n = 1; n <= hosts; ++n)
      x.Sample(nm.name, NodeLabel(n),
               nm.value(t.state[static_cast<size_t>(n - 1)], t.host[static_cast<size_t>(n - 1)]));
  }

  const PassTimes& p = v.passes;
  x.Head("tarnwick_pass_seconds", "histogram", "Time of the monitor's passes, its waits left out.");
  // The format's buckets are cumulative, each holding all times up to its bound: stored buckets of
  // 3, 2 and 0 are written as 3, 5 and 5.
  uint64_t below = 0;
  for (size_t i = 0; i < PassTimes::kBounds.size(); ++i) {
    below += p.buckets[i];
    x.Sample("tarnwick_pass_seconds_bucket", "le=\"" + Bound(PassTimes::kBounds[i]) + "\"", static_cast<double>(below));
  }
  // Taken from count and not from below, which lacks the times above the last bound; so it also
  // equals the _count sample, as the format requires.
  x.Sample("tarnwick_pass_seconds_bucket", "le=\"+Inf\"", static_cast<double>(p.count));
  x.Sample("tarnwick_pass_seconds_sum", "", p.sum);
  x.Sample("tarnwick_pass_seconds_count", "", static_cast<double>(p.count));
  // Text() gives a reference to the member, so without the move the whole text would be copied.
  return std::move(x.Text());
}

}  // namespace tw
