#include "updater/app/atualizacao_em_andamento.h"

#include <unistd.h>

#include <utility>

#include "platform/core/ascii_text.h"
#include "platform/core/file_owner.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace updater::app {

MarcaDeAtualizacao::MarcaDeAtualizacao(platform::db::Connection connection, const std::string& quem)
    : connection_(std::move(connection)), quem_(quem) {}

std::optional<std::string> MarcaDeAtualizacao::AnteriorEmAndamento() {
  if (trava_) return std::nullopt;
  if (!TomaTrava()) return QuemTemATrava().value_or("");
  platform::db::Transaction transaction(connection_);
  platform::db::Statement statement(transaction,
                                    "SELECT RDB$SET_CONTEXT('USER_SESSION', '" + std::string(kMarcaDeAtualizacao) +
                                        "', CAST(:Q AS VARCHAR(255))) FROM RDB$DATABASE");
  statement.Set("Q", quem_);
  statement.Execute();
  // The variable is set as the row is fetched.
  statement.Fetch();
  transaction.Commit();
  return std::nullopt;
}

bool MarcaDeAtualizacao::TomaTrava() {
  // No wait: the run that holds the name holds it until it ends, and this
  // one says whom it waits for before it waits. The engine refuses the name
  // held by another open transaction as a duplicate key.
  platform::db::Transaction transaction(connection_, {.wait = false});
  try {
    transaction.ExecuteImmediate("CREATE SEQUENCE " + std::string(kNomeDaTrava));
  } catch (const platform::db::DbError& e) {
    if (e.Kind() == platform::db::ErrorKind::kConstraintViolation ||
        e.Kind() == platform::db::ErrorKind::kUpdateConflict)
      return false;
    throw;
  }
  trava_.emplace(std::move(transaction));
  return true;
}

std::optional<std::string> MarcaDeAtualizacao::QuemTemATrava() {
  // A transaction of its own each time: the monitoring tables are read once
  // per transaction.
  platform::db::Transaction transaction(connection_);
  platform::db::Statement statement(
      transaction,
      "SELECT FIRST 1 V.MON$VARIABLE_VALUE FROM MON$CONTEXT_VARIABLES V "
      "WHERE V.MON$VARIABLE_NAME = :N AND V.MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
  statement.Set("N", std::string(kMarcaDeAtualizacao));
  statement.Execute();
  if (!statement.Fetch()) return std::nullopt;
  return std::string(platform::TrimSpace(statement.GetText(0).value_or("")));
}

std::string DescricaoDestaExecucao() {
  const std::string usuario = platform::NomeDoUsuarioDoSistema(::geteuid());
  char maquina[256] = {};
  if (::gethostname(maquina, sizeof maquina - 1) != 0) maquina[0] = '\0';
  return "usuário " + usuario + " em " + maquina + ", processo " + std::to_string(::getpid());
}

}  // namespace updater::app
