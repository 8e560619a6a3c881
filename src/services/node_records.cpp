#include "services/node_records.h"

#include <string>
#include <vector>

#include "common/bytestr.h"
#include "common/program_exit.h"

namespace tw {

namespace {

// A node-status file with fewer records than the configuration's nodes:
// the file or NodeCount is wrong, not the path. Returns whether it is so.
bool NoteTooFewNodeRecords(NodeRecords& r, const SharedFile& f) {
  const int64_t have = f.RecordCount(HostNodeRecord::kSize);
  if (have < 0 || have >= r.nodes.nodeCount) return false;
  NoteFileCause(r.files, "it holds " + IntToStr(have) + " node records of 130 bytes, fewer than the " +
                             IntToStr(r.nodes.nodeCount) + " nodes of NodeCount in TW_CFG");
  return true;
}

}  // namespace

void ReloadHostTable(NodeRecords& r) {
  SharedFile f;
  OpenDataFileOrFail(r.files, kFileNodes, false, f);
  const int count = r.nodes.nodeCount;
  std::vector<uint8_t> buf(static_cast<size_t>(count) * HostNodeRecord::kSize);
  int64_t got = f.ReadRecords(0, HostNodeRecord::kSize, count, buf.data());
  if (got < count) NoteTooFewNodeRecords(r, f);
  f.Close();
  if (got < count) FatalFileError(r.files, f);
  for (int n = 1; n <= count; ++n)
    r.nodes.Host(n).Load(buf.data() + static_cast<size_t>(n - 1) * HostNodeRecord::kSize);
}

void PublishOwnNode(NodeRecords& r, uint8_t status, int16_t argument, bool sysOpIn) {
  if (!WriteOwnNodeRecord(r, status, argument, sysOpIn)) FatalError(2);
}

bool WriteOwnNodeRecord(NodeRecords& r, uint8_t status, int16_t argument, bool sysOpIn) {
  HostNodeRecord& own = r.nodes.Host(r.nodes.ownNode);
  own.status = status;
  own.userName = Cut(std::string("Tarnwick ") + (sysOpIn ? "[SysOp IN]" : "[SysOp OUT]"), 30);
  own.secondText = r.cfg.bbsName;
  own.speed = 100;
  own.argument = argument;
  own.ansi = 1;
  own.modem = 0;
  own.text = "NUL";
  SharedFile f;
  // A node-status file refused for writing (named once) leaves the own
  // entry unpublished; the monitor goes on.
  if (!OpenDataFile(r.files, kFileNodes, true, f)) return RefusedDataFile(r.files);
  if (NoteTooFewNodeRecords(r, f) || f.RecordCount(HostNodeRecord::kSize) < r.nodes.nodeCount) return false;
  uint8_t buf[HostNodeRecord::kSize];
  own.Store(buf);
  if (f.WriteRecord(r.nodes.ownNode - 1, HostNodeRecord::kSize, buf)) return true;
  r.files.lastFileErrno = f.Error();
  return false;
}

}  // namespace tw
