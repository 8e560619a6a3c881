#include "utils/tarnsweep/tarnsweep.h"

#include <algorithm>

#include "common/bytestr.h"
#include "common/host_config.h"
#include "common/host_records.h"
#include "common/lecodec.h"

namespace tw {

namespace {

constexpr size_t kMessageSize = 62;
constexpr size_t kStateAt = 2, kAuthorAt = 4, kAddresseeAt = 6;
constexpr size_t kUploaderAt = 125, kReceiverAt = 127, kNotifyAt = 141;
constexpr int64_t kChunkBytes = 64 * 1024;  // the most one open reads under its lock
const std::string kStatisticsUser = "*killedstatistics*";
const std::string kDiskError = "Disk access error! Run \"CHKDSK /F\" or other disk utilities";

std::string Counter(int64_t n) { return PadLeft(IntToStr(n), 6); }

class Sweep {
 public:
  explicit Sweep(const SweepIo& io) : io_(io) {}
  int Run(const std::vector<std::string>& args);

 private:
  int Error(int n, const std::string& text) {
    EndCounter();
    io_.out("\nError #" + IntToStr(n) + "!\n" + text + "\n\n");
    return 1;
  }
  // A counter line: its title and, on a terminal, the running count.
  void StartCounter(const std::string& title) {
    updates_ = 0;
    counting_ = true;
    io_.out(title + (io_.terminal ? Counter(0) : std::string()));
  }
  void Count() {
    ++updates_;
    if (io_.terminal) io_.out("\b\b\b\b\b\b" + Counter(updates_));
  }
  // Without a terminal the count is written once it is final.
  void EndCounter() {
    if (counting_ && !io_.terminal) io_.out(Counter(updates_));
    counting_ = false;
  }
  // The Linux path of a DOS path; "" (after telling which drive to map)
  // when its drive is not mapped.
  std::string Resolve(const std::string& dosPath) {
    ResolvedPath r = ResolveDosPath(dosPath, io_.env);
    if (!r.ok && r.unmappedDrive) io_.out(UnmappedDriveNotice(r.unmappedDrive) + "\n");
    return r.ok ? r.path : std::string();
  }
  int64_t CountRecords(const std::string& path, size_t size) {
    SharedFile f;
    if (path.empty() || f.Open(path, ShareMode::ReadDenyWrite, io_.retry) != kDosOk) return -1;
    return f.RecordCount(size);
  }
  bool ScanUsers(const std::string& path);
  // Sweeps one file of records: returns 0, or the error of a failed read
  // or write. The counter runs on across calls.
  int SweepFile(const std::string& path, size_t size, bool (*patch)(uint8_t*, const KeepTable&, int64_t), int readError,
                int writeError);

  const SweepIo& io_;
  KeepTable keep_ = KeepTable(static_cast<size_t>(kSweepMaxUsers), 0);
  int64_t users_ = 0;
  int64_t killed_ = 0;
  int64_t updates_ = 0;
  bool counting_ = false;
};

bool Sweep::ScanUsers(const std::string& path) {
  SharedFile f;
  if (f.Open(path, ShareMode::ReadDenyWrite, io_.retry) != kDosOk) return false;
  const int64_t per = kChunkBytes / static_cast<int64_t>(UserRecord::kSize);
  std::vector<uint8_t> buf(static_cast<size_t>(per) * UserRecord::kSize);
  for (int64_t first = 0; first < users_; first += per) {
    const int64_t want = std::min(per, users_ - first);
    if (f.ReadRecords(first, UserRecord::kSize, want, buf.data()) != want) return false;
    for (int64_t k = 0; k < want; ++k) {
      const uint8_t* rec = buf.data() + k * static_cast<int64_t>(UserRecord::kSize);
      const size_t i = static_cast<size_t>(first + k);
      if (GetU8(rec, 275) == 0) {
        keep_[i] = 1;
      } else if (GetShortString(rec, 0, 30) != kStatisticsUser) {
        keep_[i] = 0;
        io_.out(".");
        ++killed_;
      }
    }
  }
  return true;
}

int Sweep::SweepFile(const std::string& path, size_t size, bool (*patch)(uint8_t*, const KeepTable&, int64_t),
                     int readError, int writeError) {
  const int64_t per = std::max<int64_t>(1, kChunkBytes / static_cast<int64_t>(size));
  std::vector<uint8_t> buf(static_cast<size_t>(per) * size);
  std::vector<uint8_t> fresh(size);
  for (int64_t first = 0;; first += per) {
    // Read a chunk under the read lock and note which records need a change.
    std::vector<int64_t> todo;
    int64_t got = 0;
    {
      SharedFile f;
      if (path.empty() || f.Open(path, ShareMode::ReadDenyWrite, io_.retry) != kDosOk) return readError;
      const int64_t count = f.RecordCount(size);
      if (count < 0) return readError;
      if (first >= count) return 0;
      got = f.ReadRecords(first, size, std::min(per, count - first), buf.data());
      if (got <= 0) return readError;
    }
    for (int64_t k = 0; k < got; ++k) {
      std::copy_n(buf.data() + k * static_cast<int64_t>(size), size, fresh.data());
      if (patch(fresh.data(), keep_, users_)) todo.push_back(first + k);
    }
    if (todo.empty()) continue;
    // The host may have rewritten a record since: read each again under the
    // write lock and patch what it holds now.
    SharedFile f;
    if (f.Open(path, ShareMode::ReadWriteDenyAll, io_.retry) != kDosOk) return writeError;
    for (int64_t n : todo) {
      if (f.ReadRecords(n, size, 1, fresh.data()) != 1) return readError;
      if (!patch(fresh.data(), keep_, users_)) continue;
      if (!f.WriteRecord(n, size, fresh.data())) return writeError;
      Count();
    }
  }
}

int Sweep::Run(const std::vector<std::string>& args) {
  if (args.size() != 1) return Error(2, "Give drive:\\path\\name to one of your Brelm config files as a parameter");
  HostConfigRecord host;
  {
    const std::string path = Resolve(args[0]);
    SharedFile f;
    if (!path.empty() && f.Open(path, ShareMode::ReadDenyWrite, io_.retry) != kDosOk) {
      io_.out(PathProblem(args[0], path, OpenFailureReason(path, false, false), io_.env) + "\n");
      return Error(1, "Cannot find/read configfile given as parameter");
    }
    if (path.empty() || f.ReadRecords(0, HostConfigRecord::kSize, 1, host.Data()) != 1)
      return Error(1, "Cannot find/read configfile given as parameter");
  }
  // The host's own lower-case file names: a DOS path matches them in any
  // case, a Linux path only as the host wrote them.
  const std::string dataDir = host.DataDir();
  const std::string usersPath = Resolve(dataDir + "users.dat");
  const std::string fildirPath = usersPath.empty() ? std::string() : Resolve(dataDir + "fildir");
  users_ = CountRecords(usersPath, UserRecord::kSize);
  const int64_t files = users_ < 0 ? -1 : CountRecords(fildirPath, FileRecord::kSize);
  if (users_ < 0 || files < 0) return Error(3, "Information in your Brelm configfile does not appear to be correct");
  if (users_ > kSweepMaxUsers)
    return Error(4, "Your user file has " + IntToStr(users_) + " records; Tarnsweep can sweep at most " +
                        IntToStr(kSweepMaxUsers) + ". Nothing was changed");

  io_.out("\nTarnsweep startup\n" + std::string(15, '\xC4') + "\n\n");
  if (!ScanUsers(usersPath)) return Error(5, kDiskError);
  io_.out("\n\nCan free your system from " + IntToStr(killed_) + " killed users\n");
  if (killed_ < 10) {
    io_.out("No need to compress userfile.\n\n");
    return 0;
  }

  StartCounter("\nMessage updates : ");
  // Every conference up to the highest one: its messages would otherwise
  // keep naming the killed users' record numbers. A host that counts its
  // conferences at that offset has no file for the last number, and
  // nothing there to sweep: that one file may be missing.
  const int highest = host.HighestConference();
  for (int c = 0; c <= highest; ++c) {
    const std::string path = Resolve(dataDir + MessageFileName(c));
    if (c == highest && !path.empty() && !FileExists(path)) break;
    if (int e = SweepFile(path, kMessageSize, PatchMessage, 6, 7)) return Error(e, kDiskError);
  }
  EndCounter();
  StartCounter("\n\nFile updates    : ");
  if (int e = SweepFile(fildirPath, FileRecord::kSize, PatchFile, 8, 9)) return Error(e, kDiskError);
  EndCounter();
  io_.out("\n\nTarnsweep ends. All killed users (max 250 at a time) can now be\nremoved using \"! PUS\" in Brelm\n\n");
  return 0;
}

}  // namespace

bool PatchMessage(uint8_t* rec, const KeepTable& keep, int64_t users) {
  // The author is a plain record number (users above 32767 included); a
  // negative addressee is a message to all users.
  bool changed = false;
  if (NamesKilled(GetU16(rec, kAuthorAt), keep, users)) {
    PutU16(rec, kAuthorAt, 0);
    changed = true;
  }
  if (NamesKilled(GetI16(rec, kAddresseeAt), keep, users)) {
    PutI16(rec, kAddresseeAt, 0);
    changed = true;
  }
  if (changed) PutU8(rec, kStateAt, 2);
  return changed;
}

bool PatchFile(uint8_t* rec, const KeepTable& keep, int64_t users) {
  bool changed = false;
  if (NamesKilled(GetU16(rec, kUploaderAt), keep, users)) {
    PutU16(rec, kUploaderAt, 0);
    PutU8(rec, kNotifyAt, 0);
    changed = true;
  }
  if (NamesKilled(GetU16(rec, kReceiverAt), keep, users)) {
    PutU16(rec, kReceiverAt, 0);
    changed = true;
  }
  return changed;
}

std::string MessageFileName(int c) { return "message." + (c < 10 ? "0" + IntToStr(c) : IntToStr(c)); }

int RunTarnsweep(const std::vector<std::string>& args, const SweepIo& io) { return Sweep(io).Run(args); }

}  // namespace tw
