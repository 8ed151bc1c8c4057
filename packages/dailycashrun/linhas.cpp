/*
 * Runs a query to its end and converts the fields of its rows on request. LeLinhas builds one map
 * from column name to position and shares it among all the rows of the result. The typed readers
 * find their field through operator[], so an unknown name throws, while a null is an ordinary
 * result: an empty optional, 0.00 or blank text, depending on the reader.
 */
#include "packages/dailycashrun/linhas.h"

#include <stdexcept>

#include "platform/db/statement.h"

namespace packages::dailycashrun {

using platform::db::Value;

const Value& Linha::operator[](std::string_view campo) const {
  auto it = colunas_->find(std::string(campo));
  if (it == colunas_->end()) throw std::out_of_range("campo inexistente: " + std::string(campo));
  return valores_[it->second];
}

std::optional<int32_t> Linha::Int(std::string_view campo) const {
  const Value& v = (*this)[campo];
  switch (v.GetKind()) {
    case Value::Kind::kNull: return std::nullopt;
    case Value::Kind::kInteger: return static_cast<int32_t>(v.AsInteger());
    case Value::Kind::kDecimal: return static_cast<int32_t>(v.AsDecimal().ToInt64());
    // At zero places the units are the whole number itself, so 3.0 gives 3.
    case Value::Kind::kDouble: return static_cast<int32_t>(platform::db::Decimal::FromDouble(v.AsDouble(), 0).Units());
    // std::stoi reads the leading number and ignores what follows, so "12 A" gives 12; it throws
    // when no number leads or the number does not fit.
    case Value::Kind::kText: return std::stoi(v.AsText());
    default: break;
  }
  throw std::invalid_argument("campo não numérico: " + std::string(campo));
}

std::optional<platform::db::Decimal> Linha::Decimal(std::string_view campo) const {
  const Value& v = (*this)[campo];
  switch (v.GetKind()) {
    case Value::Kind::kNull: return std::nullopt;
    case Value::Kind::kInteger: return platform::db::Decimal(v.AsInteger(), 0);
    case Value::Kind::kDecimal: return v.AsDecimal();
    // Four places are kept, so 12.34567 becomes 12.3457.
    case Value::Kind::kDouble: return platform::db::Decimal::FromDouble(v.AsDouble(), 4);
    case Value::Kind::kText:
      if (auto d = platform::db::Decimal::Parse(v.AsText())) return d;
      // Text that does not parse reaches the throw below and is not taken as null.
      break;
    default: break;
  }
  throw std::invalid_argument("campo não numérico: " + std::string(campo));
}

platform::db::Decimal Linha::Dinheiro(std::string_view campo) const {
  return Decimal(campo).value_or(platform::db::Decimal(0, 2)).Rescale(2);
}

std::optional<platform::TDateTime> Linha::Data(std::string_view campo) const {
  const Value& v = (*this)[campo];
  if (v.IsNull()) return std::nullopt;
  if (v.GetKind() == Value::Kind::kTimestamp) return v.AsTimestamp().value;
  throw std::invalid_argument("campo não é data: " + std::string(campo));
}

std::string Linha::Texto(std::string_view campo) const { return platform::db::FormatValue((*this)[campo]); }

std::vector<Linha> LeLinhas(platform::db::Transaction& t, std::string_view sql, const platform::db::Params& params) {
  platform::db::Statement s(t, sql);
  for (const auto& [nome, valor] : params) s.Set(nome, valor);
  s.Execute();
  auto colunas = std::make_shared<std::map<std::string, size_t>>();
  // emplace does not replace an existing key, so in a join that repeats a column name the leftmost
  // column wins.
  for (int i = 0; i < s.ColumnCount(); ++i) colunas->emplace(s.ColumnName(i), static_cast<size_t>(i));
  std::vector<Linha> linhas;
  while (s.Fetch()) {
    std::vector<Value> valores;
    valores.reserve(static_cast<size_t>(s.ColumnCount()));
    for (int i = 0; i < s.ColumnCount(); ++i) valores.push_back(s.Get(i));
    linhas.emplace_back(colunas, std::move(valores));
  }
  return linhas;
}

}  // namespace packages::dailycashrun
