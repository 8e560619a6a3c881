// Byte-string helpers with 1-based positions. Text is single-byte, in the
// board's code page (TW_CODEPAGE, 437 unless it says otherwise), held in
// std::string; every position and count here counts characters from 1, so
// that rules written as "the text from character 7" transcribe directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Characters index..index+count-1 of s; an index beyond the end gives "", an
// index below 1 counts as 1, a count reaching past the end stops at the end.
std::string Copy(std::string_view s, int index, int count);
// The text from character index to the end ("" when index is beyond it).
std::string CopyFrom(std::string_view s, int index);
// Position (from 1) of the first occurrence of sub in s, 0 when absent or
// when sub is empty.
int Pos(std::string_view sub, std::string_view s);
// Removes count characters starting at index (nothing when index is out of range).
void Delete(std::string& s, int index, int count);
// Inserts sub before character index; an index beyond the end appends.
void Insert(std::string_view sub, std::string& s, int index);
// Cuts s to at most max characters.
std::string Cut(std::string_view s, int max);
// Pads s on the right with fill up to width (never shortens).
std::string PadRight(std::string_view s, int width, char fill = ' ');
// Pads on the right and cuts: exactly width characters.
std::string PadCut(std::string_view s, int width, char fill = ' ');
// Pads on the left with fill up to width (never shortens).
std::string PadLeft(std::string_view s, int width, char fill = ' ');
// A string of count copies of c.
std::string Repeat(char c, int count);
inline std::string Chr(int code) { return std::string(1, static_cast<char>(code)); }
// Byte value (0..255) of character index (1-based) of s; 0 beyond the end.
int CharAt(std::string_view s, int index);

// The non-empty pieces of s between separator characters (runs of
// separators make no empty pieces).
std::vector<std::string> SplitNonEmpty(std::string_view s, std::string_view separators);

// s in lines of at most width characters, cut at blanks (a word longer
// than width is cut where it reaches it); no line begins or ends with a
// blank.
std::vector<std::string> WrapAtBlanks(std::string_view s, int width);

// Upper-cases ASCII letters only.
std::string UpCase(std::string_view s);
// Upper-cases one character as ASCII does plus the national letters of the
// PC code page (129->154, 130->144, 132->142, 134->143, 135->128, 145->146,
// 148->153, 155->157).
char UpCaseNational(char c);
std::string UpCaseNational(std::string_view s);

// Removes leading blanks and tabs.
std::string TrimLeftBlanksTabs(std::string_view s);
// Removes trailing blanks.
std::string TrimRightBlanks(std::string_view s);
// Text from callers or files (user names, log lines, file descriptions,
// queue texts) made fit to stand in a coloured screen text: its bytes 0 to
// 15, which would switch colours there, become blanks.
std::string PlainText(std::string_view s);
// Text from callers or files made fit to go into a file that others read
// (a bulletin, TW_LOG.TXT, a script's file): its control bytes, 0 to 31
// and 127, which a reader's terminal would obey, are left out.
std::string WithoutControlBytes(std::string_view s);

// Decimal text to number, as the system reads numbers: an optional sign,
// then digits, nothing else (leading blanks allowed, trailing not). A text
// that is not a number, or one out of range, gives nullopt.
std::optional<int32_t> ParseInt32(std::string_view s);
std::optional<int16_t> ParseInt16(std::string_view s);
// The same, giving 0 for a text that is not a number.
int32_t ParseInt32Or0(std::string_view s);
// The value of a hexadecimal digit (either case), -1 for another byte.
int HexDigitValue(char c);

// Decimal text of a number.
std::string IntToStr(int64_t v);
// Decimal text right-aligned in width (never cut).
std::string IntToStrWidth(int64_t v, int width);
// Two-digit text with a leading zero below 10.
std::string TwoDigits(int v);

}  // namespace tw
