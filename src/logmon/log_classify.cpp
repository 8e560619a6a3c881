// The rules that turn one node-log entry text into an event line and feed
// the counters: a table of (fragment, where it must first occur, further
// condition, effect), in a fixed order, the first rule that holds deciding.
// One look at the text finds the rules that can hold at all (the first
// byte at each fixed place, the two first bytes anywhere); only those are
// tested in full, so a line costs a few table looks and no allocation
// unless it shows something.
#include <string.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

#include "common/bytestr.h"
#include "hostdata/message_ring.h"
#include "logmon/log_follow.h"
#include "logmon/logmon_room.h"
#include "outbound/filedir.h"
#include "outbound/last_callers.h"
#include "services/event_window.h"
#include "stats/stats.h"

namespace tw {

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

// glibc's memmem is markedly faster than a first-character scan for the
// blank-led fragments, which would stop at every blank of the line.
template <size_t N>
bool Has(sv e, const char (&frag)[N]) {
  return memmem(e.data(), e.size(), frag, N - 1) != nullptr;
}

// Whether frag occurs in e upper-cased as UpCaseNational does, without
// making the upper-cased copy.
bool HasUpCased(sv e, sv frag) {
  auto up = [](char c) {
    const auto u = static_cast<uint8_t>(c);
    if (u < 128) return u >= 'a' && u <= 'z' ? static_cast<char>(u - 32) : c;
    return UpCaseNational(c);
  };
  for (size_t i = 0; i + frag.size() <= e.size(); ++i) {
    size_t k = 0;
    while (k < frag.size() && up(e[i + k]) == frag[k]) ++k;
    if (k == frag.size()) return true;
  }
  return false;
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

bool ValidNode(const LogMonRoom& room, int node) {
  return node >= 1 && node <= static_cast<int>(room.nodes.host.size()) &&
         node <= static_cast<int>(room.nodes.state.size());
}

void SetUserName(LogMonRoom& room, int node, const char* name) {
  if (ValidNode(room, node)) room.nodes.Host(node).userName = name;
}

void AddToNode(LogMonRoom& room, int node, int16_t NodeState::*counter) {
  if (ValidNode(room, node)) {
    NodeState& s = room.nodes.State(node);
    s.*counter = static_cast<int16_t>(s.*counter + 1);
  }
}

// Catch-up only: the hour markers that place the counts into the columns
// of the hour the line was written.
void NoteLineTime(LogMonRoom& room, const std::string& line) {
  LogMonState& lm = room.logmon;
  lm.lineTime.assign(sv(line).substr(0, std::min<size_t>(5, line.size())));
  sv hour = sv(line).substr(0, std::min<size_t>(2, line.size()));
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::optional<int32_t> h = hour.size() == 2 && digit(hour[0]) && digit(hour[1])
                                 ? std::optional<int32_t>((hour[0] - '0') * 10 + (hour[1] - '0'))
                                 : ParseInt32(hour);
  if (h && *h >= 0 && *h < 25) {
    lm.prevLogHour = lm.logHour;
    lm.logHour.assign(hour);
  }
  if (!lm.firstLogLineSeen) lm.prevLogHour = lm.logHour;
  lm.firstLogLineSeen = true;
  lm.columnsClearedForLine = false;
}

}  // namespace

void CountLineStat(LogMonRoom& room, int c, uint16_t amount) {
  if (!room.startingUp) {
    CountStat(room.statsRoom, c, amount);
    return;
  }
  LogMonState& lm = room.logmon;
  if (CountLoggedStat(room.statsRoom, c, amount, {lm.logHour, lm.prevLogHour, !lm.columnsClearedForLine}))
    lm.columnsClearedForLine = true;
}

namespace {

void Upload(LogMonRoom& room, sv e, int node, bool catchUp) {
  CountLineStat(room, kUploaded, 1);
  AddToNode(room, node, &NodeState::uploads);
  if (catchUp) return;
  sv rest = Rest(e, 15);
  size_t paren = rest.find('(');
  // The name stops before the blank in front of "(".
  sv name = paren == sv::npos || paren < 1 ? sv{} : rest.substr(0, paren - 1);
  int32_t r = FindFile(room.outboundRoom, Str(name));
  if (r != -1 && !Has(e, "Local")) ShowFileInfo(room.outboundRoom, r, node, Str(Rest(e, 11)));
  // The upload report shows only a file found in the index; the feed
  // hears of every upload.
  if (ValidNode(room, node))
    ReportEvent(room.liveOutputs, EventKind::Upload, node, room.nodes.Host(node).userName, 3,
                "UL File: " + Str(Rest(e, 11)));
}

void Download(LogMonRoom& room, sv e, int node) {
  const std::string& uncounted = room.cfg.uncountedFileName;
  if (!uncounted.empty() && UpCaseNational(e).find(uncounted) != std::string::npos) return;
  CountLineStat(room, kDownloaded, 1);
  AddToNode(room, node, &NodeState::downloads);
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

void MessageWritten(LogMonRoom& room, sv e, int node) {
  CountLineStat(room, kWritten, 1);
  AddToNode(room, node, &NodeState::messages);
  size_t at = e.find(" message ");
  sv conference = at == sv::npos ? sv{} : e.substr(0, at);
  sv after = at == sv::npos ? sv{} : e.substr(at + 9);
  sv number = after.substr(0, std::min(after.size(), after.find(' ')));
  RememberWrittenMessage(room.hostDataRoom, Str(conference), Amount(number));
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

void Login(LogMonRoom& room, sv e, int node, bool catchUp) {
  LogMonState& lm = room.logmon;
  if (node == lm.lastLoginNode) return;
  size_t loc = e.find("(loc");
  bool local = loc != sv::npos && e.size() >= 7 && loc == e.size() - 7;
  if (catchUp && (!local || room.cfg.localUsersInBulletin)) {
    AddBulletinEntry(room.outboundRoom, Str(Word(e, 2)) + " " + Str(Word(e, 3)), lm.lineTime, node);
  }
  lm.lastLoginLocal = local;
  if (!HasUpCased(e, "SYSOP")) CountLineStat(room, kVisitors, 1);
  lm.lastLoginNode = static_cast<uint8_t>(node);
}

void Logout(LogMonRoom& room, sv e, bool catchUp) {
  LogMonState& lm = room.logmon;
  lm.lastLoginNode = 0;
  if (!catchUp) return;  // the queue intake feeds the list while running
  if (lm.lastLoginLocal) {
    if (room.cfg.localUsersInBulletin) KeepLastCaller(room.outboundRoom, ":" + Str(Rest(e, 9)));
  } else {
    KeepLastCaller(room.outboundRoom, Str(Rest(e, 9)));
  }
}

bool UserOn(const LogMonRoom& room, int node) {
  return node >= 1 && node <= static_cast<int>(room.nodes.state.size()) &&
         room.nodes.state[static_cast<size_t>(node - 1)].userOn;
}

std::string Quoted(sv s) { return "\"" + Str(s) + "\""; }

// What a rule's condition and effect are given.
struct Line {
  LogMonRoom& room;
  sv e;                          // the entry text, colour bytes as blanks
  const std::string& entryText;  // as read
  int node;
  bool catchUp;
};

enum class Where : uint8_t {
  At,        // the first occurrence starts at character at
  Anywhere,  // it occurs
  AtEnd,     // the first occurrence ends the text
};

struct Rule {
  std::string_view fragment;
  Where where;
  int at;                     // Where::At only
  bool (*also)(const Line&);  // a further condition, or nullptr
  Classified (*effect)(Line&);
};

constexpr uint8_t kHackSound = 8, kErrorSound = 7, kAccessSound = 5;

Classified Nothing(Line&) { return {}; }

// The rules in the order they are tried. Two rules in a row with the same
// effect are one rule with two fragments.
const Rule kRules[] = {
    {"Command", Where::At, 1, nullptr, Nothing},
    {"Rest", Where::At, 1, nullptr, [](Line& l) { return Text("Illegal command: " + Str(Rest(l.e, 31)) + " !", 3); }},
    {"bulletin", Where::At, 11, nullptr, [](Line& l) { return Text("Reading " + Str(Rest(l.e, 6)), 1); }},
    {"------------", Where::At, 1, [](const Line& l) { return !UserOn(l.room, l.node); },
     [](Line& l) {
       SetUserName(l.room, l.node, "?");
       return Text("Connect detected", 0);
     }},
    {"Result=", Where::At, 1, [](const Line& l) { return CharAt(l.e, 8) != '0'; },
     [](Line& l) { return Text("Dos error #" + Str(Rest(l.e, 8)) + " !", 3); }},
    {"or key", Where::At, 11, nullptr, [](Line& l) { return Text("Scanning for " + Str(Rest(l.e, 22)), 2); }},
    {"ing for", Where::At, 6, [](const Line& l) { return !Has(l.e, "keywo"); },
     [](Line& l) { return Text("Scanning for " + Str(Rest(l.e, 14)), 2); }},
    {"ble hac", Where::At, 6, nullptr,
     [](Line& l) {
       CountLineStat(l.room, kHacks, 1);
       return Text("Hacker warning " + Quoted(Rest(l.e, 19)) + " !!", 0, kHackSound, EventKind::Hack);
     }},
    {"red fi", Where::At, 5, nullptr, [](Line&) { return Text("Entered file area", 1); }},
    {"ame ch", Where::At, 2, nullptr, [](Line&) { return Text("Name change", 0); }},
    {"rd fai", Where::At, 7, nullptr,
     [](Line& l) {
       SetUserName(l.room, l.node, "?");
       return Text("Password failed: " + Str(Rest(l.e, 18)) + " !", 3);
     }},
    {" recovere", Where::Anywhere, 0, nullptr, [](Line&) { return Text("Recovered a message", 1); }},
    {" replace", Where::Anywhere, 0, nullptr, [](Line&) { return Text("Replaced a message", 1); }},
    {" kille", Where::Anywhere, 0, nullptr, [](Line&) { return Text("Killed a message", 1); }},
    {" moved t", Where::Anywhere, 0, nullptr, [](Line&) { return Text("Moved a message", 1); }},
    {"LED:", Where::At, 4, nullptr, [](Line& l) { return Text("Killed " + Str(Rest(l.e, 9)), 3); }},
    {"**EJ", Where::At, 1, nullptr, [](Line&) { return Text("Ejected by Brelm", 3); }},
    {"recycl", Where::At, 7, nullptr, [](Line&) { return Text("Recycling the node !", 3, kErrorSound); }},
    {"ploa", Where::At, 2, nullptr,
     [](Line& l) {
       Upload(l.room, l.e, l.node, l.catchUp);
       return Classified{};
     }},
    {"nLoa", Where::At, 4, nullptr,
     [](Line& l) {
       Download(l.room, l.e, l.node);
       return Text("DL File: " + Str(Rest(l.e, 13)), 3, 0, EventKind::Download);
     }},
    {"ges dum", Where::Anywhere, 0, nullptr,
     [](Line& l) {
       int messa = Pos("messa", l.e);
       CountLineStat(l.room, kScratchpads, 1);
       CountLineStat(l.room, kRead, Amount(Span(l.e, 1, messa - 1)));
       return Text("Dumped " + Str(Span(l.e, 1, messa)) + "messages", 2);
     }},
    {" - NEW", Where::At, 7, nullptr, [](Line&) { return Text("Repeated login", 3); }},
    {"RRI", Where::At, 3, nullptr, [](Line&) { return Text("Carrier lost", 1); }},
    {"Adde", Where::At, 1, nullptr, [](Line& l) { return Text("Added: " + Str(Rest(l.e, 8)), 1); }},
    {"c/G", Where::At, 3, nullptr, [](Line& l) { return Text("Viewing: " + Str(Rest(l.e, 17)), 1); }},
    {"Ppe", Where::At, 3, nullptr, [](Line&) { return Text("ZIPing HOLD", 1); }},
    {"VENT:", Where::At, 11, nullptr,
     [](Line& l) {
       SetUserName(l.room, l.node, "Brelm node");
       return Text("Event: " + Str(Rest(l.e, 17)), 3);
     }},
    {"ned fr", Where::At, 6, nullptr, [](Line& l) { return Text(l.entryText, 1); }},
    {"led Do", Where::At, 4, nullptr, [](Line& l) { return Text("DL Aborted: " + Str(Rest(l.e, 18)), 2); }},
    {"Addres", Where::At, 1, nullptr, [](Line& l) { return Text(l.entryText, 1); }},
    {"ined ", Where::At, 3, nullptr, [](Line& l) { return Text(l.entryText, 1); }},
    {"leep ", Where::At, 2, nullptr, [](Line&) { return Text("Fell asleep..", 1); }},
    {"led Up", Where::At, 4, nullptr, [](Line& l) { return Text("UL Aborted: " + Str(Rest(l.e, 16)), 2); }},
    {"* Erro", Where::At, 3, nullptr,
     [](Line& l) { return Text("Script error: " + Str(Rest(l.e, 22)), 10, kErrorSound); }},
    {"* Scri", Where::At, 3, nullptr,
     [](Line& l) { return Text("Script error: " + Str(Rest(l.e, 22)), 10, kErrorSound); }},
    {"Set acce", Where::At, 1, nullptr, [](Line& l) { return Text(AccessLine(l.e), 10, kAccessSound); }},
    {"ultij", Where::At, 2, nullptr, [](Line& l) { return Text(l.entryText, 0); }},
    {"ed joi", Where::At, 6, nullptr, [](Line& l) { return Text(l.entryText, 0); }},
    {"* Menu ", Where::At, 3, nullptr,
     [](Line& l) {
       sv rest = Rest(l.e, 5);
       return Text(Str(rest.substr(0, std::min(rest.size(), rest.find('*')))) + " not installed !", 3, kErrorSound);
     }},
    {"ator p", Where::At, 5, nullptr, [](Line&) { return Text("Wants to chat with SysOp", 2); }},
    {"lias u", Where::At, 2, nullptr, [](Line& l) { return Text(l.entryText, 1); }},
    {"ting ch", Where::At, 7, nullptr, [](Line& l) { return Text("Wants to chat with" + Str(Rest(l.e, 21)), 10); }},
    {"xtrac", Where::At, 2, nullptr, [](Line& l) { return Text(l.entryText, 1); }},
    {"le ret", Where::At, 3, nullptr,
     [](Line& l) {
       size_t colon = l.e.find(':');
       return Text("Deleted file" + (colon == sv::npos ? std::string() : Str(l.e.substr(colon))), 3);
     }},
    {" left", Where::AtEnd, 0, [](const Line& l) { return Has(l.e, "essag") && !Has(l.e, "New user "); },
     [](Line& l) {
       MessageWritten(l.room, l.e, l.node);
       return Classified{};
     }},
    {"sages rea", Where::Anywhere, 0, nullptr,
     [](Line& l) {
       CountLineStat(l.room, kRead, Amount(Span(l.e, 1, Pos(" mes", l.e))));
       return Classified{};
     }},
    {"pening DOO", Where::At, 2, nullptr,
     [](Line& l) {
       CountLineStat(l.room, kDoors, 1);
       AddToNode(l.room, l.node, &NodeState::doors);
       return Classified{};
     }},
    {"me in fi", Where::At, 3, nullptr,
     [](Line& l) {
       CountLineStat(l.room, kFileMinutes, Amount(Span(l.e, 17, Pos(" min", l.e))));
       return Classified{};
     }},
    {"ogin: ", Where::At, 2, nullptr,
     [](Line& l) {
       Login(l.room, l.e, l.node, l.catchUp);
       return Classified{};
     }},
    {"ogout: ", Where::At, 2, nullptr,
     [](Line& l) {
       Logout(l.room, l.e, l.catchUp);
       return Classified{};
     }},
    {"me used ", Where::At, 3, nullptr,
     [](Line& l) {
       uint16_t minutes = Amount(Span(l.e, 13, Pos(" min", l.e)));
       CountLineStat(l.room, kActiveMinutes, minutes == 0 ? 1 : minutes);
       return Classified{};
     }},
    {"ad name i", Where::At, 2, nullptr,
     [](Line& l) {
       ShowNodeLine(l.room.window, l.node, Chr(3) + "EXTract error: " + Chr(7) + Str(Rest(l.e, 18)));
       return Classified{};
     }},
    {"yped fro", Where::At, 2, nullptr, [](Line& l) { return Text("Typed from HOLD: " + Str(Rest(l.e, 18)), 1); }},
};

constexpr size_t kRuleCount = std::size(kRules);
static_assert(kRuleCount <= 64, "the candidates of a line are one 64-bit mask");
constexpr int kLastAt = 11;  // the furthest place a fragment must start at

using Mask = uint64_t;

// Whether the n bytes at a and b are the same; fragments are a few bytes
// long and almost every comparison ends at the first, so no library call.
bool Same(const char* a, const char* b, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (a[k] != b[k]) return false;
  return true;
}

// Which rules can hold for a text, found in one look at it.
class Matcher {
 public:
  Matcher() {
    for (size_t r = 0; r < kRuleCount; ++r) {
      const Rule& rule = kRules[r];
      const auto first = static_cast<uint8_t>(rule.fragment[0]);
      if (rule.where == Where::At) {
        byPlace_[static_cast<size_t>(rule.at - 1)][first] |= Mask{1} << r;
      } else {
        const size_t pair = Pair(rule.fragment[0], rule.fragment[1]);
        pairs_[pair / 64] |= Mask{1} << (pair % 64);
        inText_[inTextCount_++] = r;
        anywhere_ |= Mask{1} << r;
      }
    }
  }

  // The rules whose fragment starts at its place (their first byte there).
  Mask AtPlaces(sv e) const {
    Mask m = 0;
    const size_t places = std::min<size_t>(e.size(), kLastAt);
    for (size_t i = 0; i < places; ++i) m |= byPlace_[i][static_cast<uint8_t>(e[i])];
    return m;
  }

  // The rules whose fragment occurs anywhere in the text, in one pass over
  // it: a bit per pair of bytes says whether any such fragment starts so.
  Mask InText(sv e) const {
    Mask found = 0;
    for (size_t i = 0; i + 1 < e.size(); ++i) {
      const size_t pair = Pair(e[i], e[i + 1]);
      if ((pairs_[pair / 64] >> (pair % 64) & 1) == 0) continue;
      for (size_t k = 0; k < inTextCount_; ++k) {
        const size_t r = inText_[k];
        const sv frag = kRules[r].fragment;
        if (e.size() - i >= frag.size() && Same(e.data() + i, frag.data(), frag.size())) found |= Mask{1} << r;
      }
    }
    return found;
  }

  Mask Anywhere() const { return anywhere_; }

 private:
  static size_t Pair(char a, char b) {
    return static_cast<size_t>(static_cast<uint8_t>(a)) << 8 | static_cast<uint8_t>(b);
  }

  std::array<std::array<Mask, 256>, kLastAt> byPlace_{};
  std::array<Mask, 65536 / 64> pairs_{};
  std::array<size_t, kRuleCount> inText_{};
  size_t inTextCount_ = 0;
  Mask anywhere_ = 0;
};

const Matcher& TheMatcher() {
  static const Matcher matcher;
  return matcher;
}

// Whether the first occurrence of frag in e starts at byte i.
bool FirstAt(sv e, sv frag, size_t i) {
  if (e.size() < i + frag.size() || !Same(e.data() + i, frag.data(), frag.size())) return false;
  // No earlier start: at most a few places to look at, so no search call.
  for (size_t j = 0; j < i; ++j)
    if (Same(e.data() + j, frag.data(), frag.size())) return false;
  return true;
}

// Whether a candidate rule holds in full; an Anywhere candidate was seen.
bool Holds(const Rule& rule, const Line& l) {
  switch (rule.where) {
    case Where::At:
      if (!FirstAt(l.e, rule.fragment, static_cast<size_t>(rule.at - 1))) return false;
      break;
    case Where::AtEnd:
      if (l.e.size() < rule.fragment.size() || l.e.find(rule.fragment) != l.e.size() - rule.fragment.size())
        return false;
      break;
    case Where::Anywhere: break;
  }
  return rule.also == nullptr || rule.also(l);
}

}  // namespace

Classified ClassifyLogLine(LogMonRoom& room, const std::string& entryText, const std::string& line, int node,
                           bool catchUp) {
  if (catchUp) NoteLineTime(room, line);
  // Bytes below 16 would act as colour codes wherever parts of the line
  // are shown, kept or handed on; they count as blanks.
  std::string plain;
  sv e = entryText;
  if (std::any_of(e.begin(), e.end(), [](char c) { return static_cast<uint8_t>(c) < 16; })) {
    plain = PlainText(e);
    e = plain;
  }
  Line l{room, e, entryText, node, catchUp};
  const Matcher& matcher = TheMatcher();
  // The text is passed over for the anywhere fragments only once a rule
  // before them failed.
  Mask candidates = matcher.AtPlaces(e) | matcher.Anywhere();
  bool scanned = false;
  while (candidates != 0) {
    const int r = std::countr_zero(candidates);
    const Mask bit = Mask{1} << r;
    if (!scanned && (matcher.Anywhere() & bit) != 0) {
      candidates = (candidates & ~matcher.Anywhere()) | matcher.InText(e);
      scanned = true;
      continue;
    }
    candidates &= ~bit;
    const Rule& rule = kRules[r];
    if (Holds(rule, l)) return rule.effect(l);
  }
  return {};
}

}  // namespace tw
