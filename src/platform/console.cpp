#include "platform/console.h"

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

bool HeadlessConsole::WaitForKey(int hundredths) {
  Present();
  if (!keys_.empty()) return true;
  if (hundredths > 0) {
    clock_.AdvanceHundredths(hundredths);
    waited_ += hundredths;
  }
  return false;
}

void HeadlessConsole::Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  delayRestMs_ += milliseconds;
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
