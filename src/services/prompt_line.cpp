/*
 * Edits one line of input on row 25. StartPrompt draws the text and the default, PromptEditKey
 * then takes one key at a time until it returns true, and ReopenPrompt starts again from the kind,
 * text and limit that closing leaves in the state. Keys the editor has no use for are handed back
 * in passPlain or passExtended, which each key resets.
 */
#include "services/prompt_line.h"

#include <algorithm>

#include "common/bytestr.h"

namespace tw {

namespace {

constexpr int kRow = 25;

// Writes at the prompt row without disturbing the event window's cursor.
void PromptWrite(PromptLine& line, int col, int colour, const std::string& s) {
  WriteAt(line.window, col, kRow, static_cast<char>(colour) + s);
}

void ClearRow(PromptLine& line, int fromCol) {
  if (fromCol > 79) return;
  // Column 80 of row 25 is left alone: writing it would scroll the screen.
  PromptWrite(line, fromCol, 7, Repeat(' ', 80 - fromCol));
}

// Position in the input, counted from 1: start column 11 and cursor column 13 give 3.
int Position(const PromptState& p) { return p.cursorColumn - p.startColumn + 1; }

// The input is left in the state, so the answer can still be read after the row is cleared.
void Close(PromptLine& line) {
  ClearRow(line, 1);
  line.state.open = false;
  line.state.cursorColumn = 1;
}

// In "ab cd", position 5 leads to 4, and 4 leads to 1.
int PreviousWordStart(const std::string& s, int p) {
  // The cursor may stand beyond the end of the input.
  int i = std::min(p - 1, static_cast<int>(s.size()));
  while (i > 1 && !(s[static_cast<size_t>(i - 2)] == ' ' && s[static_cast<size_t>(i - 1)] != ' ')) --i;
  return i < 1 ? 1 : i;
}

// In "ab cd", position 1 leads to 4; from 4 there is no further word, so the result is 6, just
// past the end.
int NextWordStart(const std::string& s, int p) {
  int n = static_cast<int>(s.size());
  for (int i = p + 1; i <= n; ++i)
    if (s[static_cast<size_t>(i - 2)] == ' ' && s[static_cast<size_t>(i - 1)] != ' ') return i;
  return n + 1;
}

}  // namespace

void StartPrompt(PromptLine& line, int kind, const std::string& text, int maxLength, const std::string& defaultText) {
  PromptState& p = line.state;
  p.text = Cut(text, 72);
  p.kind = kind;
  p.maxLength = maxLength < 0 ? 0 : (maxLength > 72 ? 72 : maxLength);
  p.input = Cut(defaultText, 72);
  p.open = true;
  p.passExtended = p.passPlain = -1;
  p.upperCase = !p.text.empty() && static_cast<unsigned char>(p.text.back()) == 219;
  if (p.upperCase) {
    p.text.pop_back();
    p.input = UpCaseNational(p.input);
  }
  ClearRow(line, 1);
  PromptWrite(line, 1, 12, p.text);
  p.startColumn = static_cast<int>(p.text.size()) + 1;
  // One control byte drops the whole default, since bytes below 16 would switch the colour when
  // drawn.
  for (unsigned char c : p.input)
    if (c < 32) {
      p.input.clear();
      break;
    }
  if (!p.input.empty()) PromptWrite(line, p.startColumn, 14, p.input);
  p.cursorColumn = p.startColumn + static_cast<int>(p.input.size());
}

bool PromptEditKey(PromptLine& line, int key, bool extended) {
  PromptState& p = line.state;
  p.passExtended = p.passPlain = -1;
  int pos = Position(p);
  // Blanks at the end of the input from the cursor on are dropped.
  while (static_cast<int>(p.input.size()) >= pos && !p.input.empty() && p.input.back() == ' ') p.input.pop_back();
  const int len = static_cast<int>(p.input.size());
  bool complete = false;
  if (!extended) {
    if (p.upperCase) key = static_cast<unsigned char>(UpCaseNational(static_cast<char>(key)));
    if (key >= 32 && key <= 254) {
      // Blanks that fill a gap before the cursor count towards the maximum.
      if (std::max(len, pos - 1) < p.maxLength) {
        // With "ab" and the cursor at position 5, two blanks are added so that the new character
        // lands at 5.
        if (pos > len + 1) p.input += Repeat(' ', pos - len - 1);
        Insert(std::string(1, static_cast<char>(key)), p.input, pos);
        PromptWrite(line, p.cursorColumn, 14, CopyFrom(p.input, pos));
        ++p.cursorColumn;
      }
    } else if (key == 8) {
      if (len > 0 && p.cursorColumn > p.startColumn) {
        Delete(p.input, pos - 1, 1);
        --p.cursorColumn;
        // The added blank wipes the column that the shortened input no longer covers.
        PromptWrite(line, p.startColumn, 14, p.input + " ");
      }
    } else if (key == 13) {
      Close(line);
      complete = true;
    } else if (key == 25) {
      p.input.clear();
      p.cursorColumn = p.startColumn;
      ClearRow(line, p.startColumn);
    } else {
      p.passPlain = key;
    }
  } else {
    switch (key) {
      case 71: p.cursorColumn = p.startColumn; break;
      case 75:
        if (p.cursorColumn > p.startColumn) --p.cursorColumn;
        break;
      case 77:
        // The cursor may go one place past the maximum length, where it stands after a full input.
        if (pos < p.maxLength + 1) ++p.cursorColumn;
        break;
      case 79: p.cursorColumn = p.startColumn + len; break;
      case 83:
        if (pos <= len) {
          Delete(p.input, pos, 1);
          PromptWrite(line, p.startColumn, 14, p.input + " ");
        }
        break;
      case 115: p.cursorColumn = p.startColumn + PreviousWordStart(p.input, pos) - 1; break;
      case 116: p.cursorColumn = p.startColumn + NextWordStart(p.input, pos) - 1; break;
      default: p.passExtended = key; break;
    }
  }
  // With a maximum of 1, any key completes the prompt, even an arrow. Enter has already closed it
  // above, so open is false then.
  if (p.open && p.maxLength == 1) {
    Close(line);
    complete = true;
  }
  return complete;
}

void ReopenPrompt(PromptLine& line, const std::string& defaultText) {
  const PromptState& p = line.state;
  // The mark was taken off the stored text, so it is put back here. Both branches yield a
  // temporary string, so StartPrompt can overwrite p.text while it reads its argument.
  StartPrompt(line, p.kind, p.upperCase ? p.text + kUpperCaseMark : p.text, p.maxLength, defaultText);
}

}  // namespace tw
