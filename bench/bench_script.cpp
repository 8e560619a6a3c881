// Cost of handing one event to a full script: 255 entries matched against
// one event line. Events arrive several times a second (#SECS, log lines),
// so an event no pattern cares about must cost next to nothing. And the
// longest a run can hold the monitor up: 10,000 lines full of commands, and
// a line that feeds itself until its budget ends it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "script/script_engine.h"

namespace {

class QuietHost : public tw::ScriptHost {
 public:
  void ShowLine(const std::string&) override {}
  void Fatal(int) override {}
  int RunProgram(const std::string&, const tw::ParamText&) override { return 0; }
  int AppendLineToFile(const std::string&, const std::string&) override { return 0; }
  void StartInputPrompt(const std::string&, const std::string&, int) override {}
  void SendToNode(int, int, const std::string&) override {}
  void SendTextFile(const std::string&, int) override {}
  void PlaySound(int) override {}
  int CurrentMenu() override { return 0; }
  bool PromptOrChatOpen() override { return false; }
  void SetNoAnswer() override {}
  void SetNoDisplay() override {}
  int NodeCount() override { return 10; }
  bool IsUserOn(int) override { return true; }
  int32_t FindUser(const std::string&) override { return 1; }
  void AppendPendingKeys(const std::string&) override {}
  std::string UserInfoField(int, int) override { return "x"; }
  bool PatchUserAccess(int32_t, int32_t, uint8_t, std::string&) override { return true; }
  bool PatchUserFileTime(int32_t, int16_t, std::string&) override { return true; }
  std::string HostNodeUserName(int) override { return ""; }
  int HostNodeStatus(int) override { return 0; }
};

// 255 entries with patterns of the usual kinds; matching says which of
// them fire for "#LOGLINE UPLOAD ..." (25 entries, each running one
// calculation), or none.
std::vector<std::string> FullScript(bool someMatch) {
  std::vector<std::string> lines{"2", "255", "TW_MSG", "0"};
  const char* kinds[] = {"#LOGIN",  "#LOGOUT",       "#NODEMSG HELP",      "#TIME 12:00", "#TIME ??:30",
                         "#FKEY D", "#LOCAL BACKUP", "#STATCHG ?DOWNLOAD", "#CHATR",      "#LOGLINE UPLOAD ?"};
  for (int k = 0; k < 255; ++k) {
    std::string pattern = kinds[k % 10];
    if (pattern.rfind("#LOGLINE", 0) == 0)
      pattern = someMatch ? "#LOGLINE UPLOAD" : "#LOGLINE NEVER SEEN";
    else
      pattern += std::to_string(k % 7);
    lines.push_back(pattern);
    lines.push_back("%U\"%B12\"+\"1\"12%Q");
  }
  return lines;
}

void BM_LogLineAgainst255Entries(benchmark::State& state) {
  tw::ScriptEngine e;
  QuietHost host;
  tw::LoadScript(e, host, true, FullScript(state.range(0) != 0));
  const std::string text = "UPLOAD 3 file TWEAKS.ZIP 12345 bytes by Some Long User Name, 38400 bps, ok";
  for (auto _ : state) tw::RaiseEvent(e, host, "#LOGLINE", text, "Some Long User Name", 3, 0, 17, 1);
  state.SetLabel(state.range(0) ? "some entries run" : "no entry runs");
}
BENCHMARK(BM_LogLineAgainst255Entries)->Arg(0)->Arg(1);

void BM_SecsWithoutMatch(benchmark::State& state) {
  tw::ScriptEngine e;
  QuietHost host;
  tw::LoadScript(e, host, true, FullScript(false));
  for (auto _ : state) tw::RaiseEvent(e, host, "#SECS", "43200", "Tarnwick", 1, 0, 0, 1);
}
BENCHMARK(BM_SecsWithoutMatch);

// A whole run from a fresh load of the script; a run that ends in an
// error disconnects the script, so each one needs its own load.
void RunOnce(benchmark::State& state, const std::vector<std::string>& lines) {
  for (auto _ : state) {
    state.PauseTiming();
    tw::ScriptEngine e;
    QuietHost host;
    tw::LoadScript(e, host, true, lines);
    state.ResumeTiming();
    tw::RaiseEvent(e, host, "#GO", "", "Tarnwick", 1, 0, 0, 1);
  }
}

// 9999 rounds of a loop line with 28 commands: 10,000 lines, 280,000
// commands, all the line limit lets through.
void BM_TenThousandFullLines(benchmark::State& state) {
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += "%S\"\"15";
  RunOnce(state, {"5", "2", "", "9999", thirteen, "", "", "#GO", "%S\"0\"11", "!L",
                  "%U\"%B11\"+\"1\"11%B13%B13%G\"%B11\"<\"%B12\"\"!L\"%Q"});
}
BENCHMARK(BM_TenThousandFullLines)->Unit(benchmark::kMillisecond);

// A line that puts a command and itself back into its copy: only the
// line's command budget ends it.
void BM_LineThatFeedsItself(benchmark::State& state) { RunOnce(state, {"1", "1", "%C\"x\"%B11", "#GO", "%B11"}); }
BENCHMARK(BM_LineThatFeedsItself)->Unit(benchmark::kMillisecond);

}  // namespace
