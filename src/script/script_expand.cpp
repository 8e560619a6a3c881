/*
 * Turns a script line's working copy into finished command text and splits that text into quoted
 * arguments. ExpandCommand rewrites the copy in place through escapes, control codes and the %Bnn
 * and %Nnn references; CommandTextEnd then finds where the first command stops, and ParseArgs
 * takes its strings. The bytes and their marks run in parallel, so an edit has to change both by
 * the same amount, because the marks decide which bytes may act as syntax. Escaped characters
 * travel as holder bytes until ParseArgs has found the quotes and puts the real characters back.
 */
#include "script/script_expand.h"

#include <algorithm>
#include <cstring>

#include "common/bytestr.h"
#include "script/script_text.h"

namespace tw {
namespace {

// The zero byte is ruled out first because strchr would match it against the terminator of the
// letter list.
bool IsRunLetter(char c) { return c != 0 && std::strchr("CDGIJOQSU", c) != nullptr; }

// Makes one holder byte of each doubled "^" or "%", from left to right: "%%%C" becomes a holder
// followed by "%C". The holder is marked as outside when either byte of its pair was.
void EscapeStep(WorkingCopy& c) {
  const std::string& s = c.text;
  if (s.find("^^") == std::string::npos && s.find("%%") == std::string::npos) return;
  WorkingCopy out;
  out.text.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const bool pair = i + 1 < s.size() && (s[i] == '^' || s[i] == '%') && s[i + 1] == s[i];
    out.text += pair ? (s[i] == '^' ? kCaretHolder : kPercentHolder) : s[i];
    out.outside += pair ? static_cast<char>(c.outside[i] | c.outside[i + 1]) : c.outside[i];
    if (pair) ++i;
  }
  c = std::move(out);
}

// Puts value in place of count bytes at at, marked as marks says (one byte
// per byte of value), and cuts the copy to 255 bytes.
void Splice(WorkingCopy& c, size_t at, size_t count, const std::string& value, const std::string& marks) {
  c.text.replace(at, count, value);
  c.outside.replace(at, count, marks);
  if (c.text.size() > 255) {
    c.text.resize(255);
    c.outside.resize(255);
  }
}

bool TwoDigits(const std::string& s, size_t at, int& value) {
  if (at + 1 >= s.size()) return false;
  char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  value = (a - '0') * 10 + (b - '0');
  return true;
}

// True when the count bytes from at on are all the script's own.
bool Own(const WorkingCopy& c, size_t at, size_t count) {
  // With no marked byte from at on the search gives npos, which passes the comparison; otherwise
  // the first marked byte must lie behind the range.
  return at + count <= c.outside.size() && c.outside.find_first_not_of('\0', at) >= at + count;
}

// The first reference %<letter> from at on whose "%", letter and two
// places behind them are all the script's own: bytes that outside text put
// there never make one, even next to the script's own "%".
size_t FindReference(const WorkingCopy& c, const std::string& key) {
  // Near the end of the copy fewer than four bytes are checked, so a cut-off "%B1" is still found
  // and ReplaceStep reports it instead of leaving it as text.
  for (size_t at = c.text.find(key); at != std::string::npos; at = c.text.find(key, at + 1))
    if (Own(c, at, std::min<size_t>(4, c.text.size() - at))) return at;
  return std::string::npos;
}

// Replaces every %<letter>nn before the next command, searching again from
// the start after each replacement. Returns 0 or errorCode.
int ReplaceStep(const ScriptEngine& e, WorkingCopy& c, char letter, int errorCode, RunBudget& budget) {
  const std::string key = std::string("%") + letter;
  for (int count = 0;; ++count) {
    // Looked up anew each time, since a replacement shifts the text and a script-own value may
    // itself contain a command or another reference.
    size_t end = NextCommandStart(c);
    size_t at = FindReference(c, key);
    if (at == std::string::npos || at >= end) return 0;
    // A value that refers to itself would be replaced forever; this bounds one step, the budget
    // below the whole line and run.
    if (count >= kMaxReplacements) return errorCode;
    if (++budget.replacements > kMaxReplacementsPerRun || ++budget.lineReplacements > kMaxReplacementsPerLine)
      return kEternalLoopError;
    int n = 0;
    if (!TwoDigits(c.text, at + 2, n)) return errorCode;
    const std::string* value = nullptr;
    const std::string* marks = nullptr;
    if (letter == 'B') {
      if (!IsScriptVariable(e, n)) return errorCode;
      value = &e.variables[static_cast<size_t>(n - 1)];
      marks = &e.outside[static_cast<size_t>(n - 1)];
    } else {
      if (n < 1 || n > kWordCount) return errorCode;
      value = &e.words[static_cast<size_t>(n - 1)];
      marks = &e.wordMarks[static_cast<size_t>(n - 1)];
    }
    // No marks at all means the value is the script's own and may act as syntax. Otherwise all of
    // it goes in as literal text; AsLiteral keeps the length, so the marks still fit.
    if (marks->empty())
      Splice(c, at, 4, *value, std::string(value->size(), kOwnByte));
    else
      Splice(c, at, 4, AsLiteral(*value), *marks);
  }
}

}  // namespace

size_t NextCommandStart(const WorkingCopy& copy) {
  const std::string& s = copy.text;
  for (size_t i = 1; i + 1 < s.size(); ++i)
    if (s[i] == '%' && IsRunLetter(s[i + 1]) && Own(copy, i, 2)) return i;
  return s.size();
}

size_t CommandTextEnd(const WorkingCopy& copy) {
  const std::string& s = copy.text;
  for (size_t i = 2; i < s.size(); ++i) {
    if (s[i] != '%' || !Own(copy, i, 1)) continue;
    // A lone "%" at the end stays in the copy, where RunCommand meets it as the next command and
    // fails with error 8.
    if (i + 1 >= s.size()) return i;
    // Outside text after the script's "%" is no command of the script's.
    if (Own(copy, i + 1, 1) && s[i + 1] != 'B') return i;
  }
  return s.size();
}

std::string AsLiteral(const std::string& value) {
  std::string r = value;
  for (char& c : r) {
    if (c == '^')
      c = kCaretHolder;
    else if (c == '%')
      c = kPercentHolder;
    else if (c == '"')
      c = kQuoteHolder;
  }
  return r;
}

int ExpandCommand(const ScriptEngine& e, WorkingCopy& copy, RunBudget& budget) {
  for (int round = 0; round < 3; ++round) {
    // Escapes come before control codes, because "^" is no control letter and "^^" would otherwise
    // fail with error 2.
    EscapeStep(copy);
    if (!ConvertControlCodes(copy.text, &copy.outside)) return 2;
    // The last round only settles escapes and control codes that the second round's values brought
    // in; it replaces no more references.
    if (round == 2) break;
    if (int err = ReplaceStep(e, copy, 'B', 1, budget)) return err;
    if (int err = ReplaceStep(e, copy, 'N', 15, budget)) return err;
  }
  return 0;
}

WorkingCopy WorkingCopy::Part(size_t from, size_t count) const {
  WorkingCopy p;
  if (from >= text.size()) return p;
  p.text = text.substr(from, count);
  p.outside = outside.substr(from, count);
  return p;
}

void WorkingCopy::DropFront(size_t count) {
  text.erase(0, count);
  outside.erase(0, count);
}

bool WorkingCopy::AnyOutside() const { return outside.find_first_not_of(kOwnByte) != std::string::npos; }

namespace {

// Undoes the holders of both EscapeStep and AsLiteral, byte for byte, so the marks stay aligned.
// Done after the quotes are matched, a restored quote cannot close a string.
std::string Restore(std::string s) {
  for (char& c : s) {
    if (c == kCaretHolder)
      c = '^';
    else if (c == kPercentHolder)
      c = '%';
    else if (c == kQuoteHolder)
      c = '"';
  }
  return s;
}

}  // namespace

bool ParseArgs(const WorkingCopy& copy, int count, bool withOp, CommandArgs& out) {
  out = CommandArgs{};
  const std::string& text = copy.text;
  size_t pos = 0;
  for (int k = 0; k < count; ++k) {
    size_t open = text.find('"', pos);
    if (open == std::string::npos) return false;
    std::string value, marks;
    size_t i = open + 1;
    bool closed = false;
    for (; i < text.size(); ++i) {
      if (text[i] != '"') {
        value += text[i];
        marks += copy.outside[i];
      } else if (count == 1 && i + 1 < text.size() && text[i + 1] == '"') {
        // In a one-string command "say ""hi""" between quotes reads as say "hi".
        value += '"';
        marks += static_cast<char>(copy.outside[i] | copy.outside[i + 1]);
        ++i;
      } else {
        closed = true;
        break;
      }
    }
    if (!closed) return false;
    out.strings.push_back(Restore(value));
    out.outside.push_back(marks);
    pos = i + 1;
    if (k == 0 && withOp) out.op = pos < text.size() ? text[pos] : '\0';
  }
  // pos is at most the text's length here, so substr gives "" when nothing follows the last quote.
  out.rest = text.substr(pos);
  return true;
}

ParamText ArgumentPieces(const CommandArgs& args, size_t k) {
  ParamText p;
  const std::string& value = args.strings[k];
  for (size_t i = 0; i < value.size(); ++i) p.Append(value.substr(i, 1), args.outside[k][i] != kOwnByte);
  return p;
}

}  // namespace tw
