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
#include "services/script_events.h"
#include "stats/stats.h"
#include "stats/stats_display.h"

namespace tw {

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
      SendToNode(m.outboundRoom, current, 255, text);
      if (current >= 1 && current <= m.nodes.nodeCount) m.nodes.State(current).sysOpMessaged = true;
      return;
    case 2:
    case 3: {
      const int counter = CounterOfLetter(text[0]);
      if (counter < 0) return;
      if (kind == 2)
        ShowHourChart(m.statsRoom, counter, 0);
      else
        ShowDayChart(m.statsRoom, counter, 0);
      return;
    }
    case 4:
      if (IsYes(text)) ResetStats(m.statsRoom);
      return;
    case 5:
      if (IsYes(text)) ResetLastCallers(m.outboundRoom);
      return;
    case 6: {
      m.prompt.input = text;
      const int32_t n = FindUser(m.hostDataRoom, text, true, &m.prompt.input);
      if (n < 0) {
        ReopenPrompt(m.promptLine, m.prompt.input);
        return;
      }
      ReadUserRecord(m.hostDataRoom, n, m.hostData.lastRead);
      ShowConferenceList(m.hostDataRoom, m.hostData.lastRead);
      return;
    }
    case 7:
      m.prompt.input = text;
      if (!ShowUserInfo(m.hostDataRoom, text, true, &m.prompt.input)) ReopenPrompt(m.promptLine, m.prompt.input);
      return;
    case 8: ShowUploads(m.outboundRoom, text); return;
    case 9:
      if (IsYes(text)) RequestChat(m.eventsRoom, current);
      return;
    case 10: SelectNode(m, number); return;
    case 11: ShowResume(m.hostDataRoom, text); return;
    case 12:
      if (number < 1 || number > 10) {
        ShowError(m.window, "Invalid selection");
        return;
      }
      m.prompt.chainWanted = number;
      StartPrompt(m.promptLine, 13, "Enter wanted users name (or blank to clear): " + kUpperCaseMark, 30, "");
      return;
    case 13: EditWantedUser(m, m.prompt.chainWanted, text); return;
    case 14: AccessForUser(m, text); return;
    case 15: AccessInConference(m, number); return;
    case 16: SetNewAccess(m, text); return;
    case 17: FileTimeForUser(m, text); return;
    case 18: SetNewFileTime(m, number); return;
    case 19: OneLineMessageForUser(m, text); return;
    case 20: SendOneLineMessage(m, text); return;
    case 21: ShowFileInfo(m.outboundRoom, FindFile(m.outboundRoom, text), 0, ""); return;
    case kPromptScriptInput: ScriptInputAnswered(m.scriptEvents, text); return;
    case 23:
      ShowLine(m.window, Chr(13) + "Scr: " + Chr(15) + text);
      RaiseEvent(m.scriptEvents, "#LOCAL", text, "SYSOP", m.nodes.ownNode, 0, 0);
      return;
    case 24: SendTextFile(m.outboundRoom, text, current); return;
    default: return;
  }
}

}  // namespace tw
