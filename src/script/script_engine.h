// The script engine: a loaded script, its variables and its error state,
// and the three ways the monitor drives it (load at start-up, events,
// the answer to the script's input prompt).
//
// Use: at start-up, when there is a first argument,
//   std::vector<std::string> lines;
//   bool opened = ReadScriptFile(path, retry, lines);
//   LoadScript(engine, host, opened, lines);   // fatal errors via host.Fatal
// then RaiseEvent(engine, host, ...) for every event, and InputAnswered
// when the kind-22 prompt ends with a non-empty answer. Everything the
// engine does to the monitor goes through ScriptHost (script_host.h).
//
// Expansion limit: a variable whose value refers to itself (%B11 inside
// variable 11) would be replaced without end. One %Bnn step of a command
// stops after kMaxReplacements replacements and reports error 1
// ("Expand error (%Bnn)"), which disconnects the script; a value that grows
// instead ends by itself when the working copy reaches 255 characters.
//
// Run limit: a run ends after 10,000 lines with error 13, the eternal
// loop. Counting lines alone does not end a line that feeds itself (a
// variable holding a command and a reference to itself, put into the copy
// again by every command, so the line never ends), so the work is bounded
// as well, far above what the line limit lets through: a line's working
// copy holds at most 255 bytes, so at most 63 commands that go on (%C""
// is the shortest) and as many references in each of two rounds. One line
// may run 10,000 commands and do 100,000 replacements; a run as many as
// 255 and 510 for each of its 10,000 lines. Beyond any of these is error
// 13 too; only a line that keeps feeding itself, or a deliberate chain of
// variables that expand into ever more commands, gets there. The working
// copy never exceeds 255 bytes, so the bytes moved are bounded with them.
//
// Outside text: event texts and sources from the BBS (every event but
// #STARTUP, #TIME, #SECS, #TERMINATE, #FKEY, #INPUT and #LOCAL), the words
// of such events, &USERINFO results and whatever a command builds from
// them are marked as outside text. When such a value is expanded into a
// command line its "^", "%" and double quotes stand for themselves, so a
// BBS user cannot start commands, end quoted strings or reference
// variables through a node message. Its bytes stay marked through the
// expansion: in the parameters of a D command they are outside pieces,
// which the command interpreter only ever gets as data, whatever quotes
// the script puts around them (platform/shell_command.h).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "script/script_host.h"

namespace tw {

inline constexpr int kMaxUserVariables = 89;
inline constexpr int kMaxEntries = 255;
inline constexpr int kVariableLength = 80;
inline constexpr int kPatternLength = 50;
inline constexpr int kCommandLineLength = 80;
inline constexpr int kWordCount = 20;
inline constexpr int kWordLength = 30;
inline constexpr int kMaxLinesPerRun = 10000;
inline constexpr int kMaxReplacements = 1000;  // in one %Bnn or %Nnn step
inline constexpr int kMaxCommandsPerLine = 10000;
inline constexpr int kMaxReplacementsPerLine = 100000;
inline constexpr int kMaxCommandsPerRun = kMaxLinesPerRun * 255;
inline constexpr int kMaxReplacementsPerRun = kMaxLinesPerRun * 510;
// The error of a run that goes beyond its limits, the eternal loop.
inline constexpr int kEternalLoopError = 13;

// The marks of a value's bytes (of a variable, a word, a command line's
// working copy): the script's own, from outside text, or a control byte of
// outside text that was made a blank (a file gets it left out).
inline constexpr char kOwnByte = 0;
inline constexpr char kOutsideByte = 1;
inline constexpr char kOutsideControl = 2;

// The work one run, and its current line, have done so far.
struct RunBudget {
  int commands = 0;
  int replacements = 0;
  int lineCommands = 0;
  int lineReplacements = 0;
};
// Memory the script may take; the loader checks its needs against it.
inline constexpr int kScriptMemoryBudget = 65536;

struct ScriptEntry {
  std::string pattern;  // upper case, control codes converted, at most 50
  std::string command;  // as written, at most 80
};

struct ScriptEngine {
  bool loaded = false;
  bool running = false;  // inside a run; runs never nest
  int errorCode = 0;     // first error; the script is disconnected while set
  int errorLine = 0;
  int currentLine = 0;
  int inputVariable = 0;               // receives the answer of the input prompt
  bool inputOutside = false;           // the prompt's default held outside text
  int userVariables = 0;               // V; variables are numbered 1..V+10
  std::vector<std::string> variables;  // [0] is variable 1
  // Per variable the marks of its bytes; "" for the script's own text. A
  // value built from outside text is outside text throughout.
  std::vector<std::string> outside;
  std::vector<ScriptEntry> entries;  // [0] is entry 1
  std::array<std::string, kWordCount> words{};
  std::array<std::string, kWordCount> wordMarks{};  // as for variables
  // Pairs of adjacent characters of the event line being matched; a
  // pattern whose first two characters are no such pair cannot fire.
  std::bitset<65536> linePairs;
};

// Loads a script from its lines. fileOpened false means the file could not
// be opened (fatal error 13). Bad V or T is fatal error 12; a control-code
// error in a pattern disconnects the script. Returns true when loaded.
bool LoadScript(ScriptEngine& e, ScriptHost& host, bool fileOpened, const std::vector<std::string>& lines);
// Reads the script file's lines; false when it cannot be opened.
bool ReadScriptFile(const std::string& path, const FileRetry& retry, std::vector<std::string>& lines);

// Hands an event to the script: stores variables 1-6 and 8, builds the
// word table, matches every pattern against the event line and runs each
// match. Does nothing when no script is loaded or while a run is going on.
void RaiseEvent(ScriptEngine& e, ScriptHost& host, const std::string& name, const std::string& text,
                const std::string& source, int32_t n1, int32_t n2, int32_t n3, int currentNode);
// The SysOp ended the input prompt with a non-empty answer: stores it into
// the input variable and raises #INPUT (source "SYSOP", number 1 ownNode).
// An answer to a prompt whose default held outside text is outside text.
void InputAnswered(ScriptEngine& e, ScriptHost& host, const std::string& answer, int ownNode, int currentNode);

// Variable n (1..V+10) or "" when there is none.
const std::string& ScriptVariable(const ScriptEngine& e, int n);
// True when n names a variable of the loaded script.
bool IsScriptVariable(const ScriptEngine& e, int n);
// Stores a value (cut to 80) into variable n (1..V+10).
void SetScriptVariable(ScriptEngine& e, int n, const std::string& value, bool outsideText = false);
// Stores a value with the marks of its bytes (one per byte; "" for the
// script's own): a value with any outside byte is outside text throughout.
void SetMarkedVariable(ScriptEngine& e, int n, const std::string& value, const std::string& marks);
// Outside text made fit to stand in the script: its bytes below 16, which
// would act as colour codes wherever the script shows it, become blanks;
// marks gets the marks of its bytes.
std::string OutsideValue(const std::string& raw, std::string& marks);

// Runs the program from entry k (1..T).
void RunEntry(ScriptEngine& e, ScriptHost& host, int k);
// Records and shows the first error; later calls do nothing. atOnce adds
// the disconnection line.
void ReportScriptError(ScriptEngine& e, ScriptHost& host, int code, bool atOnce = false);

}  // namespace tw
