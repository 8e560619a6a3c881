// A ScriptHost that records every call and answers from plain fields, and
// helpers to build and load a script from its entries.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "script/script_engine.h"

namespace tw::test {

// Stands in for the real host of a script engine, so that a test can drive the engine alone. A
// test sets the answer fields, loads a script through LoadScript and raises events; the engine
// then calls the overrides, which note each effect in a container or counter and reply from the
// fields. The test compares those records afterwards. The fake clears nothing between events, so
// the records grow for as long as the host lives.
struct SentMessage {
  int node;
  int kind;
  std::string text;
  bool operator==(const SentMessage&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SentMessage. The text goes out raw, control characters included.
inline void PrintTo(const SentMessage& m, std::ostream* os) {
  *os << "{" << m.node << ", " << m.kind << ", \"" << m.text << "\"}";
}

class FakeScriptHost : public ScriptHost {
 public:
  // Recorded calls
  std::vector<std::string> shown;
  std::vector<int> fatals;
  std::vector<std::pair<std::string, std::string>> programs;
  std::function<void(const std::string&, const ParamText&)> onRun;  // runs the program for real
  // Holds successful appends only, in call order under the exact file name.
  std::map<std::string, std::vector<std::string>> files;
  struct Prompt {
    std::string prompt, deflt;
    int maxLen;
  };
  std::vector<Prompt> prompts;
  std::vector<SentMessage> sent;
  std::vector<std::pair<std::string, int>> textFiles;
  std::vector<int> sounds;
  int noAnswer = 0, noDisplay = 0;
  // Can hold NUL bytes, so compare it with a std::string built with an explicit length.
  std::string pendingKeys;
  struct AccessPatch {
    int32_t user, conference;
    uint8_t access;
  };
  std::vector<AccessPatch> accessPatches;
  std::vector<std::pair<int32_t, int16_t>> fileTimePatches;

  // Answers
  int programResult = 0;
  // With -1 no stop is ever requested, 0 requests it from the first question on, and 2 requests it
  // once two lines are in shown.
  int stopAfterShown = -1;  // the stop is requested once this many lines were shown
  // An append to one of these names returns 5 and leaves no trace in files.
  std::set<std::string> failingFiles;
  int menu = 0;
  bool promptOpen = false;
  int nodeCount = 10;
  // Holds node numbers, not user numbers.
  std::set<int> usersOn;
  std::map<std::string, int32_t> users;
  // The key is {node, field}; a pair that isn't set reads as an empty string.
  std::map<std::pair<int, int>, std::string> userInfo;
  std::map<int32_t, std::string> userNames;  // users the patches accept
  std::map<int, std::string> nodeNames;
  std::map<int, int> nodeStatus;

  void ShowLine(const std::string& t) override { shown.push_back(t); }
  void Fatal(int code) override { fatals.push_back(code); }
  // Compares with >= because several lines may be shown between two questions. Once true it stays
  // true unless a test changes shown or the limit.
  bool StopRequested() override { return stopAfterShown >= 0 && static_cast<int>(shown.size()) >= stopAfterShown; }
  // Outside pieces of the parameters are written in {{ }}.
  int RunProgram(const std::string& p, const ParamText& a) override {
    std::string text;
    // Pieces "touch " from the script and "x" from outside become "touch {{x}}", so a test sees
    // which part the engine marked as outside text.
    for (const ParamPiece& piece : a.pieces) text += piece.outside ? "{{" + piece.text + "}}" : piece.text;
    programs.emplace_back(p, text);
    // Runs after the record is made, so the callback can look at programs.back(). It gets the
    // pieces unflattened and may still change programResult, which is read afterwards.
    if (onRun) onRun(p, a);
    return programResult;
  }
  int AppendLineToFile(const std::string& name, const std::string& line) override {
    if (failingFiles.count(name)) return 5;
    files[name].push_back(line);
    return 0;
  }
  void StartInputPrompt(const std::string& p, const std::string& d, int maxLen) override {
    prompts.push_back({p, d, maxLen});
  }
  void SendToNode(int node, int kind, const std::string& text) override { sent.push_back({node, kind, text}); }
  void SendTextFile(const std::string& name, int node) override { textFiles.emplace_back(name, node); }
  void PlaySound(int n) override { sounds.push_back(n); }
  int CurrentMenu() override { return menu; }
  bool PromptOrChatOpen() override { return promptOpen; }
  void SetNoAnswer() override { ++noAnswer; }
  void SetNoDisplay() override { ++noDisplay; }
  int NodeCount() override { return nodeCount; }
  bool IsUserOn(int node) override { return usersOn.count(node) > 0; }
  int32_t FindUser(const std::string& name) override {
    auto it = users.find(name);
    // The lookup is exact, case included; -1 means unknown.
    return it == users.end() ? -1 : it->second;
  }
  void AppendPendingKeys(const std::string& keys) override { pendingKeys += keys; }
  std::string UserInfoField(int node, int field) override {
    auto it = userInfo.find({node, field});
    return it == userInfo.end() ? std::string() : it->second;
  }
  bool PatchUserAccess(int32_t user, int32_t conf, uint8_t access, std::string& name) override {
    auto it = userNames.find(user);
    // An unknown user is refused before anything is recorded, and name stays as the engine passed
    // it.
    if (it == userNames.end()) return false;
    accessPatches.push_back({user, conf, access});
    name = it->second;
    return true;
  }
  bool PatchUserFileTime(int32_t user, int16_t minutes, std::string& name) override {
    auto it = userNames.find(user);
    if (it == userNames.end()) return false;
    fileTimePatches.emplace_back(user, minutes);
    name = it->second;
    return true;
  }
  // The [] lookup adds a missing node with an empty name, as HostNodeStatus does with status 0, so
  // both maps can grow just by being asked.
  std::string HostNodeUserName(int node) override { return nodeNames[node]; }
  int HostNodeStatus(int node) override { return nodeStatus[node]; }
};

struct Entry {
  std::string pattern, command;
};

// The lines of a script file with the given user variables and entries.
inline std::vector<std::string> ScriptLines(const std::vector<std::string>& vars, const std::vector<Entry>& entries) {
  // The counts come first, then the variables, then pattern and command in turns: one variable "a"
  // and the entry {"#GO", "%Q"} give "1", "1", "a", "#GO", "%Q".
  std::vector<std::string> lines{std::to_string(vars.size()), std::to_string(entries.size())};
  lines.insert(lines.end(), vars.begin(), vars.end());
  for (const Entry& e : entries) {
    lines.push_back(e.pattern);
    lines.push_back(e.command);
  }
  return lines;
}

// An engine with a loaded script and its recording host.
struct ScriptFixture : ::testing::Test {
  ScriptEngine engine;
  FakeScriptHost host;

  void Load(const std::vector<std::string>& vars, const std::vector<Entry>& entries) {
    // A failed ASSERT leaves only this helper; the calling test goes on. The macro also needs the
    // function to return void.
    ASSERT_TRUE(LoadScript(engine, host, true, ScriptLines(vars, entries)));
  }
  void Raise(const std::string& name, const std::string& text = "", const std::string& source = "Tarnwick",
             int32_t n1 = 1, int32_t n2 = 0, int32_t n3 = 0) {
    // The three numbers end up in variables 4 to 6 and the closing 1 in variable 8.
    RaiseEvent(engine, host, name, text, source, n1, n2, n3, 1);
  }
  // Loads one entry with pattern "#GO" and runs it.
  void RunLine(const std::string& command,
               const std::vector<std::string>& vars = {"", "", "", "", "", "", "", "", "", ""},
               std::vector<Entry> more = {}) {
    // The entry goes in front of the others, so its command runs first and can fall through into
    // the lines of more. The ten default variables are numbers 11 to 20.
    more.insert(more.begin(), Entry{"#GO", command});
    Load(vars, more);
    Raise("#GO");
  }
  const std::string& Var(int n) const { return ScriptVariable(engine, n); }
  // The two lines of an error report for the given text and command line.
  static std::vector<std::string> ErrorLines(const std::string& text, const std::string& line) {
    // Text and line are joined on outside the literals, because a hex escape would swallow any hex
    // digits that follow it directly.
    return {"\x04Script error: \x0c" + text + ", probably in this line:", "\x0f" + line};
  }
  static std::string Disconnected() { return "\x0cThe script has been disconnected due to errors!"; }
  static std::string Shown(const std::string& t) { return "\x0b" + t; }
};

}  // namespace tw::test
