/*
 * Keeps a four-byte index record for every fildir record, in the same order, so that a search
 * reads the small index and fetches only the directory records it points at. Both searches, by
 * name and by uploader, first bring the index in line with the directory, because a position in
 * the one is used as a record number in the other. An index hit is only a candidate: the directory
 * record itself decides. What is found goes to the event window as coloured lines, and most file
 * errors on the way end the program.
 */
#include "outbound/filedir.h"

#include <array>
#include <new>
#include <vector>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "common/host_records.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "hostdata/users.h"
#include "outbound/outbound_room.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/own_files.h"

namespace tw {

namespace {

constexpr int64_t kBlockRecords = 200;

// Only the value goes through PlainText; the label is a literal of this file, and the Chr codes
// put in here are what colours the two parts.
std::string Field(const std::string& label, const std::string& value) {
  return Chr(10) + label + Chr(11) + PlainText(value);
}

}  // namespace

// A CRC with polynomial 0x1021 that starts at 0 and shifts the name's bits in at the low end,
// without 16 zero bits after the last one. So the first two characters go in unchanged: "A" gives
// 0x0041 and "AB" 0x4142, and the polynomial can act only from the third on. The hashes are stored
// in TW_FIL, so a change here would no longer match an index already written.
uint16_t FileNameHash(const std::string& name) {
  uint16_t h = 0;
  size_t n = std::min<size_t>(name.size(), 12);
  for (size_t i = 0; i < n; ++i) {
    uint8_t ch = static_cast<uint8_t>(name[i]);
    for (int bit = 7; bit >= 0; --bit) {
      bool top = (h & 0x8000) != 0;
      h = static_cast<uint16_t>((h << 1) | ((ch >> bit) & 1));
      // top was taken before the shift, since the shift pushes that bit out of the 16.
      if (top) h ^= 0x1021;
    }
  }
  return h;
}

// The uploader is copied from offset 125 as it stands. A record with an empty name gets hash 0 but
// keeps its uploader, which is how ShowUploads can still count it as killed.
std::array<uint8_t, kFileIndexRecordSize> FileIndexRecord(const uint8_t* fileRecord) {
  std::array<uint8_t, kFileIndexRecordSize> r{};
  PutU16(r.data(), 0, FileNameHash(GetShortString(fileRecord, 0, 12)));
  PutU16(r.data(), 2, GetU16(fileRecord, 125));
  return r;
}

// The name is upper-cased and cut to 12 characters before hashing, the length FileIndexRecord
// hashes. Different names can share a 16-bit hash, so each hit is settled by comparing the name in
// fildir.
int32_t FindFile(OutboundRoom& room, const std::string& name) {
  const std::string wanted = Cut(UpCaseNational(name), 12);
  const uint16_t h = FileNameHash(wanted);
  // Has to come before the index is opened: it may write TW_FIL anew, and a file added since the
  // last update would otherwise have no index record to find.
  UpdateFileIndex(room);
  SharedFile index, dir;
  OpenDataFileOrFail(room.files, kFileFileIndex, false, index);
  OpenDataFileOrFail(room.files, kFileFildir, false, dir);
  std::array<uint8_t, kBlockRecords * kFileIndexRecordSize> block{};
  std::array<uint8_t, FileRecord::kSize> rec{};
  int32_t found = -1;
  // The search stops after the first block with a match. Matches at records 150 and 190 give 190,
  // but matches at 150 and 250 give 150, as 250 lies in the next block.
  for (int64_t first = 0; found == -1; first += kBlockRecords) {
    int64_t got = index.ReadRecords(first, kFileIndexRecordSize, kBlockRecords, block.data());
    if (got < 0) FatalFileError(room.files, index);
    if (got == 0) break;
    // The whole block is examined, so the last match in it wins.
    for (int64_t i = 0; i < got; ++i) {
      if (GetU16(block.data(), static_cast<size_t>(i) * kFileIndexRecordSize) != h) continue;
      if (dir.ReadRecords(first + i, FileRecord::kSize, 1, rec.data()) != 1) FatalFileError(room.files, dir);
      if (GetShortString(rec.data(), 0, 12) == wanted) found = static_cast<int32_t>(first + i);
    }
    if (got < kBlockRecords) break;
  }
  return found;
}

std::vector<ScreenText> FileInfoLines(OutboundRoom& room, const FileRecord& f, int node, const std::string& logText) {
  std::vector<ScreenText> out;
  out.push_back(Chr(14));
  if (node == 0) {
    out.push_back(Chr(14) + "Filename       : " + PlainText(f.name));
  } else {
    out.push_back(Chr(14) + "File just uploaded on node " + PadCut(IntToStr(node), 2) + " : " + PlainText(f.name));
  }
  // 17 and 32 are the widths of the two headings before the name, so an 8-character name is
  // underlined with 25 or 40 characters.
  out.push_back(Frame(Chr(13) + Repeat('\xC4', (node == 0 ? 17 : 32) + static_cast<int>(f.name.size()))));
  out.push_back(Field("Description    : ", f.description));
  // Both 0 and -1 mean that the file has no info message.
  if (f.infoMessage != 0 && f.infoMessage != -1) out.push_back(Field("Info message   : ", IntToStr(f.infoMessage)));
  std::string uploader = UserNameOf(room.hostDataRoom.users, f.uploader);
  // Only the uploader's name is upper-cased here, so sysOpName must already be in upper case to
  // match.
  if (UpCaseNational(uploader) == room.hostDataRoom.hostData.sysOpName) uploader = "SysOp";
  out.push_back(Field("Uploader       : ", uploader));
  // A negative directory marks a file sent to one user. This test and the one for the directory
  // line exclude each other, so exactly one of the two lines appears.
  if (f.directory < 0) out.push_back(Field("Receiver       : ", UserNameOf(room.hostDataRoom.users, f.receiver)));
  out.push_back(Field("Downloads      : ", IntToStr(f.downloads)));
  out.push_back(Field("Size           : ", IntToStr(f.size)));
  out.push_back(Field("Path           : ", f.path));
  out.push_back(Field("Upload date    : ", DateAtTimeText(f.day, f.month, f.year, f.hour, f.minute)));
  if (f.directory >= 0) out.push_back(Field("Directory      : ", room.hostCfg.DirectoryName(f.directory)));
  if (f.privateConference > 0) out.push_back(Field("Private to conf: ", IntToStr(f.privateConference)));
  out.push_back(Field("Notify mark    : ", f.notify != 0 ? "Yes" : "No"));
  if (!logText.empty()) out.push_back(Field("Brelm log info  : ", logText));
  out.push_back(Chr(14));
  return out;
}

void ShowFileInfo(OutboundRoom& room, int32_t r, int node, const std::string& logText) {
  SharedFile dir;
  OpenDataFileOrFail(room.files, kFileFildir, false, dir);
  std::array<uint8_t, FileRecord::kSize> rec{};
  // A negative r, such as FindFile's -1, is turned away before it can serve as a record number; a
  // failed read ends in the same error branch.
  bool ok = r >= 0 && dir.ReadRecords(r, FileRecord::kSize, 1, rec.data()) == 1;
  dir.Close();
  if (!ok) {
    if (node == 0) {
      ShowError(room.window, "File not found");
    } else {
      ShowError(room.window, "Cannot open file #" + IntToStr(room.files.lastFileNumber) + " (internal error)");
    }
    return;
  }
  FileRecord f;
  f.Load(rec.data());
  for (const ScreenText& line : FileInfoLines(room, f, node, logText)) ShowLine(room.window, line);
}

namespace {

// Appends the index records of fildir records from..end to index, reading
// the directory in blocks.
void AppendIndex(OutboundRoom& room, SharedFile& dir, std::string& index, int64_t from, int64_t end) {
  constexpr int64_t kBlock = 256;
  std::vector<uint8_t> in(static_cast<size_t>(kBlock) * FileRecord::kSize);
  // On entry index must hold exactly the records before from, as the new ones are simply added
  // behind them. The space is reserved for all end records, not just for the new ones.
  index.reserve(static_cast<size_t>(end) * kFileIndexRecordSize);
  for (int64_t first = from; first < end; first += kBlock) {
    // The last block may be short: 600 records from 0 are read as 256, 256 and 88.
    int64_t want = std::min(kBlock, end - first);
    // A short read is fatal, because a gap would shift all later index records against their
    // directory records.
    if (dir.ReadRecords(first, FileRecord::kSize, want, in.data()) != want) FatalFileError(room.files, dir);
    for (int64_t i = 0; i < want; ++i) {
      auto r = FileIndexRecord(in.data() + static_cast<size_t>(i) * FileRecord::kSize);
      index.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    room.window.console.PresentIfDue();  // so that the "please wait" lines are seen
  }
}

// The whole records of TW_FIL as they stand ("" when there is none yet).
std::string ReadIndex(OutboundRoom& room) {
  SharedFile f;
  if (!OpenDataFile(room.files, kFileFileIndex, false, f)) {
    // A file that exists but cannot be opened must not pass for a missing one, or the caller would
    // build a new index over it.
    if (FileExists(DataFilePath(room.files, kFileFileIndex))) FatalError(2);
    return {};
  }
  const int64_t have = RecordCountOrFail(room.files, f, kFileIndexRecordSize);
  std::string bytes(static_cast<size_t>(have) * kFileIndexRecordSize, '\0');
  if (f.ReadAt(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) FatalFileError(room.files, f);
  return bytes;
}

constexpr int64_t kIndexBlock = 200;  // TW_FIL records per read
// Limits the lines shown, not the files counted in the totals.
constexpr int kMaxListed = 180;

// "Searching..." at the start of the cursor's line (the event window's
// empty bottom row), left to be overwritten by the next event line. A
// terminal of 24 rows leaves that row out, so until the search ends
// (EndSearching) it leaves out the prompt row instead, empty meanwhile.
void ShowSearching(OutboundRoom& room) {
  if (SaverShowing(room.window) || room.window.screen.scroll.mode) return;
  ScreenModel& s = room.window.Screen();
  if (!room.promptLine.state.open) s.SetSpareRow(kScreenRows);
  s.GotoXY(1, s.CursorRow() - s.WinTop() + 1);
  s.Write("Searching...");
  // Back to the first column, so that the next text starts over the "S".
  s.GotoXY(1, s.CursorRow() - s.WinTop() + 1);
  room.window.console.PresentIfDue();
}

void EndSearching(OutboundRoom& room) { room.window.Screen().SetSpareRow(room.nodes.eventBottom); }

// The letters keep the order I, N, *: a file with info message 12, no notify mark and directory -1
// gives "I*".
std::string FileFlags(const FileRecord& f) {
  std::string flags;
  if (f.infoMessage != -1 && f.infoMessage != 0) flags += 'I';
  if (f.notify != 0) flags += 'N';
  if (f.directory == -1 || f.privateConference > 0 || CharAt(f.description, 1) == '/') flags += '*';
  return flags;
}

// The sums are 64 bits wide, as the sizes of many files together can pass what 32 bits hold.
// Killed files are not part of files.
struct UploadTotals {
  int64_t files = 0, bytes = 0, downloads = 0, killed = 0;
};

void ShowUploadSummary(OutboundRoom& room, const std::string& name, const UploadTotals& t) {
  if (t.files == 0) ShowLine(room.window, Chr(12) + "No files found...");
  // Exactly 180 files are all on the screen, so only more are "too many".
  if (t.files > kMaxListed) ShowError(room.window, "Too many files found to display all");
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(14) + "Actual stats for " + name + " read from FILDIR:");
  ShowRule(room.window, 35 + static_cast<int>(name.size()));
  ShowLine(room.window, Chr(10) + "Total files still in FILDIR : " + Chr(11) + IntToStr(t.files));
  ShowLine(room.window, Chr(10) + "Total bytes in these files  : " + Chr(11) + IntToStr(t.bytes));
  ShowLine(room.window, Chr(10) + "Downloaded by other users   : " + Chr(11) + IntToStr(t.downloads) + " times");
  ShowLine(room.window, Chr(10) + "Killed files from this user : " + Chr(11) + IntToStr(t.killed));
  ShowLine(room.window, Chr(10));
}

}  // namespace

// With 1000 index records and 1003 files only the last three are read and appended; with 990 files
// the whole index is built again.
void UpdateFileIndex(OutboundRoom& room) {
  const int64_t users = CountDataRecords(room.files, kFileUsers, UserRecord::kSize);
  SharedFile dir;
  OpenDataFileOrFail(room.files, kFileFildir, false, dir);
  const int64_t files = RecordCountOrFail(room.files, dir, FileRecord::kSize);
  const bool existed = FileExists(DataFilePath(room.files, kFileFileIndex));
  std::string index = ReadIndex(room);
  const std::string before = index;
  const int64_t have = static_cast<int64_t>(index.size() / kFileIndexRecordSize);
  if (have < files) {
    // Up to 50 missing records are added without a notice.
    if (have + 50 < files) {
      ShowLine(room.window, Chr(14));
      ShowRule(room.window, 47);
      ShowLine(room.window, Chr(14) + "Updating FILDIR dependant files, please wait...");
      ShowRule(room.window, 47);
      ShowLine(room.window, Chr(14));
    }
    AppendIndex(room, dir, index, have, files);
  }
  // A smaller users.dat counts too, because the index holds user record numbers.
  const bool compressed = !(files >= have && users >= room.outbound.savedUserCount);
  if (compressed) {
    // Records were removed from one of the files, so record numbers moved.
    room.outbound.savedUserCount = static_cast<int32_t>(users);
    ShowLine(room.window, Chr(14));
    ShowRule(room.window, 64);
    ShowLine(room.window, Chr(14) + "FILDIR/USERS.DAT has been compressed, updating dependant files..");
    index.clear();
    AppendIndex(room, dir, index, 0, files);
  }
  dir.Close();
  // A missing file is written even when fildir is empty and the index did not change, since
  // FindFile fails fatally when it cannot open TW_FIL.
  if ((!existed || index != before) && !WriteOwnFile(room.files, kFileFileIndex, index)) FatalError(2);
  if (compressed) {
    ShowLine(room.window, Chr(10) + "Update complete!");
    ShowRule(room.window, 55);
  }
}

void ShowUploads(OutboundRoom& room, const std::string& name) {
  // The near match (or the name as typed) is offered again.
  std::string again = room.promptLine.state.input;
  const int32_t user = FindUser(room.hostDataRoom, name, true, &again);
  if (user < 0) {
    StartPrompt(room.promptLine, 8, "Show uploaded files for which user: " + kUpperCaseMark, 30, again);
    return;
  }
  UpdateFileIndex(room);
  std::vector<uint8_t> index, record;
  // Reserving both buffers first means that a lack of memory shows before the heading and leaves
  // no half-made list.
  try {
    index.reserve(static_cast<size_t>(kIndexBlock) * kFileIndexRecordSize);
    record.reserve(FileRecord::kSize);
  } catch (const std::bad_alloc&) {
    ShowError(room.window, "Sorry, not enough memory for uploaded file scan");
    return;
  }
  const std::string shownName = PlainText(name);
  const int64_t count = CountDataRecords(room.files, kFileFileIndex, kFileIndexRecordSize);
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(14) + "Locating files uploaded by " + shownName + ":");
  ShowRule(room.window, 27 + static_cast<int>(name.size()));
  ShowSearching(room);

  UploadTotals t;
  std::vector<int64_t> mine;
  for (int64_t first = 0; first < count; first += kIndexBlock) {
    int64_t got = ReadDataRecords(room.files, kFileFileIndex, first, kFileIndexRecordSize,
                                  std::min(kIndexBlock, count - first), index);
    mine.clear();
    // The uploader is at offset 2 of each index record. In the block that starts at 400, i = 7
    // stands for fildir record 407.
    for (int64_t i = 0; i < got; ++i)
      if (GetU16(index.data(), static_cast<size_t>(i) * kFileIndexRecordSize + 2) == user) mine.push_back(first + i);
    for (int64_t r : mine) {
      // fildir is the truth: TW_FIL may lag behind a change of the host.
      if (ReadDataRecords(room.files, kFileFildir, r, FileRecord::kSize, 1, record) != 1) FatalError(2);
      FileRecord f;
      f.Load(record.data());
      if (f.uploader != user) continue;
      // An empty name marks a killed file; its size and downloads stay out of the totals.
      if (f.name.empty()) {
        ++t.killed;
        continue;
      }
      if (t.files < kMaxListed) {
        ShowLine(room.window, Chr(14) + PadRight(FileFlags(f), 4) + Chr(10) + PadRight(PlainText(f.name), 13) +
                                  Chr(12) + IntToStrWidth(f.size, 9) + Chr(11) + IntToStrWidth(f.downloads, 5) +
                                  Chr(7) + " " + PlainText(f.description));
      }
      t.bytes += f.size;
      t.downloads += f.downloads;
      ++t.files;
      // The line just shown has taken the place of "Searching...", so it is put back below.
      ShowSearching(room);
    }
    if (got < std::min(kIndexBlock, count - first)) break;
  }
  ShowUploadSummary(room, shownName, t);
  // The returns above all come before the first ShowSearching, so this one call is enough to give
  // the prompt row back.
  EndSearching(room);
}

}  // namespace tw
