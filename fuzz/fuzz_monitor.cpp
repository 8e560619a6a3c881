#include "fuzz_monitor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "config/record/config_record.h"
#include "core/lifecycle.h"
#include "hostdata/users.h"
#include "nodeevents/intake.h"

namespace tw::fuzz {

namespace fs = std::filesystem;

// Everything of the monitor that an input may change, copied after the start.
struct FuzzMonitor::State {
  DataFiles files;
  CoreState core;
  ConfigRecord cfg;
  HostConfigRecord hostCfg;
  NodeTable nodes;
  ScreenState screen;
  PromptState prompt;
  HostDataState hostData;
  NodeEventsState events;
  LogMonState logmon;
  StatsState stats;
  OutboundState outbound;
  ScriptEngine script;
  ScreenModel model;
};

namespace {

[[noreturn]] void HarnessFault(const std::string& what) {
  // The tree is the harness's own: a failure with it is no finding.
  std::fprintf(stderr, "fuzz monitor: %s\n", what.c_str());
  std::abort();
}

bool ReadWhole(const std::string& path, std::string& out) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  out.resize(ok ? static_cast<size_t>(st.st_size) : 0);
  size_t have = 0;
  while (ok && have < out.size()) {
    ssize_t n = read(fd, &out[have], out.size() - have);
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  out.resize(have);
  close(fd);
  return ok;
}

void WriteWhole(const std::string& path, const void* data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) HarnessFault("cannot write " + path);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) HarnessFault("cannot write " + path);
    p += n;
    size -= static_cast<size_t>(n);
  }
  close(fd);
}

// The extra files the fuzz targets feed: a message base for conference 0,
// the system's user in the index, the chat files, the remote functions' help texts, cookies, HOLD folders.
void CompleteTree(const std::string& dir) {
  ConfigRecord c;
  if (!LoadConfigFile("TW_CFG", c)) HarnessFault("no TW_CFG");
  for (int n = 1; n <= ConfigRecord::kMaxNodes; ++n) {
    const std::string hold = dir + "/hold" + std::to_string(n) + "/";
    if (n <= c.nodeCount) fs::create_directories(hold);
    c.holdDirs[static_cast<size_t>(n - 1)] = hold;
  }
  c.remoteFunctions = std::string(20, '1');
  c.callPassword = "SECRET";
  // A short scroll-back ring: cheap to put back per input, and wrapped
  // around by far fewer lines.
  c.scrollbackLines = 40;
  if (!SaveConfigFile("TW_CFG", c)) HarnessFault("cannot save TW_CFG");
  // The system's user, found by name, so that logins reach his record.
  const uint16_t key = NameKey(UpCaseNational("Sam Sysop"));
  test::WriteFileBytes(c.dataDir + "users.idx",
                       std::string{static_cast<char>(key & 0xFF), static_cast<char>(key >> 8)});
  for (const char* name : {"mindex.00", "message.00", "mtext.00", "CHAT1", "CHAT2", "CHAT3", "CHAT4"})
    test::WriteFileBytes(c.dataDir + name, "");
  test::WriteFileBytes("TW_HELP", "Send HELP, STAT, JOKE or SEEK.\r\n");
  test::WriteFileBytes("TW_STAT", "STAT T, STAT L, STAT D x, STAT W x\r\n");
  test::WriteFileBytes("TW_SEEK", "SEEK word [word [word]]\r\n");
  std::string cookie(73, '\0');
  cookie[0] = 5;
  std::memcpy(&cookie[1], "Hello", 5);
  test::WriteFileBytes("TW_COO", cookie);
}

}  // namespace

FuzzMonitor::FuzzMonitor() {
  test::WriteMinimalTree(dir_.Path(), 4, 3);
  CompleteTree(dir_.Path());
  hp_ = std::make_unique<test::HeadlessPlatform>();
  // Drive C: is the tree, no other drive is mapped, whatever the
  // environment of the run says.
  const std::string root = dir_.Path();
  hp_->platform.env = [root](const std::string& name) -> std::optional<std::string> {
    if (name == "TW_DRIVE_C") return root;
    return std::nullopt;
  };
  m_ = std::make_unique<Monitor>(hp_->platform);
  try {
    StartMonitor(*m_);
  } catch (const ProgramExit& e) {
    HarnessFault("start-up ended with " + std::to_string(e.code));
  }
  m_->core.startupFlag = false;
  // The fuzzed monitors serve no clients, as they run without the web
  // mirror: the socket goes, and with it the only file that is no file.
  m_->live.socket.Close();
  Snapshot();
}

FuzzMonitor::~FuzzMonitor() = default;

void FuzzMonitor::Snapshot() {
  Monitor& m = *m_;
  state_.reset(new State{m.files, m.core, m.cfg, m.hostCfg, m.nodes, m.screen, m.prompt, m.hostData, m.events, m.logmon,
                         m.stats, m.outbound, m.script, m.Screen()});
  dirs_.push_back(dir_.Path());
  for (const auto& e : fs::recursive_directory_iterator(dir_.Path())) {
    const std::string p = e.path().string();
    if (e.is_directory()) {
      dirs_.push_back(p);
    } else if (!ReadWhole(p, files_[p])) {
      HarnessFault("cannot read " + p);
    }
  }
  for (const auto& [path, bytes] : files_) Mark(path);
  for (const auto& d : dirs_) Mark(d);
}

// Every kept file and folder carries one fixed time stamp; whatever the
// monitor writes, creates or removes gets the current time, so one stat
// call tells what changed since the last restore.
void FuzzMonitor::Mark(const std::string& path) {
  const timespec times[2] = {kMark, kMark};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) HarnessFault("cannot stamp " + path);
}

bool FuzzMonitor::Unchanged(const std::string& path, int64_t size) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (size < 0 || st.st_size == size) && st.st_mtim.tv_sec == kMark.tv_sec &&
         st.st_mtim.tv_nsec == kMark.tv_nsec;
}

void FuzzMonitor::RestoreFiles() {
  std::error_code ec;
  for (const auto& d : dirs_) {
    if (Unchanged(d, -1)) continue;
    fs::create_directories(d, ec);
    // An entry was added or removed: drop what the start did not leave.
    std::vector<std::string> extra;
    for (const auto& e : fs::directory_iterator(d, ec)) {
      const std::string p = e.path().string();
      if (!e.is_directory() && files_.find(p) == files_.end()) extra.push_back(p);
    }
    for (const auto& p : extra) fs::remove(p, ec);
    Mark(d);
  }
  for (const auto& [path, bytes] : files_) {
    if (Unchanged(path, static_cast<int64_t>(bytes.size()))) continue;
    WriteWhole(path, bytes.data(), bytes.size());
    Mark(path);
  }
}

Monitor& FuzzMonitor::Start() {
  if (dirty_) Restore();
  dirty_ = true;
  return *m_;
}

void FuzzMonitor::Restore() {
  dirty_ = false;
  RestoreFiles();
  Monitor& m = *m_;
  const State& s = *state_;
  m.files = s.files;
  m.core = s.core;
  m.cfg = s.cfg;
  m.hostCfg = s.hostCfg;
  m.nodes = s.nodes;
  m.screen = s.screen;
  m.prompt = s.prompt;
  m.hostData = s.hostData;
  m.events = s.events;
  m.logmon = s.logmon;
  m.stats = s.stats;
  m.outbound = s.outbound;
  m.script = s.script;
  m.Screen() = s.model;
}

void FuzzMonitor::Write(const std::string& path, const uint8_t* data, size_t size) {
  WriteWhole(path.empty() || path[0] == '/' ? path : dir_.Path() + "/" + path, data, size);
}

FuzzMonitor& Shared() {
  static FuzzMonitor shared;  // its temporary directory goes at exit
  return shared;
}

std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t n) {
  std::vector<std::string> parts(n);
  const std::string in(reinterpret_cast<const char*>(data), size);
  size_t from = 0;
  for (size_t k = 0; k < n; ++k) {
    const size_t at = k + 1 < n ? in.find("@@@@", from) : std::string::npos;
    if (at == std::string::npos) {
      parts[k] = in.substr(from);
      break;
    }
    parts[k] = in.substr(from, at - from);
    from = at + 4;
  }
  return parts;
}

}  // namespace tw::fuzz

namespace tw::fuzz {

void LogIn(Monitor& m, int node, const std::string& userName) {
  HostNodeRecord& h = m.nodes.Host(node);
  h.userName = userName;
  h.status = 2;
  h.speed = 2400;
  DispatchQueueText(m.eventsRoom, "617\x03" + userName, node);
}

}  // namespace tw::fuzz
