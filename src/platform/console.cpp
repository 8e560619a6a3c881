/*
 * Simulates keyboard input and waiting without real time passing. Pushed keys form one queue that
 * WaitFor only looks at and ReadKey consumes; WaitFor and Delay advance the clock and waited_
 * together, which keeps scheduled wake-ups in step.
 */
#include "platform/console.h"

#include <poll.h>

#include <algorithm>
#include <vector>

namespace tw {

int HeadlessConsole::ReadKey() {
  if (keys_.empty()) {
    ++emptyReads_;
    return 27;
  }
  const int k = keys_.front();
  keys_.pop_front();
  return k;
}

WaitEnd HeadlessConsole::WaitFor(int hundredths, std::span<const int> fds) {
  Present();
  if (!keys_.empty()) return WaitEnd::Key;
  std::vector<pollfd> p;
  for (int fd : fds)
    if (fd >= 0) p.push_back(pollfd{fd, POLLIN, 0});
  if (!p.empty() && ::poll(p.data(), p.size(), 0) > 0) {
    ++readyEnds_;
    return WaitEnd::Ready;
  }
  long step = hundredths > 0 ? hundredths : 0;
  bool woken = false;
  std::sort(wakes_.begin(), wakes_.end());
  if (!wakes_.empty() && wakes_.front() <= waited_ + step) {
    // With waited_ 100, step 50 and a wake-up at 130, step becomes 30; a wake-up that a Delay
    // already passed gives 0.
    step = std::max(0L, wakes_.front() - waited_);
    wakes_.pop_front();
    woken = true;
  }
  if (step > 0) {
    clock_.AdvanceHundredths(step);
    waited_ += step;
  }
  if (!woken) return WaitEnd::Timeout;
  ++readyEnds_;
  return WaitEnd::Ready;
}

void HeadlessConsole::Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  delayRestMs_ += milliseconds;
  // The remainder carries over: two delays of 15 ms advance 1, then 2 hundredths.
  const int h = delayRestMs_ / 10;
  delayRestMs_ %= 10;
  if (h > 0) {
    clock_.AdvanceHundredths(h);
    waited_ += h;
  }
}

void HeadlessConsole::PushKeys(const std::string& keys) {
  for (char c : keys) keys_.push_back(static_cast<uint8_t>(c));
}

void HeadlessConsole::PushExtended(int scanCode) {
  keys_.push_back(0);
  keys_.push_back(scanCode & 0xFF);
}

}  // namespace tw
