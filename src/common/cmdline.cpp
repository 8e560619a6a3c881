#include "common/cmdline.h"

#include <cstdio>

#include "common/version.h"

namespace tw {

CommandLineRequest TakeCommonOptions(std::vector<std::string>& args) {
  if (args.empty()) return CommandLineRequest::Run;
  const std::string& a = args[0];
  if (a == "--") {
    args.erase(args.begin());
    return CommandLineRequest::Run;
  }
  if (a == "--help" || a == "-h") return CommandLineRequest::Help;
  if (a == "--version" || a == "-V") return CommandLineRequest::Version;
  if (a.rfind("--", 0) == 0) return CommandLineRequest::BadOption;
  return CommandLineRequest::Run;
}

int AnswerCommonOptions(const std::string& program, const std::string& help, std::vector<std::string>& args) {
  switch (TakeCommonOptions(args)) {
    case CommandLineRequest::Help: std::fputs(help.c_str(), stdout); return 0;
    case CommandLineRequest::Version: std::puts(VersionLine(program).c_str()); return 0;
    case CommandLineRequest::BadOption:
      // Taken for a file name, an option would only get "file not found".
      std::fprintf(stderr, "%s: unknown option %s; %s --help tells the use\n", program.c_str(), args[0].c_str(),
                   program.c_str());
      return kExitBadOption;
    case CommandLineRequest::Run: break;
  }
  return -1;
}

std::string VersionLine(const std::string& program) { return program + " version " + kVersion; }

}  // namespace tw
