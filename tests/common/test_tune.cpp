// The tune walk: note frequencies, rests, letters that continue what sounded
// before, a last character without its length, and damaged lengths.
#include <gtest/gtest.h>

#include "common/tune.h"

namespace tw {
namespace {

TEST(Tune, NoteLettersAndRests) {
  const std::string letters = "CDEFGAHcdefgah";
  const int hertz[] = {131, 147, 165, 175, 196, 220, 247, 262, 294, 330, 349, 392, 440, 494};
  for (size_t i = 0; i < letters.size(); ++i) EXPECT_EQ(NoteHertz(letters[i]), hertz[i]) << letters[i];
  EXPECT_EQ(NoteHertz('X'), 0);
  EXPECT_EQ(NoteHertz('x'), 0);
  EXPECT_EQ(NoteHertz('B'), -1);
  EXPECT_EQ(NoteHertz('Q'), -1);
}

TEST(Tune, Walks) {
  struct Case {
    const char* tune;
    std::vector<TuneStep> steps;
  };
  const Case cases[] = {
      {"C5X2c5", {{131, 5}, {0, 2}, {262, 5}}},
      {"C5Q3", {{131, 5}, {131, 3}}},  // an unknown letter holds the tone
      {"X2Q3", {{0, 2}, {0, 3}}},      // ... or the silence
      {"Q3C1", {{0, 3}, {131, 1}}},    // nothing sounded yet: silence
      {"c2e", {{262, 2}}},             // the last letter has no length
      {"", {}},
      {"C", {}},
      {"c0Q4", {{262, 4}}},  // no time for "0", but the tone is set
      {"C:d\xff"
       "Q9",
       {{294, 9}}},  // damaged lengths take no time
      {"h9h9h9h9h9h9h9h9h9h9h9h9h9h9h9h9h9h9h9h9", std::vector<TuneStep>(20, TuneStep{494, 9})},
  };
  for (const Case& c : cases) EXPECT_EQ(TuneSteps(c.tune), c.steps) << '"' << c.tune << '"';
}

}  // namespace
}  // namespace tw
