#include "platform/shell_command.h"

#include <cstring>

namespace tw {

namespace {

enum class Quote { Plain, Single, Double, Backquote, Subst, Comment };

struct Frame {
  Quote quote;
  int depth = 0;  // open parentheses inside a $( ... )
};

// Follows the quoting of the script's own text, byte by byte, and writes
// the command line with the references to the literal pieces.
class Builder {
 public:
  void Own(char c) {
    out_.line += c;
    const size_t at = out_.line.size() - 1;
    const Quote q = stack_.back().quote;
    if (q == Quote::Comment) {
      if (c == '\n') Pop();
      wordStart_ = true;
      return;
    }
    if (q == Quote::Single) {
      if (c == '\'') Pop();
      return;
    }
    if (escaped_) {
      escaped_ = false;
      wordStart_ = false;
      dollar_ = false;
      return;
    }
    const bool afterDollar = dollar_;
    dollar_ = false;
    switch (c) {
      case '\\':
        escaped_ = true;
        escapeAt_ = at;
        break;
      case '$':
        // "$$" is a parameter of its own.
        dollar_ = !afterDollar;
        dollarAt_ = at;
        break;
      case '\'':
        if (q != Quote::Double) Push(Quote::Single);
        break;
      case '"':
        if (q == Quote::Double)
          Pop();
        else
          Push(Quote::Double);
        break;
      case '`':
        if (q == Quote::Backquote)
          Pop();
        else
          Push(Quote::Backquote);
        break;
      case '(':
        if (afterDollar)
          Push(Quote::Subst);
        else if (q == Quote::Subst)
          ++stack_.back().depth;
        break;
      case ')':
        if (q == Quote::Subst && stack_.back().depth-- == 0) Pop();
        break;
      case '#':
        if (wordStart_ && q != Quote::Double) Push(Quote::Comment);
        break;
      default: break;
    }
    const Quote now = stack_.back().quote;
    wordStart_ = now != Quote::Double && now != Quote::Single && std::strchr(" \t\n;&|()<>", c) != nullptr;
  }

  void Literal(const std::string& bytes) {
    const std::string name = "TW_TEXT" + std::to_string(out_.env.size() + 1);
    out_.env.push_back(name + "=" + bytes);
    const Quote q = stack_.back().quote;
    if (escaped_) {
      // The script's backslash would escape the reference. Outside quotes
      // it would only have made the value's first byte literal, which it
      // is anyway; inside "..." it stays a backslash unless it escapes one
      // of the few bytes that it can.
      if (q == Quote::Double && std::strchr("$`\"\\\n", bytes[0]) == nullptr)
        out_.line.insert(escapeAt_, "\\");
      else
        out_.line.erase(escapeAt_, 1);
      escaped_ = false;
    } else if (dollar_) {
      // A "$" right before the value is a dollar sign, not an expansion
      // named by the caller.
      out_.line.insert(dollarAt_, "\\");
    }
    dollar_ = false;
    wordStart_ = false;
    const std::string ref = "${" + name + "}";
    if (q == Quote::Single)
      out_.line += "'\"" + ref + "\"'";
    else if (q == Quote::Double)
      out_.line += ref;
    else
      out_.line += "\"" + ref + "\"";
  }

  ShellCommand Result() { return std::move(out_); }

 private:
  void Push(Quote q) { stack_.push_back({q}); }
  void Pop() {
    if (stack_.size() > 1) stack_.pop_back();
  }

  ShellCommand out_;
  std::vector<Frame> stack_{{Quote::Plain}};
  bool escaped_ = false, dollar_ = false, wordStart_ = true;
  size_t escapeAt_ = 0, dollarAt_ = 0;
};

// The pieces without a leading "/C" of the own text and the blanks around it.
std::vector<ParamPiece> WithoutSwitch(std::vector<ParamPiece> pieces) {
  if (pieces.empty() || pieces[0].literal) return pieces;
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
    if (p.literal) {
      if (!p.text.empty()) b.Literal(p.text);
    } else {
      for (char c : p.text) b.Own(c);
    }
  }
  return b.Result();
}

}  // namespace tw
