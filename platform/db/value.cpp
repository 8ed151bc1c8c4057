/*
 * Gives typed access to what a Value holds and renders it as display text. The accessors convert
 * nothing: each goes through Get, which throws a usage error when another type is stored, so
 * FormatValue switches on the kind before calling the matching one.
 */
#include "platform/db/value.h"

#include <cstdio>

#include "platform/db/error.h"

namespace platform::db {

namespace {

// An integer asked for as a double throws too; `wanted` only names the expected type in the
// message.
template <typename T>
const T& Get(const std::variant<std::monostate, int64_t, Decimal, double, std::string, Binary, Timestamp>& data,
             const char* wanted) {
  const T* p = std::get_if<T>(&data);
  if (p == nullptr) ThrowUsage(std::string("valor não é do tipo ") + wanted);
  return *p;
}

// With a comma as separator, "12,50" becomes "12,5" and "3,00" becomes "3".
std::string TrimDecimalZeros(std::string text, char separator) {
  // Without a separator the zeros count: "100" must not turn into "1".
  if (text.find(separator) == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == separator) text.pop_back();
  // "-0,00" has shrunk to "-0" by here and loses its sign.
  if (text == "-0") text = "0";
  return text;
}

}  // namespace

int64_t Value::AsInteger() const { return Get<int64_t>(data_, "inteiro"); }
const Decimal& Value::AsDecimal() const { return Get<Decimal>(data_, "decimal"); }
double Value::AsDouble() const { return Get<double>(data_, "double"); }
const std::string& Value::AsText() const { return Get<std::string>(data_, "texto"); }
const Binary& Value::AsBinary() const { return Get<Binary>(data_, "binário"); }
Timestamp Value::AsTimestamp() const { return Get<Timestamp>(data_, "data e hora"); }

std::string FormatValue(const Value& value, const TextFormat& format) {
  switch (value.GetKind()) {
    case Value::Kind::kNull:
      return {};
    case Value::Kind::kInteger:
      return std::to_string(value.AsInteger());
    case Value::Kind::kDecimal:
      return TrimDecimalZeros(value.AsDecimal().ToString(format.decimalSeparator), format.decimalSeparator);
    case Value::Kind::kDouble: {
      char buffer[64];
      // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
      std::snprintf(buffer, sizeof buffer, "%.15g", value.AsDouble());
      std::string text = buffer;
      for (char& c : text) {
        if (c == '.') c = format.decimalSeparator;
      }
      return text;
    }
    case Value::Kind::kText:
      return value.AsText();
    case Value::Kind::kBinary:
      return value.AsBinary().bytes;
    case Value::Kind::kTimestamp: {
      platform::DateTimeParts p = platform::DecodeDateTime(value.AsTimestamp().value);
      char buffer[64];
      // Exact midnight shows as a date alone. Milliseconds are tested but not printed, so half a
      // second past midnight shows 00:00:00.
      if (p.hour == 0 && p.minute == 0 && p.second == 0 && p.millisecond == 0) {
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", p.day, p.month, p.year);
      } else {
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour,
                      p.minute, p.second);
      }
      return buffer;
    }
  }
  return {};
}

}  // namespace platform::db
