// The console: a screen model plus the keyboard, behind one interface with a
// real terminal backend and a headless one for tests.
//
// Keys come as PC codes: a plain key is its byte; an extended key reads as
// the byte 0 followed, on the next ReadKey, by its PC scan code.
#pragma once

#include <deque>
#include <functional>
#include <span>
#include <string>

#include "platform/clock.h"
#include "platform/screen.h"

namespace tw {

// How a wait ended: its time ran out, a key is there, or one of the extra
// descriptors it polled became readable.
enum class WaitEnd { Timeout, Key, Ready };

class Console {
 public:
  virtual ~Console() = default;
  virtual ScreenModel& Screen() = 0;
  virtual bool KeyPressed() = 0;
  // Blocks until a key is there.
  virtual int ReadKey() = 0;
  // Waits up to the given hundredths of a second, blocking on the keyboard
  // and on the extra descriptors together (the file watcher's; a listening
  // socket can join them). Ends at once when a key is there (Key, which
  // wins over a ready descriptor) or a descriptor is readable (Ready); never
  // spins. Draws the screen first.
  virtual WaitEnd WaitFor(int hundredths, std::span<const int> fds) = 0;
  // The same wait on the keyboard alone; true when a key is there.
  bool WaitForKey(int hundredths) { return WaitFor(hundredths, {}) == WaitEnd::Key; }
  // A plain delay that keys do not end (the fatal-error pause).
  virtual void Delay(int milliseconds) = 0;
  // Draws what changed on the screen model.
  virtual void Present() = 0;
  // Draws only when the last drawing is 40 ms old or more; cheap enough to
  // call often during long work.
  virtual void PresentIfDue() {}
  // Whether the program was asked to stop (SIGTERM, SIGHUP, SIGINT,
  // SIGQUIT); the monitor polls this and runs its orderly stop.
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
// every prompt and menu, and counts the empty read. A wait ends Ready when
// one of its descriptors is readable at once (a real change notice), or
// when it reaches a wake-up scheduled by the test (the clock advanced to it).
class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(FakeClock& clock) : clock_(clock) {}
  ScreenModel& Screen() override { return screen_; }
  bool KeyPressed() override { return !keys_.empty(); }
  int ReadKey() override;
  WaitEnd WaitFor(int hundredths, std::span<const int> fds) override;
  void Delay(int milliseconds) override;
  void Present() override { ++presents_; }
  void PresentIfDue() override {
    ++duePresents_;
    if (onPresentIfDue) onPresentIfDue(screen_);
  }
  bool StopRequested() override { return stop_; }
  void Bell() override { ++bells_; }

  void PushKeys(const std::string& keys);
  // Pushes an extended key: 0 followed by its scan code.
  void PushExtended(int scanCode);
  int Presents() const { return presents_; }
  // PresentIfDue calls so far (long work offering to draw its progress).
  int DuePresents() const { return duePresents_; }
  // Called at each PresentIfDue with the picture a terminal would get.
  std::function<void(const ScreenModel&)> onPresentIfDue;
  // Total hundredths waited so far.
  long WaitedHundredths() const { return waited_; }
  // ReadKey calls that found no key.
  int EmptyReads() const { return emptyReads_; }
  // Bell calls so far.
  int Bells() const { return bells_; }
  // Makes StopRequested true, as a SIGTERM does for the real terminal.
  void RequestStop() { stop_ = true; }
  // A wake-up that ends the first wait reaching it, after so many
  // hundredths of waiting from now, as a watched file's change would.
  void ScheduleWake(long afterHundredths) { wakes_.push_back(waited_ + afterHundredths); }
  // Waits that ended Ready so far.
  int Wakes() const { return readyEnds_; }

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
  std::deque<long> wakes_;  // in WaitedHundredths() terms
  int readyEnds_ = 0;
};

}  // namespace tw
