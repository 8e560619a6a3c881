// keyscan on the real terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "common/cmdline.h"
#include "platform/terminal.h"
#include "utils/keyscan/keyscan.h"

namespace {

const char kHelp[] =
    "Usage: keyscan\n"
    "  or:  keyscan --help | --version\n"
    "\n"
    "Shows, for each key you press, how a Tarnwick script writes it (for\n"
    "&PRESSKEYS and #FKEY): an extended key as ^@ and its scan-code character,\n"
    "a control key as ^ and its letter. Enter quits. It needs a terminal. A\n"
    "letter shows in the board's code page, TW_CODEPAGE (437 by default, 850,\n"
    "865, 866, ...).\n"
    "\n"
    "Exit codes:\n"
    "  0     done\n"
    "  1     no terminal\n"
    "  64    an unknown option\n"
    "\n"
    "Options:\n"
    "  --help     this text\n"
    "  --version  the version\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Answered before the console is opened, because taking over the terminal switches to the
  // alternate screen, where the help text would not stay; --help therefore also works without a
  // terminal.
  if (const int code = tw::AnswerCommonOptions("keyscan", kHelp, args); code >= 0) return code;
  const tw::CodePageChoice codePage = tw::BoardCodePage(tw::SystemEnv(), "keyscan");
  tw::TerminalOptions options;
  // The options hold a pointer, not a copy, so codePage is declared before the console and
  // outlives it.
  options.codePage = &codePage.page;
  tw::TerminalConsole console(options);
  if (!console.Ok()) {
    std::fprintf(stderr, "keyscan: %s\n", console.Error().c_str());
    return 1;
  }
  const int code = tw::RunKeyscan(console);
  // Gives the terminal back before the exit code is returned; RunKeyscan needs the console active,
  // so this has to come after it.
  console.Restore();
  return code;
}
