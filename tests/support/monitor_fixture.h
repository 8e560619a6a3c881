// A monitor on a headless platform in a temporary directory, for tests that
// start it or step it pass by pass.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/record/config_record.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "common/program_exit.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "support/temp_dir.h"

namespace tw::test {

// Records the programs a monitor runs instead of running them.
class FakeRunner : public ProcessRunner {
 public:
  // Literal pieces of the parameters are written in {{ }}.
  int Run(const std::string& program, const ParamText& params) override {
    std::string text;
    for (const ParamPiece& p : params.pieces) text += p.literal ? "{{" + p.text + "}}" : p.text;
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
