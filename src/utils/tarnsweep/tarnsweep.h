// Tarnsweep: before the host purges its killed users, re-points the
// messages and files that still name one of them to record 0 (the SysOp),
// so that they do not pass to whoever takes the record number next. The
// user file itself is never written. Safe to run while the BBS runs: it
// opens the shared files as the monitor does, and every record it changes
// is read again under the write lock and only its own fields are patched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dospath.h"
#include "platform/files.h"

namespace tw {

// The keep table's size: user files longer than this are refused.
constexpr int64_t kSweepMaxUsers = 40000;

struct SweepIo {
  std::function<void(const std::string&)> out;  // console text, in the PC code page
  EnvLookup env;                                // for the drive letters of DOS paths
  FileRetry retry;
  // On a terminal the counters run, redrawn with backspaces; elsewhere (a
  // pipe, a log, a cron job) each is written once, when it is final.
  bool terminal = true;
};

// Keep table of the user scan: 1 for a living user, 0 for a killed one.
using KeepTable = std::vector<uint8_t>;

// Whether a record number names a killed user of a file of users records.
inline bool NamesKilled(int64_t number, const KeepTable& keep, int64_t users) {
  return number >= 0 && number < users && number < static_cast<int64_t>(keep.size()) &&
         keep[static_cast<size_t>(number)] == 0;
}

// Clears the killed references of one 62-byte message header in place
// (author and addressee to 0, state 2); true when it changed anything.
bool PatchMessage(uint8_t* rec, const KeepTable& keep, int64_t users);
// The same for one 256-byte file-directory record (uploader and its notify
// mark, receiver).
bool PatchFile(uint8_t* rec, const KeepTable& keep, int64_t users);

// The message file of conference c: "message." and c with at least two digits.
std::string MessageFileName(int c);

// Runs the sweep with its arguments (the program name left out); returns
// the exit code.
int RunTarnsweep(const std::vector<std::string>& args, const SweepIo& io);

}  // namespace tw
