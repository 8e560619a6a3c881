// The classifier as a chain of tests, tried in order, the first that holds
// deciding: the form the rule table replaced, kept here so that a test can
// run both over many texts and show that they never differ.
#include "chain_classify.h"

#include <string.h>

#include <algorithm>
#include <string_view>

#include "common/bytestr.h"
#include "core/live_serving.h"
#include "core/monitor.h"
#include "hostdata/message_ring.h"
#include "logmon/log_follow.h"
#include "outbound/filedir.h"
#include "outbound/last_callers.h"
#include "services/event_window.h"
#include "stats/stats.h"

namespace tw::test {

namespace {

using sv = std::string_view;

enum Counter : int {
  kVisitors = 0,
  kUploaded = 1,
  kDownloaded = 2,
  kScratchpads = 3,
  kDoors = 4,
  kWritten = 5,
  kRead = 6,
  kHacks = 7,
  kActiveMinutes = 8,
  kFileMinutes = 9,
};

// Whether the first occurrence of frag in e starts at character p. The
// fragments are literals, so their length is known here; the first
// character is compared inline because almost every test fails on it, and
// only a match at p is checked for an earlier occurrence.
template <size_t N>
bool At(sv e, const char (&frag)[N], int p) {
  constexpr size_t n = N - 1;
  const size_t i = static_cast<size_t>(p - 1);
  if (e.size() < i + n || e[i] != frag[0] || memcmp(e.data() + i, frag, n) != 0) return false;
  return i == 0 || memmem(e.data(), i + n - 1, frag, n) == nullptr;
}

// glibc's memmem is markedly faster than a first-character scan for the
// blank-led fragments, which would stop at every blank of the line.
template <size_t N>
bool Has(sv e, const char (&frag)[N]) {
  return memmem(e.data(), e.size(), frag, N - 1) != nullptr;
}

// The entry text from character p to the end.
sv Rest(sv e, int p) {
  return p >= 1 && static_cast<size_t>(p) <= e.size() ? e.substr(static_cast<size_t>(p - 1)) : sv{};
}

// Characters from..to-1 (1-based); empty when the range is empty.
sv Span(sv e, int from, int to) {
  if (from < 1) from = 1;
  if (to > static_cast<int>(e.size()) + 1) to = static_cast<int>(e.size()) + 1;
  if (to <= from) return {};
  return e.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
}

// A counter amount read from the text: a number that does not parse adds 0.
uint16_t Amount(sv text) { return static_cast<uint16_t>(ParseInt32Or0(text)); }

std::string Str(sv s) { return std::string(s); }

// A display text holds at most 72 characters; the longer compositions
// (access line, deleted file, menu) lose their ends.
Classified Text(std::string s, uint8_t level, uint8_t sound = 0, EventKind kind = EventKind::Log) {
  if (s.size() > 72) s.resize(72);
  return Classified{std::move(s), level, sound, kind};
}

bool ValidNode(const Monitor& m, int node) {
  return node >= 1 && node <= static_cast<int>(m.nodes.host.size()) && node <= static_cast<int>(m.nodes.state.size());
}

void SetUserName(Monitor& m, int node, const char* name) {
  if (ValidNode(m, node)) m.nodes.Host(node).userName = name;
}

void AddToNode(Monitor& m, int node, int16_t NodeState::*counter) {
  if (ValidNode(m, node)) {
    NodeState& s = m.nodes.State(node);
    s.*counter = static_cast<int16_t>(s.*counter + 1);
  }
}

// Catch-up only: the hour markers that place the counts into the columns
// of the hour the line was written.
void NoteLineTime(Monitor& m, const std::string& line) {
  LogMonState& lm = m.logmon;
  lm.lineTime = Copy(line, 1, 5);
  sv hour = sv(line).substr(0, std::min<size_t>(2, line.size()));
  std::optional<int32_t> h = ParseInt32(hour);
  if (h && *h >= 0 && *h < 25) {
    lm.prevLogHour = lm.logHour;
    lm.logHour = std::string(hour);
  }
  if (!lm.firstLogLineSeen) lm.prevLogHour = lm.logHour;
  lm.firstLogLineSeen = true;
  lm.columnsClearedForLine = false;
}

void Upload(Monitor& m, sv e, int node, bool catchUp) {
  CountLineStat(m.logmonRoom, kUploaded, 1);
  AddToNode(m, node, &NodeState::uploads);
  if (catchUp) return;
  sv rest = Rest(e, 15);
  size_t paren = rest.find('(');
  // The name stops before the blank in front of "(".
  sv name = paren == sv::npos || paren < 1 ? sv{} : rest.substr(0, paren - 1);
  int32_t r = FindFile(m.outboundRoom, Str(name));
  if (r != -1 && !Has(e, "Local")) ShowFileInfo(m.outboundRoom, r, node, Str(Rest(e, 11)));
  // The upload report shows only a file found in the index; the feed
  // hears of every upload.
  if (ValidNode(m, node))
    ReportEvent(m.liveOutputs, EventKind::Upload, node, m.nodes.Host(node).userName, 3, "UL File: " + Str(Rest(e, 11)));
}

void Download(Monitor& m, sv e, int node) {
  const std::string& uncounted = m.cfg.uncountedFileName;
  if (!uncounted.empty() && UpCaseNational(e).find(uncounted) != std::string::npos) return;
  CountLineStat(m.logmonRoom, kDownloaded, 1);
  AddToNode(m, node, &NodeState::downloads);
}

std::string AccessLine(sv e) {
  size_t in = e.find("ss in ");
  size_t forAt = e.find(" for ");
  size_t colonBlank = e.find(": ");
  sv conference = in == sv::npos || forAt == sv::npos || forAt < in + 6 ? sv{} : e.substr(in + 6, forAt - in - 6);
  sv user = forAt == sv::npos || colonBlank == sv::npos || colonBlank < forAt + 5
                ? sv{}
                : e.substr(forAt + 5, colonBlank - forAt - 5);
  size_t colon = e.find(':');
  sv tail = colon == sv::npos ? sv{} : e.substr(colon);
  return Chr(15) + "Axs in " + PadCut(PadCut(conference, 12) + "- " + Str(user), 28) + Str(tail);
}

void MessageWritten(Monitor& m, sv e, int node) {
  CountLineStat(m.logmonRoom, kWritten, 1);
  AddToNode(m, node, &NodeState::messages);
  size_t at = e.find(" message ");
  sv conference = at == sv::npos ? sv{} : e.substr(0, at);
  sv after = at == sv::npos ? sv{} : e.substr(at + 9);
  sv number = after.substr(0, std::min(after.size(), after.find(' ')));
  RememberWrittenMessage(m.hostDataRoom, Str(conference), Amount(number));
}

// The n-th blank-separated word (from 1).
sv Word(sv e, int n) {
  size_t i = 0;
  for (int k = 1;; ++k) {
    while (i < e.size() && e[i] == ' ') ++i;
    size_t j = e.find(' ', i);
    if (j == sv::npos) j = e.size();
    if (k == n || i >= e.size()) return i >= e.size() ? sv{} : e.substr(i, j - i);
    i = j;
  }
}

void Login(Monitor& m, sv e, int node, bool catchUp) {
  LogMonState& lm = m.logmon;
  if (node == lm.lastLoginNode) return;
  size_t loc = e.find("(loc");
  bool local = loc != sv::npos && e.size() >= 7 && loc == e.size() - 7;
  if (catchUp && (!local || m.cfg.localUsersInBulletin)) {
    AddBulletinEntry(m.outboundRoom, Str(Word(e, 2)) + " " + Str(Word(e, 3)), lm.lineTime, node);
  }
  lm.lastLoginLocal = local;
  if (!Has(UpCaseNational(e), "SYSOP")) CountLineStat(m.logmonRoom, kVisitors, 1);
  lm.lastLoginNode = static_cast<uint8_t>(node);
}

void Logout(Monitor& m, sv e, bool catchUp) {
  LogMonState& lm = m.logmon;
  lm.lastLoginNode = 0;
  if (!catchUp) return;  // the queue intake feeds the list while running
  if (lm.lastLoginLocal) {
    if (m.cfg.localUsersInBulletin) AddLastCaller(m.outboundRoom, ":" + Str(Rest(e, 9)));
  } else {
    AddLastCaller(m.outboundRoom, Str(Rest(e, 9)));
  }
}

bool UserOn(const Monitor& m, int node) {
  return node >= 1 && node <= static_cast<int>(m.nodes.state.size()) &&
         m.nodes.state[static_cast<size_t>(node - 1)].userOn;
}

std::string Quoted(sv s) { return "\"" + Str(s) + "\""; }

}  // namespace

Classified ChainClassifyLogLine(Monitor& m, const std::string& entryText, const std::string& line, int node,
                                bool catchUp) {
  if (catchUp) NoteLineTime(m, line);
  // Bytes below 16 would act as colour codes wherever parts of the line
  // are shown, kept or handed on; they count as blanks.
  std::string plain;
  sv e = entryText;
  if (std::any_of(e.begin(), e.end(), [](char c) { return static_cast<uint8_t>(c) < 16; })) {
    plain = PlainText(e);
    e = plain;
  }
  const uint8_t kHackSound = 8, kErrorSound = 7, kAccessSound = 5;

  if (At(e, "Command", 1)) return {};
  if (At(e, "Rest", 1)) return Text("Illegal command: " + Str(Rest(e, 31)) + " !", 3);
  if (At(e, "bulletin", 11)) return Text("Reading " + Str(Rest(e, 6)), 1);
  if (At(e, "------------", 1) && !UserOn(m, node)) {
    SetUserName(m, node, "?");
    return Text("Connect detected", 0);
  }
  if (At(e, "Result=", 1) && CharAt(e, 8) != '0') return Text("Dos error #" + Str(Rest(e, 8)) + " !", 3);
  if (At(e, "or key", 11)) return Text("Scanning for " + Str(Rest(e, 22)), 2);
  if (At(e, "ing for", 6) && !Has(e, "keywo")) return Text("Scanning for " + Str(Rest(e, 14)), 2);
  if (At(e, "ble hac", 6)) {
    CountLineStat(m.logmonRoom, kHacks, 1);
    return Text("Hacker warning " + Quoted(Rest(e, 19)) + " !!", 0, kHackSound, EventKind::Hack);
  }
  if (At(e, "red fi", 5)) return Text("Entered file area", 1);
  if (At(e, "ame ch", 2)) return Text("Name change", 0);
  if (At(e, "rd fai", 7)) {
    SetUserName(m, node, "?");
    return Text("Password failed: " + Str(Rest(e, 18)) + " !", 3);
  }
  if (Has(e, " recovere")) return Text("Recovered a message", 1);
  if (Has(e, " replace")) return Text("Replaced a message", 1);
  if (Has(e, " kille")) return Text("Killed a message", 1);
  if (Has(e, " moved t")) return Text("Moved a message", 1);
  if (At(e, "LED:", 4)) return Text("Killed " + Str(Rest(e, 9)), 3);
  if (At(e, "**EJ", 1)) return Text("Ejected by Brelm", 3);
  if (At(e, "recycl", 7)) return Text("Recycling the node !", 3, kErrorSound);
  if (At(e, "ploa", 2)) {
    Upload(m, e, node, catchUp);
    return {};
  }
  if (At(e, "nLoa", 4)) {
    Download(m, e, node);
    return Text("DL File: " + Str(Rest(e, 13)), 3, 0, EventKind::Download);
  }
  if (size_t dump = e.find("ges dum"); dump != sv::npos) {
    int messa = Pos("messa", e);
    CountLineStat(m.logmonRoom, kScratchpads, 1);
    CountLineStat(m.logmonRoom, kRead, Amount(Span(e, 1, messa - 1)));
    return Text("Dumped " + Str(Span(e, 1, messa)) + "messages", 2);
  }
  if (At(e, " - NEW", 7)) return Text("Repeated login", 3);
  if (At(e, "RRI", 3)) return Text("Carrier lost", 1);
  if (At(e, "Adde", 1)) return Text("Added: " + Str(Rest(e, 8)), 1);
  if (At(e, "c/G", 3)) return Text("Viewing: " + Str(Rest(e, 17)), 1);
  if (At(e, "Ppe", 3)) return Text("ZIPing HOLD", 1);
  if (At(e, "VENT:", 11)) {
    SetUserName(m, node, "Brelm node");
    return Text("Event: " + Str(Rest(e, 17)), 3);
  }
  if (At(e, "ned fr", 6)) return Text(entryText, 1);
  if (At(e, "led Do", 4)) return Text("DL Aborted: " + Str(Rest(e, 18)), 2);
  if (At(e, "Addres", 1)) return Text(entryText, 1);
  if (At(e, "ined ", 3)) return Text(entryText, 1);
  if (At(e, "leep ", 2)) return Text("Fell asleep..", 1);
  if (At(e, "led Up", 4)) return Text("UL Aborted: " + Str(Rest(e, 16)), 2);
  if (At(e, "* Erro", 3) || At(e, "* Scri", 3)) return Text("Script error: " + Str(Rest(e, 22)), 10, kErrorSound);
  if (At(e, "Set acce", 1)) return Text(AccessLine(e), 10, kAccessSound);
  if (At(e, "ultij", 2)) return Text(entryText, 0);
  if (At(e, "ed joi", 6)) return Text(entryText, 0);
  if (At(e, "* Menu ", 3)) {
    sv rest = Rest(e, 5);
    return Text(Str(rest.substr(0, std::min(rest.size(), rest.find('*')))) + " not installed !", 3, kErrorSound);
  }
  if (At(e, "ator p", 5)) return Text("Wants to chat with SysOp", 2);
  if (At(e, "lias u", 2)) return Text(entryText, 1);
  if (At(e, "ting ch", 7)) return Text("Wants to chat with" + Str(Rest(e, 21)), 10);
  if (At(e, "xtrac", 2)) return Text(entryText, 1);
  if (At(e, "le ret", 3)) {
    size_t colon = e.find(':');
    return Text("Deleted file" + (colon == sv::npos ? std::string() : Str(e.substr(colon))), 3);
  }
  if (e.size() >= 5 && e.find(" left") == e.size() - 5 && Has(e, "essag") && !Has(e, "New user ")) {
    MessageWritten(m, e, node);
    return {};
  }
  if (size_t mes = e.find("sages rea"); mes != sv::npos) {
    CountLineStat(m.logmonRoom, kRead, Amount(Span(e, 1, Pos(" mes", e))));
    return {};
  }
  if (At(e, "pening DOO", 2)) {
    CountLineStat(m.logmonRoom, kDoors, 1);
    AddToNode(m, node, &NodeState::doors);
    return {};
  }
  if (At(e, "me in fi", 3)) {
    CountLineStat(m.logmonRoom, kFileMinutes, Amount(Span(e, 17, Pos(" min", e))));
    return {};
  }
  if (At(e, "ogin: ", 2)) {
    Login(m, e, node, catchUp);
    return {};
  }
  if (At(e, "ogout: ", 2)) {
    Logout(m, e, catchUp);
    return {};
  }
  if (At(e, "me used ", 3)) {
    uint16_t minutes = Amount(Span(e, 13, Pos(" min", e)));
    CountLineStat(m.logmonRoom, kActiveMinutes, minutes == 0 ? 1 : minutes);
    return {};
  }
  if (At(e, "ad name i", 2)) {
    ShowNodeLine(m.window, node, Chr(3) + "EXTract error: " + Chr(7) + Str(Rest(e, 18)));
    return {};
  }
  if (At(e, "yped fro", 2)) return Text("Typed from HOLD: " + Str(Rest(e, 18)), 1);
  return {};
}

}  // namespace tw::test
