// Read-only views of host files for the SysOp: the ToSysOp file and the
// recent part of a node's log.
#pragma once

#include "hostdata/hostdata_room.h"

namespace tw {

// Scans the ToSysOp file.
void ShowToSysOpMessages(HostDataRoom& room);
// The node's log back to its (logins+1)-th newest login.
void ShowNodeLog(HostDataRoom& room, int node, int logins);

}  // namespace tw
