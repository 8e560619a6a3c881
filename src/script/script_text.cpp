/*
 * Holds the text rules that loading and running a script share. ScriptLineReader hands out items
 * in file order and keeps its position, so the order of the calls gives each item its meaning; the
 * other functions keep no state. ConvertControlCodes changes text and marks together, for patterns
 * at load time and for command lines during expansion.
 */
#include "script/script_text.h"

#include "common/bytestr.h"

namespace tw {

// The cut to 80 comes before trimming, so leading blanks use up width. A ";" counts as a comment
// even behind blanks, while an empty line is handed out as an item of its own.
std::string ScriptLineReader::Next() {
  while (next_ < lines_.size()) {
    std::string line = TrimRightBlanks(TrimLeftBlanksTabs(Cut(lines_[next_++], 80)));
    if (!line.empty() && line[0] == ';') continue;
    return line;
  }
  return {};
}

// Only blanks separate words; a tab inside the text stays part of its word. "a  b" gives "a" and
// "b", and an empty text gives one empty word.
std::vector<std::string> SplitWords(const std::string& text) {
  std::string s = TrimRightBlanks(TrimLeftBlanksTabs(text));
  std::vector<std::string> words;
  std::string word;
  bool lastBlank = false;
  for (char c : s) {
    if (c == ' ') {
      if (!lastBlank) words.push_back(word);
      word.clear();
      lastBlank = true;
    } else {
      word += c;
      lastBlank = false;
    }
  }
  words.push_back(word);  // ended by the blank added at the end
  return words;
}

std::string WordOf(const std::string& text, int k, int maxLen) {
  if (k < 1) return {};
  std::vector<std::string> words = SplitWords(text);
  if (k > static_cast<int>(words.size())) return {};
  return Cut(words[static_cast<size_t>(k - 1)], maxLen);
}

std::optional<int32_t> ScriptNumber(const std::string& s) {
  std::optional<int32_t> v = ParseInt32(s);
  if (v && *v == INT32_MAX) return std::nullopt;
  return v;
}

bool IsControlLetter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // From "@" to "]" and "_"; "^" itself and lower-case letters are left out.
  return (u >= 64 && u <= 93) || u == 95;
}

bool ConvertControlCodes(std::string& s, std::string* marks) {
  if (s.find('^') == std::string::npos) return true;
  std::string out, outMarks;
  out.reserve(s.size());
  // Joins the converted part to the untouched rest. If "^G^1" fails at its second caret, s becomes
  // the byte 7 followed by "^1".
  auto keep = [&](size_t from) {
    s = out + s.substr(from);
    if (marks) *marks = outMarks + marks->substr(from);
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '^') {
      out += s[i];
      if (marks) outMarks += (*marks)[i];
      continue;
    }
    if (i + 1 >= s.size() || !IsControlLetter(s[i + 1])) {
      keep(i);
      return false;
    }
    // "G" is 71, so "^G" becomes 7. The results are 0 to 29 and 31, so a conversion cannot create
    // a new "^", "%" or quote.
    out += static_cast<char>(static_cast<unsigned char>(s[i + 1]) - 64);
    if (marks) outMarks += static_cast<char>((*marks)[i] | (*marks)[i + 1]);
    ++i;
  }
  keep(s.size());
  return true;
}

std::string ScriptErrorText(int code) {
  switch (code) {
    case 1: return "Expand error (%Bnn)";
    case 2: return "Control code error (^x)";
    case 3: return "Unknown script command";
    case 5: return "Missing end marker (%Q)";
    case 6: return "Label not found (!xxx)";
    case 7: return "Command specifier missing (%)";
    case 8: return "Unknown script command";
    case 9: return "Variable missing error";
    case 10: return "Quoting error (\")";
    case 11: return "Output file error (%O)";
    case 12: return "TW_MSG error (%O)";
    case 13: return "Eternal loop detected (%J or %G)";
    case 14: return "Invalid &MESSAGE to Tarnwick";
    case 15: return "Invalid word expansion (%N)";
    case 16: return "Calculation error (%U)";
    case 17: return "Division by zero (%U)";
    default: return "Unknown script command";
  }
}

std::string DisconnectedLine() { return Chr(12) + "The script has been disconnected due to errors!"; }

}  // namespace tw
