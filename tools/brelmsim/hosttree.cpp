/*
 * Builds a simulated BBS's folders and files on disk, notes where they are in a key=value
 * description, and finds them again from it. BuildHostTree settles the paths in its HostTree
 * first, because the later steps ask that object where to write; then come the host configuration,
 * the users, messages and node files, the monitor's configuration and the help texts. The
 * description is written last, so a first build that stops half way leaves a folder that
 * PrepareTreeFolder refuses. Clearing an earlier tree is PrepareTreeFolder's work and comes before
 * a build, while OpenHostTree only reads.
 */
#include "hosttree.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "common/bytestr.h"
#include "common/host_config.h"
#include "common/host_records.h"
#include "common/program_exit.h"
#include "config/host_reader.h"
#include "config/record/config_record.h"
#include "content.h"
#include "history.h"
#include "hostfiles.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "treefill.h"
#include "utils/crumbler/crumbler.h"

namespace fs = std::filesystem;

namespace tw::sim {
namespace {

constexpr const char* kTreeFile = "brelmsim.tree";
// Longest record path CheckFieldLengths accepts; exactly 40 characters still pass.
constexpr size_t kPathField = 40;

// Folders of the BBS below its root, as the records name them.
struct Layout {
  std::string bbs, sep;  // "C:\BBS\" and "\" or "/abs/bbs/" and "/"
  // The result ends in the separator, so a file name can be added directly: Dir("DATA") gives
  // "C:\BBS\DATA\" with DOS paths.
  std::string Dir(const std::string& name) const { return bbs + name + sep; }
};

std::string NodeText(int n) { return std::to_string(n); }

}  // namespace

// The returned function holds its own copies of the drive folder and the system lookup, so it
// stays valid after this HostTree is gone or changed.
EnvLookup HostTree::Env() const {
  std::string drive = driveC;
  EnvLookup system = SystemEnv();
  return [drive, system](const std::string& name) -> std::optional<std::string> {
    // With Linux paths driveC is empty, and the name then falls through to the process environment
    // like the others.
    if (name == "TW_DRIVE_C" && !drive.empty()) return drive;
    return system(name);
  };
}

CodePage HostTree::Page() const { return CodePage::Load(codePage).value_or(CodePage::Default()); }

std::string HostTree::Resolve(const std::string& recordPath) const {
  ResolvedPath r = ResolveDosPath(recordPath, Env());
  return r.ok ? r.path : std::string();
}

std::string HostTree::LogRecordPath(int node) const { return logDir + "callers" + NodeText(node); }
// holdPrefix ends without a separator because the node number belongs to the folder's name:
// "C:\BBS\HOLD" and node 3 give "C:\BBS\HOLD3\".
std::string HostTree::HoldRecordPath(int node) const { return holdPrefix + NodeText(node) + (dosPaths ? "\\" : "/"); }
std::string HostTree::QueueFile(int node) const { return Resolve(queueDir + "MSGQ" + NodeText(node)); }
std::string HostTree::ChatFile(int node) const { return Resolve(dataDir + "CHAT" + NodeText(node)); }
// The stem brings its own dot and the number gets a leading zero below 10: "mindex." gives
// "mindex.05" for conference 5 and "mindex.12" for 12.
std::string HostTree::ConferenceFile(const std::string& stem, int c) const {
  return Resolve(dataDir + stem + (c < 10 ? "0" : "") + std::to_string(c));
}
std::string HostTree::TranscriptFile(int node) const { return simDir + "/transcript" + NodeText(node) + ".txt"; }

namespace {

// Writes one key=value line per field. OpenHostTree looks the keys up by the same spelling, so a
// field added or renamed here needs the same change there. The root is left out, since
// OpenHostTree takes it from the folder it is given, but the other folders stand here as full
// paths.
bool SaveTreeFile(const HostTree& t, std::string& error) {
  std::ostringstream s;
  s << "driveC=" << t.driveC << "\nmonitorDir=" << t.monitorDir << "\nsimDir=" << t.simDir
    << "\nnodeCount=" << t.nodeCount << "\nownNode=" << t.ownNode << "\ndosPaths=" << (t.dosPaths ? 1 : 0)
    << "\nhostConfigPath=" << t.hostConfigPath << "\ndataDir=" << t.dataDir << "\nnodesFile=" << t.nodesFile
    << "\nqueueDir=" << t.queueDir << "\ntoSysOp=" << t.toSysOp << "\nlogDir=" << t.logDir
    << "\nholdPrefix=" << t.holdPrefix << "\nbulletinDir=" << t.bulletinDir << "\nwrnDir=" << t.wrnDir
    << "\ncodePage=" << t.codePage << "\n";
  return WriteWholeFile(t.root + "/" + kTreeFile, s.str(), error);
}

// The host configuration record of the tree.
HostConfigRecord MakeHostConfig(const HostTree& t, const Layout& l) {
  HostConfigRecord h;
  h.SetFormatMark('B');
  h.SetBbsName("Brelm Harbour");
  const auto& confs = Conferences();
  // Conferences count from 0, so six of them give 5 here. The list must not be empty, or the
  // subtraction wraps round.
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

// Gives each node a status record, an empty queue, log and chat file, and a hold folder. Because
// it empties the logs, BuildHostTree calls it before WriteHistory; run later, it would wipe lines
// already written.
bool BuildNodes(HostFiles& files, const HostTree& t, std::string& error) {
  if (!CreateEmptyFile(t.NodesFile(), files.Retry(), error)) return false;
  for (int n = 1; n <= t.nodeCount; ++n) {
    HostNodeRecord r;
    r.userName = "-";
    r.text = "NUL";
    if (!files.WriteNode(n, r)) {
      error = "cannot write the node-status file";
      return false;
    }
    if (!CreateEmptyFile(t.QueueFile(n), files.Retry(), error)) return false;
    if (!CreateEmptyFile(t.LogFile(n), files.Retry(), error)) return false;
    if (!CreateEmptyFile(t.ChatFile(n), files.Retry(), error)) return false;
    fs::create_directories(t.HoldDir(n));
  }
  return true;
}

bool CopySamples(const HostTreeOptions& o, const HostTree& t, std::string& error) {
  // Having no samples folder is not a failure, but it ends the whole step: the language copies and
  // TW_COO below are then not made either.
  if (o.samplesDir.empty() || !fs::is_directory(o.samplesDir)) return true;
  for (const auto& e : fs::directory_iterator(o.samplesDir)) {
    if (!e.is_regular_file()) continue;
    std::error_code ec;
    // Overwriting matters when a tree is built again: PrepareTreeFolder keeps monitor files
    // without the TW_ prefix, so an earlier cookies.txt is still there and a plain copy would fail
    // on it.
    fs::copy_file(e.path(), fs::path(t.monitorDir) / e.path().filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot copy " + e.path().string();
      return false;
    }
  }
  // The remote functions answer a caller with the texts of his language
  // (TW_HELP.N for N): every language of the tree's users gets its texts,
  // the samples' own where there are, the default ones elsewhere.
  HostFiles files(t, FileRetry{10, 100});
  // Collects each language byte once, in the order of the user records, which must therefore be
  // written already. Users with N, blank, N and S give "NS"; a zero or blank language adds
  // nothing.
  std::string languages;
  UserRecord u;
  for (int n = 0; n < files.UserCount(); ++n)
    if (files.ReadUser(n, u) && u.language != 0 && u.language != ' ' &&
        languages.find(static_cast<char>(u.language)) == std::string::npos)
      languages += static_cast<char>(u.language);
  for (const char* stem : {"TW_HELP", "TW_STAT", "TW_SEEK"}) {
    const fs::path base = fs::path(t.monitorDir) / stem;
    // A text the samples do not hold is passed over without an error, as there is nothing to copy
    // from.
    if (!fs::exists(base)) continue;
    for (char key : languages) {
      const fs::path own = base.string() + "." + key;
      std::error_code ec;
      // The test for an existing file comes first so that a TW_HELP.N copied from the samples is
      // kept and only a missing one is made from TW_HELP.
      if (!fs::exists(own) && !fs::copy_file(base, own, ec)) {
        error = "cannot write " + own.string();
        return false;
      }
    }
  }
  // TW_COO from the cookie text, formatted as CRUMBLER does.
  std::vector<std::string> cookies;
  // When the cookie text cannot be read, TW_COO is left out and the build goes on. The lines are
  // turned into the tree's code page before they are formatted as records.
  if (ReadTextLines(t.monitorDir + "/cookies.txt", FileRetry{10, 3}, cookies)) {
    const std::string coo = CookieRecords(CookieLinesToCodePage(cookies, t.Page()));
    if (!WriteWholeFile(t.monitorDir + "/TW_COO", coo, error)) return false;
  }
  return true;
}

// Makes the 20-character node map, with node n at index n - 1, and stops after ten marks. Own node
// 3 gives "11011111111000000000": nodes 1, 2 and 4 to 11. The tree's node count plays no part, so
// nodes beyond it can be marked too.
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

// TW_CFG as the configuration program makes it for a new set-up: the
// defaults, the values derived from the host configuration, then the
// answers a SysOp gives for this tree.
bool BuildConfig(const HostTreeOptions& o, const HostTree& t, const HostConfigRecord& h, std::string& error) {
  ConfigRecord c = DefaultConfigRecord();
  if (DeriveHostFields(h, t.hostConfigPath, c) != HostDerive::Ok) {
    error = "the host configuration has no resume or file-information conference";
    return false;
  }
  // Only the entries of the tree's own nodes are replaced; those after them keep what the defaults
  // and the derivation put there.
  for (int n = 1; n <= t.nodeCount; ++n) {
    c.holdDirs[static_cast<size_t>(n - 1)] = t.HoldRecordPath(n);
    c.logFiles[static_cast<size_t>(n - 1)] = t.LogRecordPath(n);
  }
  // The narrowing loses nothing, because BuildHostTree has already held both numbers to 1..20.
  c.nodeCount = static_cast<uint8_t>(t.nodeCount);
  c.ownNode = static_cast<uint8_t>(t.ownNode);
  c.constantView = PadCut(o.constantView.empty() ? DefaultView(o) : o.constantView, 20, '0');
  c.underDesqView = false;
  // A demo is tried at any time of day: its tunes sound at every hour.
  c.soundHours = std::string(24, '1');
  c.loginMsg1 = ".B/TarnPOST: Welcome to Brelm Harbour, have a nice call!";
  if (!SaveConfigFile(t.TwCfg(), c)) {
    error = "cannot write " + t.TwCfg();
    return false;
  }
  return true;
}

bool CheckFieldLengths(const HostTree& t, std::string& error) {
  // For logs and hold folders the highest node stands for the others, as no node has a longer
  // number. DOS paths stay short whatever the root is, "C:\BBS\LOGS\callers20" being 21
  // characters. With Linux paths the root counts: "/bbs/LOGS/callers20" takes 19, which leaves 21
  // for the root in a tree of 20 nodes.
  std::vector<std::string> paths{t.hostConfigPath,
                                 t.dataDir,
                                 t.nodesFile,
                                 t.queueDir,
                                 t.toSysOp,
                                 t.LogRecordPath(t.nodeCount),
                                 t.HoldRecordPath(t.nodeCount),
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
  // Refused before anything is created and before t is touched. The later casts and the n - 1
  // indexes rely on these limits.
  if (o.nodeCount < 1 || o.nodeCount > 20 || o.ownNode < 1 || o.ownNode > o.nodeCount) {
    error = "node count must be 1..20 and the own node one of them";
    return false;
  }
  std::error_code ec;
  fs::create_directories(rootIn, ec);
  // Normalising can leave a trailing slash, which the loop below strips while keeping a lone "/".
  // The paths that follow are made by adding "/name" to this text. OpenHostTree does the same, so
  // both get the same root from the same argument.
  std::string root = fs::absolute(rootIn).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // Starts from a fresh object so that nothing the caller had in it survives; with Linux paths
  // driveC in particular has to stay empty.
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
  // Placed after the last record path is set and before any file is written, so a root that is too
  // long leaves only folders behind.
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

  // One generator, seeded from the options, is handed to the fill steps in turn. Keep their order
  // if a seed is to go on giving the same tree.
  Rng rng(o.seed);
  HostFiles files(t, FileRetry{10, 100});
  HostConfigRecord h = MakeHostConfig(t, l);
  // The length is given explicitly because the record is binary, and a zero byte would otherwise
  // end the string early.
  std::string hostBytes(reinterpret_cast<const char*>(h.Data()), HostConfigRecord::kSize);
  if (!WriteWholeFile(t.HostConfigFile(), hostBytes, error)) return false;
  // Empty until FillUsers has run, which is why the users come before the steps that take the
  // names.
  std::vector<std::string> names;
  if (!FillUsers(files, o, rng, names, error)) return false;
  if (!FillMessages(files, o, rng, names, error)) return false;
  if (!FillFiles(files, o, rng, names, l.bbs + "FILES" + l.sep, l.sep, error)) return false;
  if (!BuildNodes(files, t, error)) return false;
  if (!FillExtras(files, rng, names, error)) return false;
  if (!WriteHistory(files, rng, names, o.logLines, error)) return false;
  if (!BuildConfig(o, t, h, error)) return false;
  if (!CopySamples(o, t, error)) return false;
  return SaveTreeFile(t, error);
}

// Nothing is removed until every check has passed: the folder holds a tree, force is given, and no
// monitor is running in it. The old description file stays until SaveTreeFile overwrites it, so a
// forced rebuild that fails can be tried again with force.
bool PrepareTreeFolder(const std::string& rootIn, bool force, std::string& error) {
  std::error_code ec;
  const fs::path root = fs::absolute(rootIn).lexically_normal();
  const fs::file_status st = fs::status(root, ec);
  if (!fs::exists(st)) return true;
  if (!fs::is_directory(st)) {
    error = root.string() + " exists and is not a folder";
    return false;
  }
  if (fs::is_empty(root, ec) && !ec) return true;
  // Opened only to learn whether this is a tree; its paths are not used. A damaged description
  // counts as no tree, and the folder is refused.
  HostTree old;
  std::string notTree;
  if (!OpenHostTree(root.string(), old, notTree)) {
    error = root.string() + " is not empty and holds no brelmsim tree; init builds only in a new or empty folder";
    return false;
  }
  if (!force) {
    error = root.string() +
            " already holds a brelmsim tree; --force builds it again"
            " (its BBS files and the monitor's TW_ files start afresh)";
    return false;
  }
  long pid = 0;
  if (FolderLockHeld((root / "monitor" / kMonitorLockFile).string(), pid)) {
    error = "a monitor (process " + std::to_string(pid) + ") is running in " + (root / "monitor").string() +
            "; end it before the tree is built again";
    return false;
  }
  // Only the tree's own fixed folders are cleared, whatever the tree file
  // says, so a damaged description cannot point the removal elsewhere. The
  // monitor folder keeps what is not the monitor's (the SysOp's scripts).
  for (const char* d : {"drive_c", "bbs", "sim"}) fs::remove_all(root / d, ec);
  // The names are gathered first and removed afterwards, because deleting entries while the
  // iterator is still walking the folder makes what it returns next unspecified. The match is on
  // the exact prefix, capitals included.
  std::vector<fs::path> own;
  if (!ec && fs::is_directory(root / "monitor"))
    for (const auto& e : fs::directory_iterator(root / "monitor", ec))
      if (e.path().filename().string().rfind("TW_", 0) == 0) own.push_back(e.path());
  for (const fs::path& f : own) fs::remove_all(f, ec);
  if (ec) {
    error = "cannot clear the old tree in " + root.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// Reads the description alone and does not look whether the files it names still exist. Once the
// file is open t is overwritten, so after a damaged description it holds the values read although
// the result is false.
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
    // Splits at the first '=', so a folder name may contain one: "simDir=/tmp/a=b/sim" keeps
    // "/tmp/a=b/sim". Lines without '=' are ignored, and of a repeated key the last one counts.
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
  // Trees made before the code page was written down hold 865 names too.
  if (kv.count("codePage")) t.codePage = ParseInt32Or0(kv["codePage"]);
  // Also catches missing keys: looking one up gives an empty string, which becomes node number 0
  // or an empty dataDir.
  if (t.nodeCount < 1 || t.nodeCount > 20 || t.ownNode < 1 || t.ownNode > t.nodeCount || t.dataDir.empty()) {
    error = "the tree description " + root + "/" + kTreeFile + " is damaged";
    return false;
  }
  return true;
}

}  // namespace tw::sim
