// TW_SAV, the state the last stop left: each node's place in its log and
// the number of users in users.dat then.
#include "outbound/saved_state.h"

#include <array>

#include "common/host_records.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "services/own_files.h"

namespace tw {

namespace {

// Twenty 4-byte places fill bytes 0 to 79 and the user count bytes 80 to 83; SavedBytes leaves the
// rest zero.
constexpr size_t kSavedSize = 330;
constexpr size_t kSavedUsersAt = 80;

}  // namespace

// Reads TW_SAV's places and user count; false when there is none yet.
bool ReadSavedState(OutboundRoom& room) {
  std::array<uint8_t, kSavedSize> raw{};
  OwnFileRead r = ReadOwnFile(room.files, kFileSaved, kSavedSize, raw.data());
  if (r == OwnFileRead::Failed) FatalError(2);
  // The outbound state is untouched here, and savedStateLoaded stays as it was.
  if (r != OwnFileRead::Read) return false;
  // Node n lies at byte 4 * (n - 1), so node 3 is at 8. Places of nodes beyond nodeCount are read
  // as 0, whatever the file holds.
  for (int n = 1; n <= 20; ++n)
    room.outbound.savedPositions[static_cast<size_t>(n)] =
        n > room.nodes.nodeCount ? 0 : GetI32(raw.data(), 4 * static_cast<size_t>(n - 1));
  room.outbound.savedUserCount = GetI32(raw.data(), kSavedUsersAt);
  room.outbound.savedStateLoaded = true;
  return true;
}

namespace {

std::string SavedBytes(const OutboundRoom& room, const std::array<int32_t, 21>& places) {
  std::string rec(kSavedSize, '\0');
  uint8_t* b = reinterpret_cast<uint8_t*>(rec.data());
  for (int n = 1; n <= 20; ++n)
    PutI32(b, 4 * static_cast<size_t>(n - 1), n <= room.nodes.nodeCount ? places[static_cast<size_t>(n)] : 0);
  PutI32(b, kSavedUsersAt, room.outbound.savedUserCount);
  return rec;
}

}  // namespace

// Only builds the bytes; the caller writes them. It also updates savedUserCount, which keeps its
// earlier value when users.dat cannot be opened or counted.
std::string SavedStateRecord(OutboundRoom& room, const std::array<int32_t, 21>& logPositions) {
  SharedFile users;
  if (OpenDataFile(room.files, kFileUsers, false, users)) {
    int64_t n = users.RecordCount(UserRecord::kSize);
    if (n >= 0) room.outbound.savedUserCount = static_cast<int32_t>(n);
  }
  return SavedBytes(room, logPositions);
}

bool WriteSavedPlaces(OutboundRoom& room) {
  return WriteOwnFile(room.files, kFileSaved, SavedBytes(room, room.outbound.savedPositions));
}

// The node indexes the array unchecked, so it must be 1 to 20. The new place stays in memory even
// when the write fails.
bool WriteSavedPlace(OutboundRoom& room, int node, int32_t place) {
  room.outbound.savedPositions[static_cast<size_t>(node)] = place;
  return WriteSavedPlaces(room);
}

}  // namespace tw
