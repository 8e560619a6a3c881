// Feeds an arbitrary ToSysOp file, of any length, to the ToSysOp view of a
// started monitor. Input: the file.
#include <cstddef>
#include <cstdint>

#include "fuzz_monitor.h"
#include "hostdata/views.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write(m.cfg.toSysOpPath, data, size);
  tw::fuzz::Run([&] { tw::ShowToSysOpMessages(m.hostDataRoom); });
  return 0;
}
