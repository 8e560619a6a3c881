// A fresh host tree in a temporary folder, with Linux paths and empty node
// logs, for the benchmarks that start a real monitor on it.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "brelmsim/hosttree.h"

namespace tw::bench {

// Builds the tree (users 0 keeps the default user count); false, with the
// benchmark marked as skipped, when it cannot be built.
inline bool BuildBenchTree(benchmark::State& state, int nodes, int own, int users, sim::HostTree& tree) {
  char tmpl[] = "/tmp/tw-bt-XXXXXX";  // short: the host's path fields hold 40 characters
  const char* dir = mkdtemp(tmpl);
  sim::HostTreeOptions o;
  o.nodeCount = nodes;
  o.ownNode = own;
  if (users > 0) o.users = users;
  o.dosPaths = false;
  o.logLines = 0;
  std::string error = dir ? "" : "no temporary folder";
  if (dir == nullptr || !sim::BuildHostTree(dir, o, tree, error)) {
    if (dir != nullptr) std::filesystem::remove_all(dir);
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

}  // namespace tw::bench
