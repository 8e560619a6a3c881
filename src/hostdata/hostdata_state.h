// State of the host-data readers: the in-memory user index, the system
// SysOp's name, the work copy of a user record, the saved-message ring.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/host_records.h"

namespace tw {

struct SavedMessage {
  uint16_t conference = 0;
  uint16_t number = 0;  // 0 = empty slot
};

struct MessageRing {
  std::array<SavedMessage, 100> slots{};  // slot k at [k-1]
  int write = 1;
  int read = 1;
  // The current message: 0 = none.
  int currentConference = -1;
  uint16_t currentNumber = 0, currentReplyTo = 0, currentFirstReply = 0;
};

struct HostDataState {
  std::vector<uint16_t> userIndex;  // users.idx, entry n for record n
  std::string sysOpName;            // record 0's name, upper-cased
  UserRecord work;                  // the work copy prepared for a patch
  UserRecord lastRead;              // the last record read for a display
  int32_t toSysOpCount = 0;
  MessageRing ring;
  bool indexPastEndShown = false;  // the warning about users.idx was given
};

}  // namespace tw
