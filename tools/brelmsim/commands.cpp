/*
 * Turns a command line into work on a simulated host tree. RunCommand answers help and version
 * requests, looks the command up in the usage table, parses the arguments with that command's
 * options and hands the result to Init, Run, Scenario or OneShot. Init builds a tree, while the
 * others open one that exists and work through HostFiles. Results go to out and complaints to err,
 * and the return value is the exit code. Only Run and Scenario get the stop function, as they are
 * the ones that wait.
 */
#include "commands.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "common/bytestr.h"
#include "common/cmdline.h"
#include "config/record/config_record.h"
#include "hostfiles.h"
#include "hosttree.h"
#include "player.h"
#include "scenarios.h"
#include "simulator.h"

namespace tw::sim {
namespace {

const FileRetry kRetry{100, 1000};  // as the monitor retries

// One command's entry in the table behind the command list, the lookup and the help. The options
// are named again in RunCommand's Parse calls, so a new option has to go into both places, or it
// is described but refused.
struct Usage {
  const char* name;
  const char* synopsis;
  const char* summary;  // what it does, in the list of all commands
  const char* text;
};

const std::vector<Usage>& Usages() {
  // Built at the first call and kept until the program ends, so the pointers Find gives out stay
  // valid. The order here is the order of the printed list.
  static const std::vector<Usage> k{
      {"init",
       "init DIR [--nodes N] [--own N] [--seed S] [--users N] [--messages N] [--files N]\n"
       "              [--log-lines N] [--view MAP] [--linux-paths] [--force]",
       "builds a whole BBS and a monitor folder for it in DIR",
       "Builds a complete host tree under DIR: drive folder drive_c (the host's C:) with the BBS,\n"
       "and the monitor folder with TW_CFG, help texts, cookies and a sample script.\n"
       "DIR must be new or empty; a tree built earlier is built again only with --force.\n"
       "  --nodes N      node count, 4 to 20 (default 4)\n"
       "  --own N        the monitor's node (default 3)\n"
       "  --seed S       random seed (default 1)\n"
       "  --users N      users in users.dat, SysOp included (default 50)\n"
       "  --messages N   messages per conference (default 20)\n"
       "  --files N      records of fildir (default 60)\n"
       "  --log-lines N  lines already in each caller node's log (default 30)\n"
       "  --view MAP     node map of TW_CFG, e.g. 1101 (default: ten nodes watched)\n"
       "  --linux-paths  name Linux paths in the records instead of C: paths\n"
       "  --force        build an earlier brelmsim tree in DIR again: its BBS files\n"
       "                 and the monitor's TW_ files (TW_STA, TW_SAV, ...) start afresh\n"
       "The names and texts of the tree are in PC code page 865 (Norwegian).\n"
       "Prints TW_DRIVE_C=<folder> and TW_CODEPAGE=865 on lines of their own (the\n"
       "settings to run the monitor with) and the monitor folder."},
      {"run", "run DIR [--seed S] [--speed F] [--for SECONDS] [--quiet]", "plays a living BBS in the tree",
       "Plays a living BBS in the tree until stopped (Ctrl-C, SIGTERM) or for SECONDS:\n"
       "callers log in and out, leave log lines, send node messages, chat with the SysOp.\n"
       "  --seed S    random seed (default 1)\n"
       "  --speed F   time factor, 2 = twice as fast (default 1)\n"
       "  --for S     stop after S seconds (every caller logs out)\n"
       "  --quiet     no report line per step"},
      {"login", "login DIR NODE NAME [--speed N] [--local] [--no-ansi]", "logs a caller in on NODE",
       "Logs NAME in on NODE (registered first when not in users.dat).\n"
       "  --speed N   connect speed (default 14400)\n"
       "  --local     a local login (speed 0)\n"
       "  --no-ansi   the caller's terminal does not understand ANSI"},
      {"logout", "logout DIR NODE", "logs the caller on NODE out", "Logs the caller on NODE out."},
      {"say", "say DIR NODE TEXT", "sends a node message to the monitor",
       "Sends TEXT from NODE's user to the monitor's node (\\xNN for a byte)."},
      {"log", "log DIR NODE TEXT", "writes a line into NODE's log",
       "Appends TEXT to NODE's log, after the current HH:MM."},
      {"status", "status DIR NODE CODE [ARG]", "sets NODE's status",
       "Sets NODE's status code and argument in the node-status file."},
      {"chat", "chat DIR NODE [--leave] [--text TEXT]", "NODE's caller enters or leaves the chat with the monitor",
       "NODE's user enters the chat with the monitor's node (status 6), or leaves it\n"
       "with --leave; --text also sends TEXT to the monitor."},
      {"scenario",
       "scenario DIR remote|chat NODE [--for SECONDS] [--name NAME] [--lines N] [--drop]\n"
       "              [--seek WORDS]",
       "a scripted caller on NODE: the remote functions or a chat",
       "A scripted caller on NODE (NAME logs in first when the node has no caller):\n"
       "  remote  asks HELP, STAT T, STAT D V, JOKE, SEEK WORDS and CALL with the configured\n"
       "          password, waits for every answer (SEEK: until the search is complete) and\n"
       "          tells whether SEEK.OUT is in the HOLD folder\n"
       "  chat    waits for the SysOp's chat invitation, enters the chat, types N lines\n"
       "          (default 3) and leaves when the SysOp ends the chat; --drop logs out instead\n"
       "  --for S    wait at most S seconds for each answer (default 60)\n"
       "Prints what the caller does and receives; exit 0 when the scenario ran through."},
      {"received", "received DIR NODE [--new]", "shows what NODE's caller received",
       "Empties NODE's queue into its transcript and prints the transcript\n"
       "(only what just arrived with --new): kind, sender node and the text."},
  };
  return k;
}

// The command's words before its first option: "init DIR [OPTION ...]".
std::string ShortSynopsis(const Usage& u) {
  const std::string s = u.synopsis;
  // Only a bracket followed by two dashes counts as an option, so "status DIR NODE CODE [ARG]"
  // stays whole, while "logout DIR NODE" has nothing to cut and "received DIR NODE [--new]"
  // becomes "received DIR NODE [OPTION ...]".
  const size_t option = s.find(" [--");
  return option == std::string::npos ? s : s.substr(0, option) + " [OPTION ...]";
}

void PrintUsage(std::ostream& out) {
  out << "brelmsim: a stand-in for the host BBS Brelm, for the demo and for tests.\n\n"
         "Usage: brelmsim COMMAND ...\n"
         "  or:  brelmsim --help | --version\n\n"
         "Commands (brelmsim COMMAND --help tells one's options):\n";
  // Each command with what it does on a line below, indented as manual
  // pages made from this text want it.
  for (const auto& u : Usages())
    out << "  brelmsim " << ShortSynopsis(u) << "\n" << std::string(22, ' ') << u.summary << "\n";
  out << "\nExit codes:\n"
         "  0     done\n"
         "  1     a failure\n"
         "  2     a wrong command line\n"
         "  64    an unknown option\n";
}

// Gives a null pointer for a name that is not in the table; the match is exact, including upper
// and lower case.
const Usage* Find(const std::string& name) {
  for (const auto& u : Usages())
    if (name == u.name) return &u;
  return nullptr;
}

// Positional arguments and --options (with the value for the options that
// take one).
struct Parsed {
  // Without the command word, so pos[0] is the folder for every command.
  std::vector<std::string> pos;
  // Keyed by the option with its dashes. A flag has the value "1", and an option given twice keeps
  // the last value.
  std::map<std::string, std::string> opt;
  bool unknownOption = false;  // ends with the exit code of every program's unknown option
};

// freeText: an argument that looks like an option but is none of the
// command's is part of the text ("------------ Connect" for log).
bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
           const std::vector<std::string>& flags, Parsed& p, std::string& error, bool freeText = false) {
  // Starts at 1 because args[0] is the command word.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Arguments with a single dash are positional, so a negative number such as -1 can be given as
    // a status argument. A bare "--" is kept as an ordinary argument too and does not end the
    // options.
    if (a.rfind("--", 0) != 0 || a == "--") {
      p.pos.push_back(a);
      continue;
    }
    bool isValued = false, isFlag = false;
    for (const auto& v : valued) isValued = isValued || a == v;
    for (const auto& f : flags) isFlag = isFlag || a == f;
    if (isValued) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, even when it starts with dashes, and
      // the loop then skips it.
      p.opt[a] = args[++i];
    } else if (isFlag) {
      p.opt[a] = "1";
    } else if (freeText) {
      p.pos.push_back(a);
    } else {
      error = "unknown option " + a;
      p.unknownOption = true;
      return false;
    }
  }
  return true;
}

// Leaves v alone when the text is not a number, so a default already in it survives.
bool Number(const std::string& s, int& v) {
  auto n = ParseInt32(s);
  if (!n) return false;
  v = *n;
  return true;
}

// For failures while doing the work; BadUsage is for command lines that are wrong in themselves
// and gives 2 instead of 1.
int Fail(std::ostream& err, const std::string& msg) {
  err << "brelmsim: " << msg << "\n";
  return 1;
}

int BadUsage(std::ostream& err, const Usage& u, const std::string& msg) {
  err << "brelmsim: " << msg << "\nUse: brelmsim " << u.synopsis << "\n";
  return 2;
}

// Why the monitor would refuse a node map (it stops with its configuration
// error), "" when it takes it: one character "0" or "1" per node, at most
// 20; the own node and nodes beyond the node count are never shown; at
// least one and at most ten nodes shown.
std::string ViewProblem(const std::string& view, int nodeCount, int ownNode) {
  // With 4 nodes and the monitor on node 3, "1101" shows nodes 1, 2 and 4 and passes, while "0010"
  // marks only the monitor's own node, counts 0 and is refused. A 1 for the own node or beyond the
  // node count is no error; it just does not count.
  if (view.size() > 20) return "has more than 20 characters";
  if (view.find_first_not_of("01") != std::string::npos) return "may only hold 0 and 1";
  int shown = 0;
  for (int n = 1; n <= static_cast<int>(view.size()); ++n)
    if (view[static_cast<size_t>(n - 1)] == '1' && n != ownNode && n <= nodeCount) ++shown;
  if (shown == 0) return "must show at least one node other than the monitor's own";
  if (shown > 10) return "may show at most 10 nodes";
  return "";
}

// The sample files an installed brelmsim finds beside itself, else those of
// the source tree it was built from.
std::string SamplesDir() {
#ifdef TW_INSTALLED_SAMPLES
  std::error_code ec;
  // The link names the running program, so the samples are found beside it from whatever folder it
  // is started. The error code form does not throw; if the link or the folder is not there, the
  // built-in path below is used.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = self.parent_path() / TW_INSTALLED_SAMPLES;
    if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal().string();
  }
#endif
  return TW_SAMPLES_DIR;
}

// Checks all options before PrepareTreeFolder, so a wrong command line leaves the folder
// untouched.
int Init(const Parsed& p, const Usage& u, std::ostream& out, std::ostream& err) {
  if (p.pos.size() != 1) return BadUsage(err, u, "init takes one folder");
  HostTreeOptions o;
  // Ties each numeric option to the field it sets; an option that is not given leaves the default
  // of HostTreeOptions.
  struct {
    const char* opt;
    int* to;
  } nums[] = {{"--nodes", &o.nodeCount},   {"--own", &o.ownNode}, {"--users", &o.users},
              {"--messages", &o.messages}, {"--files", &o.files}, {"--log-lines", &o.logLines}};
  for (auto& n : nums) {
    auto it = p.opt.find(n.opt);
    if (it != p.opt.end() && !Number(it->second, *n.to))
      return BadUsage(err, u, std::string(n.opt) + " needs a number");
  }
  if (auto it = p.opt.find("--seed"); it != p.opt.end())
    o.seed = static_cast<uint32_t>(std::strtoul(it->second.c_str(), nullptr, 10));
  if (auto it = p.opt.find("--view"); it != p.opt.end()) o.constantView = it->second;
  o.dosPaths = !p.opt.count("--linux-paths");
  if (o.nodeCount < 4 || o.nodeCount > 20) return BadUsage(err, u, "--nodes must be 4 to 20");
  // Compared with the final node count, so the order of --nodes and --own on the command line does
  // not matter.
  if (o.ownNode < 1 || o.ownNode > o.nodeCount) return BadUsage(err, u, "--own must be one of the nodes");
  if (o.users < 1 || o.messages < 0 || o.files < 0 || o.logLines < 0)
    return BadUsage(err, u, "sizes must not be negative, users at least 1");
  // An empty map means that none was given and the default stands; ViewProblem would refuse it for
  // showing no node.
  if (!o.constantView.empty()) {
    std::string problem = ViewProblem(o.constantView, o.nodeCount, o.ownNode);
    if (!problem.empty()) return BadUsage(err, u, "--view " + problem);
  }
  {
    // The local time for the dates in the records.
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // struct tm counts years from 1900 and months from 0, LocalTime holds them as people write
    // them: 126 and 0 become 2026 and 1.
    o.now = LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min, t.tm_sec, 0};
  }
  o.samplesDir = SamplesDir();
  HostTree tree;
  std::string error;
  if (!PrepareTreeFolder(p.pos[0], p.opt.count("--force") > 0, error)) return Fail(err, error);
  if (!BuildHostTree(p.pos[0], o, tree, error)) return Fail(err, error);
  out << "Host tree built in " << tree.root << " (" << tree.nodeCount << " nodes, the monitor on node " << tree.ownNode
      << ")\n";
  // Printed only when the tree has a drive folder, so that the setting never comes out without a
  // value.
  if (!tree.driveC.empty()) out << "TW_DRIVE_C=" << tree.driveC << "\n";
  out << "TW_CODEPAGE=" << tree.codePage << "\n";
  out << "Monitor folder: " << tree.monitorDir << "\n";
  return 0;
}

int Run(const Parsed& p, const Usage& u, std::ostream& out, std::ostream& err, const std::function<bool(int)>& stop) {
  if (p.pos.size() != 1) return BadUsage(err, u, "run takes one folder");
  HostTree tree;
  std::string error;
  if (!OpenHostTree(p.pos[0], tree, error)) return Fail(err, error);
  PlayOptions o;
  if (auto it = p.opt.find("--seed"); it != p.opt.end())
    o.seed = static_cast<uint32_t>(std::strtoul(it->second.c_str(), nullptr, 10));
  if (auto it = p.opt.find("--speed"); it != p.opt.end()) o.speed = std::atof(it->second.c_str());
  if (auto it = p.opt.find("--for"); it != p.opt.end()) o.seconds = std::atof(it->second.c_str());
  // atof gives 0 for text that is no number, so this check refuses such text along with zero and
  // negative factors.
  if (o.speed <= 0) return BadUsage(err, u, "--speed must be above 0");
  ConfigRecord cfg;
  // A configuration that cannot be loaded does not stop the play; callPassword then keeps its
  // default.
  if (LoadConfigFile(tree.TwCfg(), cfg)) o.callPassword = cfg.callPassword;
  HostFiles files(tree, kRetry);
  // A stream without a buffer drops all that is written to it, which lets Play report as usual
  // under --quiet.
  std::ostream nowhere(nullptr);
  // Goes to out even with --quiet, and is flushed because the play that follows can last until it
  // is stopped.
  out << "Playing Brelm in " << tree.root << "; Ctrl-C stops." << std::endl;
  return Play(files, o, p.opt.count("--quiet") ? nowhere : out, stop);
}

int Scenario(const Parsed& p, const Usage& u, std::ostream& out, std::ostream& err,
             const std::function<bool(int)>& stop) {
  if (p.pos.size() != 3) return BadUsage(err, u, "scenario needs the folder, remote or chat, and a node");
  HostTree tree;
  std::string error;
  if (!OpenHostTree(p.pos[0], tree, error)) return Fail(err, error);
  int node = 0;
  // The monitor's own node is refused along with numbers outside the tree, since the scripted
  // caller has to be on a node the monitor does not use itself.
  if (!Number(p.pos[2], node) || node < 1 || node > tree.nodeCount || node == tree.ownNode)
    return BadUsage(err, u, "the node must be a caller's node of the tree");
  ScenarioOptions o;
  if (auto it = p.opt.find("--for"); it != p.opt.end()) o.seconds = std::atof(it->second.c_str());
  if (auto it = p.opt.find("--name"); it != p.opt.end()) o.name = UnescapeText(FromTerminal(it->second, tree.Page()));
  if (auto it = p.opt.find("--seek"); it != p.opt.end()) o.seekWords = it->second;
  if (auto it = p.opt.find("--lines"); it != p.opt.end() && !Number(it->second, o.lines))
    return BadUsage(err, u, "--lines needs a number");
  o.drop = p.opt.count("--drop") > 0;
  ConfigRecord cfg;
  if (LoadConfigFile(tree.TwCfg(), cfg)) o.callPassword = cfg.callPassword;
  HostFiles files(tree, kRetry);
  // The scenario's name is looked at last, so a folder that cannot be opened is reported before an
  // unknown name.
  if (p.pos[1] == "remote") return RemoteScenario(files, node, o, out, stop);
  if (p.pos[1] == "chat") return ChatScenario(files, node, o, out, stop);
  return BadUsage(err, u, "unknown scenario " + p.pos[1]);
}

// Carries out the commands that do one thing and return. They all take the folder and a node
// first; what the remaining arguments mean depends on the command.
int OneShot(const std::string& cmd, const Parsed& p, const Usage& u, std::ostream& out, std::ostream& err) {
  if (p.pos.size() < 2) return BadUsage(err, u, cmd + " needs the folder and a node");
  HostTree tree;
  std::string error;
  if (!OpenHostTree(p.pos[0], tree, error)) return Fail(err, error);
  int node = 0;
  if (!Number(p.pos[1], node)) return BadUsage(err, u, "the node must be a number");
  HostFiles files(tree, kRetry);
  const CodePage page = tree.Page();
  std::string rest;
  // Joins the remaining arguments with single spaces, so a name needs no quotes: "Kari" and "Holm"
  // become "Kari Holm". Spaces inside a quoted argument stay as typed.
  for (size_t i = 2; i < p.pos.size(); ++i) rest += (i > 2 ? " " : "") + p.pos[i];
  bool ok = false;
  if (cmd == "login") {
    int speed = 14400;
    if (auto it = p.opt.find("--speed"); it != p.opt.end() && !Number(it->second, speed))
      return BadUsage(err, u, "--speed needs a number");
    // Comes after --speed, so --local wins when both are given.
    if (p.opt.count("--local")) speed = 0;
    if (rest.empty()) return BadUsage(err, u, "login needs a user name");
    // The code page conversion has to come before the escapes are resolved: a byte written as \xNN
    // would otherwise be taken for part of a UTF-8 character and changed.
    ok = HostLogin(files, node, UnescapeText(FromTerminal(rest, page)), speed, !p.opt.count("--no-ansi"), error);
  } else if (cmd == "logout") {
    ok = HostLogout(files, node, error);
  } else if (cmd == "say") {
    ok = HostSay(files, node, UnescapeText(FromTerminal(rest, page)), error);
  } else if (cmd == "log") {
    ok = files.AppendLog(node, NowHHMM(), UnescapeText(FromTerminal(rest, page)));
    // AppendLog reports only success or failure, so the message is made here; the other calls fill
    // in error themselves.
    if (!ok) error = "cannot write the log of node " + std::to_string(node);
  } else if (cmd == "status") {
    int code = 0, arg = 0;
    // Three positional arguments leave arg at 0, a fourth sets it; any other count is refused.
    if (p.pos.size() < 3 || p.pos.size() > 4 || !Number(p.pos[2], code) ||
        (p.pos.size() == 4 && !Number(p.pos[3], arg)))
      return BadUsage(err, u, "status needs a code and maybe an argument");
    ok = HostStatus(files, node, code, arg, error);
  } else if (cmd == "chat") {
    ok = HostChat(files, node, !p.opt.count("--leave"), error);
    // The text goes out only after the change of status has worked, and with --leave it is sent
    // after the caller has left.
    if (ok && p.opt.count("--text"))
      ok = HostSay(files, node, UnescapeText(FromTerminal(p.opt.at("--text"), page)), error);
  } else if (cmd == "received") {
    std::vector<QueueRecord> fresh;
    // The queue is emptied in both cases. --new then prints just the records taken now, otherwise
    // the whole transcript is printed, which already includes them.
    ok = DrainToTranscript(files, node, &fresh, error);
    if (ok) {
      if (p.opt.count("--new"))
        for (const auto& q : fresh) out << TranscriptLine(q) << "\n";
      else
        for (const auto& l : ReadTranscript(tree, node)) out << l << "\n";
    }
  }
  return ok ? 0 : Fail(err, error);
}

}  // namespace

// Converts typed UTF-8 to the tree's code page, one byte for each character. ASCII passes through,
// and so do bytes that do not form a UTF-8 sequence, so text already in the code page can mostly
// be given as it is.
std::string FromTerminal(const std::string& s, const CodePage& page) {
  std::string r;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Also true for a sequence cut off by the end of the text; its bytes are then copied one at a
    // time.
    if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
      r += s[i++];
      continue;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 following bytes.
    // For C3 A5 this gives 3, and the loop makes (3 << 6) | 0x25 = 0xE5, the letter å.
    uint32_t cp = c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; ok && k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {  // not UTF-8: the byte as it is
      // Moves on by one byte only, so a valid character that starts right after the odd byte is
      // still found.
      r += s[i++];
      continue;
    }
    const int b = page.ByteOf(cp);
    // Only a result from 0x80 up is used for a character outside ASCII; anything lower becomes one
    // question mark for the whole sequence.
    r += b >= 0x80 ? static_cast<char>(b) : '?';
    i += static_cast<size_t>(extra) + 1;
  }
  return r;
}

std::string UnescapeText(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    // Tested before the hex form, so a doubled backslash protects what follows: \\x41 comes out as
    // the text \x41 and not as the letter A.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      r += '\\';
      ++i;
    } else if (s[i] == '\\' && i + 3 < s.size() + 0 && s[i + 1] == 'x' &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 3]))) {
      // Takes exactly two hex digits: \x414 gives the letter A and then the digit 4. An escape
      // with fewer digits fails the test above and is copied as typed.
      r += static_cast<char>(std::strtol(s.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      r += s[i];
    }
  }
  return r;
}

// The entry point for both the program and the tests. stop gets a wait in milliseconds and returns
// true when the play is to end.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<bool(int waitMs)>& stop) {
  if (!args.empty() && (args[0] == "--version" || args[0] == "-V")) {
    out << VersionLine("brelmsim") << "\n";
    return 0;
  }
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(out);
    // The same help is printed in both cases, but a call without any command counts as a wrong
    // command line.
    return args.empty() ? 2 : 0;
  }
  // Only a command word is expected here, so an option in its place gets the exit code for unknown
  // options and not the 2 of an unknown command.
  if (args[0].rfind("--", 0) == 0) {
    err << "brelmsim: unknown option " << args[0] << "; brelmsim --help tells the use\n";
    return kExitBadOption;
  }
  const Usage* u = Find(args[0]);
  if (!u) {
    err << "brelmsim: unknown command " << args[0] << "\n";
    PrintUsage(err);
    return 2;
  }
  // Looked for before parsing, so help comes even when the other arguments are wrong or missing.
  // It also takes precedence inside the text of say and log.
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--help" || args[i] == "-h") {
      out << "Use: brelmsim " << u->synopsis << "\n\n" << u->text << "\n";
      return 0;
    }
  Parsed p;
  std::string error;
  const std::string cmd = args[0];
  bool parsed = false;
  // Each command accepts only its own options. The last branch takes none, and for say and log it
  // keeps unknown ones as part of the text.
  if (cmd == "init")
    parsed = Parse(args, {"--nodes", "--own", "--seed", "--users", "--messages", "--files", "--log-lines", "--view"},
                   {"--linux-paths", "--force"}, p, error);
  else if (cmd == "run")
    parsed = Parse(args, {"--seed", "--speed", "--for"}, {"--quiet"}, p, error);
  else if (cmd == "login")
    parsed = Parse(args, {"--speed"}, {"--local", "--no-ansi"}, p, error);
  else if (cmd == "chat")
    parsed = Parse(args, {"--text"}, {"--leave"}, p, error);
  else if (cmd == "received")
    parsed = Parse(args, {}, {"--new"}, p, error);
  else if (cmd == "scenario")
    parsed = Parse(args, {"--for", "--name", "--lines", "--seek"}, {"--drop"}, p, error);
  else
    parsed = Parse(args, {}, {}, p, error, cmd == "say" || cmd == "log");
  if (!parsed) {
    const int code = BadUsage(err, *u, error);
    // BadUsage has already printed the message and the synopsis; just its exit code is replaced
    // for an unknown option.
    return p.unknownOption ? kExitBadOption : code;
  }
  if (cmd == "init") return Init(p, *u, out, err);
  if (cmd == "run") return Run(p, *u, out, err, stop);
  if (cmd == "scenario") return Scenario(p, *u, out, err, stop);
  // Find has already refused unknown names, so what arrives here is one of the commands that
  // OneShot tells apart.
  return OneShot(cmd, p, *u, out, err);
}

}  // namespace tw::sim
