// What the rooms ask of the main cycle, which core runs: its wait (a tune,
// a chat's end), the stop requests, the orderly stop, and holding back the
// file changes while a step stands in for the cycle.
#pragma once

namespace tw {

class MainCycle {
 public:
  virtual ~MainCycle() = default;
  // Waits up to the given hundredths of a second, or less when a key
  // arrives; changes of watched files are handled during the wait.
  virtual void Wait(int hundredths) = 0;
  // Whether a stop request (a stop signal) ends what runs now.
  virtual bool StopRequestEnds() = 0;
  // Starts the orderly stop (code 0) when one was requested and none is
  // under way; long work calls it as it goes.
  virtual void HonourStopRequest() = 0;
  // The orderly stop with the exit code; never returns.
  [[noreturn]] virtual void Terminate(int code) = 0;
  // Holds the file changes back (held) or lets them go again; returns
  // whether they were held before.
  virtual bool HoldFileChanges(bool held) = 0;
};

// Holds the file changes back for its lifetime (a tune, the end of a
// chat): those waits stand in for the main cycle, so a change waits for
// the next pass instead of being handled inside the step under way.
class FileChangesHeld {
 public:
  explicit FileChangesHeld(MainCycle& c) : c_(c), before_(c.HoldFileChanges(true)) {}
  ~FileChangesHeld() { c_.HoldFileChanges(before_); }
  FileChangesHeld(const FileChangesHeld&) = delete;
  FileChangesHeld& operator=(const FileChangesHeld&) = delete;

 private:
  MainCycle& c_;
  bool before_;
};

}  // namespace tw
