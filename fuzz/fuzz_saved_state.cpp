// Feeds an arbitrary TW_SAV, of any length, to the start-up checks of a
// started monitor: the saved log positions and user count it holds steer
// the catch-up over the node logs and the file-index update. Input: the file.
#include <cstddef>
#include <cstdint>

#include "core/startup_checks.h"
#include "fuzz_monitor.h"
#include "outbound/filedir.h"
#include "outbound/saved_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write("TW_SAV", data, size);
  // Some log lines, so that the saved positions point into something.
  fm.Write(m.cfg.logFiles[0], std::string(72 * 3, 'x'));
  tw::fuzz::Run([&] {
    tw::RunStartupChecks(m);
    tw::UpdateFileIndex(m.outboundRoom);
    tw::SavedStateRecord(m.outboundRoom, m.logmon.positions);
  });
  return 0;
}
