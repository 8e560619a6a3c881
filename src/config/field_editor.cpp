/*
 * Edits one line of text on the console, key by key, for the configuration questions. EditField
 * writes the question, then loops: it redraws the field, gets a key through ReadKeyOrStop and
 * changes the text and the cursor position, until Enter ends it. Positions are 1-based, and the
 * cursor may stand one place past the last character. Ctrl-C or a stop request leaves by a thrown
 * ProgramExit, so the caller gets no text back.
 */
#include "config/field_editor.h"

#include "common/bytestr.h"
#include "common/program_exit.h"

namespace tw {

namespace {

constexpr int kCtrlC = 3, kBackspace = 8, kEnter = 13, kCtrlY = 25;
constexpr int kHome = 71, kLeft = 75, kRight = 77, kEnd = 79, kDel = 83, kCtrlLeft = 115, kCtrlRight = 116;

// Applies the leading colour bytes of a text and returns the rest.
std::string TakeColours(ScreenModel& s, const std::string& text) {
  // Each leading byte below 32 is used up as a colour: 10 sets text colour 10, 17 sets background
  // 17 - 16 = 1.
  size_t i = 0;
  for (; i < text.size() && static_cast<unsigned char>(text[i]) < 32; ++i) {
    int b = static_cast<unsigned char>(text[i]);
    if (b < 16)
      s.SetTextColor(b);
    else
      s.SetTextBackground(b - 16);
  }
  return text.substr(i);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Start (1-based) of the word before position p, and of the next word after it.
int PreviousWord(const std::string& s, int p) {
  // Steps back over blanks, then over the word: in "ab cd" position 5 gives 4, and position 4
  // gives 1.
  int i = p - 1;
  while (i >= 1 && CharAt(s, i) == ' ') --i;
  while (i >= 1 && CharAt(s, i) != ' ') --i;
  return i + 1;
}

int NextWord(const std::string& s, int p) {
  const int n = static_cast<int>(s.size());
  // In "ab cd" position 1 gives 4; from the last word the result is 6, one past the end.
  int i = p;
  while (i <= n && CharAt(s, i) != ' ') ++i;
  while (i <= n && CharAt(s, i) == ' ') ++i;
  return i;
}

}  // namespace

void StopWithoutSaving(Console& console) {
  ScreenModel& s = console.Screen();
  s.SetTextColor(12);
  s.WriteLn("");
  s.WriteLn("");
  s.WriteLn("Quit without saving configuration!");
  s.SetTextColor(7);
  throw ProgramExit{1};
}

int ReadKeyOrStop(Console& console) {
  console.Present();
  int key = console.ReadKey();
  if (key == kCtrlC || console.StopRequested()) StopWithoutSaving(console);
  // A 0 announces an extended key whose scan code is the next read, so Home comes back as 256 + 71
  // = 327.
  return key == 0 ? 256 + console.ReadKey() : key;
}

std::string EditField(Console& console, const std::string& question, const std::string& defaultText, int maxLength,
                      FieldOptions options) {
  ScreenModel& s = console.Screen();
  s.Write(TakeColours(s, question));
  const int col = s.WhereX(), row = s.WhereY();
  std::string field = TakeColours(s, defaultText);
  auto upper = [&](const std::string& text) {
    return options.upper && !(options.path && !text.empty() && text[0] == '/');
  };
  if (upper(field)) field = UpCaseNational(field);
  if (options.digits)
    for (char& c : field)
      if (!IsDigit(c)) c = '0';
  field = Cut(field, maxLength);
  int pos = static_cast<int>(field.size()) + 1;
  s.SetCursorShape(CursorShape::Underline);

  // A character typed as the very first key replaces the whole default; another first key, such as
  // an arrow, keeps it for editing.
  bool first = true;
  for (;;) {
    s.GotoXY(col, row);
    s.Write(PadRight(field, maxLength));
    s.GotoXY(col + pos - 1, row);
    int key = ReadKeyOrStop(console);
    const int len = static_cast<int>(field.size());
    if (key >= 256) {
      switch (key - 256) {
        case kHome: pos = 1; break;
        case kEnd: pos = len + 1; break;
        case kLeft:
          if (pos > 1) --pos;
          break;
        case kRight:
          if (pos <= len) ++pos;
          break;
        case kDel: Delete(field, pos, 1); break;
        case kCtrlLeft: pos = PreviousWord(field, pos); break;
        case kCtrlRight: pos = NextWord(field, pos); break;
        default: break;  // Shift-Tab, Up, Down, PgUp, PgDn: taken, no effect
      }
    } else if (key == kEnter) {
      if (!options.complete || len == maxLength) break;
    } else if (key == kBackspace) {
      if (pos > 1) Delete(field, --pos, 1);
    } else if (key == kCtrlY) {
      field.clear();
      pos = 1;
    } else if (key >= 32 && key != 127) {
      if (first) {
        field.clear();
        pos = 1;
      }
      char c = static_cast<char>(key);
      // At position 1 the typed character itself decides, so a "/" typed there starts a Linux path
      // whose letters keep their case.
      if (upper(pos == 1 ? std::string(1, c) : field)) c = UpCaseNational(c);
      if (options.digits && !IsDigit(c)) {
        // ignored
      } else if (maxLength == 1) {
        field = std::string(1, c);  // a one-character field takes every key
        pos = 2;
      } else if (static_cast<int>(field.size()) < maxLength) {
        Insert(std::string(1, c), field, pos);
        ++pos;
      }
    }
    // Tab, Esc and the other control keys are taken and do nothing.
    first = false;
  }
  s.WriteLn("");
  s.SetCursorShape(CursorShape::Hidden);
  return field;
}

}  // namespace tw
