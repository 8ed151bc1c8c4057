// Value: one nullable field or parameter value of the database layer, and its
// rendering as display text the way the shops' programs showed field values.
// A plain value type.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/core/date_time.h"
#include "platform/db/decimal.h"

namespace platform::db {

// Raw bytes for binary BLOB and octets columns (never converted).
struct Binary {
  std::string bytes;
  friend bool operator==(const Binary&, const Binary&) = default;
};

// A date and time as a TDateTime day count; a distinct type so that it is not
// mistaken for a DOUBLE PRECISION value.
struct Timestamp {
  platform::TDateTime value = 0;
  friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

class Value {
 public:
  enum class Kind { kNull, kInteger, kDecimal, kDouble, kText, kBinary, kTimestamp };

  Value() = default;
  Value(std::nullopt_t) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Value(T v) : data_(static_cast<int64_t>(v)) {}
  Value(Decimal v) : data_(v) {}
  Value(double v) : data_(v) {}
  Value(std::string v) : data_(std::move(v)) {}  // UTF-8 text
  Value(const char* v) {
    if (v != nullptr) data_ = std::string(v);
  }
  Value(Binary v) : data_(std::move(v)) {}
  Value(Timestamp v) : data_(v) {}
  template <typename T>
  Value(const std::optional<T>& v) {
    if (v) *this = Value(*v);
  }

  Kind GetKind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return data_.index() == 0; }

  // Typed access. Requires: GetKind() is the matching kind (throws DbError of
  // kind kUsage otherwise).
  int64_t AsInteger() const;
  const Decimal& AsDecimal() const;
  double AsDouble() const;
  const std::string& AsText() const;
  const Binary& AsBinary() const;
  Timestamp AsTimestamp() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, int64_t, Decimal, double, std::string, Binary, Timestamp> data_;
};

// How values become display text: the shops' Brazilian settings by default.
struct TextFormat {
  char decimalSeparator = ',';
};

// Display text of a value as a field's AsString gave it: "" for null; integers
// in decimal; decimals and doubles without trailing zeros ("1,5"; doubles with
// at most 15 significant digits); date-times "dd/mm/yyyy hh:mm:ss", or
// "dd/mm/yyyy" when the time is midnight; text as is; binary as its bytes.
std::string FormatValue(const Value& value, const TextFormat& format = {});

}  // namespace platform::db
