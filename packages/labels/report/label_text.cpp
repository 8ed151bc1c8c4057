#include "packages/labels/report/label_text.h"

#include <cctype>
#include <optional>
#include <stdexcept>

#include "platform/core/date_time.h"
#include "platform/db/decimal.h"

namespace packages::labels {

namespace {

using platform::db::Decimal;
using platform::db::Value;

struct Expression {
  size_t length = 0;  // of the whole expression, brackets included
  std::string field;  // upper case
};

// Reads an expression at the start of `text`: [frxDataSet."NAME"] (the
// quotes may be left out); nullopt when it is none.
bool ReadExpression(std::string_view text, Expression& out) {
  if (text.empty() || text[0] != '[') return false;
  size_t pos = 1;
  if (text.substr(pos, kReportDataSetName.size()) != kReportDataSetName) return false;
  pos += kReportDataSetName.size();
  if (pos >= text.size() || text[pos] != '.') return false;
  ++pos;
  const bool quoted = pos < text.size() && text[pos] == '"';
  if (quoted) ++pos;
  std::string name;
  while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) {
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
    ++pos;
  }
  if (name.empty()) return false;
  if (quoted) {
    if (pos >= text.size() || text[pos] != '"') return false;
    ++pos;
  }
  if (pos >= text.size() || text[pos] != ']') return false;
  out.length = pos + 1;
  out.field = std::move(name);
  return true;
}

struct NumberPattern {
  int decimals = 0;
  bool grouping = false;
};

// "#,##0.00", "0.000", ",0.00", "#,##0": only these characters.
bool ReadNumberPattern(std::string_view format, NumberPattern& out) {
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

std::string FormatNumber(const Decimal& d, const NumberPattern& pattern) {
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
  return (negative ? "-" : "") + integer + (fraction.empty() ? "" : "," + fraction);
}

bool LooksLikeDatePattern(std::string_view format) {
  for (char c : format) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l == 'd' || l == 'y' || l == 'h' || l == 'n') return true;
  }
  return false;
}

}  // namespace

std::string FormatField(const Value& value, std::string_view format) {
  if (value.IsNull()) return {};
  NumberPattern pattern;
  if (ReadNumberPattern(format, pattern)) {
    if (auto d = AsDecimal(value, pattern.decimals)) return FormatNumber(*d, pattern);
  } else if (!format.empty() && value.GetKind() == Value::Kind::kTimestamp && LooksLikeDatePattern(format)) {
    return platform::FormatDateTime(format, value.AsTimestamp().value);
  }
  return platform::db::FormatValue(value);
}

std::string ExpandFields(std::string_view text, const FieldLookup& lookup, std::string_view format) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    Expression e;
    if (text[pos] == '[' && ReadExpression(text.substr(pos), e)) {
      if (const Value* v = lookup ? lookup(e.field) : nullptr) out += FormatField(*v, format);
      pos += e.length;
    } else {
      out += text[pos++];
    }
  }
  return out;
}

std::vector<std::string> FieldsIn(std::string_view text) {
  std::vector<std::string> fields;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    Expression e;
    if (text[pos] == '[' && ReadExpression(text.substr(pos), e)) {
      fields.push_back(e.field);
      pos += e.length - 1;
    }
  }
  return fields;
}

std::string FieldExpression(std::string_view field) {
  return "[" + std::string(kReportDataSetName) + ".\"" + std::string(field) + "\"]";
}

}  // namespace packages::labels
