// State of the SysOp prompt on row 25 (one prompt at most).
#pragma once

#include <string>

namespace tw {

struct PromptState {
  bool open = false;
  int kind = 0;
  std::string text;   // the prompt text shown before the input
  int maxLength = 72;
  std::string input;  // the line being edited
  bool upperCase = false;
  int startColumn = 1;   // first column after the prompt text
  int cursorColumn = 1;
  int passExtended = -1;  // an extended key the editor did not use, -1 = none
  int passPlain = -1;     // a plain control key the editor did not use
  int scriptVariable = 0; // the variable that receives a script prompt's answer
};

}  // namespace tw
