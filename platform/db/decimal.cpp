/*
 * Keeps decimals exact as a 64-bit count of units plus a number of places, so 150 units at scale 2
 * are 1.50. Results that could exceed 64 bits are worked out in a wider type and tested before
 * they are cast back. Parse and FromDouble build values from outside, and Rescale does the
 * rounding between scales that ToInt64 relies on.
 */
#include "platform/db/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace platform::db {

namespace {

// Indexed by a number of places from 0 to kMaxScale. 10^18 is the largest power of ten that
// int64_t holds, so raising kMaxScale would need a wider element type.
constexpr int64_t kPow10[] = {1LL,
                              10LL,
                              100LL,
                              1000LL,
                              10000LL,
                              100000LL,
                              1000000LL,
                              10000000LL,
                              100000000LL,
                              1000000000LL,
                              10000000000LL,
                              100000000000LL,
                              1000000000000LL,
                              10000000000000LL,
                              100000000000000LL,
                              1000000000000000LL,
                              10000000000000000LL,
                              100000000000000000LL,
                              1000000000000000000LL};

__int128 Abs128(__int128 v) { return v < 0 ? -v : v; }

int64_t Narrow(__int128 v) {
  if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min()) {
    throw std::out_of_range("valor decimal fora do intervalo");
  }
  return static_cast<int64_t>(v);
}

}  // namespace

Decimal::Decimal(int64_t units, int scale) : units_(units), scale_(scale) {
  if (scale < 0 || scale > kMaxScale) throw std::invalid_argument("escala decimal inválida");
}

Decimal Decimal::FromDouble(double value, int scale) {
  // Tested before the constructor does so, because scale indexes kPow10 first.
  if (scale < 0 || scale > kMaxScale) throw std::invalid_argument("escala decimal inválida");
  if (!std::isfinite(value)) throw std::out_of_range("valor decimal não finito");
  // Go through the shortest text that reads back as the same double, so that
  // 0.285 stored as 0.28499999999999998 still rounds to 0.29: the column held
  // the decimal the user typed, not its binary neighbour.
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  // Fifteen digits do not always read back: 0.1 + 0.2 prints as 0.3, a different double, so
  // seventeen digits are used, which always identify the value.
  if (std::strtod(text, nullptr) != value) std::snprintf(text, sizeof text, "%.17g", value);
  long double scaled = std::strtold(text, nullptr) * static_cast<long double>(kPow10[scale]);
  long double rounded = std::round(scaled);
  // Must precede the cast, since converting an out-of-range floating value to an integer is
  // undefined.
  if (rounded > 9.2e18L || rounded < -9.2e18L) throw std::out_of_range("valor decimal fora do intervalo");
  return Decimal(static_cast<int64_t>(rounded), scale);
}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  __int128 units = 0;
  int scale = 0;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      units = units * 10 + (c - '0');
      if (point) ++scale;
      // Testing after each digit keeps units within int64_t before the next multiplication, so
      // __int128 cannot overflow however long the text is.
      if (scale > kMaxScale || units > std::numeric_limits<int64_t>::max()) return std::nullopt;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return Decimal(static_cast<int64_t>(negative ? -units : units), scale);
}

Decimal Decimal::Rescale(int scale) const {
  if (scale < 0 || scale > kMaxScale) throw std::invalid_argument("escala decimal inválida");
  if (scale == scale_) return *this;
  if (scale > scale_) {
    return Decimal(Narrow(static_cast<__int128>(units_) * kPow10[scale - scale_]), scale);
  }
  __int128 div = kPow10[scale_ - scale];
  __int128 q = units_ / div;
  __int128 r = units_ % div;
  // Division truncates toward zero, so the remainder decides: 12345 from scale 3 to 2 gives q 1234
  // and r 5, and 5 * 2 >= 10 makes 1235. The direction comes from units_ because q may be 0, as
  // when -0.5 becomes -1.
  if (Abs128(r) * 2 >= div) q += (units_ < 0 ? -1 : 1);
  return Decimal(Narrow(q), scale);
}

double Decimal::ToDouble() const {
  return static_cast<double>(static_cast<long double>(units_) / static_cast<long double>(kPow10[scale_]));
}

int64_t Decimal::ToInt64() const { return Rescale(0).Units(); }

std::string Decimal::ToString(char separator) const {
  __int128 v = units_;
  bool negative = v < 0;
  if (negative) v = -v;
  std::string digits;
  // Runs at least once, so zero yields "0". The padding that follows guarantees a digit before the
  // separator: -5 at scale 1 goes from "5" to "05" to "-0.5".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v > 0);
  while (static_cast<int>(digits.size()) <= scale_) digits.insert(digits.begin(), '0');
  if (scale_ > 0) digits.insert(digits.end() - scale_, separator);
  return negative ? "-" + digits : digits;
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
  int scale = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
  // Both sides are brought to the larger scale, so nothing is rounded: 1.50 and 1.5 compare as 150
  // and 150. The products stay below 10^37, which __int128 holds.
  __int128 x = static_cast<__int128>(a.units_) * kPow10[scale - a.scale_];
  __int128 y = static_cast<__int128>(b.units_) * kPow10[scale - b.scale_];
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace platform::db
