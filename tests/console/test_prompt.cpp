// The prompt on row 25: its opening and its line editor.
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "console/prompt.h"
#include "core/monitor.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

constexpr int kHome = 71, kRight = 77, kEnd = 79, kDel = 83, kCtrlLeft = 115, kCtrlRight = 116;

class PromptTest : public ::testing::Test {
 protected:
  test::HeadlessPlatform hp;
  Monitor m{hp.platform};

  void SetUp() override {
    m.cfg = DefaultConfigRecord();
    m.nodes.eventBottom = 18;
    m.screen.scroll.ring.assign(200, std::string(84, ' '));
  }
  // Returns the result of the last key alone, so a true from "ok\r" is the answer to Enter. The
  // unsigned type keeps bytes above 127 from turning negative.
  bool Type(const std::string& keys) {
    bool done = false;
    for (unsigned char c : keys) done = PromptEditKey(m.promptLine, c, false);
    return done;
  }
  bool Ext(int code) { return PromptEditKey(m.promptLine, code, true); }
  std::string Row25() { return TrimRightBlanks(m.Screen().RowText(25)); }
};

TEST_F(PromptTest, OpeningWritesTextAndDefaultAndUpperCasesBehindABlock) {
  // The block at the end of the text turns on capitals and is overwritten by the input. "Name: "
  // has 6 characters, so input starts in column 7, and the two letters of the default put the
  // cursor in 9.
  StartPrompt(m.promptLine, 12, "Name: " + Chr(219), 30, "jo");
  EXPECT_EQ(Row25(), "Name: JO");
  EXPECT_EQ(m.Screen().At(1, 25).attr & 0x0F, 12);
  EXPECT_EQ(m.Screen().At(7, 25).attr & 0x0F, 14);
  EXPECT_EQ(m.prompt.startColumn, 7);
  EXPECT_EQ(m.prompt.cursorColumn, 9);
  Type("hn");
  EXPECT_EQ(m.prompt.input, "JOHN");

  StartPrompt(m.promptLine, 1, "Msg: ", 72, std::string("a\x01", 2));
  EXPECT_EQ(m.prompt.input, "") << "a default with a control character is dropped";
  EXPECT_EQ(m.prompt.cursorColumn, m.prompt.startColumn);
}

TEST_F(PromptTest, EditingKeys) {
  StartPrompt(m.promptLine, 1, "> ", 72, "one two three");
  // Home and a word jump put the cursor on "two", 4 columns in. There x is inserted, Del removes
  // the t under the cursor and Backspace the x before it.
  Ext(kHome);
  Ext(kCtrlRight);
  EXPECT_EQ(m.prompt.cursorColumn, m.prompt.startColumn + 4);
  Type("x");
  EXPECT_EQ(m.prompt.input, "one xtwo three");
  Ext(kDel);
  EXPECT_EQ(m.prompt.input, "one xwo three");
  Type("\b");
  EXPECT_EQ(m.prompt.input, "one wo three");
  EXPECT_EQ(Row25(), "> one wo three");
  Ext(kEnd);
  // The cursor may go beyond the end; a word jump back from there and a
  // character typed there (after filling the gap) both work.
  Ext(kRight);
  // The text has 12 characters, so the cursor is now at offset 14, and the word jump lands on
  // "three" at offset 7.
  Ext(kRight);
  Ext(kCtrlLeft);
  EXPECT_EQ(m.prompt.cursorColumn, m.prompt.startColumn + 7);
  Ext(kEnd);
  Ext(kRight);
  Type("!");
  EXPECT_EQ(m.prompt.input, "one wo three !");
  Type(std::string(1, '\x19'));
  EXPECT_EQ(m.prompt.input, "");
  EXPECT_EQ(Row25(), ">");
  Type("\x1B");
  EXPECT_EQ(m.prompt.passPlain, 27) << "an unused control key is passed on";
  Ext(59);
  EXPECT_EQ(m.prompt.passExtended, 59);
  EXPECT_TRUE(Type("ok\r"));
  EXPECT_FALSE(m.prompt.open);
  EXPECT_EQ(m.prompt.input, "ok");
  EXPECT_EQ(Row25(), "");
}

TEST_F(PromptTest, TheMaximumLengthHoldsAlsoWhenTypingBeyondTheEnd) {
  StartPrompt(m.promptLine, 10, "Node: ", 2, "");
  Type("1");
  Ext(kRight);
  Ext(kRight);
  // Even a single blank between the two digits would make three characters, so the key is refused
  // whole and no blanks are left behind.
  Type("2");
  EXPECT_EQ(m.prompt.input, "1") << "a gap filled with blanks would exceed two characters";
  Ext(kHome);
  Ext(kRight);
  Type("23");
  EXPECT_EQ(m.prompt.input, "12");

  StartPrompt(m.promptLine, 2, "Letter: ", 1, "");
  // Esc ends this prompt but is not stored. In a longer prompt it is passed on and the prompt
  // stays open.
  EXPECT_TRUE(Type("\x1B")) << "a one-character prompt completes on any key";
  EXPECT_EQ(m.prompt.input, "");
  EXPECT_FALSE(m.prompt.open);

  // A prompt text that leaves no room takes no input, but still Enter.
  StartPrompt(m.promptLine, 22, Repeat('?', 72), 0, "");
  // A limit of 0 does not act like a limit of 1: the letter is dropped and the prompt goes on
  // waiting.
  EXPECT_FALSE(Type("a"));
  EXPECT_EQ(m.prompt.input, "");
  EXPECT_TRUE(Type("\r"));
}

TEST_F(PromptTest, EmptyInputIsCancelled) {
  m.Screen().GotoXY(1, 18);
  CompletePrompt(m.consoleRoom, 22, "");
  EXPECT_EQ(test::Visible(m.screen.scroll.ring[0]), "Action: Input canceled");
  // The ring keeps the colour bytes, so the 11 characters are two colour bytes, the 8 of "Action:
  // " and the first letter of the message.
  EXPECT_EQ(m.screen.scroll.ring[0].substr(0, 11),
            "\x04"
            "Action: \x0CI");
}

}  // namespace
}  // namespace tw
