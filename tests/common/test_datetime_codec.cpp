/*
 * Checks date texts and the low-level number formats that the record layouts are built on.
 * Expected bytes and values are written out by hand, so encoding and decoding are not merely
 * tested against each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/datetime.h"
#include "common/lecodec.h"

namespace tw {
namespace {

TEST(DateTime, Texts) {
  // The fourth value is the weekday counted from Sunday as 0, so 4 is Thursday; hour, minute,
  // second and hundredths follow.
  LocalTime t{2026, 3, 5, 4, 9, 7, 30, 45};
  EXPECT_EQ(TimeText(t), "09:07");
  EXPECT_EQ(DateText(t), "Thu 05.03.26");
  EXPECT_EQ(SecondsSinceMidnight(t), 9 * 3600 + 7 * 60 + 30);
  EXPECT_EQ(HundredthsSinceMidnight(t), (9 * 3600 + 7 * 60 + 30) * 100 + 45);
  EXPECT_EQ(DateAtTimeText(5, 3, 94, 9, 7), "05.03.94 at 09:07");
  EXPECT_EQ(WeekdayOf(2026, 12, 31), 4);
  EXPECT_EQ(WeekdayOf(2027, 1, 3), 0);
  EXPECT_EQ(DayName(0), "Sun");
  EXPECT_EQ(DayName(6), "Sat");
}

TEST(LeCodec, IntegersAndShortStrings) {
  uint8_t b[16] = {};
  // -2 is FFFE hex, stored low byte first at an odd offset.
  PutI16(b, 1, -2);
  EXPECT_EQ(b[1], 0xFE);
  EXPECT_EQ(b[2], 0xFF);
  EXPECT_EQ(GetI16(b, 1), -2);
  PutI32(b, 4, 0x01020304);
  EXPECT_EQ(b[4], 4);
  EXPECT_EQ(b[7], 1);
  EXPECT_EQ(GetU32(b, 4), 0x01020304u);

  // One length byte and room for five characters.
  uint8_t s[6] = {0, 'x', 'y', 'z', 'w', 'v'};
  PutShortString(s, 0, 5, "ab");
  EXPECT_EQ(s[0], 2);
  EXPECT_EQ(s[3], 'z') << "bytes after the length are kept";
  EXPECT_EQ(GetShortString(s, 0, 5), "ab");
  s[0] = 200;  // a length beyond the capacity reads within the field
  // 200 is limited to 5, so the old bytes z, w and v show up behind "ab".
  EXPECT_EQ(GetShortString(s, 0, 5), "abzwv");
  PutShortString(s, 0, 5, "abcdefgh");
  EXPECT_EQ(s[0], 5);
}

TEST(LeCodec, Real48) {
  // 1.0: exponent 129, mantissa 0.
  const uint8_t one[6] = {129, 0, 0, 0, 0, 0};
  EXPECT_DOUBLE_EQ(DecodeReal48(one), 1.0);
  // Exponent 0 means zero, whatever the other bytes hold.
  const uint8_t zero[6] = {0, 1, 2, 3, 4, 5};
  EXPECT_DOUBLE_EQ(DecodeReal48(zero), 0.0);
  // -1.5: exponent 129, top mantissa bit (0.5) and the sign bit.
  const uint8_t minus[6] = {129, 0, 0, 0, 0, 0xC0};
  EXPECT_DOUBLE_EQ(DecodeReal48(minus), -1.5);
  // These values fit the 39-bit mantissa exactly, so the round trip loses nothing.
  for (double v : {2.0, 1234.0, 65536.0, 123456789.0, 0.75, 1e9}) {
    uint8_t b[6];
    EncodeReal48(v, b);
    EXPECT_DOUBLE_EQ(DecodeReal48(b), v) << v;
  }
  uint8_t b[6];
  EncodeReal48(1234.5, b);
  // The half goes up; rounding to the even neighbour would give 1234.
  EXPECT_EQ(DecodeReal48Rounded(b), 1235);
}

}  // namespace
}  // namespace tw
