// The monitor's face to the script engine: events raised by the rest of the
// monitor.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct Monitor;

// Hands a named event with its text, source and three numbers to the
// script; does nothing when no script is loaded.
void RaiseEvent(Monitor& m, const std::string& name, const std::string& text, const std::string& source,
                int32_t n1, int32_t n2, int32_t n3);

}  // namespace tw

namespace tw {
// The SysOp's answer to the script's input prompt: stored into the input
// variable, then #INPUT is raised.
void ScriptInputAnswered(Monitor& m, const std::string& answer);
// Ends a chain of keys that the script presses without end: the run-limit
// error (which disconnects the script), and the keys it left waiting are
// dropped with a line that says how many.
void StopScriptKeyChain(Monitor& m);
// Loads the script file named on the command line (fatal errors 12 to 14
// when it cannot be loaded).
void LoadMonitorScript(Monitor& m, const std::string& fileName);
}  // namespace tw
