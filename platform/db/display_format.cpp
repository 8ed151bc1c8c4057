#include "platform/db/display_format.h"

#include <cctype>
#include <optional>
#include <stdexcept>

#include "platform/core/date_time.h"
#include "platform/db/decimal.h"

namespace platform::db {
namespace {

struct NumberPattern {
  std::string prefix;  // blanks before the digits
  int decimals = 0;
  bool grouping = false;
};

// One section: blanks, then only '#', '0', ',' and '.'.
bool ReadNumberPattern(std::string_view format, NumberPattern& out) {
  size_t start = 0;
  while (start < format.size() && format[start] == ' ') out.prefix += format[start++];
  format.remove_prefix(start);
  while (!format.empty() && format.back() == ' ') format.remove_suffix(1);
  if (format.empty()) return false;
  bool afterPoint = false;
  bool anyDigit = false;
  for (char c : format) {
    if (c == '#' || c == '0') {
      anyDigit = true;
      if (afterPoint) ++out.decimals;
    } else if (c == ',') {
      if (afterPoint) return false;
      out.grouping = true;
    } else if (c == '.') {
      if (afterPoint) return false;
      afterPoint = true;
    } else {
      return false;
    }
  }
  return anyDigit && out.decimals <= 9;
}

std::optional<Decimal> AsDecimal(const Value& value, int decimals) try {
  switch (value.GetKind()) {
    case Value::Kind::kInteger: return Decimal(value.AsInteger(), 0).Rescale(decimals);
    case Value::Kind::kDecimal: return value.AsDecimal().Rescale(decimals);
    case Value::Kind::kDouble: return Decimal::FromDouble(value.AsDouble(), decimals);
    case Value::Kind::kText: {
      auto d = Decimal::Parse(value.AsText());
      if (d) return d->Rescale(decimals);
      return std::nullopt;
    }
    default: return std::nullopt;
  }
} catch (const std::out_of_range&) {
  return std::nullopt;  // too large for the pattern: shown as it stands
}

std::string FormatNumber(const Decimal& d, const NumberPattern& pattern, bool withSign) {
  std::string plain = d.ToString('.');  // "-1234.50"
  bool negative = !plain.empty() && plain[0] == '-';
  if (negative) plain.erase(0, 1);
  const size_t point = plain.find('.');
  std::string integer = plain.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : plain.substr(point + 1);
  if (pattern.grouping) {
    std::string grouped;
    for (size_t i = 0; i < integer.size(); ++i) {
      if (i > 0 && (integer.size() - i) % 3 == 0) grouped += '.';
      grouped += integer[i];
    }
    integer = std::move(grouped);
  }
  if (negative && (d.Units() == 0)) negative = false;
  return pattern.prefix + (negative && withSign ? "-" : "") + integer + (fraction.empty() ? "" : "," + fraction);
}

bool LooksLikeDatePattern(std::string_view format) {
  for (char c : format) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l == 'd' || l == 'y' || l == 'h' || l == 'n') return true;
  }
  return false;
}

}  // namespace

std::string FormatDisplay(const Value& value, std::string_view format) {
  if (value.IsNull()) return {};
  const size_t separator = format.find(';');
  NumberPattern positive;
  if (ReadNumberPattern(format.substr(0, separator), positive)) {
    NumberPattern negative;
    const bool ownNegative =
        separator != std::string_view::npos && ReadNumberPattern(format.substr(separator + 1), negative);
    if (auto d = AsDecimal(value, positive.decimals)) {
      // A negative section shows the number without its sign, as written there.
      if (ownNegative && d->Units() < 0) {
        if (auto n = AsDecimal(value, negative.decimals)) return FormatNumber(*n, negative, false);
      }
      return FormatNumber(*d, positive, true);
    }
  } else if (!format.empty() && value.GetKind() == Value::Kind::kTimestamp && LooksLikeDatePattern(format)) {
    return platform::FormatDateTime(format, value.AsTimestamp().value);
  }
  return FormatValue(value);
}

}  // namespace platform::db
