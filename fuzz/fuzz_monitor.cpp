#include "fuzz_monitor.h"

#include <cstdio>
#include <cstdlib>

#include "config/record/config_record.h"
#include "core/lifecycle.h"
#include "core/program_exit.h"

namespace tw::fuzz {

Monitor& FuzzMonitor::Start() {
  m_.reset();
  hp_ = std::make_unique<test::HeadlessPlatform>();
  test::WriteMinimalTree(dir_.Path(), 4, 3);
  m_ = std::make_unique<Monitor>(hp_->platform);
  try {
    StartMonitor(*m_);
  } catch (const ProgramExit& e) {
    // The tree is the harness's own; a start that fails is its fault.
    std::fprintf(stderr, "fuzz monitor: start-up ended with %d\n", e.code);
    std::abort();
  }
  m_->core.startupFlag = false;
  return *m_;
}

FuzzMonitor& Shared() {
  static FuzzMonitor shared;  // its temporary directory goes at exit
  return shared;
}

}  // namespace tw::fuzz
