// The configuration program on the real terminal.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/cmdline.h"
#include "config/cfg_program.h"
#include "config/config_text.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/termout.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const tw::ParsedOptions given = tw::TakeOptions(args, {{"--export"}, {"--import", true}});
  if (const int code = tw::AnswerRequest("TW_CFG", tw::ConfigProgramHelp(), given); code >= 0) return code;
  // The configuration as text needs no terminal and no host configuration.
  if (given.Has("--export") || given.Has("--import")) {
    if (!args.empty() || given.given.size() > 1) {
      std::fputs("TW_CFG: --export and --import go alone; TW_CFG --help tells the use\n", stderr);
      return tw::kExitBadOption;
    }
    std::string out, err;
    const int code = given.Has("--export") ? tw::ExportConfigFile(out, err)
                                           : tw::ImportConfigFile(given.Value("--import"), tw::SystemEnv(), out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputs(err.c_str(), stderr);
    return code;
  }
  // A wrong command line needs no dialogue: its text is printed as it is,
  // also where there is no terminal to run the dialogue on.
  if (args.size() != 1) {
    std::fputs(tw::ParameterErrorText().c_str(), stdout);
    return 1;
  }
  tw::EnvLookup env = tw::SystemEnv();
  const tw::CodePageChoice codePage = tw::BoardCodePage(env, "TW_CFG");
  tw::TerminalOptions options;
  options.codePage = &codePage.page;
  tw::TerminalConsole console(options);
  if (!console.Ok()) {
    std::fprintf(stderr, "TW_CFG: %s\n", console.Error().c_str());
    return 1;
  }
  tw::RealClock clock;
  // TW_SOUND chooses the speaker as it does for the monitor.
  std::unique_ptr<tw::Speaker> speaker = tw::ChooseSpeaker(env("TW_SOUND").value_or("auto"), console);
  tw::RealProcessRunner runner(console, env);
  tw::Platform platform{console, clock, *speaker, runner, tw::FileRetry{}, env, false, codePage};
  int code = tw::RunConfigProgram(args, platform);
  // The last frame carries what is still due, such as the bell of an error.
  console.Present();
  console.Restore();
  // An error leaves the whole screen readable; otherwise its last block
  // (saved, with the warnings before it; quit; bye) says how it ended.
  std::fputs(tw::ClosingScreenText(console.Screen(), code == 0, true, codePage.page).c_str(), stdout);
  return code;
}
