// The options every program takes before its own arguments: --help and
// --version, answered before the program touches a file or the terminal.
#pragma once

#include <string>
#include <vector>

namespace tw {

// The exit code of an unknown option, the same in every program (the
// usage error of sysexits.h).
inline constexpr int kExitBadOption = 64;

enum class CommandLineRequest {
  Run,      // go on with the (possibly shortened) arguments
  Help,     // print the usage and stop with 0
  Version,  // print the version line and stop with 0
  BadOption,  // an unknown option where the first argument belongs
};

// Looks at the first argument only: "--help" or "-h", "--version" or "-V",
// another word that begins with "--" is a bad option. "--" itself is
// removed, so that a file whose name begins with "-" can still be given
// after it.
CommandLineRequest TakeCommonOptions(std::vector<std::string>& args);

// For a program of file arguments: prints the help text or the version
// line and returns 0, or tells on stderr that an option is unknown and
// returns kExitBadOption; returns -1 when the program goes on with args.
int AnswerCommonOptions(const std::string& program, const std::string& help, std::vector<std::string>& args);

// "NAME version 1.0", the --version line of a program.
std::string VersionLine(const std::string& program);

}  // namespace tw
