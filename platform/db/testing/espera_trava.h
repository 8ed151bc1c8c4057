// For tests where one attachment holds a row lock and another must be seen
// waiting on it before the test goes on (two workstations on one row).
#pragma once

#include <chrono>

#include "platform/db/connection.h"

namespace platform::db::testing {

// Waits until another attachment of `conexao`'s database runs a statement
// WITH LOCK, as the engine's monitoring shows it: true once one does, false
// when none did within `limite` (generous: a loaded machine needs it).
bool EsperaOutraConexaoNaTrava(Connection& conexao, std::chrono::milliseconds limite = std::chrono::minutes(1));

}  // namespace platform::db::testing
