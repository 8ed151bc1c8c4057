// Linha: one row of a query, read whole, with its fields by name, so that a
// generator can walk a session's payments while it writes in the same
// transaction. Numbers come back as exact decimals (floating-point columns
// rounded to four places), dates as TDateTime. Plain values.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/db/decimal.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

namespace packages::dailycashrun {

class Linha {
 public:
  Linha(std::shared_ptr<const std::map<std::string, size_t>> colunas, std::vector<platform::db::Value> valores)
      : colunas_(std::move(colunas)), valores_(std::move(valores)) {}

  // The field (upper-case name; the first of that name). Throws
  // std::out_of_range naming a field the row lacks.
  const platform::db::Value& operator[](std::string_view campo) const;
  std::optional<int32_t> Int(std::string_view campo) const;
  // Int(campo), 0 for null.
  int32_t Int0(std::string_view campo) const { return Int(campo).value_or(0); }
  std::optional<platform::db::Decimal> Decimal(std::string_view campo) const;
  // Decimal(campo) with two places, 0.00 for null.
  platform::db::Decimal Dinheiro(std::string_view campo) const;
  std::optional<platform::TDateTime> Data(std::string_view campo) const;
  // Display text ("" for null).
  std::string Texto(std::string_view campo) const;

 private:
  std::shared_ptr<const std::map<std::string, size_t>> colunas_;
  std::vector<platform::db::Value> valores_;
};

// Every row `sql` gives in `t`. Throws DbError.
std::vector<Linha> LeLinhas(platform::db::Transaction& t, std::string_view sql, const platform::db::Params& params);

// Null for a missing value, else the value: for optional columns.
inline platform::db::Value Opcional(const std::optional<int32_t>& v) {
  return v ? platform::db::Value(*v) : platform::db::Value();
}

}  // namespace packages::dailycashrun
