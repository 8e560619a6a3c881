// A started monitor on a headless platform over a tiny host tree, for the
// fuzz targets that feed outside input to a running monitor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "support/monitor_fixture.h"

namespace tw::fuzz {

// The host tree is written and the monitor started once per process; each
// input then gets the monitor's state and the tree's files as they were
// right after the start, so that no input sees what an earlier one did and
// a finding replays from its input alone. Restoring takes one stat call
// per kept file and folder and rewrites only what changed, far cheaper
// than writing a tree and starting a monitor for every input.
class FuzzMonitor {
 public:
  FuzzMonitor();
  ~FuzzMonitor();
  // The started monitor, state and files back as they were after the start.
  Monitor& Start();
  // Puts state and files back now. Done at the end of an input (Run does
  // it), the memory the input took is given back within it, so libFuzzer
  // seldom takes the monitor's growth for a possible leak and stops to
  // search the heap.
  void Restore();
  // The monitor as the input has it now.
  Monitor& Current() { return *m_; }
  // The directory of the tree (also the current directory, where TW_CFG,
  // TW_STA and the monitor's other own files lie).
  const std::string& Dir() const { return dir_.Path(); }
  // Replaces a file of the tree (a path relative to Dir or absolute); the
  // next Restore puts it back (or removes it when the start left none).
  void Write(const std::string& path, const uint8_t* data, size_t size);
  void Write(const std::string& path, const std::string& bytes) {
    Write(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

 private:
  struct State;
  void Snapshot();
  void RestoreFiles();
  static void Mark(const std::string& path);
  static bool Unchanged(const std::string& path, int64_t size);  // size -1: a folder
  static constexpr timespec kMark{946684800, 0};                 // 2000-01-01

  test::TempDir dir_;
  std::unique_ptr<test::HeadlessPlatform> hp_;
  std::unique_ptr<Monitor> m_;
  std::unique_ptr<State> state_;
  std::map<std::string, std::string> files_;  // every file of the tree after the start
  std::vector<std::string> dirs_;
  bool dirty_ = false;  // an input has had the monitor since the last Restore
};

// The run's one FuzzMonitor, made on first use.
FuzzMonitor& Shared();

// Cuts an input into at most n parts at each "@@@@" (the marker is in the
// dictionaries); missing parts are empty.
std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t n);

// Runs f on the started monitor as the main cycle would (a fatal error
// runs its stop); an orderly stop or a fatal error (ProgramExit) is an
// outcome the monitor reports, not a fault. Then puts the shared monitor
// back.
template <typename F>
void Run(F&& f) {
  try {
    AtStopPoint(Shared().Current(), f);
  } catch (const ProgramExit&) {
  }
  Shared().Restore();
}

// Makes node n look busy with the named user and hands the monitor the
// host's login notice for it, as a real login would arrive.
void LogIn(Monitor& m, int node, const std::string& userName);

}  // namespace tw::fuzz
