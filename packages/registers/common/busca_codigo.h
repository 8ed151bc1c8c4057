// What the register packages' lookup fields share: reading a typed code,
// building the search condition from it without letting the typed text
// change what the condition says, and writing a search result into the
// reference fields of the edited row. Plain functions; UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::registers {

// `texto` without the blanks, tabs and line breaks a paste leaves at its ends.
std::string_view SemBrancos(std::string_view texto);

// The typed code as an integer: decimal digits only, blanks around allowed,
// within 32 bits. nullopt for anything else ("1) OR (1=1", "0x10", "'", "").
std::optional<int32_t> CodigoInteiro(std::string_view texto);

// `texto` as a condition literal: in single quotes, a quote inside doubled.
std::string LiteralTexto(std::string_view texto);

// The values of a Busca_Registro result ("a;b;c;"); empty for "".
std::vector<std::string> ValoresBusca(std::string_view resultado);

// `texto` as a value of `campo` of `dataSet`: a number for numeric fields
// (null when it is none), text otherwise; null for "".
platform::db::Value ValorDoCampo(const platform::db::DataSet& dataSet, std::string_view campo,
                                 std::string_view texto);

// A numeric value as a double (integer, decimal or double); 0 for null or text.
double Numero(const platform::db::Value& valor);

// The values of a Busca_Registro result over the fields `campos` of
// `origem` ("GENE_ID;GENE_DESCR"). The result joins them with ";", which a
// description may hold too ("PEIXES SECOS; SALGADOS"): so they are read from
// the row the result came from (found by its first field, the row's code),
// each whole; only a result no row of `origem` gives is split on ";".
// Empty for "".
std::vector<std::string> ValoresEscolhidos(const platform::db::DataSet& origem, std::string_view campos,
                                           std::string_view resultado);

// Writes `valores[i]` into the field `destinos[i]` of row `linha`; no values
// empty (null) every destination. True when there were values.
bool PreencheCampos(platform::db::DataSet& dataSet, size_t linha, const std::vector<std::string>& destinos,
                    const std::vector<std::string>& valores);

// Searches `origem` for the row whose integer `campoCodigo` equals the typed
// code: `formato` gets the code's decimal text where "{}" stands ("(GENE_ID
// = {})"). A code that is not an integer finds nothing and runs no search.
std::string BuscaPorCodigo(TFuncoes& funcoes, platform::db::DataSet& origem, std::string_view campos,
                           std::string_view formato, std::string_view texto);

// Leaving a state's code edit with `texto`: "" empties the `destinos`
// fields of row `linha` of `dataSet`; otherwise the state of the states list
// `estados` (GENERICA 502) whose code (GENE_ID) is the typed integer is
// written into them, or they are emptied without a message, as every lookup
// that finds nothing. True when a state was written.
bool SaiCodigoEstado(TFuncoes& funcoes, platform::db::DataSet& estados, std::string_view campos,
                     platform::db::DataSet& dataSet, size_t linha, const std::vector<std::string>& destinos,
                     std::string_view texto);

}  // namespace packages::registers
