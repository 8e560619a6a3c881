/*
 * Compares and calculates on values that scripts hold as text. Both functions first try to read
 * each operand as a number; only when both succeed does the operator work on numbers, otherwise it
 * works on the text.
 */
#include "script/script_calc.h"

#include <cstdint>

#include "common/bytestr.h"
#include "script/script_text.h"

namespace tw {
namespace {

// Signed 32-bit arithmetic wraps around, as the 32-bit registers did.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

template <typename T>
bool Holds(const T& a, char op, const T& b) {
  switch (op) {
    case '=': return a == b;
    case '!': return a != b;
    case '<': return a < b;
    case '>': return a > b;
    default: return false;
  }
}

}  // namespace

bool CompareHolds(const std::string& a, char op, const std::string& b) {
  auto na = ScriptNumber(a);
  auto nb = ScriptNumber(b);
  // "9" < "10" holds here as numbers, while by bytes "9" would come after "10".
  if (na && nb) return Holds(*na, op, *nb);
  return Holds(a, op, b);  // std::string compares bytes as unsigned
}

int Calculate(const std::string& a, char op, const std::string& b, std::string& result) {
  auto na = ScriptNumber(a);
  auto nb = ScriptNumber(b);
  if (na && nb) {
    // 64 bits hold every intermediate value, so only Wrap cuts it: 2147483647 + 1 gives
    // -2147483648.
    int64_t x = *na, y = *nb;
    switch (op) {
      case '*': result = IntToStr(Wrap(x * y)); return 0;
      case '/':
        if (y == 0) return 17;
        result = IntToStr(Wrap(x / y));
        return 0;
      case '+': result = IntToStr(Wrap(x + y)); return 0;
      case '-': result = IntToStr(Wrap(x - y)); return 0;
      default: result = a; return 0;
    }
  }
  // -1 stands for a b that is no number; W, E and D refuse it, while +, L and P do not use k.
  const int k = nb ? *nb : -1;
  switch (op) {
    case '+': result = a + b; return 0;
    case 'L': result = IntToStr(static_cast<int64_t>(a.size())); return 0;
    case 'P': result = IntToStr(Pos(b, a)); return 0;
    case 'W':
      if (!nb || k < 0 || k > 20) return 16;
      result = WordOf(a, k, 40);
      return 0;
    case 'E':
      if (!nb || k < 0 || k > 80) return 16;
      // E and D split a at position k: with "ABCDEF" and 3, E gives "CDEF" and D gives "AB".
      result = CopyFrom(a, k);
      return 0;
    case 'D':
      if (!nb || k < 0 || k > 80) return 16;
      result = Copy(a, 1, k - 1);
      return 0;
    default: result = a; return 0;
  }
}

}  // namespace tw
