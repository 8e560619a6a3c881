// Read-only views of host files for the SysOp: the ToSysOp file, a user's
// uploads and the recent part of a node's log.
#pragma once

#include <string>

namespace tw {

struct Monitor;

// Scans the ToSysOp file.
void ShowToSysOpMessages(Monitor& m);
// The files the named user uploaded, with their totals.
void ShowUploads(Monitor& m, const std::string& name);
// The node's log back to its (logins+1)-th newest login.
void ShowNodeLog(Monitor& m, int node, int logins);

}  // namespace tw
