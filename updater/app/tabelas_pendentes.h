// TabelasPendentes: the new tables whose rows an update still owes one
// database. They are recorded before the structure script that creates them
// commits and cleared one by one as their rows commit, so that a run that
// fails or is killed in between leaves them for the next run to fill. The
// record lives in a file beside dbupgrader, outside the database: a table of
// ours there would be dropped by the next compare. Keyed by the database's
// attach name and identity. A value object over the file; single-threaded.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/db/connection.h"

namespace updater::app {

class TabelasPendentes {
 public:
  // The record of database `banco` (its attach name) whose identity is
  // `identidade` (IdentidadeDoBanco), kept in `arquivo`. A missing file owes
  // nothing; other databases' records in the file are left as they are.
  TabelasPendentes(std::filesystem::path arquivo, std::string banco, std::string identidade);

  // The tables still owed, in the order they were recorded.
  const std::vector<std::string>& Tabelas() const { return tabelas_; }
  bool Vazia() const { return tabelas_.empty(); }

  // Adds the tables not yet recorded (names without regard to case), in
  // order, and writes the file before it returns. Throws platform::FileError
  // when the file cannot be written; the record on disk is then unchanged.
  void Registrar(const std::vector<std::string>& tabelas);
  // Clears the tables whose rows are in, and writes the file. Throws
  // platform::FileError as Registrar.
  void Quitar(const std::vector<std::string>& tabelas);

  const std::filesystem::path& Arquivo() const { return arquivo_; }

 private:
  // Makes `lista` the record, in memory and on disk, or neither.
  void Trocar(std::vector<std::string> lista);
  void Gravar();

  std::filesystem::path arquivo_;
  std::string banco_;
  std::string identidade_;
  std::vector<std::string> tabelas_;
};

// The identity of the database behind `connection`: its creation time, the
// same through every path and host that reach the file, and another one when
// the file is replaced by a database made anew. Throws platform::db::DbError.
std::string IdentidadeDoBanco(const platform::db::Connection& connection);

}  // namespace updater::app
