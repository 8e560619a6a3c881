/*
 * Carries out what the SysOp asked for once a prompt has been answered. The answer is checked
 * first for being empty and, for some kinds, for being a number; the kind then picks the
 * operation. Some operations need several answers: each step stores its result in room.prompt
 * (chainWanted, chainUser, chainConference) and starts the prompt of the next kind, whose
 * completion comes back through here. The steps of a chain therefore rely on the one before having
 * filled those fields.
 */
#include "console/prompt.h"

#include <algorithm>

#include "common/bytestr.h"
#include "console/console_room.h"
#include "console/sysop_ops.h"
#include "hostdata/message_reader.h"
#include "hostdata/users.h"
#include "hostdata/views.h"
#include "nodeevents/chat.h"
#include "outbound/filedir.h"
#include "outbound/last_callers.h"
#include "outbound/queue_writer.h"
#include "services/event_window.h"
#include "services/script_events.h"
#include "stats/stats.h"
#include "stats/stats_display.h"

namespace tw {

namespace {

// A single Y in either case counts; a typed "YES" does not, and the request is then dropped
// without a message.
bool IsYes(const std::string& text) { return UpCase(text) == "Y"; }

// The kinds whose answer is a number.
bool NeedsNumber(int kind) { return kind == 10 || kind == 12 || kind == 15 || kind == 18; }

}  // namespace

void CompletePrompt(ConsoleRoom& room, int kind, const std::string& answer) {
  // The answer is often the prompt's own input, which a verbose lookup
  // overwrites with its near match; the displays want the name as typed.
  const std::string text = answer;
  // Kind 13 may be empty because a blank name clears the wanted-user entry. For the numeric kinds
  // an empty answer cancels and so is not reported as bad input.
  if (text.empty() && kind != 13) {
    ShowLine(room.window,
             "\x04"
             "Action: \x0CInput canceled");
    return;
  }
  int32_t number = 0;
  if (NeedsNumber(kind)) {
    auto n = ParseInt32(text);
    // Zero passes, since conference 0 exists and a file time of 0 means no limit; upper bounds are
    // left to each operation.
    if (!n || *n < 0) {
      ShowError(room.window, "Numeric input expected");
      return;
    }
    number = *n;
  }
  const int current = room.nodes.currentNode;
  switch (kind) {
    case 1:
      ShowLine(room.window, Chr(13) + ">" + Chr(15) + PadRight(IntToStr(current), 3) + Chr(15) + text);
      SendToNode(room.outboundRoom, current, 255, text);
      // The prompt may complete with a current node outside the table, so the range is checked
      // before State is indexed.
      if (current >= 1 && current <= room.nodes.nodeCount) room.nodes.State(current).sysOpMessaged = true;
      return;
    case 2:
    case 3: {
      // The text cannot be empty here, so it has a first character; a letter that names no counter
      // ends the command silently.
      const int counter = CounterOfLetter(text[0]);
      if (counter < 0) return;
      if (kind == 2)
        ShowHourChart(room.statsRoom, counter, 0);
      else
        ShowDayChart(room.statsRoom, counter, 0);
      return;
    }
    case 4:
      if (IsYes(text)) ResetStats(room.statsRoom);
      return;
    case 5:
      if (IsYes(text)) ResetLastCallers(room.outboundRoom);
      return;
    case 6: {
      room.prompt.input = text;
      // On a miss, prompt.input may now hold the nearest match, which the reopened prompt offers
      // for editing.
      const int32_t n = FindUser(room.hostDataRoom, text, true, &room.prompt.input);
      if (n < 0) {
        ReopenPrompt(room.promptLine, room.prompt.input);
        return;
      }
      ReadUserRecord(room.hostDataRoom.users, n, room.hostDataRoom.hostData.lastRead);
      ShowConferenceList(room.hostDataRoom, room.hostDataRoom.hostData.lastRead);
      return;
    }
    case 7:
      room.prompt.input = text;
      if (!ShowUserInfo(room.hostDataRoom, text, true, &room.prompt.input))
        ReopenPrompt(room.promptLine, room.prompt.input);
      return;
    case 8: ShowUploads(room.outboundRoom, text); return;
    case 9:
      if (IsYes(text)) RequestChat(room.eventsRoom, current);
      return;
    case 10: SelectNode(room, number); return;
    case 11: ShowResume(room.hostDataRoom, text); return;
    case 12:
      if (number < 1 || number > 10) {
        ShowError(room.window, "Invalid selection");
        return;
      }
      // The entry number has to outlive this prompt: kind 13 brings just the name and takes the
      // entry from chainWanted.
      room.prompt.chainWanted = number;
      StartPrompt(room.promptLine, 13, "Enter wanted users name (or blank to clear): " + kUpperCaseMark, 30, "");
      return;
    case 13: EditWantedUser(room, room.prompt.chainWanted, text); return;
    case 14: AccessForUser(room, text); return;
    case 15: AccessInConference(room, number); return;
    case 16: SetNewAccess(room, text); return;
    case 17: FileTimeForUser(room, text); return;
    case 18: SetNewFileTime(room, number); return;
    case 19: OneLineMessageForUser(room, text); return;
    case 20: SendOneLineMessage(room, text); return;
    case 21: ShowFileInfo(room.outboundRoom, FindFile(room.outboundRoom, text), 0, ""); return;
    case kPromptScriptInput: ScriptInputAnswered(room.scriptEvents, text); return;
    case 23:
      ShowLine(room.window, Chr(13) + "Scr: " + Chr(15) + text);
      RaiseEvent(room.scriptEvents, "#LOCAL", text, "SYSOP", room.nodes.ownNode, 0, 0);
      return;
    case 24: SendTextFile(room.outboundRoom, text, current); return;
    default: return;
  }
}

}  // namespace tw
