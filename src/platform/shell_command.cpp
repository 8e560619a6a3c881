#include "platform/shell_command.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tw {

namespace {

// Where the scan stands. Top, Subst ($( )), Group (( )) and Backquote are
// command levels, where words and commands are told apart.
enum class Kind { Top, Subst, Group, Backquote, Single, Double, Arith, Param, Index, Comment };

bool IsCommandLevel(Kind k) { return k == Kind::Top || k == Kind::Subst || k == Kind::Group || k == Kind::Backquote; }

// Where a case command of a command level stands.
enum class CaseAt { Subject, Pattern, Body };

// The words of the simple command being read, as far as the rules for
// outside text need them: quote bytes are left out of a word, and the
// bytes of an outside piece are in it.
struct Command {
  int words = 0;  // words after the reserved words that lead in, the name first
  std::string name, prev, word;
  bool inWord = false;
  bool test = false;         // between [[ and ]]
  bool testNumbers = false;  // that [[ ]] compares numbers
  std::vector<std::string> testValues;
};

struct Frame {
  explicit Frame(Kind k) : kind(k) {}
  Kind kind;
  int depth = 0;           // Arith: open parentheses or brackets; Index: brackets; command levels: a function's ( )
  bool bracket = false;    // Arith: $[ ... ]
  bool fresh = true;       // Subst, Group: nothing read since its "(" (a second one makes it Arith)
  bool closing = false;    // Arith: the first ")" of its "))" was read
  bool inDouble = false;   // Backquote: it stands inside "..."
  bool backslash = false;  // Backquote: a backslash waits for the byte after it
  size_t backslashAt = 0;  // the line's bytes from there on make that backslash
  int stage = 0;           // Param: 0 just opened, 1 in the name, 2 a ":" right after it, 3 the rest
  bool offset = false;     // Param: ${name:offset:length}, arithmetic
  Command cmd;             // command levels
  std::vector<CaseAt> cases;
  char last = 0;  // command levels: the byte before, for ";;"
};

bool IsNameByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsName(std::string_view w) {
  return !w.empty() && !std::isdigit(static_cast<unsigned char>(w[0])) && std::all_of(w.begin(), w.end(), IsNameByte);
}

// A word that begins NAME=, NAME+= or NAME[...]= (the rest may follow).
bool IsAssignment(std::string_view w) {
  size_t i = 0;
  while (i < w.size() && IsNameByte(w[i])) ++i;
  if (i == 0 || std::isdigit(static_cast<unsigned char>(w[0]))) return false;
  if (i < w.size() && w[i] == '[') {
    i = w.find(']', i);
    if (i == std::string_view::npos) return false;
    ++i;
  }
  if (i < w.size() && w[i] == '+') ++i;
  return i < w.size() && w[i] == '=';
}

bool IsOneOf(std::string_view w, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// Commands that take names (whose subscripts bash evaluates as arithmetic)
// or arithmetic in every argument.
bool TakesNames(std::string_view name) {
  return IsOneOf(name, {"read", "unset", "declare", "typeset", "local", "export", "readonly", "let", "mapfile",
                        "readarray", "getopts"});
}

// Words that lead into the command proper.
bool LeadsIn(std::string_view w) {
  return IsOneOf(w, {"if", "then", "else", "elif", "do", "while", "until", "!", "{", "time", "command", "builtin"});
}

bool IsPlainNumber(std::string_view v) {
  if (!v.empty() && v[0] == '-') v.remove_prefix(1);
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Follows the quoting of the script's own text, byte by byte, and writes
// the command line with the references to the outside pieces.
class Builder {
 public:
  void Own(char c) {
    out_.line += c;
    Feed(c, 0, out_.line.size() - 1);
  }

  void Literal(const std::string& bytes) {
    // A backslash of a backquote's own that waits for the value's first
    // byte would only have made it literal, which it is anyway.
    size_t from = out_.line.size();
    for (Frame& f : stack_)
      if (f.kind == Kind::Backquote && f.backslash) {
        from = std::min(from, f.backslashAt);
        f.backslash = false;
      }
    const Kind q = stack_.back().kind;
    std::string value = bytes;
    if (escaped_) {
      // The script's backslash would escape the reference. Outside quotes
      // it would only have made the value's first byte literal, which it
      // is anyway; inside "..." it stays a backslash unless it escapes one
      // of the few bytes that it can, and then it is the value's.
      from = std::min(from, escapeAt_);
      if (q == Kind::Double && std::strchr("$`\"\\\n", bytes[0]) == nullptr) value = "\\" + value;
    } else if (dollar_) {
      // A "$" right before the value is a dollar sign of it, not an
      // expansion that the caller names.
      from = std::min(from, dollarAt_);
      value = "$" + value;
    }
    escaped_ = dollar_ = false;
    out_.line.erase(from);
    const std::string name = "TW_TEXT" + std::to_string(out_.env.size() + 1);
    out_.env.push_back(name + "=" + value);
    const bool numbers = MustBeNumber(value);
    if (numbers && !IsPlainNumber(value)) out_.refused = true;
    AddToWord(value);
    const std::string ref = "${" + name + "}";
    if (numbers && InArithmetic())
      out_.line += ref;  // a plain number, where quotes would not be taken
    else if (q == Kind::Single)
      out_.line += "'\"" + ref + "\"'";
    else if (q == Kind::Double)
      out_.line += ref;
    else
      out_.line += "\"" + ref + "\"";
  }

  ShellCommand Result() { return std::move(out_); }

 private:
  // Passes c (whose bytes in the line begin at rawAt) through the
  // backquotes from the level-th on: inside one, the shell first takes a
  // backslash off before "$", "`", "\" (and "\"" where the backquote
  // stands in "..."), and ends the backquote at a "`" that no backslash
  // escapes, whatever the quoting within; what remains is read as a
  // command line of its own.
  void Feed(char c, size_t level, size_t rawAt) {
    size_t seen = 0, at = 0;
    for (; at < stack_.size(); ++at)
      if (stack_[at].kind == Kind::Backquote && seen++ == level) break;
    if (at == stack_.size()) {
      Scan(c, rawAt);
      return;
    }
    Frame& bq = stack_[at];
    if (bq.backslash) {
      bq.backslash = false;
      const size_t from = bq.backslashAt;
      if (c == '$' || c == '`' || c == '\\' || (c == '"' && bq.inDouble)) {
        Feed(c, level + 1, from);
      } else {
        Feed('\\', level + 1, from);
        Feed(c, level + 1, rawAt);
      }
      return;
    }
    if (c == '\\') {
      bq.backslash = true;
      bq.backslashAt = rawAt;
    } else if (c == '`') {
      stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(at), stack_.end());
      escaped_ = dollar_ = false;
    } else {
      Feed(c, level + 1, rawAt);
    }
  }

  void Scan(char c, size_t rawAt) {
    Frame& f = stack_.back();
    if (f.kind == Kind::Comment) {
      if (c == '\n') Pop();
      return;
    }
    if (f.kind == Kind::Single) {
      if (c == '\'')
        Pop();
      else
        AddToWord(std::string_view(&c, 1));
      return;
    }
    if (f.kind == Kind::Arith && f.closing) {
      // "))" ends it; a lone ")" was the end of a $( ( ... ) ) after all.
      Pop();
      if (c == ')') return;
      Scan(c, rawAt);
      return;
    }
    if (escaped_) {
      escaped_ = false;
      dollar_ = false;
      NotFresh(f);
      AddToWord(std::string_view(&c, 1));
      return;
    }
    const bool afterDollar = dollar_;
    dollar_ = false;
    if (c == '\\') {
      escaped_ = true;
      escapeAt_ = rawAt;
      NotFresh(f);
      MarkInWord();
      return;
    }
    if (c == '$') {
      // "$$" is a parameter of its own.
      dollar_ = !afterDollar;
      dollarAt_ = rawAt;
      NotFresh(f);
      if (f.kind == Kind::Param && f.stage < 2) f.stage = f.stage == 0 ? 1 : 3;
      AddToWord("$");
      return;
    }
    if (afterDollar && (c == '(' || c == '{' || c == '[')) {
      NotFresh(f);
      MarkInWord();
      if (f.kind == Kind::Param) f.stage = 3;
      Push(c == '(' ? Kind::Subst : c == '{' ? Kind::Param : Kind::Arith);
      if (c == '[') stack_.back().bracket = true;
      return;
    }
    if (c == '`') {
      NotFresh(f);
      MarkInWord();
      const bool inDouble = InDoubleQuotes();
      Push(Kind::Backquote);
      stack_.back().inDouble = inDouble;
      return;
    }
    if (c == '"' && f.kind == Kind::Double) {
      Pop();
      return;
    }
    if (c == '"' || (c == '\'' && !InDoubleQuotes())) {
      NotFresh(f);
      MarkInWord();
      if (f.kind == Kind::Param && f.stage < 3) f.stage = 3;
      Push(c == '"' ? Kind::Double : Kind::Single);
      return;
    }
    switch (f.kind) {
      case Kind::Double: AddToWord(std::string_view(&c, 1)); return;
      case Kind::Param: ScanParam(f, c); return;
      case Kind::Arith: ScanArith(f, c); return;
      case Kind::Index: ScanIndex(f, c); return;
      default: ScanCommand(f, c); return;
    }
  }

  void ScanParam(Frame& f, char c) {
    if (c == '}') {
      Pop();
      return;
    }
    AddToWord(std::string_view(&c, 1));
    if (f.stage == 2) {
      // ${name:-...}, :=, :? and :+ are defaults; anything else after the
      // colon is an offset, which bash reads as arithmetic.
      f.stage = 3;
      if (std::strchr("-=?+", c) != nullptr) return;
      f.offset = true;
    }
    if (f.stage == 0 && (c == '#' || c == '!')) {
      f.stage = 1;
    } else if (f.stage <= 1 && c == '[') {
      f.stage = 3;
      Push(Kind::Index);
    } else if (f.stage <= 1 && c == ':') {
      f.stage = 2;
    } else if (f.stage <= 1 && (IsNameByte(c) || std::strchr("@*#?-$!", c) != nullptr)) {
      f.stage = 1;
    } else {
      f.stage = 3;
    }
  }

  void ScanArith(Frame& f, char c) {
    AddToWord(std::string_view(&c, 1));
    if (f.bracket) {
      if (c == '[') ++f.depth;
      if (c == ']' && f.depth-- == 0) Pop();
      return;
    }
    if (c == '(') ++f.depth;
    if (c == ')' && --f.depth == 0) f.closing = true;
  }

  void ScanIndex(Frame& f, char c) {
    AddToWord(std::string_view(&c, 1));
    if (c == '[') ++f.depth;
    if (c == ']' && f.depth-- == 0) Pop();
  }

  void ScanCommand(Frame& f, char c) {
    if (f.fresh && c == '(' && (f.kind == Kind::Subst || f.kind == Kind::Group)) {
      // $(( and (( begin arithmetic.
      f.kind = Kind::Arith;
      f.depth = 1;
      f.fresh = false;
      return;
    }
    f.fresh = false;
    Command& cmd = f.cmd;
    const char before = f.last;
    f.last = c;
    const bool pattern = !f.cases.empty() && f.cases.back() == CaseAt::Pattern;
    if (c == ' ' || c == '\t' || c == '\n') {
      EndWord(f);
      if (c == '\n' && !cmd.test) EndCommand(f);
      return;
    }
    if (cmd.test && std::strchr(";&|()<>", c) != nullptr && c != ';') {
      EndWord(f);  // operators inside [[ ]] separate words only
      return;
    }
    if (c == ';' || c == '&' || c == '|') {
      EndWord(f);
      if (pattern && c == '|') return;  // between the patterns of one item
      if (c == ';' && before == ';' && !f.cases.empty() && f.cases.back() == CaseAt::Body)
        f.cases.back() = CaseAt::Pattern;
      EndCommand(f);
      return;
    }
    if (c == '<' || c == '>') {
      EndWord(f);
      return;
    }
    if (c == '(') {
      if (pattern && !cmd.inWord) return;  // the optional "(" before a pattern
      if (cmd.inWord) {
        ++f.depth;  // the "()" of a function's name
        return;
      }
      EndCommand(f);
      Push(Kind::Group);
      return;
    }
    if (c == ')') {
      if (f.depth > 0) {
        // A function's name ends; its body is a command of its own.
        if (--f.depth == 0) EndCommand(f);
        return;
      }
      EndWord(f);  // it may have been the esac that ends the case
      if (!f.cases.empty() && f.cases.back() == CaseAt::Pattern) {
        f.cases.back() = CaseAt::Body;  // a pattern's ")" closes nothing
        EndCommand(f);
        return;
      }
      if (f.kind == Kind::Subst || f.kind == Kind::Group) Pop();
      return;
    }
    if (c == '#' && !cmd.inWord) {
      Push(Kind::Comment);
      return;
    }
    if (c == '[' && cmd.inWord && IsName(cmd.word) && (cmd.words == 0 || TakesNames(cmd.name))) {
      AddToWord("[");
      Push(Kind::Index);  // a[...]=: bash reads the subscript as arithmetic
      return;
    }
    AddToWord(std::string_view(&c, 1));
  }

  // A word of a command level ends: what it tells about the command.
  void EndWord(Frame& f) {
    Command& cmd = f.cmd;
    if (!cmd.inWord) return;
    const std::string w = std::move(cmd.word);
    cmd.word.clear();
    cmd.inWord = false;
    const CaseAt at = f.cases.empty() ? CaseAt::Body : f.cases.back();
    if (at != CaseAt::Body) {
      if (at == CaseAt::Subject && w == "in") f.cases.back() = CaseAt::Pattern;
      if (at == CaseAt::Pattern && w == "esac") f.cases.pop_back();
      return;
    }
    if (cmd.words == 0) {
      if (LeadsIn(w) || (IsAssignment(w) && !cmd.test)) return;
      if (w == "case") {
        f.cases.push_back(CaseAt::Subject);
        return;
      }
      if (w == "esac" && !f.cases.empty()) {
        f.cases.pop_back();
        return;
      }
      cmd.name = w;
      cmd.test = w == "[[";
    } else if (cmd.test) {
      if (w == "]]") cmd.test = false;
      if (IsOneOf(w, {"-eq", "-ne", "-lt", "-le", "-gt", "-ge"}) && !cmd.testNumbers) {
        // bash reads both sides as arithmetic: every value of it, and
        // those before the operator too.
        cmd.testNumbers = true;
        for (const std::string& v : cmd.testValues)
          if (!IsPlainNumber(v)) out_.refused = true;
      }
    } else if (IsOneOf(cmd.name, {"declare", "typeset", "local"}) && w.size() > 1 && w[0] == '-' &&
               w.find_first_of("in") != std::string::npos) {
      integers_ = true;  // a later assignment to such a name is arithmetic, or names a name
    }
    ++cmd.words;
    cmd.prev = w;
  }

  void EndCommand(Frame& f) {
    EndWord(f);
    f.cmd = Command{};
  }

  // True where bash would read a value put here as arithmetic or as a
  // name (whose subscript is arithmetic): then only a plain number may
  // stand there. Notes the values of a [[ ]] that may turn out to compare
  // numbers.
  bool MustBeNumber(const std::string& bytes) {
    for (const Frame& f : stack_)
      if (f.kind == Kind::Arith || f.kind == Kind::Index || (f.kind == Kind::Param && f.offset)) return true;
    Frame* level = CommandLevel();
    Frame& top = stack_.back();
    if (top.kind == Kind::Param && top.stage == 2) {
      top.stage = 3;
      top.offset = true;
      return true;
    }
    Command& cmd = level->cmd;
    const bool argument = cmd.words >= 1;
    if (argument && TakesNames(cmd.name)) return true;
    if (argument && IsOneOf(cmd.name, {"[", "test", "[[", "printf"})) {
      if (cmd.prev == "-v" || (cmd.prev == "-R" && cmd.name != "printf")) return true;
      if (cmd.name == "printf" && cmd.word.starts_with("-v")) return true;
    }
    if (integers_ && IsAssignment(cmd.word)) return true;
    if (cmd.test) {
      if (cmd.testNumbers) return true;
      cmd.testValues.push_back(bytes);
    }
    return false;
  }

  bool InArithmetic() const {
    return std::any_of(stack_.begin(), stack_.end(), [](const Frame& f) {
      return f.kind == Kind::Arith || f.kind == Kind::Index || (f.kind == Kind::Param && f.offset);
    });
  }

  // True where a "'" is an ordinary byte: inside "...", also inside a
  // ${...} or an arithmetic part of it.
  bool InDoubleQuotes() const {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
      if (it->kind == Kind::Double) return true;
      if (it->kind != Kind::Param && it->kind != Kind::Arith && it->kind != Kind::Index) return false;
    }
    return false;
  }

  Frame* CommandLevel() {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
      if (IsCommandLevel(it->kind)) return &*it;
    return &stack_.front();
  }

  // Bytes of the word being read at the nearest command level.
  void AddToWord(std::string_view bytes) {
    Command& cmd = CommandLevel()->cmd;
    cmd.word += bytes;
    cmd.inWord = true;
  }
  void MarkInWord() { CommandLevel()->cmd.inWord = true; }
  static void NotFresh(Frame& f) {
    f.fresh = false;
    f.last = 0;
  }

  void Push(Kind k) { stack_.emplace_back(k); }
  void Pop() {
    if (stack_.size() > 1) stack_.pop_back();
  }

  ShellCommand out_;
  std::vector<Frame> stack_{Frame(Kind::Top)};
  bool escaped_ = false, dollar_ = false;
  bool integers_ = false;  // declare -i or -n was seen: assignments may be arithmetic
  size_t escapeAt_ = 0, dollarAt_ = 0;
};

// The pieces without a leading "/C" of the own text and the blanks around it.
std::vector<ParamPiece> WithoutSwitch(std::vector<ParamPiece> pieces) {
  if (pieces.empty() || pieces[0].outside) return pieces;
  std::string& s = pieces[0].text;
  size_t i = s.find_first_not_of(' ');
  if (i != std::string::npos && s.size() >= i + 2 && s[i] == '/' && (s[i + 1] == 'C' || s[i + 1] == 'c'))
    i = s.find_first_not_of(' ', i + 2);
  s.erase(0, i == std::string::npos ? s.size() : i);
  return pieces;
}

}  // namespace

ShellCommand BuildShellCommand(const ParamText& params) {
  Builder b;
  for (const ParamPiece& p : WithoutSwitch(params.pieces)) {
    if (p.outside) {
      if (!p.text.empty()) b.Literal(p.text);
    } else {
      for (char c : p.text) b.Own(c);
    }
  }
  return b.Result();
}

}  // namespace tw
