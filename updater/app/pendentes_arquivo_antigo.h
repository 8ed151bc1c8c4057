// PendentesArquivoAntigo: the record of owed new tables that earlier
// versions of dbupgrader kept beside the program, in
// "dbupgrader_pendentes.ini", keyed by the database's attach name and
// creation time (IdentidadeDoBanco). An installation upgrading from such a
// version may hold one: it is read once, its tables go into the database's
// own record (TabelasPendentes), and then it is forgotten. A value object
// over the file; single-threaded.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace updater::app {

class PendentesArquivoAntigo {
 public:
  // The record of database `banco` (its attach name) whose identity is
  // `identidade`, kept in `arquivo`. A missing file owes nothing.
  PendentesArquivoAntigo(std::filesystem::path arquivo, std::string banco, std::string identidade);

  // The tables still owed, in the order they were recorded.
  const std::vector<std::string>& Tabelas() const { return tabelas_; }

  // Takes this database's record out of the file (other databases' records
  // stay); the file goes when it holds nothing else. Throws
  // platform::FileError when the file cannot be written.
  void Esquecer();

 private:
  std::filesystem::path arquivo_;
  std::string banco_;
  std::string identidade_;
  std::vector<std::string> tabelas_;
};

// The identity of the database behind `connection`: its creation time, the
// same through every path and host that reach the file (a restore makes it
// anew). Throws platform::db::DbError.
std::string IdentidadeDoBanco(const platform::db::Connection& connection);

}  // namespace updater::app
