// The speaker backends that can run here: the square wave fed to the sound
// device, the one bell per tune, and the choice by setting.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/speaker.h"

namespace tw {
namespace {

TEST(Speaker, SquareWaveHalfPeriodsAndPhaseAcrossSteps) {
  int64_t phase = 0;
  // 1000 Hz at 8000 frames a second: 4 high, 4 low.
  std::vector<int16_t> w = SquareWave(1000, 16, 8000, phase);
  ASSERT_EQ(w.size(), 16u);
  for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i] > 0, (i % 8) < 4) << i;
  // A tone held over two steps goes on where the first ended.
  phase = 0;
  std::vector<int16_t> a = SquareWave(1000, 6, 8000, phase);
  std::vector<int16_t> b = SquareWave(1000, 10, 8000, phase);
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(a, w);
  // Silence, and nothing at all for no time.
  phase = 0;
  EXPECT_EQ(SquareWave(0, 4, 8000, phase), (std::vector<int16_t>(4, 0)));
  EXPECT_TRUE(SquareWave(440, 0, 8000, phase).empty());
  EXPECT_TRUE(SquareWave(440, -5, 8000, phase).empty());
}

TEST(Speaker, TheBellRingsOncePerTuneThatSoundsANote) {
  FakeClock clock;
  HeadlessConsole con(clock);
  BellSpeaker bell(con);
  bell.Step(0, 200);  // a rest rings nothing
  bell.Step(131, 500);
  bell.Step(262, 500);
  bell.EndTune();
  EXPECT_EQ(con.Bells(), 1);
  bell.Step(0, 300);
  bell.EndTune();
  EXPECT_EQ(con.Bells(), 1);
  bell.Step(440, 100);
  bell.EndTune();
  EXPECT_EQ(con.Bells(), 2);
}

TEST(Speaker, ChoiceBySetting) {
  FakeClock clock;
  HeadlessConsole con(clock);
  auto off = ChooseSpeaker("off", con);
  EXPECT_NE(dynamic_cast<SilentSpeaker*>(off.get()), nullptr);
  auto bell = ChooseSpeaker("bell", con);
  ASSERT_NE(dynamic_cast<BellSpeaker*>(bell.get()), nullptr);
  bell->Step(131, 100);
  EXPECT_EQ(con.Bells(), 1);
  // Whatever else: the sound device when one opens, else the bell.
  auto any = ChooseSpeaker("auto", con);
  ASSERT_NE(any, nullptr);
  if (!OpenAlsaSpeaker()) {
    EXPECT_NE(dynamic_cast<BellSpeaker*>(any.get()), nullptr);
  }
}

}  // namespace
}  // namespace tw
