// TW_CFG's text form, outside input of --import: arbitrary text over a
// record of the input's bytes (repeated to fill it). Whatever the import
// takes, its export must come back unchanged: exported and imported
// again, it changes no byte; and a record the monitor accepts survives
// its own export.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/config_text.h"
#include "config/record/config_check.h"
#include "config/record/config_record.h"

namespace {

void RoundTrip(const std::string& file) {
  tw::ConfigRecord c;
  c.Load(reinterpret_cast<const uint8_t*>(file.data()));
  if (!tw::CheckConfigRecord(c).empty()) return;
  const tw::ConfigImport again = tw::ImportConfigText(tw::ConfigAsText(c), file);
  if (!again.errors.empty() || !again.changed.empty() || again.bytes != file) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string file(tw::ConfigRecord::kSize, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(data[i % size]);
  RoundTrip(file);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const tw::ConfigImport r = tw::ImportConfigText(text, (data[0] & 1) ? file : std::string());
  if (r.errors.empty()) RoundTrip(r.bytes);
  return 0;
}
