#include "config/host_reader.h"

#include <vector>

#include "common/bytestr.h"
#include "platform/files.h"

namespace tw {

namespace {

// A record path that starts with "/" is a Linux path (used as it is, case
// kept); every other one is a DOS path, whose separators are ":" and "\".
bool IsLinuxPath(const std::string& p) { return !p.empty() && p[0] == '/'; }

// Position (1-based) of the last separator of the path, 0 when none.
int LastSeparator(const std::string& p) {
  const std::string seps = IsLinuxPath(p) ? ":\\/" : ":\\";
  size_t at = p.find_last_of(seps);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Upper-casing would break a Linux path on a case-sensitive file system;
// DOS paths are matched without regard to case anyway.
std::string UpCasePath(const std::string& p) { return IsLinuxPath(p) ? p : UpCaseNational(p); }

// The first conference 0..225 whose flag byte marks it special (bit 7) of
// the kind given by bit 3; -1 when none.
int FindSpecialConference(const HostConfigRecord& host, bool fileInfo) {
  for (int c = 0; c <= 225; ++c) {
    uint8_t f = host.ConferenceFlags(c);
    if ((f & 0x80) != 0 && ((f & 0x08) != 0) == fileInfo) return c;
  }
  return -1;
}

// The log files the host names: entry n of the result is node n's log, for
// n from 1 to the host's count (at most 20).
std::vector<std::string> HostLogFiles(const HostConfigRecord& host) {
  const std::string dir = UpCasePath(Cut(FolderPart(host.LogPath()), 50));
  std::vector<std::string> logs;
  for (int n = 1; n <= host.LogFileCount() && n <= ConfigRecord::kMaxNodes; ++n)
    logs.push_back(dir + "callers" + IntToStr(n));
  return logs;
}

}  // namespace

bool ReadHostConfig(const std::string& path, const EnvLookup& env, HostConfigRecord& host, std::string* problem) {
  ResolvedPath r = ResolveDosPath(path, env);
  if (!r.ok) {
    if (problem) *problem = PathProblem(path, "", 0, env);
    return false;
  }
  SharedFile f;
  if (f.Open(r.path, ShareMode::ReadDenyWrite, FileRetry{}) != kDosOk) {
    if (problem) *problem = PathProblem(path, r.path, OpenFailureReason(r.path, false, false), env);
    return false;
  }
  if (f.ReadRecords(0, HostConfigRecord::kSize, 1, host.Data()) == 1) return true;
  if (problem) *problem = path + " is shorter than one record of a Brelm configuration file";
  return false;
}

std::string FileNamePart(const std::string& path) { return CopyFrom(path, LastSeparator(path) + 1); }

std::string FolderPart(const std::string& path) {
  int at = LastSeparator(path);
  return at == 0 ? path : Copy(path, 1, at);
}

HostDerive DeriveHostFields(const HostConfigRecord& host, const std::string& hostPath, ConfigRecord& cfg) {
  cfg.hostConfigPath = Cut(hostPath, 40);
  cfg.toSysOpPath = Cut(host.ToSysOpPath(), 40);
  cfg.uncountedFileName = Cut(UpCaseNational(FileNamePart(host.UncountedPath())), 12);
  cfg.dataDir = Cut(host.DataDir(), 40);
  cfg.nodesFilePath = Cut(host.NodesFilePath(), 40);
  cfg.queueDir = Cut(host.QueueDir(), 40);
  cfg.bbsName = Cut(host.BbsName(), 16);

  int resume = FindSpecialConference(host, false);
  if (resume < 0) return HostDerive::NoResumeConference;
  cfg.resumeConference = static_cast<uint16_t>(resume);
  int fileInfo = FindSpecialConference(host, true);
  if (fileInfo < 0) return HostDerive::NoFileInfoConference;
  cfg.fileInfoConference = static_cast<uint16_t>(fileInfo);

  std::vector<std::string> logs = HostLogFiles(host);
  for (size_t i = 0; i < logs.size(); ++i) cfg.logFiles[i] = Cut(logs[i], 40);
  cfg.bulletinPath = Cut(host.BulletinDir() + "BULL10", 40);
  return HostDerive::Ok;
}

std::string HostDeriveError(HostDerive d) {
  switch (d) {
    case HostDerive::NoResumeConference:
      return "Unable to locate resum" + Chr(138) + " conference, make sure you have one";
    case HostDerive::NoFileInfoConference: return "Unable to locate fileinfo conference, make sure you have one";
    case HostDerive::Ok: break;
  }
  return {};
}

}  // namespace tw
