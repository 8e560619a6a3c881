#include <gtest/gtest.h>

#include "common/name_key.h"

namespace tw {
namespace {

struct KeyCase {
  const char* name;
  uint16_t key;
};

TEST(HostNameKey, KeysOfTypicalAndOddNames) {
  const KeyCase cases[] = {
      {"KARI HOLM", 11 * 1024 + 8 * 32 + 15},
      {"kari holm", 11 * 1024 + 8 * 32 + 15},     // folded to upper case
      {"Kari   Holm", 11 * 1024 + 8 * 32 + 15},   // blanks before the second word
      {"Kari\xFFHolm", 11 * 1024 + 8 * 32 + 15},  // 255 folds to a blank
      {"Guest", 7 * 1024},                        // one word: codes 0
      {"Bj\x9Brn Dahl", 2 * 1024 + 4 * 32 + 1},
      {"\x8F"
       "se Lie",
       1 * 1024 + 12 * 32 + 9},  // A ring counts as A
      {"\x86"
       "se Lie",
       1 * 1024 + 12 * 32 + 9},  // lower-case a ring folds to it
      {"Ola \x99"
       "st",
       15 * 1024 + 15 * 32 + 19},  // O diaeresis
      {"Ola \x94"
       "st",
       15 * 1024 + 15 * 32 + 19},  // o diaeresis folds to it
      {"Ola \x9A"
       "x",
       15 * 1024 + 21 * 32 + 24},  // U diaeresis
      {"Ida \x87"
       "e",
       9 * 1024 + 3 * 32 + 5},                 // c cedilla folds to 128 (3), e to E
      {"Ida \x82", 9 * 1024 + 5 * 32},         // e acute folds to 144 (5)
      {"3D Man", 31 * 1024 + 13 * 32 + 1},     // other characters are 31
      {"A B", 1 * 1024 + 2 * 32},              // second word of one character
      {" Kari Holm", 0 * 1024 + 8 * 32 + 15},  // leading blank
      {"", 0},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD EF", 1 * 1024},        // the second word lies past 30
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZAB E", 1 * 1024 + 5 * 32},  // E is character 30
  };
  for (const auto& c : cases) EXPECT_EQ(HostNameKey(c.name), c.key) << c.name;
}

TEST(HostNameKey, FoldingTable) {
  const std::pair<int, int> folds[] = {{'a', 'A'}, {'{', '['}, {127, 95},  {96, 64},   {129, 154},
                                       {130, 144}, {131, 65},  {138, 69},  {141, 73},  {145, 146},
                                       {152, 89},  {155, 157}, {160, 65},  {164, 165}, {255, 32},
                                       {'A', 'A'}, {200, 200}, {154, 154}, {0, 0}};
  for (auto [from, to] : folds) EXPECT_EQ(HostFoldChar(static_cast<uint8_t>(from)), to) << from;
}

}  // namespace
}  // namespace tw
