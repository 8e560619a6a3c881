// State of the SysOp prompt on row 25.
#pragma once

#include <string>

namespace tw {

struct PromptState {
  bool open = false;
  int kind = 0;
  int cursorColumn = 1;
  std::string text;    // the prompt text shown before the input
  std::string input;   // the line being edited
  int maxLength = 72;
};

}  // namespace tw
