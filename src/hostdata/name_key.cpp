// The host's name key: a 16-bit hash of a name's first letter and the
// first two letters of its second word, after folding accents and case.
#include <array>

#include "common/bytestr.h"
#include "hostdata/users.h"

namespace tw {

namespace {

constexpr std::array<uint8_t, 256> MakeFoldTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  for (int i = 96; i <= 127; ++i) t[static_cast<size_t>(i)] = static_cast<uint8_t>(i - 32);
  constexpr int pairs[][2] = {
      {129, 154}, {130, 144}, {131, 65}, {132, 142}, {133, 65}, {134, 143}, {135, 128}, {136, 69},
      {137, 69},  {138, 69},  {139, 73}, {140, 73},  {141, 73}, {145, 146}, {147, 79},  {148, 153},
      {149, 79},  {150, 85},  {151, 85}, {152, 89},  {155, 157}, {160, 65}, {161, 73},  {162, 79},
      {163, 85},  {164, 165}, {255, 32},
  };
  for (const auto& p : pairs) t[static_cast<size_t>(p[0])] = static_cast<uint8_t>(p[1]);
  return t;
}

constexpr std::array<uint8_t, 256> kFold = MakeFoldTable();

// The 5-bit code of a folded character; 0 for a position past the end.
int KeyCode(int ch) {
  if (ch == ' ') return 0;
  if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 1;
  switch (ch) {
    case 142: case 143: case 146: return 1;
    case 128: return 3;
    case 144: return 5;
    case 153: case 157: return 15;
    case 154: return 21;
    default: return 31;
  }
}

int CodeAt(const std::string& s, int index) {
  if (index < 1 || index > static_cast<int>(s.size())) return 0;
  return KeyCode(CharAt(s, index));
}

}  // namespace

uint16_t NameKey(const std::string& name) {
  std::string folded = Cut(name, 30);
  for (char& c : folded) c = static_cast<char>(kFold[static_cast<uint8_t>(c)]);
  int len = static_cast<int>(folded.size());
  // The second word begins at the first non-blank after the first blank
  // that follows the first character.
  int second = 0;
  int blank = 0;
  for (int i = 2; i <= len; ++i) {
    if (folded[static_cast<size_t>(i - 1)] == ' ') {
      blank = i;
      break;
    }
  }
  if (blank > 0) {
    for (int i = blank + 1; i <= len; ++i) {
      if (folded[static_cast<size_t>(i - 1)] != ' ') {
        second = i;
        break;
      }
    }
  }
  int key = CodeAt(folded, 1) * 1024;
  if (second > 0) key += CodeAt(folded, second) * 32 + CodeAt(folded, second + 1);
  return static_cast<uint16_t>(key);
}

}  // namespace tw
