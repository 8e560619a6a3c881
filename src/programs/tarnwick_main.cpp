// The monitor on the real terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "common/bytestr.h"
#include "common/cmdline.h"
#include "core/lifecycle.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dospath.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace {

constexpr char kUsage[] =
    "Usage: Tarnwick [SCRIPT-FILE [WORD ...]]\n"
    "       Tarnwick -- SCRIPT-FILE [WORD ...]   (for a name that begins with -)\n"
    "       Tarnwick --help | --version\n"
    "\n"
    "The SysOp console for the Brelm BBS. Start it in the folder that holds its\n"
    "configuration TW_CFG (made with TW_CFG); its own files are kept there.\n"
    "The script file and up to four start-up words are optional. Alt-X quits.\n"
    "\n"
    "Environment:\n"
    "  TW_DRIVE_X  the Linux folder of DOS drive X:, e.g. TW_DRIVE_C=/srv/dos/c\n"
    "  COMSPEC     the shell of a script's run command COMSPEC (default /bin/sh)\n"
    "\n"
    "Exit codes: 0 quit, 1 no usable TW_CFG, 2-15 a fatal error (its number),\n"
    "64 bad option, 98 another monitor runs in this folder, 99 TW_LOG.TXT cannot\n"
    "be written, 100 ejected by a node, 255 an unhandled file error.\n"
    "The SysOp's manual is TARNWICK.DOC (in share/doc/tarnwick when installed).\n";

// After the terminal is back to normal, what a stop that was not a normal
// quit left on the screen (the configuration error, a fatal error with the
// lines before it) stays readable, as it would on a PC's screen.
void PrintClosingScreen(tw::ScreenModel& s) {
  int first = 0, last = 0;
  for (int r = 1; r <= tw::kScreenRows; ++r)
    if (!tw::TrimRightBlanks(s.RowText(r)).empty()) {
      if (!first) first = r;
      last = r;
    }
  if (!first) return;
  std::string out;
  for (int r = first; r <= last; ++r) {
    for (unsigned char c : tw::TrimRightBlanks(s.RowText(r))) tw::AppendUtf8(out, tw::Cp437ToUnicode(c));
    out += '\n';
  }
  std::fputs(out.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  switch (tw::TakeCommonOptions(args)) {
    case tw::CommandLineRequest::Help: std::fputs(kUsage, stdout); return 0;
    case tw::CommandLineRequest::Version: std::puts(tw::VersionLine("Tarnwick").c_str()); return 0;
    case tw::CommandLineRequest::BadOption:
      std::fprintf(stderr, "Tarnwick: unknown option %s; Tarnwick --help tells the options\n"
                   "(a script file of that name goes after --)\n", args[0].c_str());
      return 64;
    case tw::CommandLineRequest::Run: break;
  }
  tw::TerminalConsole console;
  if (!console.Ok()) {
    std::fprintf(stderr, "Tarnwick: %s\n", console.Error().c_str());
    return 1;
  }
  tw::RealClock clock;
  tw::SilentSpeaker speaker;
  tw::EnvLookup env = tw::SystemEnv();
  tw::RealProcessRunner runner(console, env);
  tw::Platform platform{console, clock, speaker, runner, tw::FileRetry{}, env};
  int code = tw::RunMonitor(args, platform);
  console.Restore();
  if (code != 0) PrintClosingScreen(console.Screen());
  return code;
}
