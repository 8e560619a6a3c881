// Record layouts as field tables. A layout is a tuple of Fields, each
// naming its offset in the record, its codec (how its bytes map to a value,
// and how many bytes it takes) and the member of the record's struct that
// holds the value. LoadFields and StoreFields walk the same table, so each
// offset is written once. Bytes that no field owns are the file's: the
// record keeps its raw bytes and a store starts from them.
//
// FirstMisfit checks a table at compile time: the fields follow each other
// in the order of their bytes, each beginning where the one before ends
// (the bytes the system does not own are listed as Unowned), and the last
// one ends at the record's size. A LoadOnly field reads bytes that the
// field after it writes, and lies outside that order. FirstOverlap checks
// the fields of a record of which only some are known: in the order of
// their bytes, none overlapping another, all within the record.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "common/lecodec.h"

namespace tw::layout {

// An 8-bit value. A bool member reads any non-zero byte as true and is
// stored as 0 or 1.
struct Byte {
  static constexpr size_t Width() { return 1; }
  template <typename T>
  static void Load(const uint8_t* b, T& v) {
    static_assert(sizeof(T) == 1);
    v = static_cast<T>(b[0]);
  }
  template <typename T>
  static void Store(uint8_t* b, T v) {
    b[0] = static_cast<uint8_t>(v);
  }
};

// A 16-bit little-endian value, signed or not as its member is.
struct Word {
  static constexpr size_t Width() { return 2; }
  template <typename T>
  static void Load(const uint8_t* b, T& v) {
    static_assert(sizeof(T) == 2);
    v = static_cast<T>(GetU16(b, 0));
  }
  template <typename T>
  static void Store(uint8_t* b, T v) {
    PutU16(b, 0, static_cast<uint16_t>(v));
  }
};

// A 32-bit little-endian value, signed or not as its member is.
struct Long {
  static constexpr size_t Width() { return 4; }
  template <typename T>
  static void Load(const uint8_t* b, T& v) {
    static_assert(sizeof(T) == 4);
    v = static_cast<T>(GetU32(b, 0));
  }
  template <typename T>
  static void Store(uint8_t* b, T v) {
    PutU32(b, 0, static_cast<uint32_t>(v));
  }
};

// A ShortString of the given capacity: a length byte and capacity
// characters (lecodec.h tells how a length beyond it is read and stored).
struct Text {
  size_t capacity;
  constexpr size_t Width() const { return capacity + 1; }
  void Load(const uint8_t* b, std::string& v) const { v = GetShortString(b, 0, capacity); }
  void Store(uint8_t* b, const std::string& v) const { PutShortString(b, 0, capacity, v); }
};

// A switchboard: a length byte and count characters read by position,
// whatever the length byte says. A shorter value stores its own length
// and leaves the characters beyond it as the record held them; a
// ZeroLength one (the node map) always stores a length byte of 0.
struct Chars {
  enum LengthByte : bool { OwnLength, ZeroLength };
  size_t count;
  LengthByte length = OwnLength;
  constexpr size_t Width() const { return count + 1; }
  void Load(const uint8_t* b, std::string& v) const { v = GetFieldChars(b, 0, count); }
  void Store(uint8_t* b, const std::string& v) const {
    b[0] = length == ZeroLength ? 0 : static_cast<uint8_t>(std::min(v.size(), count));
    std::memcpy(b + 1, v.data(), std::min(v.size(), count));
  }
};

// N bytes taken as they stand (dates and times of five bytes).
template <size_t N>
struct Bytes {
  static constexpr size_t Width() { return N; }
  static void Load(const uint8_t* b, std::array<uint8_t, N>& v) { std::memcpy(v.data(), b, N); }
  static void Store(uint8_t* b, const std::array<uint8_t, N>& v) { std::memcpy(b, v.data(), N); }
};

// The 6-byte real of message headers, held rounded to an integer.
struct Real48 {
  static constexpr size_t Width() { return 6; }
  static void Load(const uint8_t* b, int64_t& v) { v = DecodeReal48Rounded(b); }
  static void Store(uint8_t* b, int64_t v) { EncodeReal48(static_cast<double>(v), b); }
};

// A 16-bit length and capacity bytes of text: the text is the first
// length bytes, a length above the capacity read as the capacity; a store
// writes the text cut to the capacity with its length and leaves the
// bytes after it as they were.
struct CountedText {
  size_t capacity;
  constexpr size_t Width() const { return 2 + capacity; }
  void Load(const uint8_t* b, std::string& v) const {
    v.assign(reinterpret_cast<const char*>(b + 2), std::min<size_t>(GetU16(b, 0), capacity));
  }
  void Store(uint8_t* b, const std::string& v) const {
    const size_t n = std::min(v.size(), capacity);
    PutU16(b, 0, static_cast<uint16_t>(n));
    std::memcpy(b + 2, v.data(), n);
  }
};

// Count elements of one codec, one after the other, for a std::array
// member of Count elements.
template <typename Codec, size_t Count>
struct Each {
  Codec element;
  constexpr size_t Width() const { return element.Width() * Count; }
  template <typename T>
  void Load(const uint8_t* b, std::array<T, Count>& v) const {
    for (size_t i = 0; i < Count; ++i) element.Load(b + i * element.Width(), v[i]);
  }
  template <typename T>
  void Store(uint8_t* b, const std::array<T, Count>& v) const {
    for (size_t i = 0; i < Count; ++i) element.Store(b + i * element.Width(), v[i]);
  }
};
template <size_t Count, typename Codec>
constexpr Each<Codec, Count> EachOf(Codec element) {
  return {element};
}

// Bytes no member holds: the file's own, kept by the raw copy (or read
// and written through the record's own accessors).
struct Unowned {
  size_t width;
  constexpr size_t Width() const { return width; }
};

// A value read from bytes that the next field owns and writes: stored
// never, it only shows what the file held.
template <typename Codec>
struct LoadOnly {
  Codec codec;
  constexpr size_t Width() const { return codec.Width(); }
};

template <typename Codec>
inline constexpr bool kIsLoadOnly = false;
template <typename Codec>
inline constexpr bool kIsLoadOnly<LoadOnly<Codec>> = true;

// One field of a table. Without a member it stands for bytes no member
// holds (Unowned), or for a field that the record's own accessors read and
// write through the table's offset and codec.
template <typename Codec, typename Member = std::nullptr_t>
struct Field {
  size_t offset;
  Codec codec;
  Member member = nullptr;     // a pointer to a member of the record
  std::string_view name = {};  // the record's own name of the field, where it has one

  constexpr size_t End() const { return offset + codec.Width(); }
  static constexpr bool kLoadOnly = kIsLoadOnly<Codec>;

  template <typename Record>
  void Load(const uint8_t* b, Record& r) const {
    if constexpr (kLoadOnly)
      codec.codec.Load(b + offset, r.*member);
    else if constexpr (!std::is_same_v<Member, std::nullptr_t>)
      codec.Load(b + offset, r.*member);
  }
  template <typename Record>
  void Store(uint8_t* b, const Record& r) const {
    if constexpr (!kLoadOnly && !std::is_same_v<Member, std::nullptr_t>) codec.Store(b + offset, r.*member);
  }
};
template <typename Codec>
Field(size_t, Codec) -> Field<Codec>;
template <typename Codec, typename Member>
Field(size_t, Codec, Member) -> Field<Codec, Member>;
template <typename Codec, typename Member>
Field(size_t, Codec, Member, std::string_view) -> Field<Codec, Member>;

template <typename Table, typename Record>
void LoadFields(const Table& table, const uint8_t* b, Record& r) {
  std::apply([&](const auto&... f) { (f.Load(b, r), ...); }, table);
}
template <typename Table, typename Record>
void StoreFields(const Table& table, uint8_t* b, const Record& r) {
  std::apply([&](const auto&... f) { (f.Store(b, r), ...); }, table);
}

inline constexpr int kFits = -1;

// The index of the first field that does not begin where the one before
// it ends (the first at 0), or that reaches past size; the number of
// fields when the last one ends before size; kFits for a table that
// covers the record exactly. A LoadOnly field must lie within the bytes
// of the field after it.
template <typename Table>
constexpr int FirstMisfit(const Table& table, size_t size) {
  int misfit = kFits, index = 0;
  size_t at = 0, overlayEnd = 0;
  const auto check = [&](const auto& f) {
    if (misfit == kFits) {
      if (f.kLoadOnly) {
        overlayEnd = std::max(overlayEnd, f.End());
        if (f.offset < at) misfit = index;
      } else if (f.offset != at || f.End() > size || overlayEnd > f.End()) {
        misfit = index;
      } else {
        at = f.End();
        overlayEnd = 0;
      }
    }
    ++index;
  };
  std::apply([&](const auto&... f) { (check(f), ...); }, table);
  if (misfit == kFits && (at != size || overlayEnd != 0)) misfit = index;
  return misfit;
}

// For a record of which only some fields are known: the index of the
// first of the fields (given in the order of their bytes) that begins
// before the one before it ends or that reaches past size; kFits when
// none does.
template <typename... Fields>
constexpr int FirstOverlap(size_t size, const Fields&... fields) {
  int overlap = kFits, index = 0;
  size_t at = 0;
  const auto check = [&](const auto& f) {
    if (overlap == kFits && (f.offset < at || f.End() > size)) overlap = index;
    at = f.End();
    ++index;
  };
  (check(fields), ...);
  return overlap;
}

}  // namespace tw::layout
