// Loading the script file and the variable store.
#include "common/bytestr.h"
#include "script/script_engine.h"
#include "script/script_text.h"

namespace tw {
namespace {

// What loading needs free: variables at full string size, patterns,
// command lines and the word table.
int RequiredMemory(int v, int t) { return (v + 10) * 256 + t * 52 + t * 81 + 620; }

// Zero is a valid count; a negative number, one above highest or a text that is no number gives
// nothing.
std::optional<int32_t> CountItem(const std::string& item, int highest) {
  auto n = ParseInt32(item);
  if (!n || *n < 0 || *n > highest) return std::nullopt;
  return n;
}

}  // namespace

// An n out of range gives a shared empty string, so callers need no check of their own. The
// reference points into the engine and ends when LoadScript replaces the variables.
const std::string& ScriptVariable(const ScriptEngine& e, int n) {
  static const std::string kNone;
  return IsScriptVariable(e, n) ? e.variables[static_cast<size_t>(n - 1)] : kNone;
}

bool IsScriptVariable(const ScriptEngine& e, int n) { return n >= 1 && n <= static_cast<int>(e.variables.size()); }

void SetScriptVariable(ScriptEngine& e, int n, const std::string& value, bool outsideText) {
  SetMarkedVariable(e, n, value, outsideText ? std::string(value.size(), kOutsideByte) : std::string());
}

// Stores marks for the whole value or none: if one byte came from outside, the script's own bytes
// beside it are marked as outside too, while control marks keep their kind. So marks own, own,
// outside are stored as three outside marks, and an all-own value gets an empty string, which
// ReplaceStep takes as script text.
void SetMarkedVariable(ScriptEngine& e, int n, const std::string& value, const std::string& marks) {
  if (!IsScriptVariable(e, n)) return;
  const size_t k = static_cast<size_t>(n - 1);
  e.variables[k] = Cut(value, kVariableLength);
  std::string m = marks.substr(0, e.variables[k].size());
  if (m.find_first_not_of(kOwnByte) == std::string::npos) m.clear();
  for (char& b : m)
    if (b == kOwnByte) b = kOutsideByte;
  e.outside[k] = m;
}

std::string OutsideValue(const std::string& raw, std::string& marks) {
  marks.clear();
  // Read from raw before PlainText runs, because bytes below 16 can be told apart here. The marks
  // fit the result only while PlainText keeps the length.
  for (char b : raw) marks += static_cast<uint8_t>(b) < 16 ? kOutsideControl : kOutsideByte;
  return PlainText(raw);
}

// Reads the items in a fixed order: variable count, entry count, the starting values from variable
// 11 on, then a pattern and a command for each entry. The engine is reset first, so a failed load
// leaves nothing of the former script.
bool LoadScript(ScriptEngine& e, ScriptHost& host, bool fileOpened, const std::vector<std::string>& lines) {
  e = ScriptEngine{};
  if (!fileOpened) {
    host.Fatal(13);
    return false;
  }
  ScriptLineReader reader(lines);
  auto v = CountItem(reader.Next(), kMaxUserVariables);
  auto t = v ? CountItem(reader.Next(), kMaxEntries) : std::nullopt;
  if (!v || !t) {
    host.Fatal(12);
    return false;
  }
  // For 20 variables and 100 entries the need is 7680 + 5200 + 8100 + 620 = 21600.
  if (RequiredMemory(*v, *t) > kScriptMemoryBudget) {
    host.Fatal(14);
    return false;
  }
  e.userVariables = *v;
  e.variables.assign(static_cast<size_t>(*v + 10), std::string());
  e.outside.assign(e.variables.size(), std::string());
  for (int n = 11; n <= *v + 10; ++n) SetScriptVariable(e, n, reader.Next());
  e.entries.resize(static_cast<size_t>(*t));
  for (int k = 1; k <= *t; ++k) {
    ScriptEntry& entry = e.entries[static_cast<size_t>(k - 1)];
    std::string pattern = UpCaseNational(reader.Next());
    // The conversion stands first in the condition so that it runs for every pattern, also after
    // an error was noted. Loading goes on and succeeds, but the error code makes RunEntry show
    // only the disconnection line.
    if (!ConvertControlCodes(pattern) && e.errorCode == 0) {
      // Reported like a run error but with its first line only; the
      // script never runs.
      e.errorCode = 2;
      e.errorLine = k;
      host.ShowLine(Chr(4) + "Script error: " + Chr(12) + ScriptErrorText(2) + ", probably in this line:");
    }
    // Cut after the conversion, so "^A" takes one place of the length, not two.
    entry.pattern = Cut(pattern, kPatternLength);
    entry.command = Cut(reader.Next(), kCommandLineLength);
  }
  e.loaded = true;
  return true;
}

}  // namespace tw
