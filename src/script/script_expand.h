// Expansion of a command line's working copy before its first command
// runs, and the parsing of a command's arguments.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/process.h"
#include "script/script_engine.h"

namespace tw {

// A command line's working copy: its bytes and, byte by byte, whether it
// came from outside text or from the script.
struct WorkingCopy {
  std::string text;
  std::string outside;  // one mark per byte of text

  explicit WorkingCopy(std::string own = {}) : text(std::move(own)), outside(text.size(), 0) {}
  // The bytes from index from (from 0) on, count of them at most.
  WorkingCopy Part(size_t from, size_t count = std::string::npos) const;
  // Removes the first count bytes.
  void DropFront(size_t count);
  // True when any byte came from outside text.
  bool AnyOutside() const;
};

// Index (from 0) of the next command of the copy: the first "%" after the
// copy's first character that is followed by C, D, G, I, J, O, Q, S or U,
// both the script's own; the copy's length when there is none.
size_t NextCommandStart(const WorkingCopy& copy);
// Index (from 0) where the text of the copy's first command ends: the first
// "%" of the script's own from the third character on that is not followed
// by "B" (a "%" followed by outside text is text), or ends the copy.
size_t CommandTextEnd(const WorkingCopy& copy);
// Turns "^", "%" and double quotes of outside text into their holders, so
// that they stand for themselves.
std::string AsLiteral(const std::string& value);
// Expands the copy for its first command: escapes, control codes, %Bnn and
// %Nnn in three rounds, marking the bytes that outside values put in. A
// reference counts only where all four of its bytes are the script's own.
// Returns 0 or the error code (1, 2, 15, or 13 when the run's replacements
// are used up).
int ExpandCommand(const ScriptEngine& e, WorkingCopy& copy, RunBudget& budget);

// The quoted strings of a command, the marks of their bytes, the operator
// after the first one, and the text after the last one.
struct CommandArgs {
  std::vector<std::string> strings;
  std::vector<std::string> outside;
  char op = 0;
  std::string rest;
};
// Takes count strings from a command's text (what precedes a string's
// opening quote is ignored). In a command of one string a doubled quote
// inside it stands for a quote; in commands of several strings two quotes
// in a row always close one string and open the next. withOp: the
// character after the first string is the operator, and the next string's
// quote is looked for from it on. False when a quote is missing.
bool ParseArgs(const WorkingCopy& text, int count, bool withOp, CommandArgs& out);
// String k (from 0) of a command in pieces, its bytes from outside text in
// outside pieces.
ParamText ArgumentPieces(const CommandArgs& args, size_t k);

}  // namespace tw
