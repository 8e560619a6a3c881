// The host file directory fildir, its companion index TW_FIL with the name
// hash, the lookup by name and the file information screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/host_records.h"
#include "services/screen_text.h"

namespace tw {

struct OutboundRoom;

constexpr size_t kFileIndexRecordSize = 4;

// The 16-bit name hash of TW_FIL (at most the first 12 characters).
uint16_t FileNameHash(const std::string& name);
// The TW_FIL record of a 256-byte fildir record: name hash, uploader.
std::array<uint8_t, kFileIndexRecordSize> FileIndexRecord(const uint8_t* fileRecord);
// Record number of the file in fildir, or -1.
int32_t FindFile(OutboundRoom& room, const std::string& name);
// The information screen for record r; node 0 = the SysOp asked, else an
// upload on that node with its log text.
void ShowFileInfo(OutboundRoom& room, int32_t r, int node, const std::string& logText);
// Brings TW_FIL in line with fildir: extends it, or rebuilds it when fildir
// or users.dat lost records (the count of users.dat is kept for TW_SAV).
void UpdateFileIndex(OutboundRoom& room);
// The files the named user uploaded, with their totals.
void ShowUploads(OutboundRoom& room, const std::string& name);
// The lines of the information screen for a record already read.
std::vector<ScreenText> FileInfoLines(OutboundRoom& room, const FileRecord& f, int node, const std::string& logText);

}  // namespace tw
