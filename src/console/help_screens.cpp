/*
 * Writes the key help into the event window: a screen for each of five menus, and a legend of the
 * statistics letters. The wording lies in tables of label and text pairs. HelpLine lays one row
 * out in columns, Block writes a whole table that way and Title puts a ruled heading above it.
 * ShowMenuHelp picks the table by menu number and has the menu bar redrawn at the end.
 */
#include "console/help_screens.h"

#include <string>
#include <vector>

#include "common/bytestr.h"
#include "console/console_room.h"
#include "panel/menu_bar.h"
#include "services/event_window.h"
#include "stats/stats.h"

namespace tw {

namespace {

// A key's label and what it does.
struct HelpPair {
  // The label's length counts towards its column's width, so a long label leaves less room for
  // padding the text.
  std::string label, text;
};
using Lines = std::vector<std::vector<HelpPair>>;

// Widths of the first two columns; the third takes the rest of the line.
constexpr int kColumnWidth[2] = {22, 27};

// Must stay above kScreens, whose initialiser uses it: objects at this level are initialised in
// the order they stand in the file.
const std::string kE = Chr(138);  // e grave

// A line of up to three pairs laid out in three columns.
std::string HelpLine(const std::vector<HelpPair>& pairs) {
  std::string line = Chr(15);
  // A fourth pair in a row would be dropped without notice.
  for (size_t i = 0; i < pairs.size() && i < 3; ++i) {
    const HelpPair& p = pairs[i];
    // A bracketed key is set off from its text; "F1 : " carries its own blank.
    std::string text = (p.label.empty() || p.label.back() == ' ' ? "" : " ") + p.text;
    // "[TAB]" has 5 characters, so its text is padded to 17 and the second column starts after 22.
    // The row's last pair gets no padding. The Chr codes are not counted in these widths.
    if (i < 2 && i + 1 < pairs.size()) text = PadRight(text, kColumnWidth[i] - static_cast<int>(p.label.size()));
    line += Chr(10) + p.label + Chr(15) + text;
  }
  return line;
}

void Title(ConsoleRoom& room, const std::string& title) {
  ShowLine(room.window, Chr(14) + title);
  // The rule is as long as the title itself, without the code in front of it.
  ShowLine(room.window, Frame(Chr(11) + Repeat(static_cast<char>(196), static_cast<int>(title.size()))));
}

void Block(ConsoleRoom& room, const Lines& lines) {
  for (const auto& l : lines) ShowLine(room.window, HelpLine(l));
}

// Each inner list is one row across the screen, not a column, and holds at most three pairs.
const Lines kGlobalKeys = {
    {{"[" + Chr(24) + "]", "Line up"}, {"[" + Chr(25) + "]", "Line down"}, {"[END]", "Last line"}},
    {{"[PAGE UP]", "Page up"}, {"[PAGE DN]", "Page down"}, {"[ALT-S]", "Select node"}},
    {{"[TAB]", "Cycle node"}, {"[INS]", "Node message"}, {"[HOME]", "SysOp IN/OUT"}},
    {{"[DEL]", "Sound ON/OFF"}, {"[ALT-X]", "Quit"}},
};

struct HelpScreen {
  const char* title;
  Lines lines;
};

// The position is the menu number that ShowMenuHelp receives, 0 for the main menu to 4 for the
// other menu, so the order must not change.
const HelpScreen kScreens[5] = {
    {"Tarnwick Main menu overview:",
     {{{"F1 : ", "Main menu help"}, {"[U]", "Read Brelm user log"}, {"[T]", "ToSysOp file scan"}},
      {{"F2 : ", "Statistics menu"}, {"[L]", "List last callers"}, {"[R]", "Read SysOp-chat file"}},
      {{"F3 : ", "User menu"}, {"[D]", "Delete caller list"}, {"[N]", "Read Brelm node log"}},
      {{"F4 : ", "Message menu"}, {"[C]", "Send chat request"}, {"[I]", "Info on current user"}},
      {{"F5 : ", "Other menu"}}}},
    {"Tarnwick Statistics menu overview:",
     {{{"F1 : ", "Main menu"}, {"[D]", "Show daily stats"}, {"[B]", "View Statistics box"}},
      {{"F2 : ", "Stats menu help"}, {"[W]", "Show weekly stats"}},
      {{"F3 : ", "User menu"}, {"[T]", "Todays stats"}},
      {{"F4 : ", "Message menu"}, {"[L]", "Last weeks stats"}},
      {{"F5 : ", "Other menu"}, {"[R]", "Reset all stats"}}}},
    {"Tarnwick User menu overview:",
     {{{"F1 : ", "Main menu"}, {"[I]", "User info"}, {"[F]", "Change user file time"}},
      {{"F2 : ", "Statistics menu"}, {"[C]", "Users conference list"}, {"[A]", "Change user access"}},
      {{"F3 : ", "User menu help"}, {"[U]", "Users uploaded files"}},
      {{"F4 : ", "Message menu"}, {"[W]", "Wanted user functions"}},
      {{"F5 : ", "Other menu"}, {"[R]", "Read user resum" + kE}}}},
    {"Tarnwick Message menu overview:",
     {{{"F1 : ", "Main menu"}, {"[-]", "Read previous msg"}, {"[<]", "Read reference msg"}},
      {{"F2 : ", "Statistics menu"}, {"[+]", "Read next msg"}, {"[>]", "Read reply to msg"}},
      {{"F3 : ", "User menu"}, {"[.]", "Read msg again"}, {"[O]", "One line messages"}},
      {{"F4 : ", "Msg menu help"}, {"[R]", "Reset to last msg"}},
      {{"F5 : ", "Other menu"}}}},
    {"Tarnwick Other menu overview:",
     {{{"F1 : ", "Main menu"}, {"[F]", "File information"}},
      {{"F2 : ", "Statistics menu"}, {"[R]", "Reset LSC timer"}},
      {{"F3 : ", "User menu"}, {"[S]", "Send line to script"}},
      {{"F4 : ", "Message menu"}, {"[T]", "Send text file to node"}},
      {{"F5 : ", "Other menu help"}}}},
};

}  // namespace

void ShowMenuHelp(ConsoleRoom& room, int menu) {
  // Guards the index into kScreens; another number shows nothing at all.
  if (menu < 0 || menu > 4) return;
  ShowLine(room.window, Chr(14));
  // The global keys work from every menu but are listed only with the main menu's help.
  if (menu == 0) {
    Title(room, "Tarnwick global function keys:");
    Block(room, kGlobalKeys);
    ShowLine(room.window, Chr(14));
  }
  Title(room, kScreens[menu].title);
  Block(room, kScreens[menu].lines);
  // Menu 1 is the statistics menu; its help ends with the date and time of the last reset, taken
  // from the room's statistics.
  if (menu == 1)
    ShowLine(room.window, Chr(10) + "Statistics were last reset " + Chr(15) + ResetDateText(room.statsRoom.stats) +
                              Chr(10) + " at " + Chr(15) + ResetTimeText(room.statsRoom.stats) + Chr(10) + ".");
  ShowLine(room.window, Chr(14));
  MenuBarRedraw(room.panelRoom);
}

void ShowStatsLegend(ConsoleRoom& room) {
  // The label is a word's first letter and the text its remainder, so "V" and "isitors" read as
  // "[V]isitors".
  static const Lines kLegend = {
      {{"V", "isitors"}, {"U", "ploads"}, {"D", "ownloads"}, {"S", "cratchpads"}},
      {{"O", "pen doors"}, {"W", "ritten msgs"}, {"R", "ead msgs"}, {"H", "ack attempts"}},
      {{"T", "otal time"}, {"F", "ile time"}},
  };
  ShowLine(room.window, Chr(14));
  for (const auto& l : kLegend) {
    std::string line = Chr(15);
    // Rows here hold up to four entries, more than HelpLine takes, so the line is built directly.
    // Each entry fills 3 + 16 = 19 characters, and a full row 76.
    for (const HelpPair& e : l) line += Chr(10) + "[" + e.label + "]" + Chr(15) + PadRight(e.text, 16);
    ShowLine(room.window, line);
  }
}

}  // namespace tw
