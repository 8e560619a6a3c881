// The SysOp prompt on row 25: opening it, its line editor and its
// completion by kind.
#pragma once

#include <string>

namespace tw {

struct Monitor;

// The block character that ends a prompt text asking for upper-case input.
inline const std::string kUpperCaseMark(1, static_cast<char>(219));
// The kind of the script's input prompt.
constexpr int kPromptScriptInput = 22;

// Opens a prompt of the kind with its text, maximum input length and
// default input. A text ending in the block character (219) asks for
// upper-case input.
void StartPrompt(Monitor& m, int kind, const std::string& text, int maxLength, const std::string& defaultText);
// Applies one key to the open prompt; true when the input is complete.
bool PromptEditKey(Monitor& m, int key, bool extended);
// Opens the prompt that has just completed once more, with a new default.
void ReopenPrompt(Monitor& m, const std::string& defaultText);
// Runs the completion of a prompt of the kind with the entered text.
void CompletePrompt(Monitor& m, int kind, const std::string& text);

}  // namespace tw
