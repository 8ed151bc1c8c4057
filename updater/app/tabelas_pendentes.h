// TabelasPendentes: the new tables whose rows an update still owes the local
// database. They are recorded before the structure script that creates them
// commits and cleared as their rows commit, so that a run that fails or is
// killed in between leaves them to the next run, whichever copy of
// dbupgrader makes it. The record is a table of the database itself, so it
// goes wherever the database goes, a backup and restore included. It exists
// only while something is owed, and the update's metadata extraction leaves
// it out (EhTabelaDoRegistro), so neither the compare nor the check after the
// update take it for a difference from the update database. Each operation
// attaches for its own work; single-threaded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace updater::app {

class TabelasPendentes {
 public:
  // Reads the record of the database `params` names. Throws
  // platform::db::DbError when the database or the record cannot be read.
  explicit TabelasPendentes(platform::db::ConnectionParams params);

  // The tables still owed, in the order they were recorded.
  const std::vector<std::string>& Tabelas() const { return tabelas_; }
  bool Vazia() const { return tabelas_.empty(); }

  // Adds the tables not yet recorded (names without regard to case), in
  // order, and commits them before it returns; the record's table is made
  // when it is missing. Throws platform::db::DbError; the record in memory
  // then stays as it was.
  void Registrar(const std::vector<std::string>& tabelas);
  // Clears the tables whose rows are in and commits; the record's table goes
  // with its last row. Throws platform::db::DbError as Registrar.
  void Quitar(const std::vector<std::string>& tabelas);

 private:
  platform::db::ConnectionParams params_;
  std::vector<std::string> tabelas_;
};

// The name of the record's table.
inline constexpr std::string_view kTabelaDoRegistro = "DBUPGRADER_PENDENTES";

// True for the record's table (without regard to case).
bool EhTabelaDoRegistro(std::string_view nome);

}  // namespace updater::app
