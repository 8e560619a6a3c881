// Feeds an arbitrary help text to a started monitor as TW_HELP, TW_STAT or
// TW_SEEK, and has the user logged in on node 1 ask for it by a node message through
// the queue intake ("HELP"; "STAT" and "STAT T"; "SEEK" and "SEEK x").
// Input: byte 1 picks the file (modulo 3), the rest is its text.
#include <cstddef>
#include <cstdint>

#include "fuzz_monitor.h"
#include "nodeevents/intake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kFiles[] = {"TW_HELP", "TW_STAT", "TW_SEEK"};
  static const char* const kAsks[][2] = {{"HELP", "help"}, {"STAT", "STAT T"}, {"SEEK", "SEEK x"}};
  const int which = data[0] % 3;
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write(kFiles[which], data + 1, size - 1);
  tw::fuzz::Run([&] {
    tw::fuzz::LogIn(m, 1, "Sam Sysop");
    for (const char* ask : kAsks[which]) tw::DispatchQueueText(m.eventsRoom, ask, 1);
  });
  return 0;
}
