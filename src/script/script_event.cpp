// Events: the variables and words of an event, and the matcher that runs
// every entry whose pattern ends somewhere in the event line.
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
  for (size_t i = 0; i < e.words.size(); ++i) e.words[i] = i < words.size() ? Cut(words[i], kWordLength) : " ";
  e.wordsOutside = outside;
}

// Runs entry k once for every place where its pattern ends in line. A
// mismatch starts the pattern again without looking at the character
// again, and "?" matches any character.
void MatchEntry(ScriptEngine& e, ScriptHost& host, int k, const std::string& line) {
  const std::string& pattern = e.entries[static_cast<size_t>(k - 1)].pattern;
  const size_t last = pattern.size();
  if (last == 0 || pattern[0] == '!') return;
  size_t p = 0;
  for (char c : line) {
    if (c != pattern[p] && pattern[p] != '?') {
      p = 0;
    } else if (p + 1 == last) {
      RunEntry(e, host, k);
      p = 0;
    } else {
      ++p;
    }
  }
}

}  // namespace

void RaiseEvent(ScriptEngine& e, ScriptHost& host, const std::string& name, const std::string& text,
                const std::string& source, int32_t n1, int32_t n2, int32_t n3, int currentNode) {
  if (!e.loaded || e.running) return;
  const std::string evName = Cut(name, 20), evText = Cut(text, 80), evSource = Cut(source, 30);
  const bool outside = !IsOwnEvent(evName);
  SetScriptVariable(e, 1, evName);
  SetScriptVariable(e, 2, evText, outside);
  SetScriptVariable(e, 3, evSource, outside);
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
  for (int k = 1; k <= static_cast<int>(e.entries.size()); ++k) MatchEntry(e, host, k, line);
}

void InputAnswered(ScriptEngine& e, ScriptHost& host, const std::string& answer, int ownNode, int currentNode) {
  if (!e.loaded || e.running || answer.empty()) return;
  SetScriptVariable(e, e.inputVariable, answer);
  RaiseEvent(e, host, "#INPUT", answer, "SYSOP", ownNode, 0, 0, currentNode);
}

}  // namespace tw
