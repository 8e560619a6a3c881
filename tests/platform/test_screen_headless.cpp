#include <gtest/gtest.h>

#include "platform/console.h"

namespace tw {
namespace {

TEST(HeadlessConsole, KeysComeOutInOrderWithExtendedAsZeroThenScan) {
  FakeClock clock;
  HeadlessConsole con(clock);
  con.PushKeys("a\r");
  con.PushExtended(72);
  con.PushKeys(std::string(1, '\0'));  // a queued 0 is just a 0
  EXPECT_TRUE(con.KeyPressed());
  const int expected[] = {'a', 13, 0, 72, 0};
  for (int k : expected) EXPECT_EQ(con.ReadKey(), k);
  EXPECT_FALSE(con.KeyPressed());
}

TEST(HeadlessConsole, ReadKeyWithoutKeysReturnsEscAndDoesNotHang) {
  FakeClock clock;
  HeadlessConsole con(clock);
  EXPECT_EQ(con.ReadKey(), 27);
  EXPECT_EQ(con.EmptyReads(), 1);
}

TEST(HeadlessConsole, WaitsAdvanceTheClockOnlyWithoutKeys) {
  FakeClock clock(LocalTime{2026, 12, 31, 4, 23, 59, 59, 50});
  HeadlessConsole con(clock);
  // WaitForKey counts hundredths: 23:59:59.50 plus 75 is 0:00:00.25 the next day.
  EXPECT_FALSE(con.WaitForKey(75));
  LocalTime t = clock.Now();  // across midnight and the year's end
  EXPECT_EQ(t.year, 2027);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.weekday, 5);
  EXPECT_EQ(HundredthsSinceMidnight(t), 25);
  EXPECT_EQ(con.Presents(), 1);

  con.PushKeys("x");
  EXPECT_TRUE(con.WaitForKey(500));
  EXPECT_EQ(HundredthsSinceMidnight(clock.Now()), 25);

  // Delay counts milliseconds: 2000 gives 200 hundredths and the two fives together one more, so
  // 25 becomes 226.
  con.Delay(2000);
  con.Delay(5);
  con.Delay(5);  // part hundredths add up
  EXPECT_EQ(HundredthsSinceMidnight(clock.Now()), 226);
  EXPECT_EQ(con.WaitedHundredths(), 75 + 201);
}

TEST(FakeClock, RollsOverMonthEndsAndLeapDays) {
  FakeClock clock(LocalTime{2028, 2, 28, 1, 23, 0, 0, 0});
  // 2028 is a leap year, so an hour after 23:00 on 28 February is the 29th.
  clock.AdvanceSeconds(3600);
  EXPECT_EQ(clock.Now().day, 29);
  EXPECT_EQ(clock.Now().weekday, 2);
  EXPECT_EQ(clock.Now().hour, 0);
  clock.AdvanceSeconds(24 * 3600);
  EXPECT_EQ(clock.Now().month, 3);
  EXPECT_EQ(clock.Now().day, 1);
  EXPECT_EQ(clock.Now().weekday, 3);
}

}  // namespace
}  // namespace tw
