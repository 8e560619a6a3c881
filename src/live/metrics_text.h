// The monitor's state in the Prometheus text format, for the web mirror's
// /metrics. Every name begins with tarnwick_; the list is in the README and
// stays stable. Only numbers go out: no user name or other outside text
// becomes a label.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/node_table.h"
#include "live/event_record.h"

namespace tw {

// How long the monitor's passes took, its waits left out, as a histogram.
struct PassTimes {
  static constexpr std::array<double, 9> kBounds = {0.0001, 0.0005, 0.001, 0.005, 0.01, 0.05, 0.1, 0.5, 1.0};
  std::array<uint64_t, kBounds.size()> buckets{};  // passes within each bound (not cumulated)
  uint64_t count = 0;
  double sum = 0;  // seconds
  void Add(double seconds);
};

// What the monitor counts for the metrics since its start.
struct LiveCounts {
  std::array<uint64_t, kEventKinds> events{};
  uint64_t logins = 0;
};

struct MetricsView {
  const NodeTable& nodes;
  const std::array<uint16_t, 10>& today;  // today's counters, in the order of the statistics record
  const LiveCounts& counts;
  const PassTimes& passes;
  int64_t uptimeSeconds = 0;
  bool sounds = true;
  size_t feedReaders = 0;  // the socket's and the web mirror's
};

// The whole exposition, each metric with its HELP and TYPE lines.
std::string MetricsText(const MetricsView& v);

}  // namespace tw
