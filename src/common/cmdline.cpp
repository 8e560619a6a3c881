/*
 * Takes the options off the front of an argument list and answers the requests common to the
 * programs. TakeOptions records in ParsedOptions what was asked, and AnswerRequest turns that into
 * output and an exit code, or -1 when the program is to go on. The argument list is shortened only
 * when the scan ends as Run; the other outcomes return with it unchanged.
 */
#include "common/cmdline.h"

#include <algorithm>
#include <cstdio>

#include "common/version.h"

namespace tw {

bool ParsedOptions::Has(const std::string& name) const {
  return std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == name; });
}

std::string ParsedOptions::Value(const std::string& name) const {
  // The first of several equal options counts. An option without a value gives "" as well, so only
  // Has tells whether it was given.
  for (const auto& [n, v] : given)
    if (n == name) return v;
  return {};
}

ParsedOptions TakeOptions(std::vector<std::string>& args, const std::vector<OptionSpec>& known) {
  ParsedOptions o;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--help" || a == "-h") {
      o.request = CommandLineRequest::Help;
      return o;
    }
    if (a == "--version" || a == "-V") {
      o.request = CommandLineRequest::Version;
      return o;
    }
    // A word with a single "-", such as "-x", ends the scan and stays as the first argument.
    if (a.rfind("--", 0) != 0) break;
    const size_t eq = a.find('=');
    // Without "=", eq is npos and the whole word is the name; "--import=FILE" gives "--import".
    const std::string name = a.substr(0, eq);
    const auto spec = std::find_if(known.begin(), known.end(), [&](const OptionSpec& s) { return s.name == name; });
    // A value glued to an option that takes none makes it unknown as well.
    if (spec == known.end() || (eq != std::string::npos && !spec->takesValue)) {
      o.request = CommandLineRequest::BadOption;
      o.bad = a;
      return o;
    }
    std::string value;
    if (spec->takesValue) {
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next word is the value whatever it looks like: "--import --status" gives the value
        // "--status". Stepping i keeps it from being read as an option.
        value = args[++i];
      } else {
        o.request = CommandLineRequest::BadOption;
        o.bad = name;
        o.missingValue = true;
        return o;
      }
    }
    o.given.emplace_back(name, value);
  }
  // Here i is the first word not used up, past a "--" if there was one.
  args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(i));
  return o;
}

int AnswerRequest(const std::string& program, const std::string& help, const ParsedOptions& options) {
  switch (options.request) {
    case CommandLineRequest::Help: std::fputs(help.c_str(), stdout); return 0;
    case CommandLineRequest::Version: std::puts(VersionLine(program).c_str()); return 0;
    case CommandLineRequest::BadOption:
      // Taken for a file name, an option would only get "file not found".
      if (options.missingValue)
        std::fprintf(stderr, "%s: the option %s needs a value; %s --help tells the use\n", program.c_str(),
                     options.bad.c_str(), program.c_str());
      else
        std::fprintf(stderr, "%s: unknown option %s; %s --help tells the use\n", program.c_str(), options.bad.c_str(),
                     program.c_str());
      return kExitBadOption;
    case CommandLineRequest::Run: break;
  }
  return -1;
}

int AnswerCommonOptions(const std::string& program, const std::string& help, std::vector<std::string>& args) {
  return AnswerRequest(program, help, TakeOptions(args));
}

std::string VersionLine(const std::string& program) { return program + " version " + kVersion; }

}  // namespace tw
