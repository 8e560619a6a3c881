// keyscan: shows, for each key pressed, how a script writes it: an extended
// key as "^@" and its scan-code character, a control key as "^" and the
// letter 64 above it. Keys come through the monitor's own console and key
// decoder, so the codes are the ones the monitor reads.
#pragma once

#include <string>

namespace tw {

class Console;

// The line for one key (written at row 10, column 20): code is the scan
// code of an extended key, else the character. Control characters stand in
// it as they are, so that the console acts on them.
std::string KeyCodeLine(int code, bool extended);

// Shows key codes until Enter (or Ctrl-Enter); returns the exit code.
int RunKeyscan(Console& con);

}  // namespace tw
