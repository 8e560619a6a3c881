// The board's code page: glyphs, typed letters and texts of 437 and of the
// DOS code pages iconv knows, the frame glyphs every code page keeps for a
// frame, and
// the TW_CODEPAGE setting with its refusal of a value it does not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace tw {
namespace {

CodePage Page(int number) {
  std::optional<CodePage> p = CodePage::Load(number);
  if (!p) ADD_FAILURE() << "iconv lacks code page " << number;
  return p.value_or(CodePage::Default());
}

// The code point of a text of one UTF-8 character.
char32_t CodePoint(const std::string& utf8) {
  const auto lead = static_cast<unsigned char>(utf8.at(0));
  char32_t cp = lead < 0x80 ? lead : lead >= 0xF0 ? lead & 0x07 : lead >= 0xE0 ? lead & 0x0F : lead & 0x1F;
  for (size_t i = 1; i < utf8.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  return cp;
}

TEST(CodePage, GlyphsAndBytesOfEachCodePage) {
  const struct {
    int page;
    uint8_t byte;
    char32_t frame;  // a frame cell on the screen
    char32_t text;   // a text cell, and a name or text outside the screen
  } cases[] = {
      // clang-format off
      {437, 155, U'¢', U'¢'},  {865, 155, U'ø', U'ø'},  {865, 157, U'Ø', U'Ø'},  {865, 134, U'å', U'å'},
      {850, 155, U'ø', U'ø'},  {850, 130, U'é', U'é'},  {866, 128, U'А', U'А'},  {866, 239, U'я', U'я'},
      {852, 216, U'ě', U'ě'},
      // clang-format on
      // The low bytes keep their IBM glyphs; a frame keeps its 437 lines,
      // a text shows the letter the code page has there.
      // clang-format off
      {865, 1, U'☺', U'☺'},    {866, 127, U'⌂', U'⌂'},  {866, 201, U'╔', U'╔'},  {865, 205, U'═', U'═'},
      {850, 181, U'╡', U'Á'},  {850, 221, U'▌', U'¦'},  {852, 222, U'▐', U'Ů'},  {869, 198, U'╞', U'Π'},
      // clang-format on
  };
  for (const auto& c : cases) {
    const CodePage p = Page(c.page);
    EXPECT_EQ(p.Number(), c.page);
    EXPECT_EQ(static_cast<uint32_t>(p.Glyph(c.byte, true)), static_cast<uint32_t>(c.frame))
        << c.page << " byte " << int(c.byte);
    EXPECT_EQ(static_cast<uint32_t>(p.Glyph(c.byte)), static_cast<uint32_t>(c.text))
        << c.page << " byte " << int(c.byte);
    std::string text;
    AppendUtf8(text, c.text);
    EXPECT_EQ(p.ToUtf8(std::string(1, static_cast<char>(c.byte))), text) << c.page << " byte " << int(c.byte);
    EXPECT_EQ(p.ByteOf(c.text), c.byte) << c.page << " byte " << int(c.byte);
  }
}

// The code pages this system takes, from its own list.
std::vector<int> AcceptedNumbers() {
  std::vector<int> numbers;
  const std::string list = AcceptedCodePages();
  for (size_t at = 0; at < list.size(); at = list.find_first_of("0123456789", list.find(',', at)))
    numbers.push_back(std::stoi(list.substr(at)));
  return numbers;
}

// Every byte shows a glyph and is typed as itself, in every code page, the
// ones whose iconv table leaves bytes undefined (851, 856, 857, 864, 868,
// 869) too: those show their 437 glyph.
TEST(CodePage, EveryCharacterIsTypedAsItsByte) {
  for (int number : AcceptedNumbers()) {
    const CodePage p = Page(number);
    for (int b = 1; b < 256; ++b) {
      const uint32_t glyph = p.Glyph(static_cast<uint8_t>(b));
      EXPECT_TRUE(glyph >= 0xA0 || (glyph >= 0x20 && glyph < 0x7F)) << number << " byte " << b << " shows " << glyph;
      // ASCII, one of the IBM glyphs, or the code page's own character. A
      // character it has twice is typed as one of its bytes: 850's
      // paragraph sign, an IBM glyph of a control byte too, as the letter;
      // a byte 856 leaves undefined shows the 437 line that 856 has at a
      // byte of its own.
      const std::string text = p.ToUtf8(std::string(1, static_cast<char>(b)));
      const int back = p.ByteOf(CodePoint(text));
      if (back != b) EXPECT_EQ(p.ToUtf8(std::string(1, static_cast<char>(back))), text) << number << " byte " << b;
    }
  }
  EXPECT_EQ(Page(865).ByteOf(U'¢'), -1) << "865 has o-slash where 437 has the cent sign";
  EXPECT_EQ(CodePage::Default().ByteOf(U'ø'), -1);
  EXPECT_EQ(Page(866).ByteOf(U'ø'), -1);
  EXPECT_EQ(Page(865).ByteOf(U'€'), -1);
  EXPECT_EQ(Page(865).ByteOf(U'A'), 'A');
  EXPECT_EQ(Page(850).ByteOf(U'§'), 0xF5);
  EXPECT_EQ(CodePage::Default().ByteOf(U'§'), 21);
}

TEST(CodePage, TextsAndAsciiStandIns) {
  EXPECT_EQ(Page(865).ToUtf8("Bj\x9Brn Dahl"), "Bjørn Dahl");
  EXPECT_EQ(CodePage::Default().ToUtf8("Bj\x9Brn Dahl"), "Bj¢rn Dahl");
  EXPECT_EQ(Page(866).ToUtf8("\x8F\xE0\xA8\xA2\xA5\xE2"), "Привет");
  for (int number : {437, 850, 865, 866}) {
    const CodePage page = Page(number);
    for (int b = 0; b < 256; ++b) {
      const char c = page.Ascii(static_cast<uint8_t>(b));
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << number << " byte " << b;
    }
  }
  EXPECT_EQ(CodePage::Default().Ascii(155), 'c');
  EXPECT_EQ(Page(865).Ascii(155), 'o');
  EXPECT_EQ(Page(865).Ascii(0xC9), '+');
  EXPECT_EQ(Page(850).Ascii(181, true), '+') << "a frame stays as in 437";
  EXPECT_EQ(Page(850).Ascii(181), 'A');
}

TEST(CodePage, TheSettingTakesKnownCodePagesOnly) {
  const struct {
    std::optional<std::string> value;
    int page;
    bool taken;
  } cases[] = {
      // clang-format off
      {std::nullopt, 437, true}, {"", 437, true},     {"437", 437, true},    {"865", 865, true},
      {" 866 ", 866, true},      {"cp850", 850, true}, {"IBM852", 852, true}, {"xyz", 437, false},
      {"1252", 437, false},      {"37", 437, false},   {"865x", 437, false},  {"-865", 437, false},
      {"99999999999", 437, false},
      // clang-format on
  };
  for (const auto& c : cases) {
    const CodePageChoice choice = ChooseCodePage(c.value);
    const std::string shown = c.value.value_or("(unset)");
    EXPECT_EQ(choice.page.Number(), c.page) << shown;
    EXPECT_EQ(choice.problem.empty(), c.taken) << shown << ": " << choice.problem;
    if (!c.taken) {
      EXPECT_NE(choice.problem.find("TW_CODEPAGE=" + *c.value), std::string::npos) << choice.problem;
      for (const char* accepted : {"437", "850", "865", "866"})
        EXPECT_NE(choice.problem.find(accepted), std::string::npos) << accepted << " in " << choice.problem;
      EXPECT_NE(choice.problem.find("Going on with 437."), std::string::npos) << choice.problem;
    }
  }
  // A control byte in the value never reaches the screen.
  EXPECT_EQ(ChooseCodePage("8\x1b[2J").problem.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace tw
