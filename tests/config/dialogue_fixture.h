// The configuration program on a headless console that answers its
// questions: each time the program waits for a key with none queued, the
// question on the cursor's row is looked up and the next scripted answer
// for it is typed (Enter alone, taking the default, when none is left).
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "common/host_config.h"
#include "config/record/config_record.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "support/temp_dir.h"

namespace tw::test {

// The configuration program starts no programs.
class NoRunner : public ProcessRunner {
 public:
  int Run(const std::string&, const ParamText&) override { return 2; }
};

class AnsweringConsole : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  int ReadKey() override;

  // Answers typed, in order, for the question whose text starts the row.
  std::map<std::string, std::deque<std::string>> answers;
  // Every wait for an answer, in order, as the text of the row up to the
  // cursor: the question and the field as it stands.
  std::vector<std::string> asked;
  // With keepScreens, the whole screen at every wait, in the same order.
  bool keepScreens = false;
  std::vector<std::string> screens;
  // The row a terminal of 24 rows leaves out, at every wait.
  std::vector<int> leftOut;
  // At every wait, in the same order, the red rows right above the
  // question (the reason a refused answer was not taken), trailing blanks
  // cut and joined by blanks; "" when there are none.
  std::vector<std::string> refusals;
  int keysLeft = 20000;  // a dialogue that never ends is stopped

 private:
  void Answer();
};

// A host configuration with DOS paths on drive C:, a resume conference 3
// (flags 128), a file-information conference 5 (flags 136) and three logs.
HostConfigRecord SampleHost();

struct DialogueRun {
  DialogueRun();
  // Writes the host configuration at C:\BBS\C1 (the drive folder is drive/).
  void WriteHost(const HostConfigRecord& host);
  // Runs TW_CFG with the arguments; returns its exit code.
  int Run(std::vector<std::string> args = {"C:\\BBS\\C1"});
  // The questions asked that start with the text.
  std::vector<std::string> Asked(const std::string& prefix) const;
  // TW_CFG as written (fails the test when missing or unreadable).
  ConfigRecord Saved() const;
  std::string ScreenText() { return console.Screen().Dump(); }

  TempDir dir;
  FakeClock clock;
  AnsweringConsole console{clock};
  RecordingSpeaker speaker;
  NoRunner runner;
  Platform platform;
};

}  // namespace tw::test
