// A backup taken by a Firebird server of a database it serves, through its
// service manager (the Services API's backup, as "gbak -se" takes it): the
// server's account reads the database and writes the backup file, on the
// server's machine, so the client needs no access to either file. Free
// functions; each call has its own service attachment.
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace platform::db {

// "host" or "host/port" and the server's path of a database named
// "host:path" or "host/port:path"; false for any other form.
bool SepararServidor(const std::string& database, std::string& servidor, std::string& caminho);

// Why `conexao` (open on a server database) may not take a backup through
// the service manager, in words for the shop; empty when it may: its user is
// SYSDBA or the database's owner, or it connected with the role RDB$ADMIN.
// Throws DbError when the database cannot be asked.
std::string MotivoSemDireitoDeBackup(Connection& conexao);

// Backs up `params.database` (a server's "host[/port]:path") into
// `arquivoNoServidor`, a path on the server's machine that the server's
// account may create, as params.user with params.password and params.role.
// Returns the service's lines (its verbose account). Throws DbError with the
// server's words when the service fails or its account does not end with the
// file closed.
std::vector<std::string> BackupPeloServidor(const ConnectionParams& params, const std::string& arquivoNoServidor);

}  // namespace platform::db
