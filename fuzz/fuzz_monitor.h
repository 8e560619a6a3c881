// A started monitor on a headless platform over a tiny host tree, for the
// fuzz targets that feed outside input to a running monitor.
#pragma once

#include <memory>

#include "core/monitor.h"
#include "support/monitor_fixture.h"

namespace tw::fuzz {

// The host tree lives in one temporary directory for the whole run; each
// input gets a fresh tree and a fresh monitor, so that no input sees what
// an earlier one wrote.
class FuzzMonitor {
 public:
  // Rewrites the tree (4 nodes, own node 3) and starts a monitor on it.
  Monitor& Start();

 private:
  test::TempDir dir_;
  std::unique_ptr<test::HeadlessPlatform> hp_;
  std::unique_ptr<Monitor> m_;
};

// The run's one FuzzMonitor, made on first use.
FuzzMonitor& Shared();

}  // namespace tw::fuzz
