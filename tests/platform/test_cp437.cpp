#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace tw {
namespace {

TEST(Cp437, KnownGlyphs) {
  const struct {
    int byte;
    char32_t cp;
  } known[] = {{0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'},     {0x07, U'•'}, {0x0D, U'♪'}, {0x10, U'►'},
               {0x1B, U'←'}, {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'},     {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'},
               {0x81, U'ü'}, {0x9B, U'¢'}, {0x9E, U'₧'}, {0xB0, U'░'},     {0xB3, U'│'}, {0xBA, U'║'}, {0xC4, U'─'},
               {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xDF, U'▀'},     {0xE0, U'α'}, {0xE1, U'ß'}, {0xE6, U'µ'},
               {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'}};
  for (const auto& k : known)
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(static_cast<uint8_t>(k.byte))), static_cast<uint32_t>(k.cp))
        << "byte " << k.byte;
}

TEST(Cp437, EveryByteComesBackAndGlyphsAreDistinct) {
  // Byte 0 is left out: it shows a space, which converts back to 0x20. The loop can pass only if
  // the other 255 glyphs all differ.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << "byte " << b;
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 0x82);
}

TEST(Cp437, WholeTableMatchesTheIbmCodePage) {
  // 0x01-0x1F and 0x7F as the IBM glyphs, 0x80-0xFF as code page 437.
  const std::string low = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  // Rows of 32 glyphs, starting at 0x80, 0xA0, 0xC0 and 0xE0. The last one, 0xFF, is a no-break
  // space, written as an escape because it looks like a plain space.
  const std::string high =
      "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
      "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
      "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
      "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
  std::string got;
  for (int b = 0x01; b < 0x20; ++b) AppendUtf8(got, Cp437ToUnicode(static_cast<uint8_t>(b)));
  EXPECT_EQ(got, low);
  got.clear();
  for (int b = 0x80; b < 0x100; ++b) AppendUtf8(got, Cp437ToUnicode(static_cast<uint8_t>(b)));
  EXPECT_EQ(got, high);
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(b)), static_cast<char32_t>(b));
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
}

TEST(Cp437, Utf8Encoding) {
  std::string s;
  AppendUtf8(s, Cp437ToUnicode(0xC9));
  AppendUtf8(s, Cp437ToUnicode(0x82));
  AppendUtf8(s, 'a');
  AppendUtf8(s, U'\U0001F600');
  // The literal is split before the "a" because a hex escape swallows every hex digit after it:
  // \xa9 followed by a would be read as \xa9a. The four characters take 3, 2, 1 and 4 bytes.
  EXPECT_EQ(s,
            "\xe2\x95\x94\xc3\xa9"
            "a\xf0\x9f\x98\x80");
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int b = 0; b < 256; ++b) {
    const char c = Cp437ToAscii(static_cast<uint8_t>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b;
  }
  EXPECT_EQ(Cp437ToAscii(0xC4), '-');
  EXPECT_EQ(Cp437ToAscii(0xB3), '|');
  EXPECT_EQ(Cp437ToAscii(0xC9), '+');
  EXPECT_EQ(Cp437ToAscii(0x82), 'e');
  EXPECT_EQ(Cp437ToAscii('Q'), 'Q');
}

}  // namespace
}  // namespace tw
