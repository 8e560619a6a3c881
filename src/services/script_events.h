// The loaded script as the rooms raise its events: the engine, and the
// host that carries out what it asks (core's, over the whole monitor).
#pragma once

#include <cstdint>
#include <string>

#include "board/node_table.h"
#include "script/script_engine.h"
#include "script/script_host.h"

namespace tw {

struct ScriptEvents {
  ScriptEngine& engine;
  ScriptHost& host;
  const NodeTable& nodes;  // the own and the current node
};

// Hands a named event with its text, source and three numbers to the
// script; does nothing when no script is loaded.
void RaiseEvent(ScriptEvents& s, const std::string& name, const std::string& text, const std::string& source,
                int32_t n1, int32_t n2, int32_t n3);
// The SysOp's answer to the script's input prompt: stored into the input
// variable, then #INPUT is raised.
void ScriptInputAnswered(ScriptEvents& s, const std::string& answer);

}  // namespace tw
