// The command line that the command interpreter (a POSIX shell) runs for a
// script's COMSPEC command. The script's own text is shell syntax; a
// literal piece never is: it reaches the shell only as the value of a
// variable of the child's environment (TW_TEXT1, TW_TEXT2, ...), referred
// to in the form that the quoting at its place calls for, so that it is
// one literal part of the word it stands in, bare, inside '...' or inside
// "...". Where the quoting is read wrongly (a here-document, bash's $'...')
// the words may come out wrong, but the value is still never parsed.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace tw {

struct ShellCommand {
  std::string line;              // the interpreter's command line (sh -c)
  std::vector<std::string> env;  // "TW_TEXTn=value", one per literal piece
};

// Builds the command line from the parameter text of a COMSPEC command; a
// leading "/C" of the script's own text and the blanks around it go.
ShellCommand BuildShellCommand(const ParamText& params);

}  // namespace tw
