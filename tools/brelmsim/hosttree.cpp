#include "hosttree.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/bytestr.h"
#include "common/host_config.h"
#include "common/host_records.h"
#include "config/record/config_record.h"
#include "content.h"
#include "history.h"
#include "hostfiles.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace tw::sim {
namespace {

constexpr const char* kTreeFile = "brelmsim.tree";
constexpr size_t kPathField = 40;

// Folders of the BBS below its root, as the records name them.
struct Layout {
  std::string bbs, sep;  // "C:\BBS\" and "\" or "/abs/bbs/" and "/"
  std::string Dir(const std::string& name) const { return bbs + name + sep; }
};

std::string NodeText(int n) { return std::to_string(n); }

}  // namespace

EnvLookup HostTree::Env() const {
  std::string drive = driveC;
  EnvLookup system = SystemEnv();
  return [drive, system](const std::string& name) -> std::optional<std::string> {
    if (name == "TW_DRIVE_C" && !drive.empty()) return drive;
    return system(name);
  };
}

std::string HostTree::Resolve(const std::string& recordPath) const {
  ResolvedPath r = ResolveDosPath(recordPath, Env());
  return r.ok ? r.path : std::string();
}

std::string HostTree::LogRecordPath(int node) const { return logDir + "callers" + NodeText(node); }
std::string HostTree::HoldRecordPath(int node) const {
  return holdPrefix + NodeText(node) + (dosPaths ? "\\" : "/");
}
std::string HostTree::QueueFile(int node) const { return Resolve(queueDir + "MSGQ" + NodeText(node)); }
std::string HostTree::ChatFile(int node) const { return Resolve(dataDir + "CHAT" + NodeText(node)); }
std::string HostTree::ConferenceFile(const std::string& stem, int c) const {
  return Resolve(dataDir + stem + (c < 10 ? "0" : "") + std::to_string(c));
}
std::string HostTree::TranscriptFile(int node) const {
  return simDir + "/transcript" + NodeText(node) + ".txt";
}

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool SaveTreeFile(const HostTree& t, std::string& error) {
  std::ostringstream s;
  s << "driveC=" << t.driveC << "\nmonitorDir=" << t.monitorDir << "\nsimDir=" << t.simDir
    << "\nnodeCount=" << t.nodeCount << "\nownNode=" << t.ownNode
    << "\ndosPaths=" << (t.dosPaths ? 1 : 0) << "\nhostConfigPath=" << t.hostConfigPath
    << "\ndataDir=" << t.dataDir << "\nnodesFile=" << t.nodesFile << "\nqueueDir=" << t.queueDir
    << "\ntoSysOp=" << t.toSysOp << "\nlogDir=" << t.logDir << "\nholdPrefix=" << t.holdPrefix
    << "\nbulletinDir=" << t.bulletinDir << "\nwrnDir=" << t.wrnDir << "\n";
  return WriteWhole(t.root + "/" + kTreeFile, s.str(), error);
}

// The host configuration record of the tree.
HostConfigRecord MakeHostConfig(const HostTree& t, const Layout& l) {
  HostConfigRecord h;
  h.SetFormatMark('B');
  h.SetBbsName("Brelm Harbour");
  const auto& confs = Conferences();
  h.SetHighestConference(static_cast<uint16_t>(confs.size() - 1));
  h.SetDataDir(t.dataDir);
  h.SetBulletinDir(t.bulletinDir);
  h.SetUncountedPath(l.Dir("FILES") + "NEWFILES.ZIP");
  h.SetLogPath(t.logDir + "CALLERS");
  h.SetToSysOpPath(t.toSysOp);
  h.SetNodesFilePath(t.nodesFile);
  h.SetLogFileCount(static_cast<uint16_t>(t.nodeCount));
  for (size_t c = 0; c < confs.size(); ++c) {
    h.SetConferenceName(static_cast<int>(c), confs[c].name);
    h.SetConferenceFlags(static_cast<int>(c), confs[c].flags);
  }
  h.SetSearchConference(0);
  const auto& dirs = DirectoryNames();
  for (size_t d = 0; d < dirs.size(); ++d) h.SetDirectoryName(static_cast<int>(d), dirs[d]);
  h.SetQueueDir(t.queueDir);
  h.SetExcludedConference(5);
  h.SetOneLineMessageDir(t.wrnDir);
  return h;
}

// Access byte of conference c for generated user i.
uint8_t UserAccess(int i, int c, Rng& rng) {
  if (i == 0) return 0x7F;                 // the SysOp: everything
  if (c == 5) return i == 11 ? 0x1F : 0;   // SysOp Only: a co-SysOp
  if (i == 11) return 0x1F;                // co-SysOp with S
  if (i == 10 && c == 0) return 0x8F;      // a "+" user
  if (i == 8 && c == 2) return 0x4F;       // O in Programming
  if (i % 7 == 6) return 0x01;             // read only
  if (i % 5 == 4) return 0x03;             // read and write
  if (i % 9 == 3) return 0x05;             // read and upload
  return rng.Chance(0.85) ? 0x0F : 0x07;
}

UserRecord MakeUser(int i, const std::string& name, const HostTreeOptions& o, Rng& rng) {
  UserRecord u;
  u.name = name;
  u.address1 = std::to_string(rng.Range(1, 99)) + " Harbour Street";
  u.address2 = std::to_string(rng.Range(1000, 9999)) + " " + RandomCity(rng);
  u.phone1 = "0" + std::to_string(rng.Range(2, 9)) + "-" + std::to_string(rng.Range(100000, 999999));
  u.phone2 = rng.Chance(0.5) ? u.phone1 : std::string();
  static const std::vector<std::string> pw{"WREN", "SECRET", "BOATS", "HELLO1", "FISH", "AMIGA"};
  u.password = rng.Pick(pw);
  u.alias = i % 4 == 1 ? "Nick" + std::to_string(i) : std::string();
  int year = o.now.year % 100;
  u.stamp = {static_cast<uint8_t>((year + 99) % 100), static_cast<uint8_t>(rng.Range(1, 12)),
             static_cast<uint8_t>(rng.Range(1, 28)), 12, 0};
  u.lastVisit = {static_cast<uint8_t>(year), static_cast<uint8_t>(o.now.month),
                 static_cast<uint8_t>(rng.Range(1, o.now.day)), static_cast<uint8_t>(rng.Range(0, 23)),
                 static_cast<uint8_t>(rng.Range(0, 59))};
  bool fresh = i == 7;  // the one-word guest has never been on
  u.timeLimit = static_cast<int16_t>(i == 0 ? 999 : rng.Pick(std::vector<int>{30, 60, 90, 120}));
  u.minutesLastVisit = static_cast<int16_t>(fresh ? 0 : rng.Range(1, 60));
  u.fileMinutesLastVisit = static_cast<int16_t>(fresh ? 0 : rng.Range(0, 20));
  u.fileTimeLimit = static_cast<int16_t>(rng.Pick(std::vector<int>{0, 0, 30, 60}));
  u.totalVisits = fresh ? 0 : rng.Range(1, i == 0 ? 2000 : 400);
  u.filesUploaded = fresh ? 0 : rng.Range(0, 40);
  u.filesDownloaded = fresh ? 0 : rng.Range(0, 300);
  u.messagesLeft = fresh ? 0 : rng.Range(0, 150);
  u.messagesRead = fresh ? 0 : rng.Range(0, 3000);
  u.messagesDumped = fresh ? 0 : rng.Range(0, 500);
  u.minutesAllVisits = u.totalVisits * rng.Range(5, 40);
  u.bytesDownloaded = u.filesDownloaded * rng.Range(20000, 300000);
  u.bytesUploaded = u.filesUploaded * rng.Range(20000, 300000);
  u.deleted = i == KilledUserIndex(o.users) ? 1 : 0;
  static const std::vector<uint8_t> langs{0, 0, 'N', 0, 'N', 'Y', 0, 'B', 'N', 0};
  u.language = i == 13 ? static_cast<uint8_t>('D') : langs[static_cast<size_t>(i) % langs.size()];
  u.smallNumber = static_cast<uint8_t>(rng.Range(0, 9));
  for (int c = 0; c < UserRecord::kConferences; ++c) u.SetConference(c, 0xFFFF, 0);
  const int confs = static_cast<int>(Conferences().size());
  for (int c = 0; c < confs; ++c) {
    uint8_t a = UserAccess(i, c, rng);
    bool member = c == 0 || i == 0 || (a != 0 && rng.Chance(0.7));
    if (member) u.SetConference(c, 0, a);
  }
  return u;
}

bool BuildUsers(HostFiles& files, const HostTreeOptions& o, Rng& rng, std::vector<std::string>& names,
                std::string& error) {
  SharedFile f, x;
  if (f.Create(files.Tree().UsersDat(), files.Retry()) != kDosOk ||
      x.Create(files.Tree().UsersIdx(), files.Retry()) != kDosOk) {
    error = "cannot create users.dat or users.idx";
    return false;
  }
  f.Close();
  x.Close();
  names = UserNames(o.users < 1 ? 1 : o.users, rng);
  for (size_t i = 0; i < names.size(); ++i) {
    if (files.AddUser(MakeUser(static_cast<int>(i), names[i], o, rng)) < 0) {
      error = "cannot write a user record";
      return false;
    }
  }
  return true;
}

bool CreateEmpty(const std::string& path, const FileRetry& retry, std::string& error) {
  SharedFile f;
  if (f.Create(path, retry) != kDosOk) {
    error = "cannot create " + path;
    return false;
  }
  return true;
}

bool BuildMessages(HostFiles& files, const HostTreeOptions& o, Rng& rng,
                   const std::vector<std::string>& names, std::string& error) {
  const auto& confs = Conferences();
  const int users = static_cast<int>(names.size());
  for (size_t c = 0; c < confs.size(); ++c) {
    int conf = static_cast<int>(c);
    for (const char* stem : {"message.", "mindex.", "mtext."})
      if (!CreateEmpty(files.Tree().ConferenceFile(stem, conf), files.Retry(), error)) return false;
    std::vector<std::vector<std::string>> texts;
    for (int m = 0; m < o.messages; ++m) {
      MessageHeader h;
      int author = users > 1 ? rng.Range(0, users - 1) : 0;
      if (conf == 8) author = m % users;  // resumes: one per user
      h.author = static_cast<int16_t>(author);
      h.recipient = rng.Chance(0.5) || users < 2 ? -1 : static_cast<int16_t>(rng.Range(0, users - 1));
      h.subject = conf == 8 ? "Resume of " + names[static_cast<size_t>(author)] : RandomSubject(rng);
      int r = rng.Range(0, 99);
      h.privacy = r < 10 ? 2 : r < 13 ? 1 : 0;
      r = rng.Range(0, 99);
      h.deletion = r < 5 ? 1 : r < 8 ? 2 : r < 10 ? 3 : 0;
      h.readFlag = rng.Chance(0.6) ? 1 : 0;
      int year = o.now.year % 100;
      h.written = {static_cast<uint8_t>(year), static_cast<uint8_t>(o.now.month),
                   static_cast<uint8_t>(rng.Range(1, o.now.day)),
                   static_cast<uint8_t>(rng.Range(0, 23)), static_cast<uint8_t>(rng.Range(0, 59))};
      std::vector<std::string> quoted;
      h.replyTo = 0xFFFF;
      if (m > 0 && conf != 8 && rng.Chance(0.4)) {
        int parent = rng.Range(0, m - 1);
        h.replyTo = static_cast<uint16_t>(parent + 1);
        quoted = texts[static_cast<size_t>(parent)];
        h.subject = Cut("Re: " + h.subject, 30);
      }
      auto lines = RandomMessageLines(rng, quoted, Initials(names[static_cast<size_t>(author)]));
      texts.push_back(lines);
      int number = files.AddMessage(conf, h, lines, h.replyTo == 0xFFFF ? -1 : h.replyTo - 1);
      if (number == 0) {
        error = "cannot write conference " + std::to_string(conf);
        return false;
      }
      if (conf == 8 && h.deletion == 0) {
        UserRecord u;
        if (files.ReadUser(author, u)) {
          u.resumeNumber = static_cast<uint16_t>(number);
          files.WriteUser(author, u);
        }
      }
    }
  }
  return true;
}

bool BuildFiles(HostFiles& files, const HostTreeOptions& o, Rng& rng,
                const std::vector<std::string>& names, const Layout& l, std::string& error) {
  if (!CreateEmpty(files.Tree().Fildir(), files.Retry(), error)) return false;
  const int users = static_cast<int>(names.size());
  const int dirs = static_cast<int>(DirectoryNames().size());
  for (int i = 0; i < o.files; ++i) {
    FileRecord f;
    f.name = i == 3 ? std::string() : RandomFileName(rng);  // one killed file
    int d = rng.Range(0, dirs - 1);
    f.path = l.bbs + "FILES" + l.sep + "AREA" + std::to_string(d) + l.sep;
    f.description = RandomFileDescription(rng);
    f.year = static_cast<uint8_t>(o.now.year % 100);
    f.month = static_cast<uint8_t>(rng.Range(1, o.now.month));
    f.day = static_cast<uint8_t>(rng.Range(1, 28));
    f.hour = static_cast<uint8_t>(rng.Range(0, 23));
    f.minute = static_cast<uint8_t>(rng.Range(0, 59));
    f.size = rng.Range(2000, 1500000);
    f.uploader = static_cast<uint16_t>(i == 5 ? KilledUserIndex(users) < 0 ? 0 : KilledUserIndex(users)
                                              : rng.Range(0, users - 1));
    f.receiver = 0;
    f.downloads = rng.Range(0, 120);
    f.directory = static_cast<int16_t>(d);
    if (i == 7) {  // a file sent privately to one user
      f.directory = -1;
      f.receiver = static_cast<uint16_t>(users > 1 ? 1 : 0);
    }
    f.privateConference = static_cast<int16_t>(i == 9 ? 2 : 0);
    f.infoMessage = static_cast<int16_t>(i % 6 == 1 && o.messages > 0 ? rng.Range(1, o.messages) : 0);
    f.notify = i % 4 == 0 ? 1 : 0;
    if (!files.AddFile(f)) {
      error = "cannot write fildir";
      return false;
    }
  }
  return true;
}

bool BuildNodes(HostFiles& files, const HostTree& t, std::string& error) {
  if (!CreateEmpty(t.NodesFile(), files.Retry(), error)) return false;
  for (int n = 1; n <= t.nodeCount; ++n) {
    HostNodeRecord r;
    r.userName = "-";
    r.text = "NUL";
    if (!files.WriteNode(n, r)) {
      error = "cannot write the node-status file";
      return false;
    }
    if (!CreateEmpty(t.QueueFile(n), files.Retry(), error)) return false;
    if (!CreateEmpty(t.LogFile(n), files.Retry(), error)) return false;
    if (!CreateEmpty(t.ChatFile(n), files.Retry(), error)) return false;
    fs::create_directories(t.HoldDir(n));
  }
  return true;
}

bool CopySamples(const HostTreeOptions& o, const HostTree& t, std::string& error) {
  if (o.samplesDir.empty() || !fs::is_directory(o.samplesDir)) return true;
  for (const auto& e : fs::directory_iterator(o.samplesDir)) {
    if (!e.is_regular_file()) continue;
    std::error_code ec;
    fs::copy_file(e.path(), fs::path(t.monitorDir) / e.path().filename(),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot copy " + e.path().string();
      return false;
    }
  }
  // The cookie index, one 73-byte record per line of the cookie text.
  std::vector<std::string> cookies;
  if (ReadTextLines(t.monitorDir + "/cookies.txt", FileRetry{10, 3}, cookies)) {
    std::string coo;
    for (const auto& c : cookies) {
      std::string rec(73, '\0');
      std::string cut = c.substr(0, 72);
      rec[0] = static_cast<char>(cut.size());
      rec.replace(1, cut.size(), cut);
      coo += rec;
    }
    if (!WriteWhole(t.monitorDir + "/TW_COO", coo, error)) return false;
  }
  return true;
}

std::string DefaultView(const HostTreeOptions& o) {
  std::string v(20, '0');
  int shown = 0;
  for (int n = 1; n <= 20 && shown < 10; ++n)
    if (n != o.ownNode) {
      v[static_cast<size_t>(n - 1)] = '1';
      ++shown;
    }
  return v;
}

bool BuildConfig(const HostTreeOptions& o, const HostTree& t, const HostConfigRecord& h,
                 std::string& error) {
  ConfigRecord c = DefaultConfigRecord();
  c.hostConfigPath = t.hostConfigPath;
  c.toSysOpPath = t.toSysOp;
  c.dataDir = t.dataDir;
  c.nodesFilePath = t.nodesFile;
  c.queueDir = t.queueDir;
  c.bbsName = h.BbsName();
  c.uncountedFileName = "NEWFILES.ZIP";
  c.resumeConference = 8;
  c.fileInfoConference = 7;
  c.bulletinPath = t.bulletinDir + "BULL10";
  for (int n = 1; n <= t.nodeCount; ++n) {
    c.holdDirs[static_cast<size_t>(n - 1)] = t.HoldRecordPath(n);
    c.logFiles[static_cast<size_t>(n - 1)] = t.LogRecordPath(n);
  }
  c.nodeCount = static_cast<uint8_t>(t.nodeCount);
  c.ownNode = static_cast<uint8_t>(t.ownNode);
  c.constantView = PadCut(o.constantView.empty() ? DefaultView(o) : o.constantView, 20, '0');
  c.underDesqView = false;
  c.loginMsg1 = ".B/TarnPOST: Welcome to Brelm Harbour, have a nice call!";
  if (!SaveConfigFile(t.TwCfg(), c)) {
    error = "cannot write " + t.TwCfg();
    return false;
  }
  return true;
}

bool BuildExtras(HostFiles& files, const HostTree& t, Rng& rng, const std::vector<std::string>& names,
                 std::string& error) {
  if (!CreateEmpty(t.ToSysOpFile(), files.Retry(), error)) return false;
  for (int i = 0; i < 3 && names.size() > 1; ++i)
    files.AppendToSysOp("From " + rng.Pick(names) + ": " + RandomNodeMessage(rng));
  for (int n = 1; n <= t.nodeCount; ++n) {
    if (n == t.ownNode || n % 2 == 0) continue;
    files.AppendChatLine(n, "SysOp chat with " + rng.Pick(names) + " on node " + std::to_string(n));
    for (int i = 0; i < 4; ++i) files.AppendChatLine(n, (i % 2 ? "SysOp: " : "User : ") + RandomChatLine(rng));
  }
  std::string bull = t.Resolve(t.bulletinDir);
  for (int b = 1; b <= 3; ++b)
    if (!WriteWhole(bull + "/BULL" + std::to_string(b),
                    "Bulletin " + std::to_string(b) + " of Brelm Harbour\r\n"
                    "Meeting at the cafe every first Saturday.\r\n", error))
      return false;
  std::string wrn = t.Resolve(t.wrnDir);
  if (names.size() > 4 && !WriteWhole(wrn + "/W4.WRN", "L-MSG: Welcome back!\r\n", error)) return false;
  return true;
}

bool CheckFieldLengths(const HostTree& t, std::string& error) {
  std::vector<std::string> paths{t.hostConfigPath, t.dataDir, t.nodesFile, t.queueDir, t.toSysOp,
                                 t.LogRecordPath(t.nodeCount), t.HoldRecordPath(t.nodeCount),
                                 t.bulletinDir + "BULL10"};
  for (const auto& p : paths)
    if (p.size() > kPathField) {
      error = "path too long for a 40-character field: " + p + " (use a shorter folder)";
      return false;
    }
  return true;
}

}  // namespace

bool BuildHostTree(const std::string& rootIn, const HostTreeOptions& o, HostTree& t, std::string& error) {
  if (o.nodeCount < 1 || o.nodeCount > 20 || o.ownNode < 1 || o.ownNode > o.nodeCount) {
    error = "node count must be 1..20 and the own node one of them";
    return false;
  }
  std::error_code ec;
  fs::create_directories(rootIn, ec);
  std::string root = fs::absolute(rootIn).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  t = HostTree{};
  t.root = root;
  t.nodeCount = o.nodeCount;
  t.ownNode = o.ownNode;
  t.dosPaths = o.dosPaths;
  t.monitorDir = root + "/monitor";
  t.simDir = root + "/sim";
  Layout l;
  if (o.dosPaths) {
    t.driveC = root + "/drive_c";
    l = Layout{"C:\\BBS\\", "\\"};
    fs::create_directories(t.driveC + "/BBS", ec);
  } else {
    l = Layout{root + "/bbs/", "/"};
    fs::create_directories(root + "/bbs", ec);
  }
  t.hostConfigPath = l.bbs + "BRELM.CFG";
  t.dataDir = l.Dir("DATA");
  t.nodesFile = l.bbs + "NODES.BRL";
  t.queueDir = l.Dir("MSGQ");
  t.toSysOp = l.bbs + "TOSYSOP.BRL";
  t.logDir = l.Dir("LOGS");
  t.holdPrefix = l.bbs + "HOLD";
  t.bulletinDir = l.Dir("BULL");
  t.wrnDir = l.Dir("WRN");
  if (!CheckFieldLengths(t, error)) return false;
  for (const char* d : {"DATA", "MSGQ", "LOGS", "BULL", "WRN", "FILES"})
    fs::create_directories(t.Resolve(l.Dir(d)), ec);
  fs::create_directories(t.monitorDir, ec);
  fs::remove_all(t.simDir, ec);  // transcripts and calls of an earlier tree
  fs::create_directories(t.simDir, ec);
  if (ec) {
    error = "cannot create the folders under " + root + ": " + ec.message();
    return false;
  }

  Rng rng(o.seed);
  HostFiles files(t, FileRetry{10, 100});
  HostConfigRecord h = MakeHostConfig(t, l);
  std::string hostBytes(reinterpret_cast<const char*>(h.Data()), HostConfigRecord::kSize);
  if (!WriteWhole(t.HostConfigFile(), hostBytes, error)) return false;
  std::vector<std::string> names;
  if (!BuildUsers(files, o, rng, names, error)) return false;
  if (!BuildMessages(files, o, rng, names, error)) return false;
  if (!BuildFiles(files, o, rng, names, l, error)) return false;
  if (!BuildNodes(files, t, error)) return false;
  if (!BuildExtras(files, t, rng, names, error)) return false;
  if (!WriteHistory(files, rng, names, o.logLines, error)) return false;
  if (!BuildConfig(o, t, h, error)) return false;
  if (!CopySamples(o, t, error)) return false;
  return SaveTreeFile(t, error);
}

bool OpenHostTree(const std::string& rootIn, HostTree& t, std::string& error) {
  std::string root = fs::absolute(rootIn).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::ifstream in(root + "/" + kTreeFile);
  if (!in) {
    error = "no host tree in " + root + " (run brelmsim init first)";
    return false;
  }
  std::map<std::string, std::string> kv;
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) kv[line.substr(0, eq)] = line.substr(eq + 1);
  }
  t = HostTree{};
  t.root = root;
  t.driveC = kv["driveC"];
  t.monitorDir = kv["monitorDir"];
  t.simDir = kv["simDir"];
  t.nodeCount = ParseInt32Or0(kv["nodeCount"]);
  t.ownNode = ParseInt32Or0(kv["ownNode"]);
  t.dosPaths = kv["dosPaths"] == "1";
  t.hostConfigPath = kv["hostConfigPath"];
  t.dataDir = kv["dataDir"];
  t.nodesFile = kv["nodesFile"];
  t.queueDir = kv["queueDir"];
  t.toSysOp = kv["toSysOp"];
  t.logDir = kv["logDir"];
  t.holdPrefix = kv["holdPrefix"];
  t.bulletinDir = kv["bulletinDir"];
  t.wrnDir = kv["wrnDir"];
  if (t.nodeCount < 1 || t.nodeCount > 20 || t.ownNode < 1 || t.ownNode > t.nodeCount ||
      t.dataDir.empty()) {
    error = "the tree description " + root + "/" + kTreeFile + " is damaged";
    return false;
  }
  return true;
}

}  // namespace tw::sim
