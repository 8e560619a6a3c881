// Events: the variables and words of an event, and the matcher that runs
// every entry whose pattern ends somewhere in the event line (or, for a
// pattern that names an event, begins it).
#include <cstring>

#include "common/bytestr.h"
#include "script/script_engine.h"
#include "script/script_text.h"

namespace tw {
namespace {

// Events whose text comes from the SysOp or the monitor itself; every
// other event carries text from the BBS.
bool IsOwnEvent(const std::string& name) {
  static const char* const kOwn[] = {"#STARTUP", "#TIME", "#SECS", "#TERMINATE", "#FKEY", "#INPUT", "#LOCAL"};
  for (const char* own : kOwn)
    if (name == own) return true;
  return false;
}

void BuildWords(ScriptEngine& e, const std::string& text, bool outside) {
  std::vector<std::string> words = SplitWords(text);
  for (size_t i = 0; i < e.words.size(); ++i) {
    e.words[i] = i < words.size() ? Cut(words[i], kWordLength) : " ";
    e.wordMarks[i].clear();
    if (outside) e.words[i] = OutsideValue(e.words[i], e.wordMarks[i]);
  }
}

size_t PairOf(char a, char b) {
  return static_cast<size_t>(static_cast<unsigned char>(a)) << 8 | static_cast<unsigned char>(b);
}

void MarkPairs(std::bitset<65536>& pairs, const std::string& line, bool on) {
  for (size_t i = 0; i + 1 < line.size(); ++i) pairs.set(PairOf(line[i], line[i + 1]), on);
}

// True when line begins with pattern, "?" matching any character.
bool BeginsWith(const std::string& line, const std::string& pattern) {
  if (line.size() < pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != line[i]) return false;
  return true;
}

// Runs entry k once for every place where its pattern ends in line. A
// mismatch starts the pattern again without looking at the character
// again, and "?" matches any character. A pattern that begins with "#"
// names an event: only the event's own name at the start of the line is
// no caller's text, so such a pattern matches there alone, once.
void MatchEntry(ScriptEngine& e, ScriptHost& host, int k, const std::string& line) {
  const std::string& pattern = e.entries[static_cast<size_t>(k - 1)].pattern;
  const size_t last = pattern.size();
  if (last == 0 || pattern[0] == '!') return;
  if (pattern[0] == '#') {
    if (BeginsWith(line, pattern)) RunEntry(e, host, k);
    return;
  }
  // A pattern fires only where its characters stand one after the other.
  if (last >= 2 && pattern[0] != '?' && pattern[1] != '?' && !e.linePairs.test(PairOf(pattern[0], pattern[1]))) return;
  const char first = pattern[0];
  const char* const data = line.data();
  const size_t n = line.size();
  size_t p = 0;
  for (size_t i = 0; i < n; ++i) {
    // At the pattern's start every other character leaves it there, so
    // skip straight to the next candidate.
    if (p == 0 && first != '?') {
      const void* hit = std::memchr(data + i, first, n - i);
      if (hit == nullptr) return;
      i = static_cast<size_t>(static_cast<const char*>(hit) - data);
    }
    const char c = data[i];
    if (c != pattern[p] && pattern[p] != '?') {
      p = 0;
    } else if (p + 1 == last) {
      RunEntry(e, host, k);
      if (host.StopRequested()) return;
      p = 0;
    } else {
      ++p;
    }
  }
}

// Hands an event to the script; outside: its text came from outside, and
// so did its source unless ownSource.
void Raise(ScriptEngine& e, ScriptHost& host, const std::string& name, const std::string& text,
           const std::string& source, int32_t n1, int32_t n2, int32_t n3, int currentNode, bool outside,
           bool ownSource = false) {
  if (!e.loaded || e.running || host.StopRequested()) return;
  const std::string evName = Cut(name, 20), evText = Cut(text, 80), evSource = Cut(source, 30);
  SetScriptVariable(e, 1, evName);
  // Bytes below 16 of outside text would act as colour codes wherever the
  // script shows it: they are blanks from here on. The event line keeps
  // them for the matching.
  std::string marks;
  if (outside)
    SetMarkedVariable(e, 2, OutsideValue(evText, marks), marks);
  else
    SetScriptVariable(e, 2, evText);
  if (outside && !ownSource)
    SetMarkedVariable(e, 3, OutsideValue(evSource, marks), marks);
  else
    SetScriptVariable(e, 3, evSource);
  SetScriptVariable(e, 4, IntToStr(n1));
  SetScriptVariable(e, 5, IntToStr(n2));
  SetScriptVariable(e, 6, IntToStr(n3));
  SetScriptVariable(e, 8, IntToStr(currentNode));
  BuildWords(e, evText, outside);
  const std::string line = Cut(UpCaseNational(evName + " " + evText), 80);
  // A host call may end the monitor (ProgramExit); the flag must not
  // outlive the run.
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(e.running);
  struct Pairs {
    ScriptEngine& e;
    const std::string& line;
    Pairs(ScriptEngine& en, const std::string& l) : e(en), line(l) { MarkPairs(e.linePairs, line, true); }
    ~Pairs() { MarkPairs(e.linePairs, line, false); }
  } pairs(e, line);
  for (int k = 1; k <= static_cast<int>(e.entries.size()) && !host.StopRequested(); ++k) MatchEntry(e, host, k, line);
}

}  // namespace

void RaiseEvent(ScriptEngine& e, ScriptHost& host, const std::string& name, const std::string& text,
                const std::string& source, int32_t n1, int32_t n2, int32_t n3, int currentNode) {
  Raise(e, host, name, text, source, n1, n2, n3, currentNode, !IsOwnEvent(Cut(name, 20)));
}

void InputAnswered(ScriptEngine& e, ScriptHost& host, const std::string& answer, int ownNode, int currentNode) {
  if (!e.loaded || e.running || answer.empty()) return;
  SetScriptVariable(e, e.inputVariable, e.inputOutside ? PlainText(answer) : answer, e.inputOutside);
  Raise(e, host, "#INPUT", answer, "SYSOP", ownNode, 0, 0, currentNode, e.inputOutside, true);
}

}  // namespace tw
