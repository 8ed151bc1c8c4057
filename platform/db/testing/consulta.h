// What tests read back from the database after the code under test ran, each
// statement in a transaction of its own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/value.h"

namespace platform::db::testing {

// The first column of the first row; a null Value when there is no row.
Value PrimeiroValor(Connection& conexao, const std::string& sql);

// The first column of the first row as an integer (a COUNT, an id): -1 when
// there is no row, 0 for NULL.
int64_t Conta(Connection& conexao, const std::string& sql);

// Every row, columns as display text joined by "|", one row a line: a whole
// result compared at once.
std::string Linhas(Connection& conexao, const std::string& sql);

}  // namespace platform::db::testing
