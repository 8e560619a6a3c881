// Access letters of a user record: one conference's letters and the highest
// letter over all conferences.
#include "common/bytestr.h"
#include "hostdata/users.h"

namespace tw {

std::string AccessText(const UserRecord& rec, int c) {
  if (c < 0 || c >= UserRecord::kConferences) return {};
  struct Letter {
    uint8_t bit;
    char letter;
  };
  // O is listed after W although its bit is higher: the host shows it so.
  static constexpr Letter kOrder[] = {
      {kAccessR, 'R'}, {kAccessW, 'W'}, {kAccessO, 'O'}, {kAccessU, 'U'},
      {kAccessD, 'D'}, {kAccessS, 'S'}, {kAccessZ, 'Z'}, {kAccessPlus, '+'},
  };
  const uint8_t a = rec.Access(c);
  std::string s;
  for (const auto& l : kOrder)
    if (a & l.bit) s += l.letter;
  return s;
}

char HighestAccessLetter(const UserRecord& rec) {
  struct Rank {
    uint8_t bit;
    char letter;
    const char* keeps;  // letters this bit does not replace
  };
  static constexpr Rank kRanks[] = {
      // clang-format off
      {kAccessZ, 'Z', "Z"},      {kAccessS, 'S', "SZ"},     {kAccessD, 'D', "DSZ"},
      {kAccessU, 'U', "DRSZ"},   {kAccessO, 'O', "DORSZ"},  {kAccessW, 'W', "DORSWZ"},
      {kAccessR, 'R', "DORSWZ"},
      // clang-format on
  };
  char letter = ' ';
  for (int c = 0; c < UserRecord::kConferences; ++c) {
    const uint8_t a = rec.Access(c);
    for (const auto& r : kRanks) {
      if (!(a & r.bit)) continue;
      if (Pos(std::string(1, letter), r.keeps) == 0) letter = r.letter;
    }
  }
  return letter;
}

}  // namespace tw
