// The bell speaker rings once per tune, through the screen's bell.
#include <gtest/gtest.h>

#include "platform/bell_speaker.h"

namespace tw {
namespace {

TEST(BellSpeakerTest, RingsOncePerTune) {
  FakeClock clock;
  HeadlessConsole con(clock);
  BellSpeaker sp(con, clock);
  for (int hz : {262, 294, 330}) {
    sp.ToneOn(hz);
    clock.AdvanceHundredths(90);
  }
  sp.ToneOff();
  EXPECT_EQ(con.Screen().TakeBells(), 1);
  clock.AdvanceHundredths(150);
  sp.ToneOn(262);
  sp.ToneOff();
  EXPECT_EQ(con.Screen().TakeBells(), 1) << "a later tune rings again";
  EXPECT_EQ(con.Screen().Dump(), std::string(25, '\n')) << "no cell is written";
}

}  // namespace
}  // namespace tw
