// Tarnsweep on the console.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/cmdline.h"
#include "platform/codepage.h"
#include "utils/tarnsweep/tarnsweep.h"

namespace {

const char kHelp[] =
    "Usage: Tarnsweep CONFIGFILE\n"
    "  or:  Tarnsweep --help | --version\n"
    "\n"
    "Before Brelm purges its killed users, re-points every message and file of\n"
    "a killed user to record 0 (the SysOp) and marks those messages as killed\n"
    "by the SysOp; the user file itself is not changed. CONFIGFILE is one of\n"
    "Brelm's configuration files, as a Linux path or a DOS path such as\n"
    "C:\\BBS\\BRELM.CFG (drive X: is the folder named by TW_DRIVE_X). It may run\n"
    "while the BBS runs. On a terminal the counters run as the sweep goes; in a\n"
    "pipe or a cron job each is printed once, when it is final.\n"
    "\n"
    "Exit codes:\n"
    "  0     done (also with nothing to do)\n"
    "  1     an error\n"
    "  64    an unknown option\n"
    "\n"
    "Options:\n"
    "  --help     this text\n"
    "  --version  the version\n";

// Console text is in the board's code page; line ends and backspaces act.
void Out(const tw::CodePage& page, const std::string& s) {
  std::string u;
  // The bytes must be unsigned: where char is signed, 0x81 would be negative, pass the test below
  // as ASCII and go out unconverted. In code page 437 that byte is ü and becomes the two bytes C3
  // BC. Bytes below 0x80 bypass the code page, so line ends and backspaces keep their effect.
  for (unsigned char c : s) {
    if (c < 0x80)
      u += static_cast<char>(c);
    else
      u += page.ToUtf8(std::string(1, static_cast<char>(c)));
  }
  std::fwrite(u.data(), 1, u.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const int code = tw::AnswerCommonOptions("Tarnsweep", kHelp, args); code >= 0) return code;
  const tw::EnvLookup env = tw::SystemEnv();
  const tw::CodePageChoice codePage = tw::BoardCodePage(env, "Tarnsweep");
  // Captures codePage by reference, which holds because both live in main until RunTarnsweep has
  // returned. It gives the sweep a plain string output, with the conversion to UTF-8 hidden behind
  // it.
  const auto out = [&](const std::string& s) { Out(codePage.page, s); };
  // The last field tells the sweep whether stdout is a terminal, where counters can be rewritten
  // in place; in a pipe or file the backspaces would end up in the text.
  return tw::RunTarnsweep(args, tw::SweepIo{out, env, tw::FileRetry{}, isatty(STDOUT_FILENO) == 1});
}
