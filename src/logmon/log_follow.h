// Following every node's log and classifying its lines.
#pragma once

#include <cstdint>
#include <string>

#include "live/event_record.h"

namespace tw {

struct LogMonRoom;

// Reads the records added to every node's log since the last look; in
// catch-up mode silently (start-up), else showing and raising #LOGLINE.
// A log that is watched for changes is read only when it changed. The
// catch-up ends by appending its login-bulletin lines.
void FollowNodeLogs(LogMonRoom& room, bool catchUp);
// Reads the logs whose change the watcher noticed (normal mode).
void FollowChangedLogs(LogMonRoom& room);

// The daily cut removed the first records of node's log: the remembered
// position moves back with the kept lines, so no line is read twice and
// none that was still unread is skipped.
void LogWasCut(LogMonRoom& room, int node, int64_t removedRecords);

// Adds to statistics counter c for a log line: during the start-up's
// catch-up in the columns of the hour its log gave it (clearing those of a
// new hour or day at the line's first count), else now.
void CountLineStat(LogMonRoom& room, int c, uint16_t amount);

struct Classified {
  std::string display;  // empty = nothing to show
  uint8_t level = 0;
  uint8_t sound = 0;                // sound event the line asks for (0 = none); played in normal mode only
  EventKind kind = EventKind::Log;  // what the line is for the event feed
};
// The line of a 72-byte log record: its first 70 characters without
// trailing blanks and full stops.
std::string LogRecordLine(const uint8_t* record);
// Classifies one entry text of node's log and performs its side effects;
// line is the whole log line (its time is used in catch-up mode).
Classified ClassifyLogLine(LogMonRoom& room, const std::string& entryText, const std::string& line, int node,
                           bool catchUp);

}  // namespace tw
