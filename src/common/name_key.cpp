/*
 * Packs a name into a 15-bit key: its characters are folded, then up to three of them become
 * five-bit codes. The folding must come first, because HostKeyCode knows capitals and folded
 * accents and gives 31 to whatever it does not list.
 */
#include "common/name_key.h"

#include <array>

namespace tw {
namespace {

// Code-page letters folded to another character; every other code maps to
// itself (after the lower-case block 96..127 moved down to 64..95).
struct Fold {
  uint8_t from, to;
};
constexpr std::array<Fold, 27> kFolds{{
    // clang-format off
    {129, 154}, {130, 144}, {131, 65},  {132, 142}, {133, 65},  {134, 143}, {135, 128},
    {136, 69},  {137, 69},  {138, 69},  {139, 73},  {140, 73},  {141, 73},  {145, 146},
    {147, 79},  {148, 153}, {149, 79},  {150, 85},  {151, 85},  {152, 89},  {155, 157},
    {160, 65},  {161, 73},  {162, 79},  {163, 85},  {164, 165}, {255, 32},
    // clang-format on
}};

}  // namespace

uint8_t HostFoldChar(uint8_t c) {
  // The whole block moves, not just the letters: '{' (123) becomes '[' (91).
  if (c >= 96 && c <= 127) return static_cast<uint8_t>(c - 32);
  for (const Fold& f : kFolds)
    if (f.from == c) return f.to;
  return c;
}

uint8_t HostKeyCode(uint8_t c) {
  if (c == ' ') return 0;
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 1);
  switch (c) {
    case 142:
    case 143:
    case 146: return 1;
    case 128: return 3;
    case 144: return 5;
    case 153:
    case 157: return 15;
    case 154: return 21;
    default: return 31;
  }
}

// "John Smith" gives J = 10, S = 19 and M = 13, so the key is 10 * 1024 + 19 * 32 + 13 = 10861.
// Characters after the 30th do not count.
uint16_t HostNameKey(const std::string& name) {
  std::string n = name.substr(0, 30);
  for (char& ch : n) ch = static_cast<char>(HostFoldChar(static_cast<uint8_t>(ch)));
  auto codeAt = [&n](size_t i) -> unsigned {  // i counts from 0
    return i < n.size() ? HostKeyCode(static_cast<uint8_t>(n[i])) : 0u;
  };
  // Stays past the end when there is no second word, so both of its codes are 0.
  size_t second = n.size();
  // Starting at 1 keeps a blank in first place from counting as the break between words.
  size_t blank = n.find(' ', 1);
  if (blank != std::string::npos) {
    size_t word = n.find_first_not_of(' ', blank);
    if (word != std::string::npos) second = word;
  }
  return static_cast<uint16_t>(codeAt(0) * 1024 + codeAt(second) * 32 + codeAt(second + 1));
}

}  // namespace tw
