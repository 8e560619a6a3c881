// The configuration program's one-line field editor: a question, the
// current value as an editable default, and the keys of a PC text field.
#pragma once

#include <string>

#include "platform/console.h"

namespace tw {

struct FieldOptions {
  bool digits = false;    // only digits go in; other characters of the default become "0"
  bool upper = false;     // the default and every typed key are upper-cased
  bool complete = false;  // Enter ends the input only when the field is full
  // A path: a Linux path (one that starts with "/") keeps its case even
  // with the upper-case option, as case matters there.
  bool path = false;
};

// Shows the question and the default after it and edits the field until
// Enter (within the options); writes a line end and returns the text.
// Leading bytes below 32 of the question and of the default set their
// colours (below 16 the text colour, 16 to 31 the background).
// A stop request or Ctrl-C ends the program without saving: it throws
// ProgramExit{1}.
std::string EditField(Console& console, const std::string& question, const std::string& defaultText, int maxLength,
                      FieldOptions options);

// The next key, an extended one as 256 + its scan code; a stop request or
// Ctrl-C ends the program as above.
int ReadKeyOrStop(Console& console);

// Writes the text that a stopped dialogue leaves and ends the program with
// exit code 1 (throws ProgramExit).
[[noreturn]] void StopWithoutSaving(Console& console);

}  // namespace tw
