// Loads every record layout of outside files from arbitrary bytes, stores
// it back, and uses the texts: a user record's bytes become a node's user
// record copy and are turned into its NodeUserView. Input bytes are
// repeated to fill the largest record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/host_records.h"
#include "common/program_exit.h"
#include "config/record/config_record.h"
#include "fuzz_monitor.h"
#include "hostdata/users.h"

namespace {

template <typename R>
void RoundTrip(const std::vector<uint8_t>& bytes) {
  R r;
  r.Load(bytes.data());
  std::vector<uint8_t> out(R::kSize);
  r.Store(out.data());
  // A store writes back what it loaded.
  R again;
  again.Load(out.data());
  std::vector<uint8_t> twice(R::kSize);
  again.Store(twice.data());
  if (std::memcmp(out.data(), twice.data(), R::kSize) != 0) {
    std::fprintf(stderr, "record of %zu bytes does not survive a second load and store\n", R::kSize);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(tw::ConfigRecord::kSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = data[i % size];

  RoundTrip<tw::HostNodeRecord>(bytes);
  RoundTrip<tw::QueueRecord>(bytes);
  RoundTrip<tw::UserRecord>(bytes);
  RoundTrip<tw::FileRecord>(bytes);
  RoundTrip<tw::MessageHeader>(bytes);
  RoundTrip<tw::ConfigRecord>(bytes);

  // The view and the conference list touch no file, so one started
  // monitor serves every input.
  static tw::Monitor& m = tw::fuzz::Shared().Start();
  try {
    const int node = data[0] % 4 + 1;
    m.nodes.User(node).Load(bytes.data());
    m.nodes.Host(node).Load(bytes.data());
    tw::BuildUserView(m.nodes, node);
    tw::AccessText(m.nodes.User(node), data[0] % tw::UserRecord::kConferences);
    tw::ShowConferenceList(m.hostDataRoom, m.nodes.User(node));
  } catch (const tw::ProgramExit&) {
  }
  return 0;
}
