// The tune check and the configuration program's player.
#include <gtest/gtest.h>

#include "config/tune_player.h"

namespace tw {
namespace {

TEST(TunePlayerTest, ChecksLettersAndLengths) {
  struct Case {
    const char* tune;
    bool valid;
  } cases[] = {
      {"", true},      {"C1", true},  {"c2e", true}, {"x9X1h1H1", true}, {"c0", false},
      {"c1Z1", false}, {"B1", false}, {"cc", false}, {"1c", false},      {"c2 1", false},
  };
  // The cases fix the grammar: letters and lengths 1 to 9 alternate, and the last letter alone may
  // go without a length. So c2e passes, while cc, 1c and a blank between steps fail.
  for (const Case& k : cases) EXPECT_EQ(TuneValid(k.tune), k.valid) << k.tune;
}

// A unit of length is 10 hundredths, so x1C2 waits 10 + 20 = 30. An event of 0 is the speaker
// going off, and each tune ends with one, even the empty tune.
TEST(TunePlayerTest, SoundsEachStepForItsLength) {
  struct Case {
    const char* tune;
    std::vector<int> events;
    long waited;
  } cases[] = {
      {"c2e", {262, 0}, 20},               // the final note has no length
      {"x1C2", {0, 131, 0}, 30},           // a rest switches the speaker off
      {"a1Z3h1", {440, 440, 494, 0}, 50},  // an unknown letter holds the note on
      {"", {0}, 0},
  };
  for (const Case& k : cases) {
    FakeClock clock;
    HeadlessConsole con(clock);
    RecordingSpeaker sp;
    PlayTune(con, clock, sp, k.tune);
    EXPECT_EQ(sp.events, k.events) << k.tune;
    EXPECT_EQ(con.WaitedHundredths(), k.waited) << k.tune;
  }
}

TEST(TunePlayerTest, AKeyStopsTheTuneAndStays) {
  FakeClock clock;
  HeadlessConsole con(clock);
  RecordingSpeaker sp;
  // The key is queued before the tune starts, so no note sounds and only the closing 0 is
  // recorded.
  con.PushKeys("k");
  PlayTune(con, clock, sp, "c9c9");
  EXPECT_EQ(sp.events, std::vector<int>{0});
  EXPECT_TRUE(con.KeyPressed());
}

TEST(TunePlayerTest, AWaitAcrossMidnightEndsOnTime) {
  // The clock starts 5 hundredths before midnight, so the wait of 20 ends at 15 hundredths past,
  // when the time of day is smaller than at the start.
  FakeClock clock(LocalTime{2026, 12, 31, 4, 23, 59, 59, 95});
  HeadlessConsole con(clock);
  RecordingSpeaker sp;
  PlayTune(con, clock, sp, "C2");
  EXPECT_EQ(con.WaitedHundredths(), 20);
}

}  // namespace
}  // namespace tw
