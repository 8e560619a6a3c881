// The options of the programs' command lines: --help and --version, known
// to every program, and a program's own, taken in any order before its
// other arguments and answered before the program touches a file or the
// terminal.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tw {

// The exit code of an unknown option, the same in every program (the
// usage error of sysexits.h).
inline constexpr int kExitBadOption = 64;

enum class CommandLineRequest {
  Run,        // go on with the (possibly shortened) arguments
  Help,       // print the usage and stop with 0
  Version,    // print the version line and stop with 0
  BadOption,  // an unknown option, or one without the value it needs
};

// One option of a program's own: "--status", or "--import" with a value
// in the next argument ("--import FILE") or after "=" ("--import=FILE").
struct OptionSpec {
  std::string name;
  bool takesValue = false;
};

struct ParsedOptions {
  CommandLineRequest request = CommandLineRequest::Run;
  std::string bad;                                         // the unknown option, or the one whose value is missing
  bool missingValue = false;                               // bad needs a value that is not there
  std::vector<std::pair<std::string, std::string>> given;  // name and value ("" for none), in order

  bool Has(const std::string& name) const;
  // The value given with the option ("" when it was not given).
  std::string Value(const std::string& name) const;
};

// Takes the options at the front of args, in any order, and removes them:
// every word that begins with "--" up to the first other word or "--"
// (removed too, so that a file whose name begins with "-" can follow it).
// "--help" or "-h" and "--version" or "-V" end the scan and win; an option
// that is neither one of those nor one of known is a bad option.
ParsedOptions TakeOptions(std::vector<std::string>& args, const std::vector<OptionSpec>& known = {});

// Answers a request other than Run: prints the help text or the version
// line and returns 0, or tells on stderr which option is unknown (or lacks
// its value) and returns kExitBadOption; returns -1 for Run.
int AnswerRequest(const std::string& program, const std::string& help, const ParsedOptions& options);

// For a program of file arguments and no options of its own: TakeOptions,
// then AnswerRequest.
int AnswerCommonOptions(const std::string& program, const std::string& help, std::vector<std::string>& args);

// "NAME version 1.0", the --version line of a program.
std::string VersionLine(const std::string& program);

}  // namespace tw
