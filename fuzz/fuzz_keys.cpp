// Feeds arbitrary terminal input to the key decoder, whole and split into
// the chunks a network delivers, in UTF-8 and in Latin-1 mode, under code
// page 437 or 865. Input: byte 1 holds the mode (bit 0), the chunk length
// (bits 1..4) and the code page (bit 5), the rest is what the terminal
// sent. Faults: a crash, a decoder that claims more bytes than it got,
// leaves bytes unused when told the input is final, or turns a key into a
// code outside 0..255.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keydecoder.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "key decoder: %s\n", what);
  std::abort();
}

// Hands out the input a chunk at a time, then reports time-outs.
class ChunkSource : public tw::ByteSource {
 public:
  ChunkSource(std::string_view bytes, size_t chunk) : bytes_(bytes), chunk_(chunk) {}
  std::string Read(int) override {
    std::string out(bytes_.substr(0, chunk_));
    bytes_.remove_prefix(out.size());
    return out;
  }

 private:
  std::string_view bytes_;
  size_t chunk_;
};

void CheckKeys(const std::vector<int>& keys) {
  for (int k : keys)
    if (k < 0 || k > 255) Fault("key code outside 0..255");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const size_t chunk = ((data[0] >> 1) & 15) + 1;
  static const tw::CodePage cp865 = tw::CodePage::Load(865).value_or(tw::CodePage::Default());
  const tw::CodePage& page = (data[0] & 0x20) != 0 ? cp865 : tw::CodePage::Default();
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<int> keys;
  int refused = 0;
  const size_t used = tw::DecodeKeys(bytes, false, utf8, keys, page, &refused);
  if (used > bytes.size()) Fault("used more bytes than given");
  CheckKeys(keys);
  tw::PendingWaitMs(bytes.substr(used));
  keys.clear();
  if (tw::DecodeKeys(bytes, true, utf8, keys, page, &refused) != bytes.size()) Fault("final input left unused");
  CheckKeys(keys);
  for (unsigned char c : bytes) tw::AltScanCode(c);

  ChunkSource source(bytes, chunk);
  tw::KeyReader reader(source, utf8, page);
  // Each fill takes a chunk or, once the input is spent, ends a wait.
  for (size_t fills = 0; fills <= bytes.size() / chunk + 2; ++fills) {
    reader.Fill(0);
    while (reader.HasKey()) {
      int k = reader.Take();
      if (k < 0 || k > 255) Fault("key reader gave a code outside 0..255");
    }
  }
  return 0;
}
