// Feeds an arbitrary TW_LAS, of any length, to the last-callers loader of a
// started monitor, then shows the list, adds a caller and saves it.
// Input: the file.
#include <cstddef>
#include <cstdint>

#include "fuzz_monitor.h"
#include "outbound/last_callers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write("TW_LAS", data, size);
  tw::fuzz::Run([&] {
    tw::LoadLastCallers(m.outboundRoom);
    tw::ShowLastCallers(m.outboundRoom);
    tw::AddLastCaller(m.outboundRoom, "Sam Sysop");
    tw::ShowLastCallers(m.outboundRoom);
    tw::SaveLastCallers(m.outboundRoom);
    tw::LastCallersRecord(m.outboundRoom);
  });
  return 0;
}
