// A small host tree for tests, built by brelmsim's builder: host
// configuration, users.dat and users.idx with correct keys, message bases,
// fildir, node-status file, queues, logs, HOLD folders, and a TW_CFG in the
// tree's monitor folder.
#pragma once

#include <string>

#include "brelmsim/hostfiles.h"
#include "brelmsim/hosttree.h"
#include "config/record/config_record.h"

namespace tw::test {

// Options for a tree that builds in a few milliseconds: 4 nodes (own node
// 3), 6 users, 3 messages per conference, 4 files, no log history, Linux
// paths, no help texts.
sim::HostTreeOptions SmallTreeOptions();

// With DOS paths the monitor's platform needs tree.Env() as its environment
// (it maps TW_DRIVE_C to the drive folder); Linux paths need none.
//
// Builds the tree right in dir (use a TempDir's path: with Linux paths the
// record paths must fit 40 characters) and fails the test when it cannot.
sim::HostTree BuildSmallHostTree(const std::string& dir, const sim::HostTreeOptions& options = SmallTreeOptions());

// The tree's TW_CFG as the monitor loads it (fails the test when unreadable).
ConfigRecord TreeConfig(const sim::HostTree& tree);
// Moves the current directory into the tree's monitor folder, where TW_CFG,
// the help texts and TW_COO lie (a TempDir moves back at its end).
void EnterMonitorFolder(const sim::HostTree& tree);

// Host-side file operations on a tree with short retries.
inline sim::HostFiles HostFilesFor(const sim::HostTree& tree) { return sim::HostFiles(tree, FileRetry{1, 3}); }

}  // namespace tw::test
