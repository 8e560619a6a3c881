// The SysOp's changes to a user: access in one conference and the file
// time limit, patched into users.dat, and a one-line message left in the
// user's message file.
#include <algorithm>

#include "common/bytestr.h"
#include "common/host_config.h"
#include "console/console_room.h"
#include "console/prompt.h"
#include "console/sysop_ops.h"
#include "hostdata/users.h"
#include "script/monitor_commands.h"
#include "services/data_files.h"
#include "services/event_window.h"

namespace tw {

namespace {

constexpr int kMaxOneLineFile = 1024;

// Looks the user up for a prompt of the chain; a name that is not found
// opens the same prompt again, offering the nearest match if there is one.
int32_t LookUpForPrompt(ConsoleRoom& room, const std::string& name, bool sysOpAllowed) {
  room.prompt.input = name;
  const int32_t n = FindUser(room.hostDataRoom, name, true, &room.prompt.input);
  if (n < 0 || (n == 0 && !sysOpAllowed)) {
    ReopenPrompt(room.promptLine, n < 0 ? room.prompt.input : name);
    return -1;
  }
  return n;
}

// Tells the nodes where the changed user is on that his record changed.
void NotifyNodes(ConsoleRoom& room, const std::string& userName) {
  NotifyUserChanged(room.scriptEvents.host, userName);
}

void OpenConferencePrompt(ConsoleRoom& room) {
  StartPrompt(room.promptLine, 15,
              "Access in conference number (0-" + IntToStr(HighestConference(room.hostCfg)) +
                  ", 999 = List): " + kUpperCaseMark,
              3, "");
}

}  // namespace

std::string AccessLetters(uint8_t set) {
  static constexpr struct {
    uint8_t bit;
    char letter;
  } kOrder[] = {{kAccessR, 'R'}, {kAccessW, 'W'}, {kAccessU, 'U'}, {kAccessD, 'D'},
                {kAccessO, 'O'}, {kAccessS, 'S'}, {kAccessZ, 'Z'}};
  std::string s;
  for (const auto& l : kOrder)
    if (set & l.bit) s += l.letter;
  return s;
}

int HighestConference(const HostConfigRecord& h) {
  // A user record holds access for 226 conferences, whatever the host says.
  return std::min<int>(h.HighestConference(), UserRecord::kConferences - 1);
}

std::vector<std::string> ConferenceListLines(const HostConfigRecord& h) {
  std::vector<std::string> lines;
  std::string line = Chr(14);
  const int highest = HighestConference(h);
  for (int c = 0; c <= highest; ++c) {
    // Each entry takes 16 columns; a longer name keeps one blank before the
    // next number and is cut at 14, so four entries still fit in 76 columns.
    const std::string name = Cut(h.ConferenceName(c), 14);
    line += Chr(14) + PadRight(IntToStr(c), 4) + Chr(10) + PadRight(name + " ", 12);
    if (c % 4 == 3 || c == highest) {
      lines.push_back(line);
      line = Chr(14);
    }
  }
  return lines;
}

std::string OneLineMessageFile(const HostConfigRecord& h, int32_t user) {
  return h.OneLineMessageDir() + "W" + IntToStr(user) + ".WRN";
}

void AccessForUser(ConsoleRoom& room, const std::string& name) {
  const int32_t n = LookUpForPrompt(room, name, false);
  if (n < 0) return;
  room.prompt.chainUser = n;
  OpenConferencePrompt(room);
}

void AccessInConference(ConsoleRoom& room, int32_t conference) {
  if (conference == 999) {
    for (const std::string& l : ConferenceListLines(room.hostCfg)) ShowLine(room.window, l);
    OpenConferencePrompt(room);
    return;
  }
  if (conference > HighestConference(room.hostCfg)) {
    ShowError(room.window, "Invalid conference selection");
    return;
  }
  room.prompt.chainConference = conference;
  UserRecord& u = room.hostDataRoom.hostData.work;
  ReadUserRecord(room.hostDataRoom.users, room.prompt.chainUser, u);
  StartPrompt(room.promptLine, 16, "Enter new access [RWUDOSZ]: " + kUpperCaseMark, 7,
              AccessLetters(u.Access(conference)));
}

void SetNewAccess(ConsoleRoom& room, const std::string& letters) {
  for (char c : letters) {
    if (Pos(std::string(1, c), "RWUDOSZ") == 0) {
      ShowError(room.window, "Invaild access type: " + std::string(1, c));
      return;
    }
  }
  const uint8_t set = AccessSetOf(letters).value_or(0);
  // The record is read afresh, and the patch rereads it once more and takes
  // over only the access table, so the host's changes meanwhile survive.
  UserRecord& u = room.hostDataRoom.hostData.work;
  const int c = room.prompt.chainConference;
  ReadUserRecord(room.hostDataRoom.users, room.prompt.chainUser, u);
  u.SetConference(c, u.Membership(c), set);
  if (!PatchUserRecord(room.hostDataRoom.users, room.prompt.chainUser, PatchPart::AccessTable)) return;
  NotifyNodes(room, u.name);
  ShowStatus(room.window, "Access changed for " + u.name);
}

void FileTimeForUser(ConsoleRoom& room, const std::string& name) {
  const int32_t n = LookUpForPrompt(room, name, false);
  if (n < 0) return;
  room.prompt.chainUser = n;
  StartPrompt(room.promptLine, 18, "Enter new file time limit (0 = No limit): " + kUpperCaseMark, 4, "");
}

void SetNewFileTime(ConsoleRoom& room, int32_t minutes) {
  UserRecord& u = room.hostDataRoom.hostData.work;
  ReadUserRecord(room.hostDataRoom.users, room.prompt.chainUser, u);
  u.fileTimeLimit = static_cast<int16_t>(std::min<int32_t>(minutes, INT16_MAX));
  if (!PatchUserRecord(room.hostDataRoom.users, room.prompt.chainUser, PatchPart::FileTimeLimit)) return;
  NotifyNodes(room, u.name);
  ShowStatus(room.window, "File time limit changed for " + u.name);
}

void OneLineMessageForUser(ConsoleRoom& room, const std::string& name) {
  const int32_t n = LookUpForPrompt(room, name, true);
  if (n < 0) return;
  room.prompt.chainUser = n;
  StartPrompt(room.promptLine, 20, "L-MSG: ", 72, "");
}

void SendOneLineMessage(ConsoleRoom& room, const std::string& text) {
  const std::string name = OneLineMessageFile(room.hostCfg, room.prompt.chainUser);
  SetDataFileName(room.files, kFileText, name);
  SharedFile f;
  if (OpenDataFile(room.files, kFileText, false, f) && f.Size() > kMaxOneLineFile) {
    ShowError(room.window, "One line message file is too big for more messages");
    return;
  }
  f.Close();
  const std::string path = DataFilePath(room.files, kFileText);
  int err = 0;
  if (path.empty() || AppendTextLine(path, "L-MSG: " + text, RetryFor(room.files), &err) != kDosOk) {
    RefusedFile(room.files, path, err);
    ShowError(room.window, "Cannot write one line message file " + name);
    return;
  }
  ShowStatus(room.window, "One line message sent");
}

}  // namespace tw
