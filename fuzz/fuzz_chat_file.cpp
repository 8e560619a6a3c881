// Feeds an arbitrary SysOp chat file of node 1 (any bytes, any length) to
// the chat-file display of a started monitor. Input: the file.
#include <cstddef>
#include <cstdint>

#include "fuzz_monitor.h"
#include "nodeevents/chat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write(m.cfg.dataDir + "CHAT1", data, size);
  tw::fuzz::Run([&] { tw::ShowChatFile(m.eventsRoom, 1); });
  return 0;
}
