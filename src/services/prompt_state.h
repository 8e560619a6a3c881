// State of the SysOp prompt on row 25 (one prompt at most).
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct PromptState {
  bool open = false;
  int kind = 0;
  std::string text;  // the prompt text shown before the input
  int maxLength = 72;
  std::string input;  // the line being edited
  bool upperCase = false;
  int startColumn = 1;  // first column after the prompt text
  int cursorColumn = 1;
  int passExtended = -1;   // an extended key the editor did not use, -1 = none
  int passPlain = -1;      // a plain control key the editor did not use
  int scriptVariable = 0;  // the variable that receives a script prompt's answer
  // Selections remembered between the prompts of a chain.
  int32_t chainUser = -1;   // user record for the access, file-time or one-line message
  int chainConference = 0;  // conference of an access change
  int chainWanted = 0;      // wanted-user entry being edited (1..10)
};

}  // namespace tw
