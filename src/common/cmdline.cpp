#include "common/cmdline.h"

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

std::string VersionLine(const std::string& program) { return program + " version " + kVersion; }

}  // namespace tw
