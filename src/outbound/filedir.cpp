#include "outbound/filedir.h"

#include <array>
#include <vector>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "common/host_records.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "services/event_window.h"
#include "services/data_files.h"
#include "core/monitor.h"
#include "hostdata/users.h"
#include "outbound/startup_checks.h"

namespace tw {

namespace {

constexpr int64_t kBlockRecords = 200;

std::string Field(const std::string& label, const std::string& value) {
  return Chr(10) + label + Chr(11) + PlainText(value);
}

}  // namespace

uint16_t FileNameHash(const std::string& name) {
  uint16_t h = 0;
  size_t n = std::min<size_t>(name.size(), 12);
  for (size_t i = 0; i < n; ++i) {
    uint8_t ch = static_cast<uint8_t>(name[i]);
    for (int bit = 7; bit >= 0; --bit) {
      bool top = (h & 0x8000) != 0;
      h = static_cast<uint16_t>((h << 1) | ((ch >> bit) & 1));
      if (top) h ^= 0x1021;
    }
  }
  return h;
}

std::array<uint8_t, kFileIndexRecordSize> FileIndexRecord(const uint8_t* fileRecord) {
  std::array<uint8_t, kFileIndexRecordSize> r{};
  PutU16(r.data(), 0, FileNameHash(GetShortString(fileRecord, 0, 12)));
  PutU16(r.data(), 2, GetU16(fileRecord, 125));
  return r;
}

int32_t FindFile(Monitor& m, const std::string& name) {
  const std::string wanted = Cut(UpCaseNational(name), 12);
  const uint16_t h = FileNameHash(wanted);
  UpdateFileIndex(m);
  SharedFile index, dir;
  OpenDataFileOrFail(m.files, kFileFileIndex, false, index);
  OpenDataFileOrFail(m.files, kFileFildir, false, dir);
  std::array<uint8_t, kBlockRecords * kFileIndexRecordSize> block{};
  std::array<uint8_t, FileRecord::kSize> rec{};
  int32_t found = -1;
  for (int64_t first = 0; found == -1; first += kBlockRecords) {
    int64_t got = index.ReadRecords(first, kFileIndexRecordSize, kBlockRecords, block.data());
    if (got < 0) FatalFileError(m.files, index);
    if (got == 0) break;
    // The whole block is examined, so the last match in it wins.
    for (int64_t i = 0; i < got; ++i) {
      if (GetU16(block.data(), static_cast<size_t>(i) * kFileIndexRecordSize) != h) continue;
      if (dir.ReadRecords(first + i, FileRecord::kSize, 1, rec.data()) != 1) FatalFileError(m.files, dir);
      if (GetShortString(rec.data(), 0, 12) == wanted) found = static_cast<int32_t>(first + i);
    }
    if (got < kBlockRecords) break;
  }
  return found;
}

std::vector<ScreenText> FileInfoLines(Monitor& m, const FileRecord& f, int node, const std::string& logText) {
  std::vector<ScreenText> out;
  out.push_back(Chr(14));
  if (node == 0) {
    out.push_back(Chr(14) + "Filename       : " + PlainText(f.name));
  } else {
    out.push_back(Chr(14) + "File just uploaded on node " + PadCut(IntToStr(node), 2) + " : " + PlainText(f.name));
  }
  out.push_back(Frame(Chr(13) + Repeat('\xC4', (node == 0 ? 17 : 32) + static_cast<int>(f.name.size()))));
  out.push_back(Field("Description    : ", f.description));
  if (f.infoMessage != 0 && f.infoMessage != -1) out.push_back(Field("Info message   : ", IntToStr(f.infoMessage)));
  std::string uploader = UserNameOf(m, f.uploader);
  if (UpCaseNational(uploader) == m.hostData.sysOpName) uploader = "SysOp";
  out.push_back(Field("Uploader       : ", uploader));
  if (f.directory < 0) out.push_back(Field("Receiver       : ", UserNameOf(m, f.receiver)));
  out.push_back(Field("Downloads      : ", IntToStr(f.downloads)));
  out.push_back(Field("Size           : ", IntToStr(f.size)));
  out.push_back(Field("Path           : ", f.path));
  out.push_back(Field("Upload date    : ", DateAtTimeText(f.day, f.month, f.year, f.hour, f.minute)));
  if (f.directory >= 0) out.push_back(Field("Directory      : ", m.hostCfg.DirectoryName(f.directory)));
  if (f.privateConference > 0) out.push_back(Field("Private to conf: ", IntToStr(f.privateConference)));
  out.push_back(Field("Notify mark    : ", f.notify != 0 ? "Yes" : "No"));
  if (!logText.empty()) out.push_back(Field("Brelm log info  : ", logText));
  out.push_back(Chr(14));
  return out;
}

void ShowFileInfo(Monitor& m, int32_t r, int node, const std::string& logText) {
  SharedFile dir;
  OpenDataFileOrFail(m.files, kFileFildir, false, dir);
  std::array<uint8_t, FileRecord::kSize> rec{};
  bool ok = r >= 0 && dir.ReadRecords(r, FileRecord::kSize, 1, rec.data()) == 1;
  dir.Close();
  if (!ok) {
    if (node == 0) {
      ShowError(m.window, "File not found");
    } else {
      ShowError(m.window, "Cannot open file #" + IntToStr(m.files.lastFileNumber) + " (internal error)");
    }
    return;
  }
  FileRecord f;
  f.Load(rec.data());
  for (const ScreenText& line : FileInfoLines(m, f, node, logText)) ShowLine(m.window, line);
}

}  // namespace tw
