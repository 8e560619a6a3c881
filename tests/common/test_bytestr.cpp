/*
 * Pins down the byte-string helpers at their edges: positions counted from 1, places outside the
 * text, fields too short or too long, and numbers that just fit or just don't. Each check stands
 * alone, with no shared state.
 */
#include <gtest/gtest.h>

#include "common/bytestr.h"

namespace tw {
namespace {

TEST(ByteStr, CopyAndPosUseOneBasedPositions) {
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Copy("abcdef", 5, 10), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  // Position 0 counts as the start and does not shorten the result, so two whole characters come
  // back.
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(CopyFrom("abcdef", 3), "cdef");
  EXPECT_EQ(CopyFrom("abc", 4), "");
  EXPECT_EQ(Pos("cd", "abcdcd"), 3);
  EXPECT_EQ(Pos("x", "abc"), 0);
  // An empty search text counts as not found, unlike std::string::find, which would report a match
  // at the start.
  EXPECT_EQ(Pos("", "abc"), 0);
}

TEST(ByteStr, DeleteInsertCutPad) {
  std::string s = "abcdef";
  Delete(s, 2, 2);
  EXPECT_EQ(s, "adef");
  Delete(s, 9, 1);
  EXPECT_EQ(s, "adef");
  Insert("XY", s, 2);
  EXPECT_EQ(s, "aXYdef");
  // A position past the end appends, whereas Delete above leaves the text as it was.
  Insert("!", s, 99);
  EXPECT_EQ(s, "aXYdef!");
  EXPECT_EQ(Cut("abcdef", 3), "abc");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  // PadRight never shortens; PadCut below gives exactly the width asked for.
  EXPECT_EQ(PadRight("abcdef", 4), "abcdef");
  EXPECT_EQ(PadCut("abcdef", 4), "abcd");
  EXPECT_EQ(PadCut("ab", 4), "ab  ");
}

TEST(ByteStr, WrapAtBlanks) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(WrapAtBlanks("one two three", 7), (Lines{"one two", "three"}));
  // "one two " fills all 8 places, but the blank at the break is dropped.
  EXPECT_EQ(WrapAtBlanks("one two three", 8), (Lines{"one two", "three"}));
  EXPECT_EQ(WrapAtBlanks("  lead  and  gaps ", 6), (Lines{"lead", "and", "gaps"}));
  // A word longer than the width is split into full lines, and its rest shares a line with what
  // follows: "ij k" is exactly 4 wide.
  EXPECT_EQ(WrapAtBlanks("abcdefghij k", 4), (Lines{"abcd", "efgh", "ij k"}));
  EXPECT_EQ(WrapAtBlanks("", 10), Lines{});
  EXPECT_EQ(WrapAtBlanks("   ", 10), Lines{});
}

TEST(ByteStr, UpCaseNationalMapsTheEightLetters) {
  // 131 has no capital in the mapping and stays as it is.
  const std::pair<int, int> cases[] = {{'a', 'A'}, {'z', 'Z'}, {129, 154}, {130, 144}, {132, 142}, {134, 143},
                                       {135, 128}, {145, 146}, {148, 153}, {155, 157}, {131, 131}, {'1', '1'}};
  for (auto [in, out] : cases)
    EXPECT_EQ(static_cast<unsigned char>(UpCaseNational(static_cast<char>(in))), out) << "input " << in;
  // Byte 91 hex is 145, which UpCaseNational would turn into 146; UpCase changes only the ASCII
  // letters.
  EXPECT_EQ(UpCase(std::string("ab\x91")), std::string("AB\x91"));
}

TEST(ByteStr, NumbersReadAsTheSystemReadsThem) {
  EXPECT_EQ(ParseInt32("123"), 123);
  EXPECT_EQ(ParseInt32("  -45"), -45);
  EXPECT_EQ(ParseInt32("+7"), 7);
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt32("-2147483648"), INT32_MIN);
  // Leading blanks are accepted, a trailing one is not, and 2147483648 is one above the largest
  // value.
  for (const char* bad : {"", " ", "12a", "1 ", "-", "2147483648", "9999999999999"})
    EXPECT_FALSE(ParseInt32(bad).has_value()) << '"' << bad << '"';
  EXPECT_EQ(ParseInt16("32767"), 32767);
  EXPECT_FALSE(ParseInt16("32768").has_value());
  EXPECT_EQ(ParseInt32Or0("x"), 0);
  EXPECT_EQ(IntToStr(-12), "-12");
  EXPECT_EQ(TwoDigits(5), "05");
  EXPECT_EQ(TwoDigits(12), "12");
}

}  // namespace
}  // namespace tw
