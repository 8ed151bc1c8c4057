#include "updater/app/atualizacao_em_andamento.h"

#include <unistd.h>

#include <utility>

#include "platform/core/ascii_text.h"
#include "platform/core/file_owner.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace updater::app {

MarcaDeAtualizacao::MarcaDeAtualizacao(platform::db::Connection connection, const std::string& quem)
    : connection_(std::move(connection)) {
  platform::db::Transaction transaction(connection_);
  platform::db::Statement statement(transaction,
                                    "SELECT RDB$SET_CONTEXT('USER_SESSION', '" + std::string(kMarcaDeAtualizacao) +
                                        "', CAST(:Q AS VARCHAR(255))) FROM RDB$DATABASE");
  statement.Set("Q", quem);
  statement.Execute();
  // The variable is set as the row is fetched.
  statement.Fetch();
  transaction.Commit();
}

std::optional<std::string> MarcaDeAtualizacao::AnteriorEmAndamento() {
  // A transaction of its own each time: the monitoring tables are read once
  // per transaction. An earlier attachment has the lower id; of two runs
  // started at once, the later one waits and the earlier one goes on.
  platform::db::Transaction transaction(connection_);
  platform::db::Statement statement(
      transaction,
      "SELECT FIRST 1 V.MON$VARIABLE_VALUE FROM MON$CONTEXT_VARIABLES V "
      "WHERE V.MON$VARIABLE_NAME = :N AND V.MON$ATTACHMENT_ID < CURRENT_CONNECTION "
      "ORDER BY V.MON$ATTACHMENT_ID");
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
