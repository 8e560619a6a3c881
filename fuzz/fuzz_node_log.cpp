// Feeds an arbitrary log file of node 1, of any length, to a started
// monitor: the log follower reads it from the start as new lines, then the
// node-log view shows it back to one, two and all logins. Input: the file.
#include <cstddef>
#include <cstdint>

#include "fuzz_monitor.h"
#include "hostdata/views.h"
#include "logmon/log_follow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write(m.cfg.logFiles[0], data, size);
  tw::fuzz::Run([&] {
    tw::FollowNodeLogs(m.logmonRoom, false);
    tw::ShowNodeLog(m.hostDataRoom, 1, 0);
    tw::ShowNodeLog(m.hostDataRoom, 1, 1);
    tw::ShowNodeLog(m.hostDataRoom, 1, 1000);
  });
  return 0;
}
