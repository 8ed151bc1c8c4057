// What tests read back from the database after the code under test ran, each
// statement in a transaction of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

namespace platform::db::testing {

// The first column of the first row; a null Value when there is no row.
// `params` binds the statement's named parameters.
Value PrimeiroValor(Connection& conexao, const std::string& sql, const Params& params = {});

// The first column of the first row as an integer (a COUNT, an id): -1 when
// there is no row, 0 for NULL.
int64_t Conta(Connection& conexao, const std::string& sql, const Params& params = {});

// What PrimeiroTexto answers where there is no text to show; each test keeps
// the words its expectations were written with.
struct TextoAusente {
  std::string_view semLinha = "<nenhum>";
  std::string_view nulo = "";
};

// The first column of the first row as display text (FormatValue), or the
// stand-ins of `ausente` for no row and for NULL: a stored value compared as
// the user would read it.
std::string PrimeiroTexto(Connection& conexao, const std::string& sql, const TextoAusente& ausente = {},
                          const Params& params = {});

// Every row, columns as display text joined by "|", one row a line: a whole
// result compared at once.
std::string Linhas(Connection& conexao, const std::string& sql);

}  // namespace platform::db::testing
