// keyscan on the real terminal.
#include <cstdio>
#include <string>

#include "common/cmdline.h"
#include "platform/terminal.h"
#include "utils/keyscan/keyscan.h"

namespace {

const char kHelp[] =
    "Usage: keyscan\n"
    "\n"
    "Shows, for each key you press, how a Tarnwick script writes it (for\n"
    "&PRESSKEYS and #FKEY): an extended key as ^@ and its scan-code character,\n"
    "a control key as ^ and its letter. Enter quits.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string a = argc == 2 ? argv[1] : "";
  if (a == "--help") return std::fputs(kHelp, stdout), 0;
  if (a == "--version") return std::puts(tw::VersionLine("keyscan").c_str()), 0;
  tw::TerminalConsole console;
  if (!console.Ok()) {
    std::fprintf(stderr, "keyscan: %s\n", console.Error().c_str());
    return 1;
  }
  const int code = tw::RunKeyscan(console);
  console.Restore();
  return code;
}
