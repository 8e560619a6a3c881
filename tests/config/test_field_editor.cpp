// The field editor: which keys change the field, and when Enter ends it.
#include <gtest/gtest.h>

#include "common/program_exit.h"
#include "config/field_editor.h"
#include "platform/console.h"

namespace tw {
namespace {

// An extended key is a zero byte followed by its scan code. The zero is built by count, because a
// string made from the literal "\0" would be empty.
std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
const std::string kHome = Ext(71), kLeft = Ext(75), kRight = Ext(77), kEnd = Ext(79), kDel = Ext(83),
                  kCtrlLeft = Ext(115), kCtrlRight = Ext(116), kUp = Ext(72), kShiftTab = Ext(15);

constexpr FieldOptions kPlain{};
// The first switch admits digits alone, and the second turns letters into capitals.
constexpr FieldOptions kDigits{true, true, false};
constexpr FieldOptions kUpper{false, true, false};
// The third switch makes Enter count only when the field is full.
constexpr FieldOptions kComplete{false, true, true};
// The fourth switch marks a path: a DOS path is still put in capitals, but one that begins with a
// slash keeps its case.
constexpr FieldOptions kPath{false, true, false, true};

TEST(FieldEditorTest, KeysEditTheField) {
  // Keys act on the default text with the cursor at its end. In "later keys insert", two Lefts
  // move from behind the c to behind the a, so X gives "aXbc". A character as the very first key
  // replaces the default, while a Left, Home or Backspace first keeps it for editing.
  struct Case {
    const char* name;
    std::string defaultText;
    int max;
    FieldOptions options;
    std::string keys;
    std::string result;
  } cases[] = {
      {"first key replaces", "600", 3, kDigits, "4\r", "4"},
      {"later keys insert", "abc", 10, kPlain, kLeft + kLeft + "X\r", "aXbc"},
      {"a full field takes no more", "600", 3, kDigits, kLeft + "5\r", "600"},
      {"backspace is no first key", "abc", 10, kPlain, "\bX\r", "abX"},
      {"home and del", "abc", 10, kPlain, kHome + kDel + "\r", "bc"},
      {"end after home", "abc", 10, kPlain, kHome + kEnd + "d\r", "abcd"},
      {"right stops at the end", "ab", 10, kPlain, kHome + kRight + kRight + kRight + "c\r", "abc"},
      {"ctrl-left to the word start", "hello world", 20, kPlain, kCtrlLeft + "X\r", "hello Xworld"},
      {"ctrl-right to the next word", "hello world", 20, kPlain, kHome + kCtrlRight + "X\r", "hello Xworld"},
      {"ctrl-y clears", "abc", 10, kPlain, kLeft + "\x19new\r", "new"},
      {"taken keys change nothing", "abc", 10, kPlain, "\x1b\t" + kUp + kShiftTab + "\r", "abc"},
      {"digits only", "1a2", 3, kDigits, "\r", "102"},
      {"a letter clears a number field", "600", 3, kDigits, "x\r", ""},
      {"upper case", "abc", 10, kUpper, kEnd + "\x84x\r", "ABC\x8EX"},
      {"the default is cut", "abcdef", 3, kPlain, "\r", "abc"},
      {"complete needs a full field", "ab", 3, kComplete, "\r" + kEnd + "c\r", "ABC"},
      {"one character takes every key", "Y", 1, kComplete, "nYn\r", "N"},
      {"a DOS path is upper-cased", "c:\\bbs\\", 40, kPath, kEnd + "x\r", "C:\\BBS\\X"},
      {"a Linux path keeps its case", "/srv/bbs/", 40, kPath, kEnd + "x\r", "/srv/bbs/x"},
      {"a typed Linux path keeps its case", "c:\\x", 40, kPath, "/srv/Logs\r", "/srv/Logs"},
  };
  for (const Case& k : cases) {
    FakeClock clock;
    HeadlessConsole con(clock);
    con.PushKeys(k.keys);
    EXPECT_EQ(EditField(con, "Q: ", k.defaultText, k.max, k.options), k.result) << k.name;
    // An empty queue shows that the last Enter ended the field. In the "complete" row the first
    // Enter must be swallowed on "ab", or the later keys would be left here.
    EXPECT_FALSE(con.KeyPressed()) << k.name << ": keys left over";
  }
}

TEST(FieldEditorTest, ColoursComeFromTheLeadingBytes) {
  FakeClock clock;
  HeadlessConsole con(clock);
  con.PushKeys("\r");
  // The first byte of each text is its colour and is not shown or returned. The literals are split
  // because "\x0Eab" would be read as one long hex escape, with a and b as digits.
  EXPECT_EQ(EditField(con,
                      "\x0A"
                      "Q: ",
                      "\x0E"
                      "ab",
                      4, kPlain),
            "ab");
  const ScreenModel& s = con.Screen();
  EXPECT_EQ(s.At(1, 1).ch, 'Q');
  EXPECT_EQ(s.At(1, 1).attr & 0x0F, 10);
  // The prompt fills columns 1 to 3, so the field starts in column 4. The low four bits of the
  // attribute are the text colour, here 0x0E, which is 14.
  EXPECT_EQ(s.At(4, 1).ch, 'a');
  EXPECT_EQ(s.At(4, 1).attr & 0x0F, 14);
  EXPECT_EQ(s.CursorRow(), 2) << "Enter ends with a line end";
}

TEST(FieldEditorTest, CtrlCAndAStopRequestEndWithoutSaving) {
  for (bool signal : {false, true}) {
    FakeClock clock;
    HeadlessConsole con(clock);
    if (signal)
      con.RequestStop();
    else
      con.PushKeys("ab\x03");
    // Stays -1 if EditField returns normally, so a missing exit fails the check below.
    int code = -1;
    try {
      EditField(con, "Q: ", "", 10, kPlain);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(con.Screen().Dump().find("Quit without saving configuration!"), std::string::npos);
  }
}

}  // namespace
}  // namespace tw
