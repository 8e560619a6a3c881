// What a completed SysOp prompt does, by its kind (the prompt line itself
// is a service: services/prompt_line.h).
#pragma once

#include <string>

#include "services/prompt_line.h"

namespace tw {

struct ConsoleRoom;

// Runs the completion of a prompt of the kind with the entered text.
void CompletePrompt(ConsoleRoom& room, int kind, const std::string& text);

}  // namespace tw
