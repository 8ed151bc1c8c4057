#include "platform/db/display_format.h"

#include <cctype>
#include <optional>
#include <stdexcept>

#include "platform/core/date_time.h"
#include "platform/db/decimal.h"

namespace platform::db {
namespace {

struct NumberPattern {
  std::string prefix;  // text before the digits ("R$ ", blanks)
  std::string suffix;  // text after them ("%")
  int decimals = 0;
  bool grouping = false;
};

bool IsPatternChar(char c) { return c == '#' || c == '0' || c == ',' || c == '.'; }

// Text around the digits: quoted parts lose their quotes; unquoted letters
// that a date or exponent pattern uses make it no number pattern.
bool ReadLiteral(std::string_view text, std::string& out) {
  char quote = 0;
  for (char c : text) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        out += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (std::string_view("dmyhnszeDMYHNSZE").find(c) != std::string_view::npos) {
      return false;
    } else {
      out += c;
    }
  }
  return quote == 0;
}

// One section: text, then only '#', '0', ',' and '.', then text.
bool ReadNumberPattern(std::string_view format, NumberPattern& out) {
  const size_t first = format.find_first_of("#0,.");
  if (first == std::string_view::npos) return false;
  size_t last = first;
  while (last < format.size() && IsPatternChar(format[last])) ++last;
  if (!ReadLiteral(format.substr(0, first), out.prefix)) return false;
  std::string_view after = format.substr(last);
  while (!after.empty() && after.back() == ' ') after.remove_suffix(1);
  if (!ReadLiteral(after, out.suffix)) return false;
  bool afterPoint = false;
  bool anyDigit = false;
  for (char c : format.substr(first, last - first)) {
    if (c == '#' || c == '0') {
      anyDigit = true;
      if (afterPoint) ++out.decimals;
    } else if (c == ',') {
      if (afterPoint) return false;
      out.grouping = true;
    } else {
      if (afterPoint) return false;
      afterPoint = true;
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
  // The sign leads the whole text, before any currency symbol: "-R$ 5,00".
  return (negative && withSign ? "-" : "") + pattern.prefix + integer + (fraction.empty() ? "" : "," + fraction) +
         pattern.suffix;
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
