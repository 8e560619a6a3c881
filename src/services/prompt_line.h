// The SysOp prompt on row 25 (one prompt at most): opening it and its line
// editor. What a completed prompt does is the console's.
#pragma once

#include <string>

#include "services/event_window.h"
#include "services/prompt_state.h"

namespace tw {

struct PromptLine {
  PromptState& state;
  EventWindow& window;  // where the row is written
};

// The block character that ends a prompt text asking for upper-case input.
inline const std::string kUpperCaseMark(1, static_cast<char>(219));
// The kind of the script's input prompt.
constexpr int kPromptScriptInput = 22;

// Opens a prompt of the kind with its text, maximum input length and
// default input. A text ending in the block character (219) asks for
// upper-case input.
void StartPrompt(PromptLine& line, int kind, const std::string& text, int maxLength, const std::string& defaultText);
// Applies one key to the open prompt; true when the input is complete.
bool PromptEditKey(PromptLine& line, int key, bool extended);
// Opens the prompt that has just completed once more, with a new default.
void ReopenPrompt(PromptLine& line, const std::string& defaultText);

}  // namespace tw
