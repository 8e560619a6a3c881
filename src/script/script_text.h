// Pure text rules of the script language: reading script lines, the words
// rule, numbers, control codes and the error texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw {

// Private characters standing for an escaped caret, percent sign and
// double quote while a command line is being expanded.
inline constexpr char kCaretHolder = static_cast<char>(165);
inline constexpr char kPercentHolder = static_cast<char>(166);
inline constexpr char kQuoteHolder = static_cast<char>(167);

// Hands out the items of a script file: each line cut to 80, leading blanks
// and tabs removed, trailing blanks cut, ";" lines skipped; "" past the end.
class ScriptLineReader {
 public:
  explicit ScriptLineReader(const std::vector<std::string>& lines) : lines_(lines) {}
  std::string Next();

 private:
  const std::vector<std::string>& lines_;
  size_t next_ = 0;
};

// The words of a text: leading blanks and tabs removed, trailing blanks
// cut, runs of blanks as one, one blank added; every blank ends a word.
std::vector<std::string> SplitWords(const std::string& text);
// Word k (from 1) of text cut to maxLen; "" when there is no such word.
std::string WordOf(const std::string& text, int k, int maxLen);

// A text that reads as a signed 32-bit decimal number; 2147483647 itself
// counts as no number.
std::optional<int32_t> ScriptNumber(const std::string& s);

// True for the characters that follow a caret to form a control code.
bool IsControlLetter(char c);
// Converts every caret + control letter into its control code. A caret
// followed by anything else fails: returns false and leaves s as far as
// converted. marks, when given, holds one byte per byte of s and is kept
// in step: a code is marked when its caret or its letter was.
bool ConvertControlCodes(std::string& s, std::string* marks = nullptr);

// Text of script error code (1..17).
std::string ScriptErrorText(int code);
// The line shown for every match of a disconnected script.
std::string DisconnectedLine();

}  // namespace tw
