// FiltroLista: the conditions of the browse forms' filter dialog (frmFiltro)
// and the query that reads a list again narrowed by them. The list's own
// query is wrapped as a derived table, so every column it shows can be
// narrowed, and each typed value is bound as a parameter, never written into
// the SQL; field names come from the data set's own columns. Pure functions;
// any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/data_set.h"

namespace packages {

enum class OperadorFiltro { kContem, kComecaCom, kIgual, kDiferente, kMaiorOuIgual, kMenorOuIgual };

struct CondicaoFiltro {
  std::string campo;  // a column of the list
  OperadorFiltro operador = OperadorFiltro::kContem;
  std::string valor;  // as typed: "12,5", "31/12/2026", text
  std::string titulo;  // the column as the grid names it, for messages (default: the field)
  friend bool operator==(const CondicaoFiltro&, const CondicaoFiltro&) = default;
};

// How an operator reads in the dialog ("contém", "igual a", ...).
std::string_view NomeOperador(OperadorFiltro operador);

struct ConsultaFiltrada {
  std::string sql;
  platform::db::Params params;
};

// The query `consulta` (with its `params`) narrowed by every condition
// (all must hold), for the columns of `lista`. Throws std::invalid_argument
// with a Portuguese message naming the field when a column is unknown or a
// value does not read as the column's kind (number, date).
ConsultaFiltrada FiltraConsulta(std::string_view consulta, const platform::db::Params& params,
                                const std::vector<CondicaoFiltro>& condicoes, const platform::db::DataSet& lista);

}  // namespace packages
