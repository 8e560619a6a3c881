// The SysOp's read-only views of host files. Each file is opened for one
// block read at a time, so a node is never kept waiting while lines are
// drawn.
#include "hostdata/views.h"

#include <algorithm>
#include <vector>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "hostdata/hostdata_room.h"
#include "services/data_files.h"
#include "services/event_window.h"

namespace tw {

namespace {

constexpr size_t kLineRecordSize = 72;  // ToSysOp and node-log records
constexpr int64_t kLineBlock = 900;     // records per read, under 64 KiB

std::string RecordText(const std::vector<uint8_t>& buf, int64_t i, size_t length) {
  return PlainText(std::string_view(reinterpret_cast<const char*>(buf.data()) + i * kLineRecordSize, length));
}

}  // namespace

void ShowToSysOpMessages(HostDataRoom& room) {
  const int64_t count = CountDataRecords(room.files, kFileToSysOp, kLineRecordSize);
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(14) + "Brelm to SysOp messages:");
  ShowRule(room.window, 23);
  if (count == 0) ShowLine(room.window, Chr(10) + "No new messages to SysOp");
  std::vector<uint8_t> buf;
  for (int64_t first = 0; first < count;) {
    int64_t got =
        ReadDataRecords(room.files, kFileToSysOp, first, kLineRecordSize, std::min(kLineBlock, count - first), buf);
    if (got == 0) break;  // the host shortened the file meanwhile
    for (int64_t i = 0; i < got; ++i) ShowLine(room.window, Chr(10) + RecordText(buf, i, kLineRecordSize));
    first += got;
  }
  ShowLine(room.window, Chr(10));
}

void ShowNodeLog(HostDataRoom& room, int node, int logins) {
  if (node < 1 || node > static_cast<int>(room.cfg.logFiles.size())) return;
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(14) + "User log for node " + IntToStr(node) + ":");
  ShowRule(room.window, 20);
  SetDataFileName(room.files, kFileNodeLog, room.cfg.logFiles[static_cast<size_t>(node - 1)]);
  int64_t p = CountDataRecords(room.files, kFileNodeLog, kLineRecordSize);
  std::vector<uint8_t> buf;
  int64_t bufFirst = 0, bufCount = 0;  // the block of records in buf
  for (int round = 0; round <= logins && p > 0; ++round) {
    bool login = false;
    while (p > 0 && !login) {
      --p;
      if (p < bufFirst || p >= bufFirst + bufCount) {
        // Backwards through the log, one block per open.
        bufFirst = std::max<int64_t>(0, p - kLineBlock + 1);
        bufCount = ReadDataRecords(room.files, kFileNodeLog, bufFirst, kLineRecordSize, p - bufFirst + 1, buf);
        if (bufCount != p - bufFirst + 1) FatalError(2);
      }
      std::string line = RecordText(buf, p - bufFirst, 70);
      ShowLine(room.window, Chr(3) + line);
      login = Pos("Login:", line) > 0;
    }
  }
  ShowLine(room.window, Chr(14));
}

}  // namespace tw
