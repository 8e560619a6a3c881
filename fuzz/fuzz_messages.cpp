// Feeds an arbitrary message base of conference 0 (index, headers and
// texts, of any lengths) to the message reader of a started monitor: the
// message named by the index's first entry and by the input's last two
// bytes, then every navigation key, and a resume. Input: mindex.00 "@@@@"
// message.00 "@@@@" mtext.00.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_monitor.h"
#include "hostdata/message_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = tw::fuzz::SplitParts(data, size, 3);
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write(m.cfg.dataDir + "mindex.00", parts[0]);
  fm.Write(m.cfg.dataDir + "message.00", parts[1]);
  fm.Write(m.cfg.dataDir + "mtext.00", parts[2]);
  auto number = [](const std::string& s, size_t at) {
    return s.size() >= at + 2 ? static_cast<int32_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8)
                              : int32_t{1};
  };
  tw::fuzz::Run([&] {
    tw::ShowMessage(m.hostDataRoom, 0, number(parts[0], 0));
    tw::ShowReferencedMessage(m.hostDataRoom);
    tw::ShowReplyMessage(m.hostDataRoom);
    tw::ShowCurrentMessageAgain(m.hostDataRoom);
    tw::ShowMessage(m.hostDataRoom, 0,
                    size >= 2 ? number(std::string(reinterpret_cast<const char*>(data) + size - 2, 2), 0) : 0);
    tw::ShowNextSavedMessage(m.hostDataRoom);
    tw::ShowPreviousSavedMessage(m.hostDataRoom);
    tw::ResetMessagePointer(m.hostDataRoom);
    tw::ShowResume(m.hostDataRoom, "Sam Sysop");
  });
  return 0;
}
