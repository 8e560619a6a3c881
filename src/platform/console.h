// The console: a screen model plus the keyboard, behind one interface with a
// real terminal backend and a headless one for tests.
//
// Keys come as PC codes: a plain key is its byte; an extended key reads as
// the byte 0 followed, on the next ReadKey, by its PC scan code.
#pragma once

#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/screen.h"

namespace tw {

class Console {
 public:
  virtual ~Console() = default;
  virtual ScreenModel& Screen() = 0;
  virtual bool KeyPressed() = 0;
  // Blocks until a key is there.
  virtual int ReadKey() = 0;
  // Waits up to the given hundredths of a second; ends at once when a key
  // is there (true) and never spins. Draws the screen first.
  virtual bool WaitForKey(int hundredths) = 0;
  // A plain delay that keys do not end (the fatal-error pause).
  virtual void Delay(int milliseconds) = 0;
  // Draws what changed on the screen model.
  virtual void Present() = 0;
  // Draws only when the last drawing is 40 ms old or more; cheap enough to
  // call often during long work.
  virtual void PresentIfDue() {}
  // Whether the program was asked to stop (SIGTERM, SIGHUP); the monitor
  // polls this and runs its orderly stop.
  virtual bool StopRequested() { return false; }
  // Hands the terminal over in its normal mode (for a child program) and
  // takes it back.
  virtual void Suspend() {}
  virtual void Resume() {}
  // Leaves the terminal in its normal state; safe to call more than once.
  virtual void Restore() {}
  // Rings the terminal's bell with the next drawing.
  virtual void Bell() {}
};

// For tests: keys are pushed, waits advance the fake clock. ReadKey with no
// key queued does not block: it returns Esc (27), the key that backs out of
// every prompt and menu, and counts the empty read.
class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(FakeClock& clock) : clock_(clock) {}
  ScreenModel& Screen() override { return screen_; }
  bool KeyPressed() override { return !keys_.empty(); }
  int ReadKey() override;
  bool WaitForKey(int hundredths) override;
  void Delay(int milliseconds) override;
  void Present() override { ++presents_; }
  void PresentIfDue() override { ++duePresents_; }
  bool StopRequested() override { return stop_; }
  void Bell() override { ++bells_; }

  void PushKeys(const std::string& keys);
  // Pushes an extended key: 0 followed by its scan code.
  void PushExtended(int scanCode);
  int Presents() const { return presents_; }
  // PresentIfDue calls so far (long work offering to draw its progress).
  int DuePresents() const { return duePresents_; }
  // Total hundredths waited so far.
  long WaitedHundredths() const { return waited_; }
  // ReadKey calls that found no key.
  int EmptyReads() const { return emptyReads_; }
  // Bell calls so far.
  int Bells() const { return bells_; }
  // Makes StopRequested true, as a SIGTERM does for the real terminal.
  void RequestStop() { stop_ = true; }

 private:
  FakeClock& clock_;
  ScreenModel screen_;
  std::deque<int> keys_;
  int presents_ = 0;
  int duePresents_ = 0;
  long waited_ = 0;
  int delayRestMs_ = 0;  // milliseconds of delays not yet a whole hundredth
  int emptyReads_ = 0;
  int bells_ = 0;
  bool stop_ = false;
};

}  // namespace tw
