// The command line that the command interpreter (a POSIX shell) runs for a
// script's COMSPEC command. The script's own text is shell syntax; an
// outside piece never is: it reaches the shell only as the value of a
// variable of the child's environment (TW_TEXT1, TW_TEXT2, ...), referred
// to in the form that the quoting at its place calls for, so that it is
// one literal part of the word it stands in, bare, inside '...' or inside
// "...", in $( ), `...` (with the backslashes that those take off), ${...}
// and case items. Where the quoting is read wrongly (a here-document,
// bash's $'...') the words may come out wrong, but the value is still never
// parsed.
//
// bash, unlike dash, reads a variable's value once more where it takes an
// arithmetic expression or a name: a subscript in it (a[$(cmd)]) runs a
// command. An outside piece may stand there only as a plain decimal number
// (an optional "-" and digits), or the command is refused: in $(( )),
// (( )), $[ ], let, a subscript (${a[...]}, a[...]=), an offset of
// ${x:...}, the arguments of read, unset, declare, typeset, local, export,
// readonly, mapfile, readarray and getopts, the word after -v (or -R) of
// [, test, [[ and printf, a [[ ]] that compares numbers (-eq, -lt, ...), and
// an assignment in a command line that declares names -i or -n.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace tw {

struct ShellCommand {
  std::string line;              // the interpreter's command line (sh -c)
  std::vector<std::string> env;  // "TW_TEXTn=value", one per outside piece
  bool refused = false;          // an outside piece that is no plain number stands where bash evaluates it
};

// Builds the command line from the parameter text of a COMSPEC command; a
// leading "/C" of the script's own text and the blanks around it go.
ShellCommand BuildShellCommand(const ParamText& params);

}  // namespace tw
