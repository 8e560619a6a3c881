// The monitor on the real terminal.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/cmdline.h"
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
    "  TW_SOUND    auto (the sound device, else the terminal bell), alsa, bell, off\n"
    "  TW_HTTP     [address:]port: the read-only web mirror (token in TW_HTTP.KEY)\n"
    "  TW_CODEPAGE the board's PC code page: 437 (default), 850, 865, 866, ...\n"
    "\n"
    "Exit codes: 0 quit, 1 no usable TW_CFG, 2-15 a fatal error (its number),\n"
    "64 bad option, 98 another monitor runs in this folder, 99 TW_LOG.TXT cannot\n"
    "be written, 100 ejected by a node, 255 an unhandled file error.\n"
    "The SysOp's manual is TARNWICK.DOC (in share/doc/tarnwick when installed).\n";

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
