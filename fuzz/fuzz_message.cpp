// Feeds arbitrary message headers and texts to the message reader of a
// started monitor. Input: the first 62 bytes are a header (zero-filled when
// short), the rest is the conference's text file; the index names the
// header's number. Any crash, hang or sanitizer report is a fault; a fatal
// error (ProgramExit) is a reported outcome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/host_records.h"
#include "core/program_exit.h"
#include "fuzz_monitor.h"
#include "hostdata/message_reader.h"
#include "support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tw::MessageHeader;
  tw::Monitor& m = tw::fuzz::Shared().Start();
  std::string header(MessageHeader::kSize, '\0');
  const size_t head = size < MessageHeader::kSize ? size : MessageHeader::kSize;
  header.replace(0, head, reinterpret_cast<const char*>(data), head);
  const std::string text(reinterpret_cast<const char*>(data) + head, size - head);
  const std::string dir = m.cfg.dataDir;
  tw::test::WriteFileBytes(dir + "mindex.01", header.substr(0, 2));
  tw::test::WriteFileBytes(dir + "message.01", header);
  tw::test::WriteFileBytes(dir + "mtext.01", text);
  const uint16_t number = static_cast<uint16_t>(static_cast<uint8_t>(header[0]) | static_cast<uint8_t>(header[1]) << 8);
  try {
    tw::ShowMessage(m, 1, number);
    tw::ShowReplyMessage(m);
    tw::ShowReferencedMessage(m);
    tw::ShowCurrentMessageAgain(m);
  } catch (const tw::ProgramExit&) {
  }
  // Every display ends with its closing line, whatever the header said.
  const auto& sb = m.screen.scroll;
  const std::string& last = sb.ring[static_cast<size_t>((sb.write + static_cast<int>(sb.ring.size()) - 2) % static_cast<int>(sb.ring.size()))];
  if (last.empty() || (last[0] != '\x0A' && last.rfind("\x04" "Error : ", 0) != 0)) std::abort();
  return 0;
}
