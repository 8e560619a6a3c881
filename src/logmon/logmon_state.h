// State of the node-log reader, shared by all nodes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/host_records.h"
#include "platform/files.h"

namespace tw {

struct LogMonState {
  std::array<int32_t, 21> positions{};  // node n at [n]; records already read
  uint8_t lastLoginNode = 0;
  bool lastLoginLocal = false;
  std::string logHour = "01", prevLogHour = "01";
  bool firstLogLineSeen = false;
  // Set once a catch-up line has cleared the columns of its new hour or
  // day, so that a line counted into two counters does not clear them twice.
  bool columnsClearedForLine = false;
  std::string lineTime;       // "HH:MM" of the line read last in catch-up mode
  bool positionsSet = false;  // set once the start-up checks set the positions
  // Per node at [n]: which file its log was at the last look, and the
  // record read last, to tell a rotated log from the same one written anew.
  std::array<FileId, 21> files{};
  std::array<std::array<uint8_t, kLogRecordSize>, 21> lastRecords{};
};

}  // namespace tw
