// Feeds arbitrary fildir and TW_FIL files, of any lengths, to a started
// monitor: the index update, the look-up by file name, the information
// screen and a user's uploads. Input: fildir "@@@@" TW_FIL "@@@@" the
// file name to look up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_monitor.h"
#include "hostdata/views.h"
#include "outbound/filedir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = tw::fuzz::SplitParts(data, size, 3);
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write(m.cfg.dataDir + "fildir", parts[0]);
  fm.Write("TW_FIL", parts[1]);
  tw::fuzz::Run([&] {
    // Looked up first in the index as it came, then in the one rebuilt.
    const int32_t before = tw::FindFile(m.outboundRoom, parts[2]);
    if (before >= 0) tw::ShowFileInfo(m.outboundRoom, before, 1, "Uploaded " + parts[2]);
    tw::UpdateFileIndex(m.outboundRoom);
    const int32_t r = tw::FindFile(m.outboundRoom, parts[2]);
    if (r >= 0) tw::ShowFileInfo(m.outboundRoom, r, 0, "");
    tw::ShowUploads(m.outboundRoom, "Sam Sysop");
  });
  return 0;
}
