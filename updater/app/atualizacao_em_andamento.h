// One update of a database at a time. Two dbupgrader runs started at once on
// one database (two users, two workstations of a server) would each compare
// the database the other is writing and collide in their scripts, one of
// them ending in an error to send to support. A run takes a lock before it
// updates: it creates a sequence of a reserved name in a transaction it
// keeps open, and never commits, for as long as it lives (a sequence, not a
// table: a table takes a table id, which the update's own tables need). The engine lets one
// transaction hold that name: another run's attempt is refused at once, and
// that run waits and tries again, so the later run finds the database
// updated. Nothing is ever committed, so the database, its backup and the
// comparison never see the sequence, and a run that dies lets the lock go with
// its attachment. Which attachment holds the lock is not something the
// engine tells, so the holder also marks its attachment (a session variable,
// which the database's monitoring tables show to the other attachments of
// the same user and to its administrators): the waiting run names who it
// waits for.
#pragma once

#include <optional>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace updater::app {

// The session variable that marks the attachment of the run that holds the
// lock; its value says who runs.
inline constexpr char kMarcaDeAtualizacao[] = "DBUPGRADER_EM_ANDAMENTO";

// The sequence name the lock reserves; no sequence of this name is ever committed.
inline constexpr char kNomeDaTrava[] = "DBUPGRADER_EXECUCAO";

class MarcaDeAtualizacao {
 public:
  // Keeps `connection` open for as long as this object lives, and `quem`
  // for its mark. The lock goes with this object.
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
  // Declared after the connection: it rolls back before it closes.
  std::optional<platform::db::Transaction> trava_;
};

// This run as its mark names it: the OS user, the machine and the process.
std::string DescricaoDestaExecucao();

}  // namespace updater::app
