#include "outbound/filedir.h"

#include <array>
#include <new>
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
  std::string uploader = UserNameOf(m.hostDataRoom, f.uploader);
  if (UpCaseNational(uploader) == m.hostData.sysOpName) uploader = "SysOp";
  out.push_back(Field("Uploader       : ", uploader));
  if (f.directory < 0) out.push_back(Field("Receiver       : ", UserNameOf(m.hostDataRoom, f.receiver)));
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

namespace {

constexpr int64_t kIndexBlock = 200;  // TW_FIL records per read
constexpr int kMaxListed = 180;

// "Searching..." at the start of the cursor's line (the event window's
// empty bottom row), left to be overwritten by the next event line. A
// terminal of 24 rows leaves that row out, so until the search ends
// (EndSearching) it leaves out the prompt row instead, empty meanwhile.
void ShowSearching(Monitor& m) {
  if (SaverShowing(m.window) || m.screen.scroll.mode) return;
  ScreenModel& s = m.Screen();
  if (!m.prompt.open) s.SetSpareRow(kScreenRows);
  s.GotoXY(1, s.CursorRow() - s.WinTop() + 1);
  s.Write("Searching...");
  s.GotoXY(1, s.CursorRow() - s.WinTop() + 1);
  m.platform.console.PresentIfDue();
}

void EndSearching(Monitor& m) { m.Screen().SetSpareRow(m.nodes.eventBottom); }

std::string FileFlags(const FileRecord& f) {
  std::string flags;
  if (f.infoMessage != -1 && f.infoMessage != 0) flags += 'I';
  if (f.notify != 0) flags += 'N';
  if (f.directory == -1 || f.privateConference > 0 || CharAt(f.description, 1) == '/') flags += '*';
  return flags;
}

struct UploadTotals {
  int64_t files = 0, bytes = 0, downloads = 0, killed = 0;
};

void ShowUploadSummary(Monitor& m, const std::string& name, const UploadTotals& t) {
  if (t.files == 0) ShowLine(m.window, Chr(12) + "No files found...");
  // Exactly 180 files are all on the screen, so only more are "too many".
  if (t.files > kMaxListed) ShowError(m.window, "Too many files found to display all");
  ShowLine(m.window, Chr(14));
  ShowLine(m.window, Chr(14) + "Actual stats for " + name + " read from FILDIR:");
  ShowRule(m.window, 35 + static_cast<int>(name.size()));
  ShowLine(m.window, Chr(10) + "Total files still in FILDIR : " + Chr(11) + IntToStr(t.files));
  ShowLine(m.window, Chr(10) + "Total bytes in these files  : " + Chr(11) + IntToStr(t.bytes));
  ShowLine(m.window, Chr(10) + "Downloaded by other users   : " + Chr(11) + IntToStr(t.downloads) + " times");
  ShowLine(m.window, Chr(10) + "Killed files from this user : " + Chr(11) + IntToStr(t.killed));
  ShowLine(m.window, Chr(10));
}

}  // namespace

void ShowUploads(Monitor& m, const std::string& name) {
  // The near match (or the name as typed) is offered again.
  std::string again = m.prompt.input;
  const int32_t user = FindUser(m.hostDataRoom, name, true, &again);
  if (user < 0) {
    StartPrompt(m.promptLine, 8, "Show uploaded files for which user: " + kUpperCaseMark, 30, again);
    return;
  }
  UpdateFileIndex(m);
  std::vector<uint8_t> index, record;
  try {
    index.reserve(static_cast<size_t>(kIndexBlock) * kFileIndexRecordSize);
    record.reserve(FileRecord::kSize);
  } catch (const std::bad_alloc&) {
    ShowError(m.window, "Sorry, not enough memory for uploaded file scan");
    return;
  }
  const std::string shownName = PlainText(name);
  const int64_t count = CountDataRecords(m.files, kFileFileIndex, kFileIndexRecordSize);
  ShowLine(m.window, Chr(14));
  ShowLine(m.window, Chr(14) + "Locating files uploaded by " + shownName + ":");
  ShowRule(m.window, 27 + static_cast<int>(name.size()));
  ShowSearching(m);

  UploadTotals t;
  std::vector<int64_t> mine;
  for (int64_t first = 0; first < count; first += kIndexBlock) {
    int64_t got = ReadDataRecords(m.files, kFileFileIndex, first, kFileIndexRecordSize, std::min(kIndexBlock, count - first), index);
    mine.clear();
    for (int64_t i = 0; i < got; ++i)
      if (GetU16(index.data(), static_cast<size_t>(i) * kFileIndexRecordSize + 2) == user) mine.push_back(first + i);
    for (int64_t r : mine) {
      // fildir is the truth: TW_FIL may lag behind a change of the host.
      if (ReadDataRecords(m.files, kFileFildir, r, FileRecord::kSize, 1, record) != 1) FatalError(2);
      FileRecord f;
      f.Load(record.data());
      if (f.uploader != user) continue;
      if (f.name.empty()) {
        ++t.killed;
        continue;
      }
      if (t.files < kMaxListed) {
        ShowLine(m.window, Chr(14) + PadRight(FileFlags(f), 4) + Chr(10) + PadRight(PlainText(f.name), 13) + Chr(12) +
                        IntToStrWidth(f.size, 9) + Chr(11) + IntToStrWidth(f.downloads, 5) + Chr(7) + " " +
                        PlainText(f.description));
      }
      t.bytes += f.size;
      t.downloads += f.downloads;
      ++t.files;
      ShowSearching(m);
    }
    if (got < std::min(kIndexBlock, count - first)) break;
  }
  ShowUploadSummary(m, shownName, t);
  EndSearching(m);
}

}  // namespace tw
