// The identity of a shop's database: a random value the database itself
// keeps (table BANCO_IDENTIDADE, one row), written by the first program that
// asks for it. It goes wherever the database goes, a copy of its file and a
// backup restored included, and no other database has it. Files a program
// keeps outside the database on its behalf (the transmitter's authorisations
// and cancellations it could not store) name it, so that a file left by
// another database is never applied to this one. Free function; any thread,
// on the caller's connection.
#pragma once

#include <optional>
#include <string>

#include "platform/db/connection.h"

namespace shared {

// The database's identity (32 hexadecimal digits), made and committed on
// the first call when the table is still empty; another program making it
// at the same moment yields the same value to both. Nothing when the
// database has no such table (one dbupgrader has not brought up to date).
// Throws platform::db::DbError when the database cannot be read.
std::optional<std::string> IdentidadeDoBanco(platform::db::Connection& conexao);

}  // namespace shared
