// The rule table and the chain of tests it replaced, run over the same
// large corpus: every entry text brelmsim writes (its log history and one
// of each kind), the fuzz corpus, and these texts with every fragment the
// rules look for set in at the first places and at the end. Each text is
// classified in normal and in catch-up mode on the same node states; the
// result and what the line changed (counters, node records, the login
// state, bulletin lines, the event lines) must be the same after every
// text, and so must the bulletin files and the last callers at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "brelmsim/hostfiles.h"
#include "brelmsim/hosttree.h"
#include "brelmsim/loglines.h"
#include "chain_classify.h"
#include "common/bytestr.h"
#include "logmon/log_follow.h"
#include "logmon_fixture.h"
#include "outbound/last_callers.h"

namespace tw {
namespace {

using test::LogMonFixture;

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// One of every entry kind brelmsim writes, a few of them more than once.
std::vector<std::string> SimulatorKinds() {
  namespace l = sim::logline;
  return {l::Command("F"),
          l::Restricted("FORMAT"),
          l::Bulletin(2),
          l::Connect(14400),
          l::DosResult(0, "ok"),
          l::DosResult(2, "DIR"),
          l::KeywordScan("MODEM"),
          l::NewFilesScan("01.12.26"),
          l::HackAttempt("root"),
          l::EnteredFileArea(3),
          l::NameChange("BOB"),
          l::PasswordFailed("JOE"),
          l::MessageRecovered(4),
          l::MessageReplaced(5),
          l::MessageKilled(6),
          l::MessageMoved(7, "MAIN"),
          l::Culled("FOO.ZIP"),
          l::Ejected(),
          l::Recycle(),
          l::Upload('Z', "FOO.ZIP", 1234),
          l::Download('X', "BAR.ZIP", 99),
          l::MessagesDumped(12),
          l::RepeatedLogin(),
          l::CarrierLost(),
          l::AddedToBatch("A.ZIP"),
          l::Viewing("B.GIF"),
          l::ZipHold(),
          l::Event("NIGHTLY"),
          l::ReturnedFromDoor("TradeWars"),
          l::DownloadAborted("C.ZIP"),
          l::AddressChanged(),
          l::Joined("MAIN"),
          l::Asleep(),
          l::UploadAborted("D.ZIP"),
          l::ScriptError("LINE 4"),
          l::ScriptFailure("LINE 9"),
          l::SetAccess("MAIN", "JOHN DOE", "RWD"),
          l::Multijoin(2),
          l::BlockedJoin("SYSOP"),
          l::MenuMissing("SYSOP"),
          l::OperatorPaged(),
          l::AliasUsed("Nick"),
          l::ChatRequest(2),
          l::Extracted("E.ZIP"),
          l::FileRetired("F.ZIP"),
          l::MessageLeft("MAIN", 12),
          l::MessageLeft("New user", 1),
          l::MessagesRead(15),
          l::OpeningDoor(3, "TradeWars"),
          l::FileTime(25),
          l::Login("JOHN DOE", 2400),
          l::Login("Sam SysOp", 0),
          l::Logout("JOHN DOE"),
          l::TimeUsed(5),
          l::TimeUsed(0),
          l::BadNameInArchive("G.ZIP"),
          l::TypedFromHold("H.TXT"),
          l::NewUser("NEW GUY"),
          l::ChatEnded()};
}

// The entry texts of a brelmsim host tree's logs.
std::vector<std::string> SimulatorHistory() {
  char tmpl[] = "/tmp/twr-XXXXXX";  // short: the host's path fields hold 40 characters
  const char* dir = mkdtemp(tmpl);
  if (dir == nullptr) {
    ADD_FAILURE() << "no temporary folder";
    return {};
  }
  sim::HostTreeOptions o;
  o.nodeCount = 3;
  o.ownNode = 3;
  o.dosPaths = false;
  o.logLines = 1500;
  sim::HostTree tree;
  std::string error;
  std::vector<std::string> texts;
  if (sim::BuildHostTree(dir, o, tree, error)) {
    for (int n = 1; n <= 2; ++n) {
      const std::string log = Slurp(tree.LogFile(n));
      for (size_t at = 0; at + 72 <= log.size(); at += 72) {
        const std::string line = LogRecordLine(reinterpret_cast<const uint8_t*>(log.data() + at));
        texts.push_back(line.size() > 6 ? line.substr(6) : std::string());
      }
    }
  } else {
    ADD_FAILURE() << error;
  }
  std::filesystem::remove_all(dir);
  return texts;
}

// The lines of the fuzz corpora of the log readers, cut as a record is.
std::vector<std::string> FuzzCorpus() {
  std::vector<std::string> texts;
  for (const char* target : {"fuzz_log_line", "fuzz_node_log"}) {
    const std::filesystem::path d = std::filesystem::path(TW_SOURCE_DIR) / "fuzz" / "corpus" / target;
    if (!std::filesystem::exists(d)) continue;
    for (const auto& f : std::filesystem::directory_iterator(d)) {
      std::string line;
      for (char c : Slurp(f.path().string()) + "\n") {
        if (c != '\n') {
          line += c;
          continue;
        }
        if (line.size() > 70) line.resize(70);
        texts.push_back(line.size() > 6 ? line.substr(6) : std::string());
        line.clear();
      }
    }
  }
  EXPECT_GT(texts.size(), 10u) << "no fuzz corpus found";
  return texts;
}

// What the rules look for, from the fuzz dictionary of the log lines and
// the fragments of the rules themselves, as kw="..." lines.
std::vector<std::string> Fragments() {
  std::set<std::string> out = {
      "Command",   "Rest",     "bulletin",  "------------", "Result=",    "or key",   "ing for",  "keywo",   "ble hac",
      "red fi",    "ame ch",   "rd fai",    " recovere",    " replace",   " kille",   " moved t", "LED:",    "**EJ",
      "recycl",    "ploa",     "nLoa",      "ges dum",      " - NEW",     "RRI",      "Adde",     "c/G",     "Ppe",
      "VENT:",     "ned fr",   "led Do",    "Addres",       "ined ",      "leep ",    "led Up",   "* Erro",  "* Scri",
      "Set acce",  "ultij",    "ed joi",    "* Menu ",      "ator p",     "lias u",   "ting ch",  "xtrac",   "le ret",
      " left",     "essag",    "New user ", "sages rea",    "pening DOO", "me in fi", "ogin: ",   "ogout: ", "me used ",
      "ad name i", "yped fro", "(loc",      "SYSOP",        "Local",      " min",     " mes",     "messa"};
  std::istringstream dict(Slurp(std::string(TW_SOURCE_DIR) + "/fuzz/log_line.dict"));
  for (std::string l; std::getline(dict, l);) {
    const size_t q = l.find('"'), r = l.rfind('"');
    if (l.rfind("kw=", 0) == 0 && q != std::string::npos && r > q) out.insert(l.substr(q + 1, r - q - 1));
  }
  return {out.begin(), out.end()};
}

// The texts: brelmsim's log history as it is and cut short; one of each
// kind it writes and the fuzz corpus, each also with every fragment set in
// at the first twelve places (over the text and before it) and at its end.
std::vector<std::string> Corpus() {
  std::set<std::string> bases, history;
  for (const std::string& t : SimulatorKinds()) bases.insert(t);
  for (const std::string& t : FuzzCorpus()) bases.insert(t);
  bases.insert(
      std::string("Set\x01"
                  "access in\x0FMAIN for X: R",
                  28));
  for (const std::string& t : SimulatorHistory()) history.insert(t);
  std::vector<std::string> out;
  for (const std::string& b : history) {
    out.push_back(b);
    for (size_t cut = 1; cut < b.size(); cut += 5) out.push_back(b.substr(0, cut));
  }
  const std::vector<std::string> frags = Fragments();
  for (const std::string& b : bases) {
    out.push_back(b);
    for (size_t cut = 1; cut < b.size(); ++cut) out.push_back(b.substr(0, cut));
    for (const std::string& f : frags) {
      for (size_t at = 0; at <= 12; ++at) {
        std::string over = b.size() < at ? b + std::string(at - b.size(), ' ') : b;
        over.replace(at, std::min(f.size(), over.size() - at), f);
        out.push_back(over.substr(0, 64));
        std::string before = b;
        before.insert(std::min(at, before.size()), f);
        out.push_back(before.substr(0, 64));
      }
      out.push_back(b + f);
    }
  }
  return out;
}

class RuleTableTest : public LogMonFixture {
 protected:
  void Prepare(ConfigRecord& c) override {
    c.localUsersInBulletin = true;
    c.uncountedFileName = "BAR";
  }

  struct State {
    StatsState stats;
    LogMonState logmon;
    OutboundState outbound;
    NodeTable nodes;
    HostDataState hostData;
    ScreenState screen;
  };
  State Take() const { return {m.stats, m.logmon, m.outbound, m.nodes, m.hostData, m.screen}; }
  void Put(const State& s) {
    m.stats = s.stats;
    m.logmon = s.logmon;
    m.outbound = s.outbound;
    m.nodes = s.nodes;
    m.hostData = s.hostData;
    m.screen = s.screen;
  }

  // What one line gave and changed, in a form to compare.
  std::string Outcome(const Classified& c, int exitCode, int node) const {
    std::ostringstream o;
    o << exitCode << '|' << c.display << '|' << int(c.level) << '|' << int(c.sound) << '|' << int(c.kind) << '|'
      << std::hash<std::string_view>{}(
             std::string_view(reinterpret_cast<const char*>(m.stats.record.data()), m.stats.record.size()))
      << '|' << int(m.logmon.lastLoginNode) << m.logmon.lastLoginLocal << m.logmon.logHour << m.logmon.prevLogHour
      << m.logmon.firstLogLineSeen << m.logmon.columnsClearedForLine << m.logmon.lineTime << '|'
      << std::hash<std::string>{}(m.outbound.pendingLogins) << '|' << m.hostData.ring.write << '|'
      << m.screen.scroll.write << ':' << LastEventLine() << '|';
    const int k = node - 1;
    const NodeState& s = m.nodes.state[static_cast<size_t>(k)];
    o << m.nodes.host[static_cast<size_t>(k)].userName << ':' << s.uploads << ':' << s.downloads << ':' << s.messages
      << ':' << s.doors;
    return o.str();
  }

  const std::string& LastEventLine() const {
    const std::vector<std::string>& ring = m.screen.scroll.ring;
    static const std::string none;
    if (ring.empty()) return none;
    return ring[static_cast<size_t>(m.screen.scroll.write - 2 + static_cast<int>(ring.size())) % ring.size()];
  }

  using Classify = std::function<Classified(Monitor&, const std::string&, const std::string&, int, bool)>;

  // Runs every text in both modes from the same start; the outcomes and the
  // bulletin files the run left.
  std::vector<std::string> Run(const std::vector<std::string>& texts, const State& start, const Classify& classify) {
    Put(start);
    std::filesystem::remove(cfg.bulletinPath);
    std::filesystem::remove(cfg.bulletinPath + ".GR");
    std::vector<std::string> out;
    out.reserve(texts.size() * 2 + 2);
    for (size_t i = 0; i < texts.size(); ++i) {
      for (bool catchUp : {true, false}) {
        const int node = static_cast<int>(i % 4) + 1;
        m.nodes.state[static_cast<size_t>(node - 1)].userOn = i % 5 == 0;
        m.core.startupFlag = catchUp;
        const std::string line =
            TwoDigits(static_cast<int>(i / 7 % 26)) + ":" + TwoDigits(static_cast<int>(i % 60)) + " " + texts[i];
        Classified c;
        const int code = test::ExitCodeOf([&] { c = classify(m, texts[i], line, node, catchUp); });
        out.push_back(Outcome(c, code, node));
      }
    }
    FlushBulletinEntries(m.outboundRoom);
    out.push_back(test::ReadFileBytes(cfg.bulletinPath));
    out.push_back(test::ReadFileBytes(cfg.bulletinPath + ".GR"));
    // A catch-up's last callers join the list at its end.
    out.push_back(LastCallersRecord(m.outboundRoom));
    return out;
  }
};

TEST_F(RuleTableTest, GivesWhatTheChainOfTestsGaveForEveryTextOfALargeCorpus) {
  m.hostCfg.SetHighestConference(3);
  m.hostCfg.SetConferenceName(1, "MAIN");
  const std::vector<std::string> texts = Corpus();
  ASSERT_GT(texts.size(), 100000u) << "a smaller corpus than meant";
  const State start = Take();
  const std::vector<std::string> want = Run(texts, start, test::ChainClassifyLogLine);
  const std::vector<std::string> got =
      Run(texts, start, [](Monitor& mon, const std::string& entry, const std::string& line, int node, bool catchUp) {
        return ClassifyLogLine(mon.logmonRoom, entry, line, node, catchUp);
      });
  ASSERT_EQ(got.size(), want.size());
  int differences = 0;
  for (size_t i = 0; i < want.size() && differences < 5; ++i) {
    if (got[i] == want[i]) continue;
    ++differences;
    ADD_FAILURE() << (i / 2 < texts.size() ? "text \"" + texts[i / 2] + (i % 2 ? "\" in normal mode" : "\" in catch-up")
                                           : std::string("the bulletin files or the last callers"))
                  << "\n  chain: " << want[i] << "\n  table: " << got[i];
  }
  EXPECT_GT(want[want.size() - 3].size(), 0u) << "the corpus wrote no bulletin line";
}

}  // namespace
}  // namespace tw
