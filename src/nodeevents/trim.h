// The daily cut of the host's SysOp chat files and node logs back to their
// newest part, so that they never grow without bound.
#pragma once

namespace tw {

struct Monitor;

// Cuts every node's chat file longer than ChatMaxBytes to its last
// ChatMaxBytes bytes (nothing when the limit is 0 or below).
void TrimChatFiles(Monitor& m);
// Cuts every node's log longer than LogMaxLines records to its newest
// LogMaxLines records, and moves the log reader's position with it.
void TrimLogFiles(Monitor& m);
// Both, chat files first: what the minute check runs at TrimTime.
void TrimChatAndLogFiles(Monitor& m);

}  // namespace tw
