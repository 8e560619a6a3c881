// The monitor on the real terminal.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/lifecycle.h"
#include "platform/clock.h"
#include "platform/dospath.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/termout.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tw::TerminalConsole console;
  if (!console.Ok()) {
    std::fprintf(stderr, "Tarnwick: %s\n", console.Error().c_str());
    return 1;
  }
  tw::RealClock clock;
  tw::EnvLookup env = tw::SystemEnv();
  // TW_SOUND: auto (the sound device, else the terminal bell), alsa, bell or off.
  std::unique_ptr<tw::Speaker> speaker = tw::ChooseSpeaker(env("TW_SOUND").value_or("auto"), console);
  tw::RealProcessRunner runner(console, env);
  tw::Platform platform{console, clock, *speaker, runner, tw::FileRetry{}, env};
  int code = tw::RunMonitor(args, platform);
  console.Restore();
  // What a stop other than a normal quit left on the screen (the
  // configuration error, a fatal error with the lines before it) stays
  // readable, as it would on a PC's screen.
  if (code != 0) std::fputs(tw::ClosingScreenText(console.Screen(), false).c_str(), stdout);
  return code;
}
