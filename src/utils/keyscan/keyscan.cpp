/*
 * Shows each key read from the console in the caret notation of KeyCodeLine, until Enter or a stop
 * request ends the loop.
 */
#include "utils/keyscan/keyscan.h"

#include "common/bytestr.h"
#include "platform/console.h"

namespace tw {

namespace {

std::string Ch(int c) { return std::string(1, static_cast<char>(c)); }

}  // namespace

std::string KeyCodeLine(int code, bool extended) {
  if (extended) {
    // The blanks bring the line to 53 characters, enough to cover the 44 of the longest text an
    // earlier key can leave on the row.
    if (code >= 32) return "FUNCTION KEY code is: \"^@" + Ch(code) + "\"" + std::string(26, ' ');
    return "FUNCTION KEY code is: \"^@^" + Ch(code + 64) + "\" (" + Ch(code) + " = ASCII #" + IntToStr(code) + ")" +
           std::string(4, ' ');
  }
  if (code >= 32) return "NORMAL KEY code is: " + Ch(code) + std::string(32, ' ');
  return "NORMAL KEY code is: ^" + Ch(code + 64) + " (" + Ch(code) + " = ASCII #" + IntToStr(code) + ")" +
         std::string(9, ' ');
}

int RunKeyscan(Console& con) {
  ScreenModel& s = con.Screen();
  s.SetTextColor(14);
  s.ClrScr();
  s.Write("Press any key to see the scan-code, or ENTER to quit: ");
  s.SetTextColor(15);
  s.SetCursorShape(CursorShape::Underline);
  int code = 0;
  do {
    if (con.StopRequested()) break;
    code = con.ReadKey();
    const bool extended = code == 0;
    if (extended) code = con.ReadKey();
    s.GotoXY(20, 10);
    s.Write(KeyCodeLine(code, extended));
    // The prompt fills 54 columns, so this puts the cursor back right behind it.
    s.GotoXY(55, 1);
    con.Present();
  } while (code != 13 && code != 10);
  s.ClrScr();
  con.Present();
  return 0;
}

}  // namespace tw
