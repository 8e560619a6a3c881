// The daily cut of the host's SysOp chat files and node logs back to their
// newest part, so that they never grow without bound.
#pragma once

namespace tw {

struct NodeEventsRoom;

// Cuts every node's chat file longer than ChatMaxBytes to its last
// ChatMaxBytes bytes (nothing when the limit is 0 or below).
void TrimChatFiles(NodeEventsRoom& room);
// Cuts every node's log longer than LogMaxLines records to its newest
// LogMaxLines records, and moves the log reader's position with it.
void TrimLogFiles(NodeEventsRoom& room);
// Both, chat files first: what the minute check runs at TrimTime.
void TrimChatAndLogFiles(NodeEventsRoom& room);
// Finishes a cut that a kill or a power cut broke off (TW_$$$ holds it),
// naming the file on the screen, and moves the log reader's place and
// TW_SAV's in a cut log with it. False when it cannot be finished now (said on the
// screen); TW_$$$ then stays for a later try, and no new cut may begin.
bool FinishInterruptedTrim(NodeEventsRoom& room);

}  // namespace tw
