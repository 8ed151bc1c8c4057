#include "updater/app/ids_de_tabela_orfaos.h"

#include <optional>
#include <string>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace updater::app {

namespace {

// Bounds the work on a database whose damage is other than this one: each
// killed commit leaves one id, and a run makes one killed commit at most.
constexpr int kMaximoDeIds = 16;

// The lowest id at or after the next one the database gives whose pages
// belong to no table.
std::optional<int64_t> ProximoIdOrfao(platform::db::Connection& connection) {
  platform::db::Transaction transaction(connection);
  platform::db::Statement statement(
      transaction,
      "SELECT MIN(P.RDB$RELATION_ID) FROM RDB$PAGES P CROSS JOIN RDB$DATABASE D "
      "WHERE P.RDB$RELATION_ID >= D.RDB$RELATION_ID AND NOT EXISTS "
      "(SELECT 1 FROM RDB$RELATIONS R WHERE R.RDB$RELATION_ID = P.RDB$RELATION_ID)");
  statement.Execute();
  if (!statement.Fetch()) return std::nullopt;
  return statement.GetInt64(0);
}

bool PlaceholderExiste(platform::db::Connection& connection) {
  platform::db::Transaction transaction(connection);
  platform::db::Statement statement(transaction, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N");
  statement.Set("N", std::string(kTabelaQueTomaIdOrfao));
  statement.Execute();
  return statement.Fetch();
}

void ExecutaSozinho(platform::db::Connection& connection, const std::string& ddl) {
  platform::db::Transaction transaction(connection);
  transaction.ExecuteImmediate(ddl);
  transaction.Commit();
}

}  // namespace

std::vector<int64_t> LiberarIdsDeTabelaOrfaos(platform::db::Connection& connection) {
  std::vector<int64_t> liberados;
  // A run killed between the two steps below left the placeholder.
  if (PlaceholderExiste(connection)) ExecutaSozinho(connection, "DROP TABLE " + std::string(kTabelaQueTomaIdOrfao));
  for (int i = 0; i < kMaximoDeIds; ++i) {
    const std::optional<int64_t> id = ProximoIdOrfao(connection);
    if (!id) break;
    ExecutaSozinho(connection, "CREATE TABLE " + std::string(kTabelaQueTomaIdOrfao) + " (ID INTEGER)");
    ExecutaSozinho(connection, "DROP TABLE " + std::string(kTabelaQueTomaIdOrfao));
    liberados.push_back(*id);
  }
  return liberados;
}

}  // namespace updater::app
