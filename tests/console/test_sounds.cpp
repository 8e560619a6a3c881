// Which events sound (hours, events, the sound state), what a tune plays and
// for how long, and a key that ends a tune.
#include <gtest/gtest.h>

#include "core/lifecycle.h"
#include "services/sounds.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

using Steps = std::vector<std::pair<int, int>>;

// Gives the tests a known hour table, all ten event switches on and the same short tune in every
// slot, so that a test changes just what it checks. PlaySound then runs against the fake clock,
// the recording speaker keeps the steps it was given, and the headless console counts the time
// waited.
class SoundsTest : public test::MonitorTest {
 protected:
  SoundsTest() : MonitorTest(false) {}
  void SetUp() override {
    MonitorTest::SetUp();
    // One character per hour, counted from 0: the nine ones stand at positions 8 to 16, so sound
    // is allowed from 8:00 to 16:59.
    m.cfg.soundHours = "000000001111111110000000";
    m.cfg.soundEvents = "1111111111";
    for (auto& t : m.cfg.tunes) t = "C1";
  }
  void At(int hour, int minute) { hp.clock.Set(LocalTime{2026, 12, 31, 4, hour, minute, 0, 0}); }
  // Plays event n and tells whether anything sounded.
  bool Sounds(int n) {
    // Steps left by an earlier call would count as sound from this one. The speaker's events list
    // is not cleared here.
    hp.speaker.steps.clear();
    PlaySound(m.sounds, n);
    return !hp.speaker.steps.empty();
  }
};

TEST_F(SoundsTest, HoursSilenceAllButTheCallPassword) {
  At(7, 59);
  EXPECT_FALSE(Sounds(1));
  EXPECT_FALSE(Sounds(4));
  At(8, 0);
  EXPECT_TRUE(Sounds(1));
  At(16, 59);
  EXPECT_TRUE(Sounds(1));
  At(17, 0);
  EXPECT_FALSE(Sounds(1));
  At(3, 0);
  EXPECT_TRUE(Sounds(6));
}

TEST_F(SoundsTest, EventSwitchesTheSoundStateAndNumbersOutsideOneToTen) {
  At(12, 0);
  // Positions count from event 1, so the zeros at 3 and 10 switch off those two events.
  m.cfg.soundEvents = "1101111110";
  EXPECT_TRUE(Sounds(2));
  EXPECT_FALSE(Sounds(3));
  EXPECT_FALSE(Sounds(10));
  EXPECT_FALSE(Sounds(0));
  EXPECT_FALSE(Sounds(11));
  EXPECT_FALSE(Sounds(-1));
  m.screen.soundsOn = false;
  for (int n = 1; n <= 10; ++n) EXPECT_FALSE(Sounds(n)) << n;
  At(3, 0);
  EXPECT_FALSE(Sounds(6));  // off means off, the CALL password included
}

TEST_F(SoundsTest, TunesPlayTheirStepsAndWaitTheirLength) {
  At(12, 0);
  struct Case {
    const char* tune;
    Steps steps;
    long hundredths;
  };
  // A digit is a length in tenths of a second: C5X2c5 is 500 + 200 + 500 ms, hence 120 hundredths.
  // X is a step at 0 hertz, Q repeats the pitch before it, and a letter without a digit, the e in
  // c2e, adds no step.
  const Case cases[] = {
      {"C5X2c5", {{131, 500}, {0, 200}, {262, 500}}, 120},
      {"C5Q3", {{131, 500}, {131, 300}}, 80},  // the low C for 0.8 seconds in all
      {"c2e", {{262, 200}}, 20},
      {"", {}, 0},
  };
  for (const Case& c : cases) {
    // Tunes are stored from 0, so event 9 plays entry 8.
    m.cfg.tunes[8] = c.tune;
    hp.speaker.events.clear();
    const long before = hp.console.WaitedHundredths();
    Sounds(9);
    EXPECT_EQ(hp.speaker.steps, c.steps) << c.tune;
    EXPECT_EQ(hp.console.WaitedHundredths() - before, c.hundredths) << c.tune;
    ASSERT_FALSE(hp.speaker.events.empty()) << c.tune;
    EXPECT_EQ(hp.speaker.events.back(), 0) << "the speaker stops after " << c.tune;
  }
}

TEST_F(SoundsTest, AWaitingKeyEndsTheTuneAndStaysForTheMainCycle) {
  At(12, 0);
  m.cfg.tunes[0] = "C5D5E5";
  // The key is there before the first step, so nothing sounds and nothing is waited for.
  hp.console.PushKeys("x");
  const long before = hp.console.WaitedHundredths();
  EXPECT_FALSE(Sounds(1));
  EXPECT_EQ(hp.console.WaitedHundredths(), before);
  ASSERT_TRUE(hp.console.KeyPressed());
  EXPECT_EQ(hp.console.ReadKey(), 'x');
  EXPECT_EQ(hp.speaker.events, (std::vector<int>{0}));  // silenced all the same
}

// A key typed while the second step sounds.
class KeyOnSecondStep : public RecordingSpeaker {
 public:
  explicit KeyOnSecondStep(HeadlessConsole& c) : console_(c) {}
  void Step(int hertz, int milliseconds) override {
    RecordingSpeaker::Step(hertz, milliseconds);
    // The base class has already recorded the step, so a size of 2 means the second of three is
    // starting.
    if (steps.size() == 2) console_.PushKeys("k");
  }

 private:
  HeadlessConsole& console_;
};

TEST_F(SoundsTest, AKeyDuringATuneEndsItAtOnce) {
  KeyOnSecondStep speaker(hp.console);
  Platform p{hp.console, hp.clock, speaker, hp.runner, FileRetry{1, 2}, SystemEnv()};
  Monitor k{p};
  k.cfg = m.cfg;
  k.cfg.tunes[0] = "C5D5E5";
  At(12, 0);
  const long before = hp.console.WaitedHundredths();
  PlaySound(k.sounds, 1);
  EXPECT_EQ(speaker.steps, (Steps{{131, 500}, {147, 500}}));
  // The first step waits its full 50 hundredths; the second finds the key at once and adds none.
  EXPECT_EQ(hp.console.WaitedHundredths() - before, 50);
  EXPECT_EQ(speaker.events.back(), 0);
  EXPECT_EQ(hp.console.ReadKey(), 'k');
}

}  // namespace
}  // namespace tw
