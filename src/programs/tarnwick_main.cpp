// The monitor on the real terminal.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/cmdline.h"
#include "core/board_status.h"
#include "core/lifecycle.h"
#include "platform/clock.h"
#include "platform/dospath.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/termout.h"

namespace {

constexpr char kUsage[] =
    "Usage: Tarnwick [SCRIPT-FILE [WORD ...]]\n"
    "  or:  Tarnwick -- SCRIPT-FILE [WORD ...]\n"
    "  or:  Tarnwick --status [--json]\n"
    "  or:  Tarnwick --help | --version\n"
    "\n"
    "The SysOp console for the Brelm BBS. Start it in the folder that holds its\n"
    "configuration TW_CFG (made with TW_CFG); its own files are kept there.\n"
    "The script file and up to four start-up words are optional; a script file\n"
    "whose name begins with - goes after --. Alt-X quits; SIGTERM, SIGHUP,\n"
    "SIGINT and SIGQUIT stop it the same orderly way. The SysOp's manual is\n"
    "TARNWICK.DOC (in share/doc/tarnwick when installed).\n"
    "\n"
    "Exit codes:\n"
    "  0     quit, or the status printed\n"
    "  1     no usable TW_CFG\n"
    "  2-15  a fatal error, its number, even when TW_LOG.TXT cannot take it;\n"
    "        2 also when the stop cannot save its files (a full disk)\n"
    "  64    an unknown option\n"
    "  98    another monitor runs in this folder\n"
    "  99    TW_LOG.TXT cannot take the line of an ejection or a cookie error\n"
    "  100   ejected by a node\n"
    "  255   an unhandled file error\n"
    "\n"
    "Options:\n"
    "  --status         print the board's nodes, one line each as the node panel\n"
    "                   shows them (node, speed, user, access, status), read from\n"
    "                   the files of the monitor folder and the BBS, and end; no\n"
    "                   terminal needed, nothing written, a running monitor is\n"
    "                   not disturbed\n"
    "  --status --json  the same as JSON, with the fields of the web mirror's\n"
    "                   /status: today's counters (TW_STA) and the last callers\n"
    "                   (TW_LAS) too\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "Environment:\n"
    "  TW_DRIVE_X  the Linux folder of DOS drive X:, e.g. TW_DRIVE_C=/srv/dos/c\n"
    "  COMSPEC     the shell of a script's run command COMSPEC (default /bin/sh)\n"
    "  TW_SOUND    auto (the sound device, else the terminal bell), alsa, bell, off\n"
    "  TW_HTTP     [address:]port: the read-only web mirror (token in TW_HTTP.KEY)\n"
    "  TW_CODEPAGE the board's PC code page: 437 (default), 850, 865, 866, ...\n";

int BadOption(const std::string& option) {
  std::fprintf(stderr, "Tarnwick: unknown option %s; Tarnwick --help tells the options\n"
               "(a script file of that name goes after --)\n", option.c_str());
  return tw::kExitBadOption;
}

// Tarnwick --status [--json]: the board's status from its files, no terminal.
int PrintStatus(const std::vector<std::string>& args) {
  const bool json = args.size() == 2 && args[1] == "--json";
  if (args.size() > 2 || (args.size() == 2 && !json)) return BadOption(args.back());
  tw::RealClock clock;
  std::string out, err;
  const int code = tw::RunBoardStatus(json, clock, tw::SystemEnv(), tw::FileRetry{}, out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--status") return PrintStatus(args);
  switch (tw::TakeCommonOptions(args)) {
    case tw::CommandLineRequest::Help: std::fputs(kUsage, stdout); return 0;
    case tw::CommandLineRequest::Version: std::puts(tw::VersionLine("Tarnwick").c_str()); return 0;
    case tw::CommandLineRequest::BadOption: return BadOption(args[0]);
    case tw::CommandLineRequest::Run: break;
  }
  tw::EnvLookup env = tw::SystemEnv();
  const tw::CodePageChoice codePage = tw::BoardCodePage(env, "Tarnwick");
  tw::TerminalOptions options;
  options.codePage = &codePage.page;
  tw::TerminalConsole console(options);
  if (!console.Ok()) {
    std::fprintf(stderr, "Tarnwick: %s\n", console.Error().c_str());
    return 1;
  }
  tw::RealClock clock;
  // TW_SOUND: auto (the sound device, else the terminal bell), alsa, bell or off.
  std::unique_ptr<tw::Speaker> speaker = tw::ChooseSpeaker(env("TW_SOUND").value_or("auto"), console);
  tw::RealProcessRunner runner(console, env);
  tw::Platform platform{console, clock, *speaker, runner, tw::FileRetry{}, env, true, codePage};
  int code = tw::RunMonitor(args, platform);
  console.Restore();
  // What a stop other than a normal quit left on the screen (the
  // configuration error, a fatal error with the lines before it) stays
  // readable, as it would on a PC's screen.
  if (code != 0) std::fputs(tw::ClosingScreenText(console.Screen(), false, false, codePage.page).c_str(), stdout);
  return code;
}
