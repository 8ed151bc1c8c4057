// One update of a database at a time. Two dbupgrader runs started at once on
// one database (two users, two workstations of a server) would each compare
// the database the other is writing and collide in their scripts, one of
// them ending in an error to send to support. A run marks an attachment of
// its own for as long as it lives (a session variable, which the database's
// monitoring tables show to the other attachments of the same user and to
// its administrators), and waits while an attachment that came before it
// holds the mark: the later run then finds the database updated.
#pragma once

#include <optional>
#include <string>

#include "platform/db/connection.h"

namespace updater::app {

// The session variable that marks a run's attachment; its value says who runs.
inline constexpr char kMarcaDeAtualizacao[] = "DBUPGRADER_EM_ANDAMENTO";

class MarcaDeAtualizacao {
 public:
  // Marks `connection` (kept open by this object) with `quem`. Throws
  // platform::db::DbError.
  MarcaDeAtualizacao(platform::db::Connection connection, const std::string& quem);

  // Who runs an update of this database that started before this one, as
  // its mark says; nullopt when none. Throws platform::db::DbError.
  std::optional<std::string> AnteriorEmAndamento();

 private:
  platform::db::Connection connection_;
};

// This run as its mark names it: the OS user, the machine and the process.
std::string DescricaoDestaExecucao();

}  // namespace updater::app
