// Running the script program from an entry: lines, commands, jumps and
// the error report.
#include "common/bytestr.h"
#include "script/monitor_commands.h"
#include "script/script_calc.h"
#include "script/script_engine.h"
#include "script/script_expand.h"
#include "script/script_text.h"

namespace tw {
namespace {

// What follows a command: the next one on the same line, the next line, another line by number, or
// the end of the run.
enum class Next { Command, Line, Jump, End };

struct Step {
  Next next = Next::Command;
  int target = 0;  // line to jump to
};

// Errors raised while a command is being executed; when that command was
// the last of its line the disconnection line follows at once.
bool IsExecutionError(int code) {
  return code == 3 || code == 11 || code == 12 || code == 14 || code == 16 || code == 17;
}

// The line of an output command for a file that others may read: the
// control bytes of outside text in it (those made blanks too) are left
// out, the script's own stay.
std::string FileLine(const CommandArgs& a) {
  // The mark decides, not just the byte: an outside control byte that has already become a blank
  // still carries the control mark and is dropped.
  std::string line;
  const std::string& s = a.strings[0];
  for (size_t i = 0; i < s.size(); ++i) {
    const char mark = a.outside[0][i];
    const bool control = static_cast<uint8_t>(s[i]) < 32 || s[i] == 127;
    if (mark == kOwnByte || (mark == kOutsideByte && !control)) line += s[i];
  }
  return line;
}

// Runs the lines of one RunEntry call. The engine's currentLine says which line is meant, and the
// budget lives as long as the runner, so its run totals add up over jumps while the line totals
// start again with each line.
class LineRunner {
 public:
  LineRunner(ScriptEngine& e, ScriptHost& host) : e_(e), host_(host) {}

  // Runs the commands of the current line.
  Step RunLine() {
    // Works on a copy, since expansion and DropFront consume it and the entry must stay whole for
    // the next run and for the error report. RunEntry has checked that currentLine is in range.
    WorkingCopy copy(Cut(e_.entries[static_cast<size_t>(e_.currentLine - 1)].command, 255));
    budget_.lineCommands = budget_.lineReplacements = 0;
    while (!copy.text.empty()) {
      // Asked before each command; a stop ends the run without an error, so the script stays
      // usable.
      if (host_.StopRequested()) return {Next::End, 0};
      if (++budget_.commands > kMaxCommandsPerRun || ++budget_.lineCommands > kMaxCommandsPerLine)
        return Fail(kEternalLoopError, false);
      Step s = RunCommand(copy);
      if (s.next != Next::Command) return s;
    }
    return {Next::Line, 0};
  }

 private:
  // Ends the run in every case; last matters only for the codes that IsExecutionError names.
  Step Fail(int code, bool last) {
    ReportScriptError(e_, host_, code, last && IsExecutionError(code));
    return {Next::End, 0};
  }

  // Checks and stores the variable number; false with the step to take.
  bool Variable(const std::string& rest, int& n, Step& s, bool last) {
    // Everything behind the last string must read as the number. Zero is no error: it leaves the
    // rest of the line, and the command at hand, undone and moves on to the next line.
    auto v = ParseInt32(rest);
    if (!v || *v < 0 || (*v > 0 && !IsScriptVariable(e_, *v))) {
      s = Fail(9, last);
      return false;
    }
    if (*v == 0) {
      s = {Next::Line, 0};
      return false;
    }
    n = *v;
    return true;
  }

  // Labels are entry patterns, which LoadScript stored in upper case, so the wanted label is
  // raised too. The first match wins, and index k means line k + 1.
  Step JumpTo(const std::string& label) {
    const std::string wanted = UpCaseNational(label);
    for (size_t k = 0; k < e_.entries.size(); ++k)
      if (e_.entries[k].pattern == wanted) return {Next::Jump, static_cast<int>(k) + 1};
    return Fail(6, false);
  }

  Step RunCommand(WorkingCopy& copy) {
    // B and N have no case in Execute but may open a line, because a script-own value can expand
    // into a real command. One still there after expansion ends in error 3.
    static const std::string kLetters = "BCDGIJNOQSU";
    // The letter is tested before the "%", so "XC" gives error 7 but "%X" and a single character
    // give error 8.
    if (copy.text.size() < 2 || kLetters.find(copy.text[1]) == std::string::npos) return Fail(8, false);
    if (copy.text[0] != '%') return Fail(7, false);
    if (int err = ExpandCommand(e_, copy, budget_)) return Fail(err, false);
    // A letter that outside text supplied is no command of the script's.
    const char letter = copy.text.size() >= 2 && copy.outside[1] == 0 ? copy.text[1] : '\0';
    const size_t end = CommandTextEnd(copy);
    // Skips the "%" and the letter; a command without text yields an empty part. It is taken
    // before DropFront, which removes the same bytes from the copy.
    const WorkingCopy text = copy.Part(2, end > 2 ? end - 2 : 0);
    copy.DropFront(end);
    // An empty copy now means this was the line's last command, which decides whether an error
    // shows the disconnection line at once.
    return Execute(letter, text, copy.text.empty());
  }

  // Each case parses its strings, then checks the variable number, and only then has an effect, so
  // a malformed command starts no program, opens no prompt and stores nothing.
  Step Execute(char letter, const WorkingCopy& text, bool last) {
    CommandArgs a;
    auto args = [&](int count, bool withOp) { return ParseArgs(text, count, withOp, a); };
    // A value built from outside text is outside text itself.
    const bool outside = text.AnyOutside();
    Step s;
    int n = 0;
    switch (letter) {
      case 'C':
        if (!args(1, false)) return Fail(10, last);
        host_.ShowLine(Chr(11) + a.strings[0]);
        return s;
      case 'D':
        if (!args(2, false)) return Fail(10, last);
        if (!Variable(a.rest, n, s, last)) return s;
        // The DOS error becomes the variable's text, "0" when the program ran, and counts as the
        // script's own.
        SetScriptVariable(e_, n, IntToStr(host_.RunProgram(a.strings[0], ArgumentPieces(a, 1))));
        return s;
      case 'G':
        if (!args(3, true)) return Fail(10, last);
        // When the comparison fails, the run goes on with the next command of the same line.
        if (CompareHolds(a.strings[0], a.op, a.strings[1])) return JumpTo(a.strings[2]);
        return s;
      case 'I': {
        if (!args(2, false)) return Fail(10, last);
        if (!Variable(a.rest, n, s, last)) return s;
        std::string prompt = Cut(a.strings[0], 72);
        // Noted before the prompt opens, because the answer arrives later through InputAnswered
        // and needs to know its variable. The run does not take the answer here; it goes on with
        // the next command.
        e_.inputVariable = n;
        // An answer made from an outside default is outside text too.
        e_.inputOutside = false;
        for (const ParamPiece& p : ArgumentPieces(a, 1).pieces) e_.inputOutside = e_.inputOutside || p.outside;
        // Prompt and answer share 72 places: a prompt of 30 leaves 42 for the answer.
        host_.StartInputPrompt(prompt, Cut(a.strings[1], 72), 72 - static_cast<int>(prompt.size()));
        return s;
      }
      case 'J':
        if (!args(1, false)) return Fail(10, last);
        return JumpTo(a.strings[0]);
      case 'O': {
        if (!args(1, false)) return Fail(10, last);
        if (!Variable(a.rest, n, s, last)) return s;
        // The number names a variable whose value is the target: TW_MSG in any case means a
        // monitor command, anything else the DOS name of a file to append to.
        const std::string& target = ScriptVariable(e_, n);
        if (UpCase(target) == "TW_MSG") {
          if (int err = ExecuteMonitorCommand(e_, host_, a.strings[0])) return Fail(err, last);
        } else if (host_.AppendLineToFile(target, FileLine(a)) != 0) {
          return Fail(11, last);
        }
        return s;
      }
      case 'Q': return {Next::End, 0};
      case 'S':
        if (!args(1, false)) return Fail(10, last);
        if (!Variable(a.rest, n, s, last)) return s;
        // Passes the marks byte by byte, so control marks survive and FileLine can still leave
        // those bytes out.
        SetMarkedVariable(e_, n, a.strings[0], a.outside[0]);
        return s;
      case 'U': {
        if (!args(2, true)) return Fail(10, last);
        if (!Variable(a.rest, n, s, last)) return s;
        std::string result;
        if (int err = Calculate(a.strings[0], a.op, a.strings[1], result)) return Fail(err, last);
        SetScriptVariable(e_, n, result, outside);
        return s;
      }
      default: return Fail(3, last);
    }
  }

  ScriptEngine& e_;
  ScriptHost& host_;
  RunBudget budget_;
};

}  // namespace

// The first error wins and stays in the engine; later calls do nothing, and later RunEntry calls
// show only the disconnection line.
void ReportScriptError(ScriptEngine& e, ScriptHost& host, int code, bool atOnce) {
  if (e.errorCode != 0) return;
  e.errorCode = code;
  e.errorLine = e.currentLine;
  host.ShowLine(Chr(4) + "Script error: " + Chr(12) + ScriptErrorText(code) + ", probably in this line:");
  std::string line;
  // With no entries the current line is 0, and an empty line is shown.
  if (e.errorLine >= 1 && e.errorLine <= static_cast<int>(e.entries.size()))
    line = e.entries[static_cast<size_t>(e.errorLine - 1)].command;
  host.ShowLine(Chr(15) + line);
  if (atOnce) host.ShowLine(DisconnectedLine());
}

// Runs from entry k (from 1) until a line ends the run, an error is reported or the line limit is
// passed. Lines follow each other by number unless a jump names another.
void RunEntry(ScriptEngine& e, ScriptHost& host, int k) {
  if (e.errorCode != 0) {
    host.ShowLine(DisconnectedLine());
    return;
  }
  const int t = static_cast<int>(e.entries.size());
  LineRunner runner(e, host);
  e.currentLine = k;
  for (int count = 1;; ++count) {
    if (count > kMaxLinesPerRun) {
      ReportScriptError(e, host, kEternalLoopError);
      return;
    }
    if (e.currentLine > t || e.currentLine < 1) {
      e.currentLine = t;
      ReportScriptError(e, host, 5);
      return;
    }
    Step s = runner.RunLine();
    switch (s.next) {
      case Next::Line: ++e.currentLine; break;
      case Next::Jump: e.currentLine = s.target; break;
      // RunLine uses up Command itself and returns one of the other three; the case completes the
      // switch.
      case Next::End:
      case Next::Command: return;
    }
  }
}

}  // namespace tw
