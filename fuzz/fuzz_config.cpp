// The configuration program's outside input: a host configuration record of
// arbitrary bytes through the derivation of a first TW_CFG, and arbitrary
// keys through the field editor, whose answer is then checked and played
// as a tune. Input bytes are repeated to fill the host record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/program_exit.h"
#include "config/field_editor.h"
#include "config/host_reader.h"
#include "config/questions.h"
#include "config/tune_player.h"
#include "platform/console.h"
#include "platform/speaker.h"

namespace {

// Asks the editor to stop once the keys are used up, as a closed terminal does.
class KeysConsole : public tw::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  int ReadKey() override {
    if (!KeyPressed()) RequestStop();
    return HeadlessConsole::ReadKey();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  tw::HostConfigRecord host;
  for (size_t i = 0; i < tw::HostConfigRecord::kSize; ++i) host.Data()[i] = data[i % size];
  tw::ConfigRecord cfg = tw::DefaultConfigRecord();
  tw::DeriveHostFields(host, "C:\\BBS\\C1", cfg);
  std::vector<uint8_t> out(tw::ConfigRecord::kSize);
  cfg.Store(out.data());

  tw::FakeClock clock;
  KeysConsole console(clock);
  tw::FieldOptions options{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0, (data[0] & 8) != 0};
  const int maxLength = 1 + data[1] % 72;
  console.PushKeys(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  std::string answer;
  try {
    answer = tw::EditField(console, "\x0AQ: ", "\x0E" + cfg.bbsName, maxLength, options);
  } catch (const tw::ProgramExit&) {
    return 0;
  }
  tw::TrimMinutes(answer);
  if (tw::TuneValid(answer)) {
    tw::RecordingSpeaker speaker;
    tw::PlayTune(console, clock, speaker, answer);
  }
  return 0;
}
