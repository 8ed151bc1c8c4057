// The statements of the label printing data module: the search lists, the
// product data set of ordinary labels and the sequential bar-code data set,
// whose statement is built for each filtering from fixed text and named
// parameters only (typed codes and dates never enter the SQL text). Pure
// functions over constant text; any thread.
#pragma once

#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/db/transaction.h"

namespace packages::labels {

// Product and variant search list; parameter PROD_EMPR_ID.
extern const char* const kSqlPesqProdutos;
// Label layouts with their type description; parameter EMPR_ID.
extern const char* const kSqlEtiquetas;
// GENERICA rows of one type (groups 503, brands 522, models 523) of a
// company, by description; parameters GENE_EMPR_ID and TGEN_ID.
extern const char* const kSqlGenericaPorTipo;
// Price tables (GENERICA 514) of a company; parameter EMPR_ID.
extern const char* const kSqlPesqTabPreco;
// The product data set; parameters EMPR_ID and TAB_PRECO.
extern const char* const kSqlProdutos;

// What narrows the sequential list. Absent codes and a missing date leave
// their condition out.
struct FiltroCodBarraSeq {
  int32_t empresa = 0;
  int32_t tabelaPreco = -1;
  std::optional<int32_t> produto, grupo, marca, modelo;
  // Both dates or none: with one missing no date condition applies. The
  // end date counts its whole day.
  std::optional<platform::TDateTime> dataInicial, dataFinal;
};

struct ComandoSql {
  std::string sql;
  platform::db::Params params;
};

// The sequential bar-code statement for `filtro`.
ComandoSql MontaSqlCodBarraSeq(const FiltroCodBarraSeq& filtro);

}  // namespace packages::labels
