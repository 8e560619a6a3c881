// A monitor on a headless platform in a temporary directory, for tests that
// start it or step it pass by pass.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/program_exit.h"
#include "config/record/config_record.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "support/temp_dir.h"

namespace tw::test {

// Records the programs a monitor runs instead of running them.
class FakeRunner : public ProcessRunner {
 public:
  // Outside pieces of the parameters are written in {{ }}.
  int Run(const std::string& program, const ParamText& params) override {
    std::string text;
    for (const ParamPiece& p : params.pieces) text += p.outside ? "{{" + p.text + "}}" : p.text;
    runs.push_back(program + "|" + text);
    lastParams = params;
    if (onRun) onRun();
    return result;
  }
  std::vector<std::string> runs;
  ParamText lastParams;
  int result = 0;
  std::function<void()> onRun;  // what happens while the program runs
};

struct HeadlessPlatform {
  FakeClock clock;
  HeadlessConsole console{clock};
  RecordingSpeaker speaker;
  FakeRunner runner;
  Platform platform{console, clock, speaker, runner, FileRetry{1, 2}, SystemEnv()};
};

// Writes the smallest host tree a monitor starts on, with Linux paths under
// dir: node-status file, queues, logs, users, index, fildir, ToSysOp, host
// configuration, and a TW_CFG in the current directory for it.
ConfigRecord WriteMinimalTree(const std::string& dir, int nodeCount = 4, int ownNode = 3);

// The fixture of the tests that run a monitor: a temporary folder (the
// current one while the test runs) with the minimal host tree, a headless
// platform and a monitor on it. SetUp writes the tree, lets Prepare change
// its configuration, and starts the monitor; with firstCycle (the
// default) its cycle is begun too.
class MonitorTest : public ::testing::Test {
 protected:
  explicit MonitorTest(bool firstCycle = true) : firstCycle_(firstCycle) {}
  void SetUp() override;
  // Lets a test change the configuration before the start.
  virtual void Prepare(ConfigRecord&) {}

  TempDir dir;
  HeadlessPlatform hp;
  ConfigRecord cfg;
  Monitor m{hp.platform};

 private:
  bool firstCycle_;
};

// Writes record n (from 1) of the node-status file at path in its place,
// as the host does.
void WriteNodeRecord(const std::string& path, int n, const HostNodeRecord& r);

// Runs f and gives the code of the ProgramExit it ended with, -1 when it
// returned.
template <typename F>
int ExitCodeOf(F&& f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

// The same for an operation of monitor m called on its own: a fatal error
// in it runs its stop as the main cycle would.
template <typename F>
int ExitCodeOf(Monitor& m, F&& f) {
  return ExitCodeOf([&] { AtStopPoint(m, f); });
}

// The text part of a recorded event line (colour bytes removed, trailing blanks cut).
std::string Visible(const std::string& line);
// The event lines recorded in the scroll-back ring since it was empty, oldest first.
std::vector<std::string> RecordedLines(const Monitor& m);

}  // namespace tw::test
