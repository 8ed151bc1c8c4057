/*
 * Converts amounts between text, double and a raw count of ten-thousandths, rounding halves away
 * from zero in each direction. Parsing and formatting use integers only, so decimal text never
 * passes through binary floating point. Parse takes a comma or a point, while ToString writes a
 * point.
 */
#include "nfe_component/model/currency.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace nfe {

std::optional<Currency> Currency::Parse(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t end = text.size();
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  if (i == end) return std::nullopt;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
  }
  int64_t whole = 0;
  int64_t frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  bool anyDigit = false;
  bool inFraction = false;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c == '.' || c == ',') {
      // A second separator is refused, so text with thousands marks such as "1.234,50" does not
      // parse.
      if (inFraction) return std::nullopt;
      inFraction = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    anyDigit = true;
    const int d = c - '0';
    if (!inFraction) {
      // Tested before multiplying, with room left for the next digit, the scaling, the fraction
      // and a round-up.
      if (whole > (INT64_MAX / kScale - 9) / 10) return std::nullopt;
      whole = whole * 10 + d;
    } else if (fracDigits < 4) {
      frac = frac * 10 + d;
      ++fracDigits;
    } else if (fracDigits == 4) {
      // The fifth decimal alone decides the rounding; later ones are only checked to be digits.
      roundUp = d >= 5;
      ++fracDigits;
    }
  }
  if (!anyDigit) return std::nullopt;
  for (int k = std::min(fracDigits, 4); k < 4; ++k) frac *= 10;
  // The round-up may carry into the whole part: 0.99995 gives 9999 + 1, which is 1.0000. The sign
  // is applied afterwards, so negatives round by magnitude.
  int64_t raw = whole * kScale + frac + (roundUp ? 1 : 0);
  return FromRaw(negative ? -raw : raw);
}

Currency Currency::FromDouble(double value) {
  return FromRaw(static_cast<int64_t>(std::llround(value * kScale)));
}

std::string Currency::ToString(int places) const {
  if (places < 0) places = 0;
  if (places > 4) places = 4;
  int64_t divisor = 1;
  for (int i = places; i < 4; ++i) divisor *= 10;
  const bool negative = raw_ < 0;
  // Work on the magnitude as unsigned so INT64_MIN does not overflow.
  uint64_t mag = negative ? 0 - static_cast<uint64_t>(raw_) : static_cast<uint64_t>(raw_);
  uint64_t scaled = mag / divisor;
  // For 1.005 at two places, 10050 / 100 leaves 50, so 100 becomes 101 and prints "1.01".
  if ((mag % divisor) * 2 >= static_cast<uint64_t>(divisor) && divisor > 1) ++scaled;
  uint64_t placesScale = 1;
  for (int i = 0; i < places; ++i) placesScale *= 10;
  const uint64_t intPart = scaled / placesScale;
  const uint64_t fracPart = scaled % placesScale;
  std::string out;
  // A negative that rounds to zero loses its sign: -0.004 at two places prints "0.00".
  if (negative && scaled != 0) out.push_back('-');
  out += std::to_string(intPart);
  if (places > 0) {
    out.push_back('.');
    std::string f = std::to_string(fracPart);
    // Restores leading zeros lost by to_string, so 1.05 does not print as "1.5".
    out.append(static_cast<size_t>(places) - f.size(), '0');
    out += f;
  }
  return out;
}

}  // namespace nfe
