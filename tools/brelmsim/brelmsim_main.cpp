// brelmsim: a stand-in for the host BBS, for the demo and end-to-end tests.
#include <csignal>
#include <ctime>
#include <iostream>

#include "brelmsim/commands.h"

int main(int argc, char** argv) {
  // Stop requests are taken from a blocked signal set between the steps of
  // the live play, so no handler and no shared flag are needed.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  auto stop = [&stopSignals](int waitMs) {
    timespec wait{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
    return sigtimedwait(&stopSignals, nullptr, &wait) > 0;
  };
  std::vector<std::string> args(argv + 1, argv + argc);
  return tw::sim::RunCommand(args, std::cout, std::cerr, stop);
}
