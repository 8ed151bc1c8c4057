// Decimal: an exact decimal number held as a 64-bit scaled integer (units and
// a count of decimal places), used for money, quantities and rates read from
// or written to NUMERIC/DECIMAL columns. A plain value type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::db {

class Decimal {
 public:
  static constexpr int kMaxScale = 18;

  constexpr Decimal() = default;
  // The value units * 10^-scale. Requires: 0 <= scale <= kMaxScale.
  Decimal(int64_t units, int scale);

  // Returns the decimal closest to `value` with `scale` places, halves rounded
  // away from zero (the rounding dialect-1 NUMERIC columns stored as DOUBLE
  // PRECISION need). Throws std::out_of_range when it does not fit in 64 bits.
  static Decimal FromDouble(double value, int scale);

  // Parses "-123.45" or "-123,45" (either separator, no thousands grouping,
  // optional sign). Returns nullopt for anything else or on overflow.
  static std::optional<Decimal> Parse(std::string_view text);

  int64_t Units() const { return units_; }
  int Scale() const { return scale_; }

  // The same value with `scale` places, halves rounded away from zero.
  // Throws std::out_of_range on overflow.
  Decimal Rescale(int scale) const;
  double ToDouble() const;
  // Rounded to a whole number, halves away from zero.
  int64_t ToInt64() const;

  // Plain text with '.' (or `separator`) and exactly Scale() decimals: "-1.50".
  std::string ToString(char separator = '.') const;

  friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
  friend bool operator<(const Decimal& a, const Decimal& b) { return Compare(a, b) < 0; }

 private:
  static int Compare(const Decimal& a, const Decimal& b);

  int64_t units_ = 0;
  int scale_ = 0;
};

}  // namespace platform::db
