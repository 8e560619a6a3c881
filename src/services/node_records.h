// The node-status file as the monitor reads and writes it: every node's
// record into the node table, and the own node's record out of it.
#pragma once

#include <cstdint>

#include "board/node_table.h"
#include "config/record/config_record.h"
#include "services/data_files.h"

namespace tw {

struct NodeRecords {
  NodeTable& nodes;
  DataFiles& files;
  const ConfigRecord& cfg;  // the board's name, for the own record
};

// Reads every node's record of the node-status file; fatal error 2 when
// the file does not open or is short.
void ReloadHostTable(NodeRecords& r);
// Writes the own node's record with the status, argument and IN/OUT mark.
void PublishOwnNode(NodeRecords& r, uint8_t status, int16_t argument, bool sysOpIn);
// The same, false when the node-status file could not be written (for the
// stop, which goes on with its other files).
bool WriteOwnNodeRecord(NodeRecords& r, uint8_t status, int16_t argument, bool sysOpIn);

}  // namespace tw
