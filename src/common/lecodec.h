// Little-endian integer codecs and ShortString field codecs over byte
// buffers. A ShortString field of capacity N takes N+1 bytes: a length byte
// and N character bytes; bytes after the length are kept on store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

inline uint8_t GetU8(const uint8_t* b, size_t off) { return b[off]; }
inline uint16_t GetU16(const uint8_t* b, size_t off) { return static_cast<uint16_t>(b[off] | (b[off + 1] << 8)); }
inline int16_t GetI16(const uint8_t* b, size_t off) { return static_cast<int16_t>(GetU16(b, off)); }
inline uint32_t GetU32(const uint8_t* b, size_t off) {
  return static_cast<uint32_t>(b[off]) | (static_cast<uint32_t>(b[off + 1]) << 8) |
         (static_cast<uint32_t>(b[off + 2]) << 16) | (static_cast<uint32_t>(b[off + 3]) << 24);
}
inline int32_t GetI32(const uint8_t* b, size_t off) { return static_cast<int32_t>(GetU32(b, off)); }
inline uint64_t GetU64(const uint8_t* b, size_t off) {
  return static_cast<uint64_t>(GetU32(b, off)) | (static_cast<uint64_t>(GetU32(b, off + 4)) << 32);
}

inline void PutU8(uint8_t* b, size_t off, uint8_t v) { b[off] = v; }
inline void PutU16(uint8_t* b, size_t off, uint16_t v) {
  b[off] = static_cast<uint8_t>(v);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutI16(uint8_t* b, size_t off, int16_t v) { PutU16(b, off, static_cast<uint16_t>(v)); }
inline void PutU32(uint8_t* b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutI32(uint8_t* b, size_t off, int32_t v) { PutU32(b, off, static_cast<uint32_t>(v)); }
inline void PutU64(uint8_t* b, size_t off, uint64_t v) {
  PutU32(b, off, static_cast<uint32_t>(v));
  PutU32(b, off + 4, static_cast<uint32_t>(v >> 32));
}

// Reads a ShortString of capacity cap at off; a length byte above cap is
// read as cap, so odd bytes never reach past the field.
std::string GetShortString(const uint8_t* b, size_t off, size_t cap);
// Stores s (cut to cap) at off: the length byte and the characters; the
// bytes after the length inside the field are left as they were.
void PutShortString(uint8_t* b, size_t off, size_t cap, std::string_view s);
// Reads cap characters after the length byte regardless of the length
// (switchboards and the node map are read by position).
std::string GetFieldChars(const uint8_t* b, size_t off, size_t cap);

// The 6-byte real of message headers: byte 0 the exponent with bias 129
// (0 meaning zero), bytes 1..5 the mantissa, least significant first, with
// an implied leading 1 and the sign in the top bit of byte 5.
double DecodeReal48(const uint8_t* b);
// Rounded to the nearest integer (halves away from zero).
int64_t DecodeReal48Rounded(const uint8_t* b);
// Encodes a value (for test fixtures and the host substitute).
void EncodeReal48(double v, uint8_t* b);

}  // namespace tw
