// A monitor on a headless platform for the benchmarks, working in a
// temporary directory.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/monitor.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/speaker.h"

namespace tw::bench {

// Starts no process and reports exit code 0, so a caller sees every command as having succeeded.
class NoRunner : public ProcessRunner {
 public:
  int Run(const std::string&, const ParamText&) override { return 0; }
};

// The members are built in the order they are declared: console needs clock, platform refers to
// the four above it, and m takes platform. Keep that order. All of them exist before the
// constructor's body moves into the new directory.
struct BenchMonitor {
  BenchMonitor() {
    char tmpl[] = "/tmp/tw-bench-XXXXXX";
    // mkdtemp replaces the X's in place, so tmpl must be a writable array.
    dir = mkdtemp(tmpl);
    std::filesystem::current_path(dir);
  }
  ~BenchMonitor() {
    std::error_code ec;
    // Leaves the directory before it is removed, so the process does not stay in a deleted one.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir, ec);
  }
  // Sizes the node tables for n nodes with the given own node.
  void Nodes(int n, int own) {
    m.nodes.nodeCount = n;
    m.nodes.ownNode = own;
    m.nodes.host.assign(static_cast<size_t>(n), HostNodeRecord{});
    m.nodes.state.assign(static_cast<size_t>(n), NodeState{});
    m.nodes.view.assign(static_cast<size_t>(n), NodeUserView{});
    m.nodes.user.assign(static_cast<size_t>(n), UserRecord{});
    // Stays 20 characters long whatever n is.
    m.nodes.nodeMap = std::string(20, '0');
  }

  std::string dir;
  FakeClock clock;
  HeadlessConsole console{clock};
  SilentSpeaker speaker;
  NoRunner runner;
  Platform platform{console, clock, speaker, runner, FileRetry{1, 3}, SystemEnv()};
  Monitor m{platform};
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tw::bench
