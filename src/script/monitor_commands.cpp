/*
 * Carries out the commands a script sends as text. ExecuteMonitorCommand finds the keyword at the
 * start of the text, takes the arguments by word number or by fixed column, and acts through
 * ScriptHost or leaves an answer in the result variable. Code 12 leaves that variable as it was.
 * The two commands that patch a user record then notify the nodes that carry the user's name.
 */
#include "script/monitor_commands.h"

#include "common/bytestr.h"
#include "script/script_text.h"

namespace tw {
namespace {

constexpr int kResult = 7;
constexpr int kCommandWordLength = 40;

std::optional<int32_t> NumberWord(const std::string& text, int k) {
  return ScriptNumber(WordOf(text, k, kCommandWordLength));
}

bool StartsWith(const std::string& text, const char* keyword) { return text.rfind(keyword, 0) == 0; }

void SetResult(ScriptEngine& e, const std::string& value, bool outside = false) {
  // A user's field is outside text: its bytes below 16 are no colour codes.
  std::string marks;
  if (outside)
    SetMarkedVariable(e, kResult, OutsideValue(value, marks), marks);
  else
    SetScriptVariable(e, kResult, value);
}

// Word 1 is the keyword, so the node is word 2. lowest is 0 for &SENDMSG and 1 for the other
// callers, which thereby refuse node 0.
std::optional<int> NodeWord(ScriptHost& host, const std::string& text, int lowest) {
  auto node = NumberWord(text, 2);
  if (!node || *node < lowest || *node > host.NodeCount()) return std::nullopt;
  return *node;
}

int SetAccess(ScriptEngine&, ScriptHost& host, const std::string& original) {
  // AccessSetOf knows upper-case letters only, so the text is raised first and a script may write
  // them in either case.
  std::string text = UpCaseNational(original);
  auto user = NumberWord(text, 2);
  auto conference = NumberWord(text, 3);
  auto access = AccessSetOf(WordOf(text, 4, kCommandWordLength));
  if (!user || *user <= 0 || !conference || *conference < 0 || !access) return 12;
  std::string name;
  if (!host.PatchUserAccess(*user, *conference, *access, name)) return 12;
  NotifyUserChanged(host, name);
  return 0;
}

int SetFileTime(ScriptEngine&, ScriptHost& host, const std::string& text) {
  auto user = NumberWord(text, 2);
  auto minutes = NumberWord(text, 3);
  // The upper bound keeps the cast below exact: 40000 minutes would otherwise turn into -25536.
  if (!user || *user <= 0 || !minutes || *minutes < 0 || *minutes > INT16_MAX) return 12;
  std::string name;
  if (!host.PatchUserFileTime(*user, static_cast<int16_t>(*minutes), name)) return 12;
  NotifyUserChanged(host, name);
  return 0;
}

int UserInfo(ScriptEngine& e, ScriptHost& host, const std::string& text) {
  auto node = NodeWord(host, text, 1);
  auto field = NumberWord(text, 3);
  if (!node || !field || *field < 1 || *field > 29) return 12;
  // 27 and 28 are fixed answers; an empty field reads as one blank.
  std::string value = *field == 27   ? std::string("Error")
                      : *field == 28 ? std::string()
                                     : host.UserInfoField(*node, *field);
  // Field 28 therefore reads as one blank too. The value is marked as outside text, so its ^, %
  // and quotes stay data when a command line expands it.
  SetResult(e, value.empty() ? std::string(" ") : value, true);
  return 0;
}

const char* MenuName(int menu) {
  switch (menu) {
    case 0: return "MAIN MENU";
    case 1: return "STATISTICS MENU";
    case 2: return "USER MENU";
    case 3: return "MESSAGE MENU";
    case 4: return "OTHER MENU";
    default: return "UNKNOWN MENU";
  }
}

}  // namespace

// Each letter sets one bit, so order and repeats do not matter: "RWD" gives 1 + 2 + 8 = 11. Empty
// text gives a valid set of 0, which differs from the nullopt of an unknown letter.
std::optional<uint8_t> AccessSetOf(const std::string& letters) {
  uint8_t set = 0;
  for (char c : letters) {
    switch (c) {
      case 'R': set |= 1; break;
      case 'W': set |= 2; break;
      case 'U': set |= 4; break;
      case 'D': set |= 8; break;
      case 'S': set |= 16; break;
      case 'Z': set |= 32; break;
      case 'O': set |= 64; break;
      default: return std::nullopt;
    }
  }
  return set;
}

void NotifyUserChanged(ScriptHost& host, const std::string& userName) {
  if (userName.empty()) return;  // no record was written
  const std::string wanted = UpCaseNational(userName);
  const int count = host.NodeCount();
  for (int n = 1; n <= count; ++n) {
    int status = host.HostNodeStatus(n);
    if (status == 0 || status == 12 || status == 18) continue;
    if (UpCaseNational(host.HostNodeUserName(n)) == wanted) host.SendToNode(n, 255, Chr(1));
  }
}

int ExecuteMonitorCommand(ScriptEngine& e, ScriptHost& host, const std::string& text) {
  if (StartsWith(text, "&SENDMSG")) {
    auto node = NodeWord(host, text, 0);
    if (!node) return 12;
    // The message starts at column 12, not at a word: "&SENDMSG 3 Hello" sends "Hello".
    host.SendToNode(*node, 255, CopyFrom(text, 12));
    return 0;
  }
  if (StartsWith(text, "&SENDFILE")) {
    auto node = NodeWord(host, text, 1);
    if (!node) return 12;
    // The file name starts at column 14, which fits a two-digit node: "&SENDFILE 12 NEWS" sends
    // NEWS.
    host.SendTextFile(Cut(CopyFrom(text, 14), 40), *node);
    return 0;
  }
  if (StartsWith(text, "&SOUND")) {
    auto n = NumberWord(text, 2);
    if (!n || *n < 1 || *n > 10) return 12;
    host.PlaySound(*n);
    return 0;
  }
  if (StartsWith(text, "&ISVAR")) {
    SetResult(e, NumberWord(text, 2) ? "ISVAR" : "NOTVAR");
    return 0;
  }
  if (StartsWith(text, "&WHATMENU")) {
    SetResult(e, MenuName(host.CurrentMenu()));
    return 0;
  }
  if (StartsWith(text, "&OKPRESS")) {
    SetResult(e, host.PromptOrChatOpen() ? "NOPRESS" : "OKPRESS");
    return 0;
  }
  if (StartsWith(text, "&NOANSWER")) {
    host.SetNoAnswer();
    return 0;
  }
  if (StartsWith(text, "&NODISPLAY")) {
    host.SetNoDisplay();
    return 0;
  }
  if (StartsWith(text, "&ISACTIVE")) {
    auto node = NodeWord(host, text, 1);
    if (!node) return 12;
    SetResult(e, host.IsUserOn(*node) ? "ISACTIVE" : "NOTACTIVE");
    return 0;
  }
  if (StartsWith(text, "&GETNUMBER")) {
    int32_t user = host.FindUser(CopyFrom(text, 12));
    // User number 0 counts as found; only a negative number means unknown, and that is an answer,
    // not an error code.
    SetResult(e, user >= 0 ? IntToStr(user) : "UNKNOWN");
    return 0;
  }
  if (StartsWith(text, "&PRESSKEYS")) {
    // Keys begin right behind the ten-character keyword, so a blank there is passed on as a key.
    host.AppendPendingKeys(CopyFrom(text, 11));
    return 0;
  }
  if (StartsWith(text, "&USERINFO")) return UserInfo(e, host, text);
  if (StartsWith(text, "&SETACCESS")) return SetAccess(e, host, text);
  if (StartsWith(text, "&SETFTIME")) return SetFileTime(e, host, text);
  return 14;
}

}  // namespace tw
