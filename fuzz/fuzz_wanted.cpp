// Feeds an arbitrary TW_WAN, of any length, to the start-up checks of a
// started monitor, then logs the system's user in on node 1 so that the
// wanted-user alert compares his name with every entry. Input: the file.
#include <cstddef>
#include <cstdint>

#include "core/startup_checks.h"
#include "fuzz_monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write("TW_WAN", data, size);
  tw::fuzz::Run([&] {
    tw::RunStartupChecks(m);
    tw::fuzz::LogIn(m, 1, "Sam Sysop");
  });
  return 0;
}
