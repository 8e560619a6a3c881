// The SysOp's read-only views of host files. Each file is opened for one
// block read at a time, so a node is never kept waiting while lines are
// drawn.
#include "common/program_exit.h"
#include "hostdata/views.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "services/event_window.h"
#include "console/prompt.h"
#include "services/data_files.h"
#include "core/monitor.h"
#include "hostdata/users.h"
#include "outbound/filedir.h"
#include "outbound/startup_checks.h"

namespace tw {

namespace {

constexpr size_t kLineRecordSize = 72;  // ToSysOp and node-log records
constexpr int64_t kLineBlock = 900;     // records per read, under 64 KiB
constexpr int64_t kIndexBlock = 200;    // TW_FIL records per read
constexpr int kMaxListed = 180;
constexpr char kHorizontal = static_cast<char>(196);

void Rule(Monitor& m, int length) { ShowLine(m.window, Frame(Chr(13) + Repeat(kHorizontal, length))); }

// Reads up to count records of file fileNo from first in one open; the
// number read. A file that does not open or read stops the monitor.
int64_t ReadBlock(Monitor& m, int fileNo, int64_t first, size_t size, int64_t count, std::vector<uint8_t>& buf) {
  SharedFile f;
  OpenDataFileOrFail(m.files, fileNo, false, f);
  buf.resize(static_cast<size_t>(count) * size);
  int64_t got = f.ReadRecords(first, size, count, buf.data());
  if (got < 0) FatalFileError(m.files, f);
  return got;
}

int64_t CountOf(Monitor& m, int fileNo, size_t size) {
  SharedFile f;
  OpenDataFileOrFail(m.files, fileNo, false, f);
  int64_t n = RecordCountOrFail(m.files, f, size);
  return n;
}

std::string RecordText(const std::vector<uint8_t>& buf, int64_t i, size_t length) {
  return PlainText(std::string_view(reinterpret_cast<const char*>(buf.data()) + i * kLineRecordSize, length));
}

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
  Rule(m, 35 + static_cast<int>(name.size()));
  ShowLine(m.window, Chr(10) + "Total files still in FILDIR : " + Chr(11) + IntToStr(t.files));
  ShowLine(m.window, Chr(10) + "Total bytes in these files  : " + Chr(11) + IntToStr(t.bytes));
  ShowLine(m.window, Chr(10) + "Downloaded by other users   : " + Chr(11) + IntToStr(t.downloads) + " times");
  ShowLine(m.window, Chr(10) + "Killed files from this user : " + Chr(11) + IntToStr(t.killed));
  ShowLine(m.window, Chr(10));
}

}  // namespace

void ShowToSysOpMessages(Monitor& m) {
  const int64_t count = CountOf(m, kFileToSysOp, kLineRecordSize);
  ShowLine(m.window, Chr(14));
  ShowLine(m.window, Chr(14) + "Brelm to SysOp messages:");
  Rule(m, 23);
  if (count == 0) ShowLine(m.window, Chr(10) + "No new messages to SysOp");
  std::vector<uint8_t> buf;
  for (int64_t first = 0; first < count;) {
    int64_t got = ReadBlock(m, kFileToSysOp, first, kLineRecordSize, std::min(kLineBlock, count - first), buf);
    if (got == 0) break;  // the host shortened the file meanwhile
    for (int64_t i = 0; i < got; ++i) ShowLine(m.window, Chr(10) + RecordText(buf, i, kLineRecordSize));
    first += got;
  }
  ShowLine(m.window, Chr(10));
}

void ShowUploads(Monitor& m, const std::string& name) {
  const int32_t user = FindUser(m, name, true);
  if (user < 0) {
    StartPrompt(m, 8, "Show uploaded files for which user: " + kUpperCaseMark, 30, m.prompt.input);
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
  const int64_t count = CountOf(m, kFileFileIndex, kFileIndexRecordSize);
  ShowLine(m.window, Chr(14));
  ShowLine(m.window, Chr(14) + "Locating files uploaded by " + shownName + ":");
  Rule(m, 27 + static_cast<int>(name.size()));
  ShowSearching(m);

  UploadTotals t;
  std::vector<int64_t> mine;
  for (int64_t first = 0; first < count; first += kIndexBlock) {
    int64_t got = ReadBlock(m, kFileFileIndex, first, kFileIndexRecordSize, std::min(kIndexBlock, count - first), index);
    mine.clear();
    for (int64_t i = 0; i < got; ++i)
      if (GetU16(index.data(), static_cast<size_t>(i) * kFileIndexRecordSize + 2) == user) mine.push_back(first + i);
    for (int64_t r : mine) {
      // fildir is the truth: TW_FIL may lag behind a change of the host.
      if (ReadBlock(m, kFileFildir, r, FileRecord::kSize, 1, record) != 1) FatalError(2);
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

void ShowNodeLog(Monitor& m, int node, int logins) {
  if (node < 1 || node > static_cast<int>(m.cfg.logFiles.size())) return;
  ShowLine(m.window, Chr(14));
  ShowLine(m.window, Chr(14) + "User log for node " + IntToStr(node) + ":");
  Rule(m, 20);
  SetDataFileName(m.files, kFileNodeLog, m.cfg.logFiles[static_cast<size_t>(node - 1)]);
  int64_t p = CountOf(m, kFileNodeLog, kLineRecordSize);
  std::vector<uint8_t> buf;
  int64_t bufFirst = 0, bufCount = 0;  // the block of records in buf
  for (int round = 0; round <= logins && p > 0; ++round) {
    bool login = false;
    while (p > 0 && !login) {
      --p;
      if (p < bufFirst || p >= bufFirst + bufCount) {
        // Backwards through the log, one block per open.
        bufFirst = std::max<int64_t>(0, p - kLineBlock + 1);
        bufCount = ReadBlock(m, kFileNodeLog, bufFirst, kLineRecordSize, p - bufFirst + 1, buf);
        if (bufCount != p - bufFirst + 1) FatalError(2);
      }
      std::string line = RecordText(buf, p - bufFirst, 70);
      ShowLine(m.window, Chr(3) + line);
      login = Pos("Login:", line) > 0;
    }
  }
  ShowLine(m.window, Chr(14));
}

}  // namespace tw
