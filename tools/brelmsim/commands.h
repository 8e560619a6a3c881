// brelmsim's command line: init, run and the one-shot commands, each with
// --help.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace tw::sim {

// Runs one command line (without the program name). stop is handed to the
// live play (see Play). Returns the exit code: 0 done, 1 failed, 2 bad usage.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<bool(int waitMs)>& stop);

// A text typed at a UTF-8 terminal in the host's code page: the letters
// become their code-page bytes, letters the code page lacks "?", bytes
// that are no UTF-8 stay as they are.
std::string FromTerminal(const std::string& s, const CodePage& page);
// Undoes EscapeText: "\xNN" is the byte NN, "\\" a backslash.
std::string UnescapeText(const std::string& s);

}  // namespace tw::sim
