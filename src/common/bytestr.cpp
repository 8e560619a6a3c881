/*
 * Text helpers that take positions from 1 and turn them into offsets from 0 just before they touch
 * the string. Positions and counts out of range are clamped or answered with an empty result,
 * where the standard string calls would throw. Delete and Insert change the string they are given,
 * while the other text functions build a new one. The number readers all rest on ParseInt32.
 */
#include "common/bytestr.h"

#include <algorithm>
#include <charconv>

namespace tw {

std::string Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  // A raised index does not shorten the count: Copy("abc", 0, 2) starts at 1 and gives "ab".
  if (count <= 0 || index > static_cast<int>(s.size())) return {};
  size_t start = static_cast<size_t>(index - 1);
  return std::string(s.substr(start, static_cast<size_t>(count)));
}

std::string CopyFrom(std::string_view s, int index) {
  if (index < 1) index = 1;
  if (index > static_cast<int>(s.size())) return {};
  return std::string(s.substr(static_cast<size_t>(index - 1)));
}

int Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  size_t p = s.find(sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

void Delete(std::string& s, int index, int count) {
  // Unlike in Copy, an index below 1 is not raised to 1; nothing is removed.
  if (index < 1 || index > static_cast<int>(s.size()) || count <= 0) return;
  s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Insert(std::string_view sub, std::string& s, int index) {
  if (index < 1) index = 1;
  // Only an index past the last character appends: Insert("x", s, 3) on "abc" gives "abxc", index
  // 4 gives "abcx".
  if (index > static_cast<int>(s.size())) {
    s.append(sub);
  } else {
    s.insert(static_cast<size_t>(index - 1), sub);
  }
}

std::string Cut(std::string_view s, int max) {
  if (max < 0) max = 0;
  return std::string(s.substr(0, std::min(s.size(), static_cast<size_t>(max))));
}

std::string PadRight(std::string_view s, int width, char fill) {
  std::string r(s);
  // Compared as int, because a negative width turned into size_t would be huge and ask for endless
  // padding.
  if (static_cast<int>(r.size()) < width) r.append(static_cast<size_t>(width) - r.size(), fill);
  return r;
}

std::string PadCut(std::string_view s, int width, char fill) { return PadRight(Cut(s, width), width, fill); }

std::string PadLeft(std::string_view s, int width, char fill) {
  std::string r(s);
  if (static_cast<int>(r.size()) < width) r.insert(0, static_cast<size_t>(width) - r.size(), fill);
  return r;
}

std::string Repeat(char c, int count) { return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string(); }

int CharAt(std::string_view s, int index) {
  if (index < 1 || index > static_cast<int>(s.size())) return 0;
  // Through unsigned char, so that the codes above 127 do not come out negative where char is
  // signed.
  return static_cast<unsigned char>(s[static_cast<size_t>(index - 1)]);
}

std::vector<std::string> SplitNonEmpty(std::string_view s, std::string_view separators) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (separators.find(c) != std::string_view::npos) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece has no separator after it and would be lost without this.
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

std::vector<std::string> WrapAtBlanks(std::string_view s, int width) {
  std::vector<std::string> lines;
  const size_t w = width > 0 ? static_cast<size_t>(width) : 1;
  // For an all-blank rest the search gives npos; min turns that into the size, since removing more
  // than the text holds is undefined. The rest is then empty and the loop ends.
  for (s.remove_prefix(std::min(s.find_first_not_of(' '), s.size())); !s.empty();
       s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()))) {
    // The search starts at offset w, one past the last character that fits, so a word filling the
    // line exactly stays whole: "abcd ef" at width 4 finds the blank at 4 and cuts "abcd".
    size_t cut = s.size() <= w ? s.size() : s.rfind(' ', w);
    // No blank within reach means a word longer than the line. It is cut at w, which is at least
    // 1, so every round shortens s and the loop ends.
    if (cut == std::string_view::npos || cut == 0) cut = std::min(w, s.size());
    const std::string_view line = s.substr(0, cut);
    // The line begins with a non-blank here, so the search for its last one always succeeds.
    lines.emplace_back(line.substr(0, line.find_last_not_of(' ') + 1));
    s.remove_prefix(cut);
  }
  return lines;
}

std::string UpCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

char UpCaseNational(char c) {
  // The cases below are codes above 127, which a signed char would never equal.
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  switch (u) {
    case 129: return static_cast<char>(154);
    case 130: return static_cast<char>(144);
    case 132: return static_cast<char>(142);
    case 134: return static_cast<char>(143);
    case 135: return static_cast<char>(128);
    case 145: return static_cast<char>(146);
    case 148: return static_cast<char>(153);
    case 155: return static_cast<char>(157);
    default: return c;
  }
}

std::string UpCaseNational(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpCaseNational(c);
  return r;
}

std::string TrimLeftBlanksTabs(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return std::string(s.substr(i));
}

std::string PlainText(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (static_cast<uint8_t>(c) < 16) c = ' ';
  return r;
}

std::string WithoutControlBytes(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 32 && c != 127) r += c;
  return r;
}

std::string TrimRightBlanks(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::optional<int32_t> ParseInt32(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  s = s.substr(i);
  if (s.empty()) return std::nullopt;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    s = s.substr(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // The limit is one above INT32_MAX so that the digits of "-2147483648" get through; without a
    // minus the same digits fail the range check below. Testing after each digit keeps v from
    // overflowing on a long row of digits.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::optional<int16_t> ParseInt16(std::string_view s) {
  auto v = ParseInt32(s);
  if (!v || *v < INT16_MIN || *v > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(*v);
}

// A number out of range gives 0 too, so the result does not tell "0" from a text that could not be
// read.
int32_t ParseInt32Or0(std::string_view s) { return ParseInt32(s).value_or(0); }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

std::string IntToStrWidth(int64_t v, int width) { return PadLeft(std::to_string(v), width); }

// A negative number gets no zero: -5 gives "-5".
std::string TwoDigits(int v) { return v < 10 && v >= 0 ? "0" + std::to_string(v) : std::to_string(v); }

}  // namespace tw
