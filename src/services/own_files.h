// The monitor's own files (TW_STA, TW_LAS, TW_SAV, TW_WAN, TW_FIL): each is
// replaced whole through a temporary file, so a failed write (a full disk,
// a kill) never leaves a broken file, and one found broken at start-up is
// kept aside instead of stopping the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tw {

struct DataFiles;

// Replaces own file fileNo with bytes (temporary file, flush, rename).
// False when that failed; the old file is then as it was.
bool WriteOwnFile(DataFiles& files, int fileNo, const std::string& bytes);

enum class OwnFileRead {
  Read,      // the first size bytes are in out
  Missing,   // there is no such file yet
  SetAside,  // it was shorter than size; renamed aside with a notice
  Failed,    // it cannot be read (nor set aside)
};
// Reads the first size bytes of own file fileNo into out. Missing and
// SetAside both mean: start afresh and write a new file.
OwnFileRead ReadOwnFile(DataFiles& files, int fileNo, size_t size, uint8_t* out);

// Removes what an earlier run of the monitor left of its own files'
// replacements (NAME.tw-new-PID, NAME one of TW_STA, TW_ROL, TW_LAS,
// TW_SAV, TW_WAN, TW_FIL, TW_$$$): a kill while one was written. Only the monitor
// writes these names, and only one monitor runs in the folder.
void RemoveLeftTemporaries(DataFiles& files);

// The name a broken own file at path is kept under: path.BAD, or
// path.BAD1, path.BAD2, ... when that is taken.
std::string SetAsideName(const std::string& path);

}  // namespace tw
