#include "console/prompt.h"

#include <algorithm>

#include "common/bytestr.h"
#include "services/event_window.h"
#include "console/sysop_ops.h"
#include "core/monitor.h"
#include "hostdata/message_reader.h"
#include "hostdata/users.h"
#include "hostdata/views.h"
#include "nodeevents/chat.h"
#include "outbound/filedir.h"
#include "outbound/last_callers.h"
#include "outbound/queue_writer.h"
#include "script/events.h"
#include "stats/stats.h"
#include "stats/stats_display.h"

namespace tw {

namespace {

constexpr int kRow = 25;

// Writes at the prompt row without disturbing the event window's cursor.
void PromptWrite(Monitor& m, int col, int colour, const std::string& s) {
  WriteAt(m.window, col, kRow, static_cast<char>(colour) + s);
}

void ClearRow(Monitor& m, int fromCol) {
  if (fromCol > 79) return;
  // Column 80 of row 25 is left alone: writing it would scroll the screen.
  PromptWrite(m, fromCol, 7, Repeat(' ', 80 - fromCol));
}

int Position(const PromptState& p) { return p.cursorColumn - p.startColumn + 1; }

void Close(Monitor& m) {
  ClearRow(m, 1);
  m.prompt.open = false;
  m.prompt.cursorColumn = 1;
}

int PreviousWordStart(const std::string& s, int p) {
  // The cursor may stand beyond the end of the input.
  int i = std::min(p - 1, static_cast<int>(s.size()));
  while (i > 1 && !(s[static_cast<size_t>(i - 2)] == ' ' && s[static_cast<size_t>(i - 1)] != ' ')) --i;
  return i < 1 ? 1 : i;
}

int NextWordStart(const std::string& s, int p) {
  int n = static_cast<int>(s.size());
  for (int i = p + 1; i <= n; ++i)
    if (s[static_cast<size_t>(i - 2)] == ' ' && s[static_cast<size_t>(i - 1)] != ' ') return i;
  return n + 1;
}

}  // namespace

void StartPrompt(Monitor& m, int kind, const std::string& text, int maxLength, const std::string& defaultText) {
  PromptState& p = m.prompt;
  p.text = Cut(text, 72);
  p.kind = kind;
  p.maxLength = maxLength < 0 ? 0 : (maxLength > 72 ? 72 : maxLength);
  p.input = Cut(defaultText, 72);
  p.open = true;
  p.passExtended = p.passPlain = -1;
  p.upperCase = !p.text.empty() && static_cast<unsigned char>(p.text.back()) == 219;
  if (p.upperCase) {
    p.text.pop_back();
    p.input = UpCaseNational(p.input);
  }
  ClearRow(m, 1);
  PromptWrite(m, 1, 12, p.text);
  p.startColumn = static_cast<int>(p.text.size()) + 1;
  for (unsigned char c : p.input)
    if (c < 32) {
      p.input.clear();
      break;
    }
  if (!p.input.empty()) PromptWrite(m, p.startColumn, 14, p.input);
  p.cursorColumn = p.startColumn + static_cast<int>(p.input.size());
}

bool PromptEditKey(Monitor& m, int key, bool extended) {
  PromptState& p = m.prompt;
  p.passExtended = p.passPlain = -1;
  int pos = Position(p);
  // Blanks at the end of the input from the cursor on are dropped.
  while (static_cast<int>(p.input.size()) >= pos && !p.input.empty() && p.input.back() == ' ') p.input.pop_back();
  const int len = static_cast<int>(p.input.size());
  bool complete = false;
  if (!extended) {
    if (p.upperCase) key = static_cast<unsigned char>(UpCaseNational(static_cast<char>(key)));
    if (key >= 32 && key <= 254) {
      // Blanks that fill a gap before the cursor count towards the maximum.
      if (std::max(len, pos - 1) < p.maxLength) {
        if (pos > len + 1) p.input += Repeat(' ', pos - len - 1);
        Insert(std::string(1, static_cast<char>(key)), p.input, pos);
        PromptWrite(m, p.cursorColumn, 14, CopyFrom(p.input, pos));
        ++p.cursorColumn;
      }
    } else if (key == 8) {
      if (len > 0 && p.cursorColumn > p.startColumn) {
        Delete(p.input, pos - 1, 1);
        --p.cursorColumn;
        PromptWrite(m, p.startColumn, 14, p.input + " ");
      }
    } else if (key == 13) {
      Close(m);
      complete = true;
    } else if (key == 25) {
      p.input.clear();
      p.cursorColumn = p.startColumn;
      ClearRow(m, p.startColumn);
    } else {
      p.passPlain = key;
    }
  } else {
    switch (key) {
      case 71: p.cursorColumn = p.startColumn; break;
      case 75: if (p.cursorColumn > p.startColumn) --p.cursorColumn; break;
      case 77: if (pos < p.maxLength + 1) ++p.cursorColumn; break;
      case 79: p.cursorColumn = p.startColumn + len; break;
      case 83:
        if (pos <= len) {
          Delete(p.input, pos, 1);
          PromptWrite(m, p.startColumn, 14, p.input + " ");
        }
        break;
      case 115: p.cursorColumn = p.startColumn + PreviousWordStart(p.input, pos) - 1; break;
      case 116: p.cursorColumn = p.startColumn + NextWordStart(p.input, pos) - 1; break;
      default: p.passExtended = key; break;
    }
  }
  if (p.open && p.maxLength == 1) {
    Close(m);
    complete = true;
  }
  return complete;
}

void ReopenPrompt(Monitor& m, const std::string& defaultText) {
  const PromptState& p = m.prompt;
  StartPrompt(m, p.kind, p.upperCase ? p.text + kUpperCaseMark : p.text, p.maxLength, defaultText);
}

namespace {

bool IsYes(const std::string& text) { return UpCase(text) == "Y"; }

// The kinds whose answer is a number.
bool NeedsNumber(int kind) { return kind == 10 || kind == 12 || kind == 15 || kind == 18; }

}  // namespace

void CompletePrompt(Monitor& m, int kind, const std::string& answer) {
  // The answer is often the prompt's own input, which a verbose lookup
  // overwrites with its near match; the displays want the name as typed.
  const std::string text = answer;
  if (text.empty() && kind != 13) {
    ShowLine(m.window, "\x04" "Action: \x0CInput canceled");
    return;
  }
  int32_t number = 0;
  if (NeedsNumber(kind)) {
    auto n = ParseInt32(text);
    if (!n || *n < 0) {
      ShowError(m.window, "Numeric input expected");
      return;
    }
    number = *n;
  }
  const int current = m.nodes.currentNode;
  switch (kind) {
    case 1:
      ShowLine(m.window, Chr(13) + ">" + Chr(15) + PadRight(IntToStr(current), 3) + Chr(15) + text);
      SendToNode(m, current, 255, text);
      if (current >= 1 && current <= m.nodes.nodeCount) m.nodes.State(current).sysOpMessaged = true;
      return;
    case 2:
    case 3: {
      const int counter = CounterOfLetter(text[0]);
      if (counter < 0) return;
      if (kind == 2)
        ShowHourChart(m, counter, 0);
      else
        ShowDayChart(m, counter, 0);
      return;
    }
    case 4:
      if (IsYes(text)) ResetStats(m);
      return;
    case 5:
      if (IsYes(text)) ResetLastCallers(m);
      return;
    case 6: {
      m.prompt.input = text;
      const int32_t n = FindUser(m, text, true);
      if (n < 0) {
        ReopenPrompt(m, m.prompt.input);
        return;
      }
      ReadUserRecord(m, n, m.hostData.lastRead);
      ShowConferenceList(m, m.hostData.lastRead);
      return;
    }
    case 7:
      m.prompt.input = text;
      if (!ShowUserInfo(m, text, true)) ReopenPrompt(m, m.prompt.input);
      return;
    case 8: ShowUploads(m, text); return;
    case 9:
      if (IsYes(text)) RequestChat(m, current);
      return;
    case 10: SelectNode(m, number); return;
    case 11: ShowResume(m, text); return;
    case 12:
      if (number < 1 || number > 10) {
        ShowError(m.window, "Invalid selection");
        return;
      }
      m.prompt.chainWanted = number;
      StartPrompt(m, 13, "Enter wanted users name (or blank to clear): " + kUpperCaseMark, 30, "");
      return;
    case 13: EditWantedUser(m, m.prompt.chainWanted, text); return;
    case 14: AccessForUser(m, text); return;
    case 15: AccessInConference(m, number); return;
    case 16: SetNewAccess(m, text); return;
    case 17: FileTimeForUser(m, text); return;
    case 18: SetNewFileTime(m, number); return;
    case 19: OneLineMessageForUser(m, text); return;
    case 20: SendOneLineMessage(m, text); return;
    case 21: ShowFileInfo(m, FindFile(m, text), 0, ""); return;
    case kPromptScriptInput: ScriptInputAnswered(m, text); return;
    case 23:
      ShowLine(m.window, Chr(13) + "Scr: " + Chr(15) + text);
      RaiseEvent(m, "#LOCAL", text, "SYSOP", m.nodes.ownNode, 0, 0);
      return;
    case 24: SendTextFile(m, text, current); return;
    default: return;
  }
}

}  // namespace tw
