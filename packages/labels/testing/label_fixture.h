// Test fixture of the label packages: products, variants, prices, bar codes,
// characteristics, sequential codes and layouts of company 1 whose presence
// or absence in the print data sets each test a rule. Test support.
#pragma once

#include <string>

#include "platform/db/connection.h"

namespace packages::labels::testing {

// Price table 7 of company 1 (the default one).
inline constexpr int kTabela = 7;
// Layouts of company 1: 11 product labels, 12 sequential labels, 13 a roll
// label template of the old report engine (kModeloFr3Rolo), 14 a damaged one.
inline constexpr int kEtiquetaProdutos = 11;
inline constexpr int kEtiquetaSequencial = 12;
inline constexpr int kEtiquetaAntiga = 13;
inline constexpr int kEtiquetaDanificada = 14;
// The report-engine template stored in layout 13, and the damaged one of 14.
extern const char* const kTemplateAntigo;
extern const char* const kTemplateDanificado;

// Inserts the fixture rows (on a database with the schema, no demo data).
void InsereFixture(const platform::db::Connection& conexao);

}  // namespace packages::labels::testing
