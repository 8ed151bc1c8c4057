// Currency: the fixed-point decimal of the fiscal document model, a 64-bit
// integer holding the value times 10 000 (four decimal places), so money,
// rates and quantities never pass through binary floating point.
// A plain value type; safe to share between threads like any int64_t.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nfe {

class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;

  // The value whose scaled representation is `raw` (value = raw / 10000).
  static constexpr Currency FromRaw(int64_t raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }
  // A whole number of units (Units(3) is 3.0000).
  static constexpr Currency Units(int64_t units) { return FromRaw(units * kScale); }
  // `units` / 10^places, e.g. FromScaled(1050, 2) is 10.50. Requires: 0 <= places <= 4.
  static constexpr Currency FromScaled(int64_t units, int places) {
    int64_t f = 1;
    for (int i = places; i < 4; ++i) f *= 10;
    return FromRaw(units * f);
  }
  // Parses "-12.3456", "12,5", "7". At most four decimals are kept; further
  // decimals are rounded half away from zero. Returns nullopt for anything
  // that is not a plain decimal number. Independent of the process locale.
  static std::optional<Currency> Parse(std::string_view text);
  // As Parse, but returns zero for text that does not parse.
  static Currency ParseOrZero(std::string_view text) { return Parse(text).value_or(Currency()); }
  // The nearest Currency to `value`, half away from zero (for edges that
  // hand over binary floating point, such as database DOUBLE columns).
  static Currency FromDouble(double value);

  constexpr int64_t Raw() const { return raw_; }
  constexpr bool IsZero() const { return raw_ == 0; }
  constexpr bool IsPositive() const { return raw_ > 0; }
  double ToDouble() const { return static_cast<double>(raw_) / kScale; }

  // Decimal text with exactly `places` decimals (0..4), "." as separator,
  // rounded half away from zero; no thousands separator.
  std::string ToString(int places = 4) const;

  constexpr Currency operator-() const { return FromRaw(-raw_); }
  constexpr Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
  constexpr Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
  friend constexpr Currency operator+(Currency a, Currency b) { return FromRaw(a.raw_ + b.raw_); }
  friend constexpr Currency operator-(Currency a, Currency b) { return FromRaw(a.raw_ - b.raw_); }
  friend constexpr bool operator==(Currency a, Currency b) = default;
  friend constexpr auto operator<=>(Currency a, Currency b) = default;

 private:
  int64_t raw_ = 0;
};

}  // namespace nfe
