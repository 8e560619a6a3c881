// The monitor commands a script gives by writing to TW_MSG ("&SENDMSG",
// "&USERINFO" ...): recognition, argument rules and the result register.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "script/script_engine.h"

namespace tw {

// Executes one monitor command text. Returns 0, 12 (bad argument) or 14
// (no keyword); on an error nothing happens. Results go to variable 7.
int ExecuteMonitorCommand(ScriptEngine& e, ScriptHost& host, const std::string& text);

// The access set of access letters (R W U D O S Z, upper case): bit 0 R,
// 1 W, 2 U, 3 D, 4 S, 5 Z, 6 O; nullopt when a letter is none of these.
std::optional<uint8_t> AccessSetOf(const std::string& letters);

// Tells every node whose HostNodeRecord carries userName (compared in upper
// case) and whose status is not 0, 12 or 18 that its user record changed:
// a text of the single byte 1, kind 255.
void NotifyUserChanged(ScriptHost& host, const std::string& userName);

}  // namespace tw
