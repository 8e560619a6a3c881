// Feeds arbitrary bytes to the script loader as a script file and raises a
// few events against whatever loaded; a D command's parameters go through
// the shell scan. Any crash, hang or sanitizer report
// is a fault: bad scripts must end in a reported error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/shell_command.h"
#include "script/script_engine.h"

namespace {

class NullHost : public tw::ScriptHost {
 public:
  void ShowLine(const std::string&) override {}
  void Fatal(int) override {}
  // What a run would be given: the interpreter's command line and the
  // arguments of a program started directly, made but never started.
  int RunProgram(const std::string&, const tw::ParamText& params) override {
    (void)tw::BuildShellCommand(params);
    (void)tw::ProgramArguments(params);
    return 2;
  }
  int AppendLineToFile(const std::string& name, const std::string&) override { return name.empty() ? 5 : 0; }
  void StartInputPrompt(const std::string&, const std::string&, int) override {}
  void SendToNode(int, int, const std::string&) override {}
  void SendTextFile(const std::string&, int) override {}
  void PlaySound(int) override {}
  int CurrentMenu() override { return 0; }
  bool PromptOrChatOpen() override { return false; }
  void SetNoAnswer() override {}
  void SetNoDisplay() override {}
  int NodeCount() override { return 12; }
  bool IsUserOn(int node) override { return node % 2 == 0; }
  int32_t FindUser(const std::string& name) override { return name.empty() ? -1 : 3; }
  void AppendPendingKeys(const std::string&) override {}
  std::string UserInfoField(int, int field) override { return field % 3 ? "Fuzz %B11 \"x\"" : ""; }
  bool PatchUserAccess(int32_t user, int32_t, uint8_t, std::string& name) override {
    name = "FUZZ";
    return user < 100;
  }
  bool PatchUserFileTime(int32_t user, int16_t, std::string& name) override {
    name = "FUZZ";
    return user < 100;
  }
  std::string HostNodeUserName(int) override { return "fuzz"; }
  int HostNodeStatus(int node) override { return node; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  lines.push_back(line);

  tw::ScriptEngine e;
  NullHost host;
  if (!tw::LoadScript(e, host, true, lines)) return 0;
  // The last line doubles as an event text from the BBS.
  const std::string text = lines.back();
  tw::RaiseEvent(e, host, "#STARTUP", "a b c d", "Tarnwick", 1, 0, 0, 1);
  tw::RaiseEvent(e, host, "#LOGIN", text, text, 2, 2400, 5, 1);
  tw::RaiseEvent(e, host, "#NODEMSG", text, "Fuzz", 3, 0, 5, 1);
  tw::RaiseEvent(e, host, "#LOCAL", text, "SYSOP", 1, 0, 0, 1);
  tw::RaiseEvent(e, host, "#SECS", "43200", "Tarnwick", 1, 0, 0, 1);
  tw::InputAnswered(e, host, text, 1, 1);
  return 0;
}
