// One update of a database at a time. Two dbupgrader runs started at once on
// one database (two users, two workstations of a server) would each compare
// the database the other is writing and collide in their scripts, one of
// them ending in an error to send to support. A run takes a lock before it
// updates: the one row of a small table of the update's own, updated in a
// transaction held open for as long as the run lives. The engine lets one
// transaction hold it; the other run's attempt fails at once, and that run
// waits and tries again, so the later run finds the database updated. Which
// attachment holds the lock is not something the engine tells, so the
// holder also marks its attachment (a session variable, which the
// database's monitoring tables show to the other attachments of the same
// user and to its administrators): the waiting run names who it waits for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace updater::app {

// The session variable that marks the attachment of the run that holds the
// lock; its value says who runs.
inline constexpr char kMarcaDeAtualizacao[] = "DBUPGRADER_EM_ANDAMENTO";

// The table of the lock's row. It is the update's own: made when missing,
// and left out of the comparison as the record of owed rows is.
inline constexpr std::string_view kTabelaDaTrava = "DBUPGRADER_EXECUCAO";

// True for the lock's table (without regard to case).
bool EhTabelaDaTrava(std::string_view nome);

class MarcaDeAtualizacao {
 public:
  // Keeps `connection` open for as long as this object lives, `quem` for
  // its mark, and makes the lock's table and row when they are missing.
  // Throws platform::db::DbError.
  MarcaDeAtualizacao(platform::db::Connection connection, const std::string& quem);

  // Tries to take the lock. nullopt when this run holds it (from now until
  // this object goes); otherwise who holds it, as its mark says ("" while
  // the holder has not marked itself yet). Throws platform::db::DbError.
  std::optional<std::string> AnteriorEmAndamento();

 private:
  bool TomaTrava();
  std::optional<std::string> QuemTemATrava();

  platform::db::Connection connection_;
  std::string quem_;
  // Declared after the connection: it ends (rolls back) before it closes.
  std::optional<platform::db::Transaction> trava_;
};

// This run as its mark names it: the OS user, the machine and the process.
std::string DescricaoDestaExecucao();

}  // namespace updater::app
