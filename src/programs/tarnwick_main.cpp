// The monitor on the real terminal.
#include <unistd.h>

#include <csignal>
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
#include "status/status_command.h"

namespace {

constexpr char kUsage[] =
    "Usage: Tarnwick [SCRIPT-FILE [WORD ...]]\n"
    "  or:  Tarnwick -- SCRIPT-FILE [WORD ...]\n"
    "  or:  Tarnwick --status [--json]\n"
    "  or:  Tarnwick --events\n"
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
    "  69    --events: TW_LIVE.SOCK is not this user's monitor's\n"
    "  98    another monitor runs in this folder\n"
    "  99    TW_LOG.TXT cannot take the line of an ejection\n"
    "  100   ejected by a node\n"
    "  255   an unhandled file error\n"
    "\n"
    "Options:\n"
    "  --status         print the board's nodes, one line each as the node panel\n"
    "                   shows them (node, speed, user, access, status), and end;\n"
    "                   no terminal needed, nothing written. A monitor running in\n"
    "                   the folder is asked through its socket TW_LIVE.SOCK and\n"
    "                   answers with what it shows; without one (or when it does\n"
    "                   not answer within a second, which stderr then says) the\n"
    "                   files of the monitor folder and the BBS are read\n"
    "  --status --json  the same as JSON, with the fields of the web mirror's\n"
    "                   /status: today's counters and the last callers too, and\n"
    "                   uptime, sounds, lsc and lac from a running monitor (null\n"
    "                   from the files); monitorRunning tells whether one runs\n"
    "  --events         follow the running monitor's events through TW_LIVE.SOCK,\n"
    "                   one JSON object a line as each is shown, until the monitor\n"
    "                   stops: time (ISO 8601 with the zone), kind, node (null for\n"
    "                   none), user, text (UTF-8, no control bytes) and level. The\n"
    "                   kinds: start stop login logout nodemsg chatrequest help\n"
    "                   stat joke seek call download upload hack tosysop wanted\n"
    "                   error status log message ejected, and lost (with a count:\n"
    "                   lines a slow reader lost). Only the monitor's own user\n"
    "                   may ask, and the socket is served from the monitor's loop:\n"
    "                   a reader that stops reading loses lines, never slows it\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "Environment:\n"
    "  TW_DRIVE_X   the Linux folder of DOS drive X:, e.g. TW_DRIVE_C=/srv/dos/c\n"
    "  COMSPEC      the shell of a script's run command COMSPEC (default /bin/sh)\n"
    "  TW_SOUND     auto (the sound device, else the terminal bell), alsa, bell, off\n"
    "  TW_HTTP      [address:]port: the read-only web mirror (token in TW_HTTP.KEY)\n"
    "  TW_CODEPAGE  the board's PC code page: 437 (default), 850, 865, 866, ...\n"
    "  TW_SYSLOG    each event to the system log too: on (daemon), user,\n"
    "               local0 ... local7; off or unset: not\n"
    "\n"
    "Web mirror (TW_HTTP), each with the token: / the screen, /events its rows,\n"
    "/status the JSON, /feed the event feed as server-sent events, /metrics the\n"
    "Prometheus metrics (tarnwick_...).\n";

int BadOption(const std::string& option) {
  std::fprintf(stderr,
               "Tarnwick: unknown option %s; Tarnwick --help tells the options\n"
               "(a script file of that name goes after --)\n",
               option.c_str());
  return tw::kExitBadOption;
}

// Tarnwick --status [--json]: the board's status from its files, no terminal.
int PrintStatus(bool json) {
  tw::RealClock clock;
  std::string out, err;
  const int code = tw::RunStatusCommand(json, clock, tw::SystemEnv(), tw::FileRetry{}, out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return code;
}

// Tarnwick --events: the running monitor's event feed on stdout.
int FollowEvents() {
  // A reader that has gone (the end of a pipe) ends the program with
  // exit code 0, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  return tw::RunEventsCommand(1, 2);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const tw::ParsedOptions given = tw::TakeOptions(args, {{"--status"}, {"--json"}, {"--events"}});
  switch (given.request) {
    case tw::CommandLineRequest::Help: std::fputs(kUsage, stdout); return 0;
    case tw::CommandLineRequest::Version: std::puts(tw::VersionLine("Tarnwick").c_str()); return 0;
    case tw::CommandLineRequest::BadOption: return BadOption(given.bad);
    case tw::CommandLineRequest::Run: break;
  }
  if (given.Has("--events")) {
    // The feed takes no script file, no words and no other option.
    if (!args.empty()) return BadOption(args[0]);
    if (given.Has("--status")) return BadOption("--status");
    if (given.Has("--json")) return BadOption("--json");
    return FollowEvents();
  }
  if (given.Has("--status")) {
    // The status takes no script file and no words.
    if (!args.empty()) return BadOption(args[0]);
    return PrintStatus(given.Has("--json"));
  }
  if (given.Has("--json")) {
    std::fputs("Tarnwick: --json goes with --status; Tarnwick --help tells the options\n", stderr);
    return tw::kExitBadOption;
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
  // Where stderr is no terminal (a service's journal, a log file) it gets
  // the lines the monitor stopped with: the error and the lines below it.
  if (code != 0 && !isatty(STDERR_FILENO))
    std::fputs(tw::ClosingScreenText(console.Screen(), true, false, codePage.page, true).c_str(), stderr);
  return code;
}
