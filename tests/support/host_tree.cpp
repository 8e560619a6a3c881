/*
 * Builds host trees through the simulator's builder, loads their configuration and enters their
 * monitor folder, reporting a failed step as a test failure.
 */
#include "support/host_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tw::test {

sim::HostTreeOptions SmallTreeOptions() {
  sim::HostTreeOptions o;
  o.users = 6;
  o.messages = 3;
  o.files = 4;
  o.logLines = 0;
  o.dosPaths = false;
  o.samplesDir.clear();
  return o;
}

sim::HostTree BuildSmallHostTree(const std::string& dir, const sim::HostTreeOptions& options) {
  sim::HostTree tree;
  std::string error;
  // ADD_FAILURE lets the function go on and return a value, which a fatal assertion could not; the
  // caller still receives tree.
  if (!sim::BuildHostTree(dir, options, tree, error)) ADD_FAILURE() << "host tree: " << error;
  return tree;
}

ConfigRecord TreeConfig(const sim::HostTree& tree) {
  ConfigRecord cfg;
  if (!LoadConfigFile(tree.TwCfg(), cfg)) ADD_FAILURE() << "cannot load " << tree.TwCfg();
  return cfg;
}

void EnterMonitorFolder(const sim::HostTree& tree) {
  if (chdir(tree.monitorDir.c_str()) != 0) ADD_FAILURE() << "cannot enter " << tree.monitorDir;
}

}  // namespace tw::test
