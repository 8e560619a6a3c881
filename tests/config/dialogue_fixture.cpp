/*
 * Plays the part of the user: a key read with nothing queued makes Answer read the question off
 * the screen, record the wait and queue the reply, which the base class's ReadKey then returns.
 * DialogueRun joins that console to a platform whose drive C: lies inside a temporary folder.
 * WriteHost puts the host file there, Run starts the program on the same platform, and Saved reads
 * TW_CFG back from the temporary folder.
 */
#include "dialogue_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/cfg_program.h"
#include "config/record/config_record.h"

namespace tw::test {

int AnsweringConsole::ReadKey() {
  if (!KeyPressed()) Answer();
  return HeadlessConsole::ReadKey();
}

void AnsweringConsole::Answer() {
  // Counts waits, not single keys: from 20000, the 20001st wait brings the count to -1 and stops
  // the run without recording anything.
  if (--keysLeft < 0) {
    RequestStop();
    return;
  }
  ScreenModel& s = Screen();
  std::string row = s.RowText(s.CursorRow());
  std::string question = row.substr(0, static_cast<size_t>(s.CursorCol() - 1));
  std::string keys = "\r";
  // The map is sorted, so when two prefixes fit, the shorter one wins. A used-up list still
  // matches and gives Enter.
  for (auto& [prefix, list] : answers)
    if (question.rfind(prefix, 0) == 0) {
      if (!list.empty()) {
        keys = list.front();
        list.pop_front();
      }
      break;
    }
  asked.push_back(question);
  std::string refusal;
  // Walks upwards, so each row goes in front of the text gathered so far. The mask drops the
  // background bits of the attribute.
  for (int r = s.CursorRow() - 1; r >= 1 && (s.At(1, r).attr & 0x0F) == 12; --r) {
    std::string text = s.RowText(r);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) break;
    refusal = text + (refusal.empty() ? "" : " ") + refusal;
  }
  refusals.push_back(refusal);
  if (keepScreens) screens.push_back(s.Dump());
  leftOut.push_back(s.LeftOutRow());
  PushKeys(keys);
}

HostConfigRecord SampleHost() {
  HostConfigRecord h;
  h.SetFormatMark('B');
  h.SetBbsName("Fjordheim BBS");
  h.SetDataDir("C:\\BBS\\DATA\\");
  h.SetBulletinDir("C:\\BBS\\BULL\\");
  h.SetUncountedPath("d:\\dir\\name.ext");
  h.SetLogPath("C:\\BBS\\LOGS\\CALLERS");
  h.SetToSysOpPath("C:\\BBS\\TOSYSOP.BRL");
  h.SetNodesFilePath("C:\\BBS\\NODES.BRL");
  h.SetQueueDir("C:\\BBS\\MSGQ\\");
  h.SetLogFileCount(3);
  h.SetConferenceFlags(3, 0x80);
  h.SetConferenceFlags(5, 0x88);
  return h;
}

DialogueRun::DialogueRun()
    : platform{console,
               clock,
               speaker,
               runner,
               FileRetry{1, 2},
               [drive = dir.Path() + "/drive"](const std::string& name) -> std::optional<std::string> {
                 if (name == "TW_DRIVE_C") return drive;
                 return std::nullopt;
               }} {
  std::filesystem::create_directories(dir / "drive/BBS");
  console.answers["[R]econfigure"] = {"S"};
  console.answers["Do you want to read this information"] = {"N\r"};
}

void DialogueRun::WriteHost(const HostConfigRecord& host) {
  WriteFileBytes(dir / "drive/BBS/C1",
                 std::string(reinterpret_cast<const char*>(host.Data()), HostConfigRecord::kSize));
}

int DialogueRun::Run(std::vector<std::string> args) { return RunConfigProgram(args, platform); }

std::vector<std::string> DialogueRun::Asked(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& q : console.asked)
    if (q.rfind(prefix, 0) == 0) out.push_back(q);
  return out;
}

ConfigRecord DialogueRun::Saved() const {
  ConfigRecord c;
  EXPECT_TRUE(LoadConfigFile(dir / "TW_CFG", c)) << "no readable TW_CFG";
  return c;
}

}  // namespace tw::test
