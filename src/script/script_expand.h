// Expansion of a command line's working copy before its first command
// runs, and the parsing of a command's arguments.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "script/script_engine.h"

namespace tw {

// Index (from 0) of the next command of the copy: the first "%" after the
// copy's first character that is followed by C, D, G, I, J, O, Q, S or U;
// the copy's length when there is none.
size_t NextCommandStart(const std::string& copy);
// Index (from 0) where the text of the copy's first command ends: the first
// "%" from the third character on that is not followed by "B".
size_t CommandTextEnd(const std::string& copy);
// Turns "^", "%" and double quotes of outside text into their holders, so
// that they stand for themselves. (Its bytes below 16 were made blanks where
// it came in, so that the script's own colour codes in a value built from
// it stay codes.)
std::string AsLiteral(const std::string& value);
// Expands the copy for its first command: escapes, control codes, %Bnn and
// %Nnn in three rounds. Returns 0 or the error code (1, 2, 15, or 13 when
// the run's replacements are used up); sets usedOutside when outside text
// went into the command. quoteOutside puts every outside value in shell
// quotes, for a command line that the command interpreter will read.
int ExpandCommand(const ScriptEngine& e, std::string& copy, bool& usedOutside, RunBudget& budget,
                  bool quoteOutside = false);
// The value as one word of a shell command line: in single quotes, each
// single quote of its own written as '\''.
std::string ShellQuoted(const std::string& value);

// The quoted strings of a command, the operator after the first one, and
// the text after the last one.
struct CommandArgs {
  std::vector<std::string> strings;
  char op = 0;
  std::string rest;
};
// Takes count strings from a command's text (what precedes a string's
// opening quote is ignored). In a command of one string a doubled quote
// inside it stands for a quote; in commands of several strings two quotes
// in a row always close one string and open the next. withOp: the
// character after the first string is the operator, and the next string's
// quote is looked for from it on. False when a quote is missing.
bool ParseArgs(const std::string& text, int count, bool withOp, CommandArgs& out);

}  // namespace tw
