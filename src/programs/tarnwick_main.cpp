// The monitor on the real terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "common/bytestr.h"
#include "core/lifecycle.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dospath.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace {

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
  tw::TerminalConsole console;
  if (!console.Ok()) {
    std::fprintf(stderr, "Tarnwick: %s\n", console.Error().c_str());
    return 1;
  }
  tw::RealClock clock;
  tw::SilentSpeaker speaker;
  tw::EnvLookup env = tw::SystemEnv();
  tw::RealProcessRunner runner(console, env);
  tw::Platform platform{console, clock, speaker, runner, tw::FileRetry{}, env, true};
  int code = tw::RunMonitor(args, platform);
  console.Restore();
  if (code != 0) PrintClosingScreen(console.Screen());
  return code;
}
