// The script engine's host inside the monitor: each effect the engine asks
// for is carried out on the monitor's context.
#pragma once

#include "script/script_host.h"

namespace tw {

struct Monitor;

class MonitorScriptHost : public ScriptHost {
 public:
  explicit MonitorScriptHost(Monitor& m) : m_(m) {}
  void ShowLine(const std::string& colouredText) override;
  void Fatal(int code) override;
  bool StopRequested() override;
  int RunProgram(const std::string& program, const ParamText& params) override;
  int AppendLineToFile(const std::string& dosName, const std::string& line) override;
  void StartInputPrompt(const std::string& prompt, const std::string& deflt, int maxLen) override;
  void SendToNode(int node, int kind, const std::string& text) override;
  void SendTextFile(const std::string& fileName, int node) override;
  void PlaySound(int soundEvent) override;
  int CurrentMenu() override;
  bool PromptOrChatOpen() override;
  void SetNoAnswer() override;
  void SetNoDisplay() override;
  int NodeCount() override;
  bool IsUserOn(int node) override;
  int32_t FindUser(const std::string& name) override;
  void AppendPendingKeys(const std::string& keys) override;
  std::string UserInfoField(int node, int field) override;
  bool PatchUserAccess(int32_t user, int32_t conference, uint8_t access, std::string& userName) override;
  bool PatchUserFileTime(int32_t user, int16_t minutes, std::string& userName) override;
  std::string HostNodeUserName(int node) override;
  int HostNodeStatus(int node) override;

 private:
  // Reads the user's record into the work copy; false when the user lies
  // outside users.dat.
  bool ReadWorkCopy(int32_t user);
  Monitor& m_;
};

}  // namespace tw
