// CRUMBLER on the console.
#include <cstdio>
#include <string>
#include <vector>

#include "common/cmdline.h"
#include "utils/crumbler/crumbler.h"

namespace {

const char kHelp[] =
    "Usage: CRUMBLER COOKIEFILE\n"
    "  or:  CRUMBLER --help | --version\n"
    "\n"
    "Turns a text file of cookies (short sayings, one a line) into TW_COO in\n"
    "the current folder, from which Tarnwick picks the cookies of its screen\n"
    "saver and of the JOKE function. Lines longer than 72 characters are cut;\n"
    "a UTF-8 text is turned into the board's PC code page, TW_CODEPAGE (437 by\n"
    "default, 850, 865, 866, ...), a character it lacks into \"?\".\n"
    "\n"
    "Exit codes:\n"
    "  0     done\n"
    "  1     an error\n"
    "  64    an unknown option\n"
    "\n"
    "Options:\n"
    "  --help     this text\n"
    "  --version  the version\n";

// Writes by length, so a zero byte in the text wouldn't cut it short, and flushes so that each
// piece appears at once even when stdout is a pipe.
void Out(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A code of 0 or more means the options were answered and the program ends with it; a negative
  // one lets the run go on. This comes before the code page is looked up, so --help doesn't depend
  // on TW_CODEPAGE.
  if (const int code = tw::AnswerCommonOptions("CRUMBLER", kHelp, args); code >= 0) return code;
  const tw::CodePageChoice codePage = tw::BoardCodePage(tw::SystemEnv(), "CRUMBLER");
  return tw::RunCrumbler(args, codePage.page, Out);
}
