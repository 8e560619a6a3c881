/*
 * Decodes and encodes length-prefixed text fields and the 6-byte real in a caller's buffer. The
 * two directions of the real mirror each other's exponent bias and byte order, so a change to one
 * needs the same change in the other.
 */
#include "common/lecodec.h"

#include <cmath>
#include <cstring>

namespace tw {

std::string GetShortString(const uint8_t* b, size_t off, size_t cap) {
  size_t len = b[off];
  if (len > cap) len = cap;
  return std::string(reinterpret_cast<const char*>(b + off + 1), len);
}

void PutShortString(uint8_t* b, size_t off, size_t cap, std::string_view s) {
  size_t len = s.size() < cap ? s.size() : cap;
  b[off] = static_cast<uint8_t>(len);
  if (len) std::memcpy(b + off + 1, s.data(), len);
}

std::string GetFieldChars(const uint8_t* b, size_t off, size_t cap) {
  return std::string(reinterpret_cast<const char*>(b + off + 1), cap);
}

double DecodeReal48(const uint8_t* b) {
  if (b[0] == 0) return 0.0;
  // Mantissa: 39 bits from bytes 1..5 (top bit of byte 5 is the sign).
  uint64_t m = 0;
  for (int i = 5; i >= 1; --i) m = (m << 8) | b[i];
  bool neg = (m >> 39) & 1;
  m &= (1ULL << 39) - 1;
  double frac = 1.0 + static_cast<double>(m) / static_cast<double>(1ULL << 39);
  // Exponent byte 129 stands for 2^0, so 130 with a zero mantissa gives 2.0.
  double v = std::ldexp(frac, static_cast<int>(b[0]) - 129);
  return neg ? -v : v;
}

int64_t DecodeReal48Rounded(const uint8_t* b) {
  double v = DecodeReal48(b);
  // Keeps llround within the int64_t range; a larger magnitude comes back as 0.
  if (!std::isfinite(v) || std::fabs(v) > 9.0e18) return 0;
  return static_cast<int64_t>(std::llround(v));
}

void EncodeReal48(double v, uint8_t* b) {
  std::memset(b, 0, 6);
  if (v == 0.0 || !std::isfinite(v)) return;
  bool neg = v < 0;
  int exp = 0;
  // For 5.0 frexp gives 0.625 and 3, which become 1.25 and 2: the exponent byte is 131 and the
  // mantissa a quarter of 2^39, so byte 5 is 0x20.
  double frac = std::frexp(std::fabs(v), &exp);  // frac in [0.5, 1)
  frac *= 2.0;
  exp -= 1;  // now frac in [1, 2)
  int biased = exp + 129;
  // Too small for the format: the cleared bytes stand and read back as zero.
  if (biased <= 0) return;
  if (biased > 255) biased = 255;
  uint64_t m = static_cast<uint64_t>(std::llround((frac - 1.0) * static_cast<double>(1ULL << 39)));
  if (m >= (1ULL << 39)) {  // rounding carried into the implied bit
    m = 0;
    if (biased < 255) ++biased;
  }
  if (neg) m |= 1ULL << 39;
  b[0] = static_cast<uint8_t>(biased);
  for (int i = 1; i <= 5; ++i) {
    b[i] = static_cast<uint8_t>(m & 0xFF);
    m >>= 8;
  }
}

}  // namespace tw
