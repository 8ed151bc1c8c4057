/*
 * Keeps a list of pending table names in a table of the database itself, so that it outlasts the
 * process. The constructor loads the list into tabelas_, Registrar adds names and Quitar removes
 * them, dropping the table once nothing is left. Each of them opens its own connection from
 * params_, and the two that write commit there before touching tabelas_, so a failed write leaves
 * the memory copy as it was. Names are matched without regard to case.
 */
#include "updater/app/tabelas_pendentes.h"

#include <algorithm>

#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace updater::app {

namespace {

bool Contem(const std::vector<std::string>& lista, const std::string& nome) {
  return std::any_of(lista.begin(), lista.end(),
                     [&](const std::string& item) { return platform::EqualsIgnoreCase(item, nome); });
}

bool ExisteRegistro(platform::db::Transaction& transaction) {
  platform::db::Statement statement(transaction, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N");
  statement.Set("N", std::string(kTabelaDoRegistro));
  statement.Execute();
  return statement.Fetch();
}

}  // namespace

// Trims first, so a name padded with blanks is still recognised.
bool EhTabelaDoRegistro(std::string_view nome) {
  return platform::EqualsIgnoreCase(platform::TrimSpace(nome), kTabelaDoRegistro);
}

// The parameters are moved into params_, so the body must open with the member; params is already
// emptied.
TabelasPendentes::TabelasPendentes(platform::db::ConnectionParams params) : params_(std::move(params)) {
  platform::db::Connection connection = platform::db::Connection::Open(params_);
  platform::db::Transaction transaction(connection);
  // No table means nothing is pending, and the list stays empty.
  if (!ExisteRegistro(transaction)) return;
  platform::db::Statement statement(transaction,
                                    "SELECT TABELA FROM " + std::string(kTabelaDoRegistro) + " ORDER BY ORDEM");
  statement.Execute();
  while (statement.Fetch()) {
    std::string tabela(platform::TrimSpace(statement.GetText(0).value_or("")));
    if (!tabela.empty() && !Contem(tabelas_, tabela)) tabelas_.push_back(std::move(tabela));
  }
}

void TabelasPendentes::Registrar(const std::vector<std::string>& tabelas) {
  std::vector<std::string> novas;
  // Checking novas as well drops repeats within the same call, such as "X" and "x". If nothing is
  // new, no connection is opened and no table is made.
  for (const std::string& tabela : tabelas)
    if (!Contem(tabelas_, tabela) && !Contem(novas, tabela)) novas.push_back(tabela);
  if (novas.empty()) return;
  platform::db::Connection connection = platform::db::Connection::Open(params_);
  {
    // The table is made in a transaction of its own: its rows can be written
    // only once it is committed.
    platform::db::Transaction transaction(connection);
    if (ExisteRegistro(transaction)) {
      transaction.Rollback();
    } else {
      transaction.ExecuteImmediate("CREATE TABLE " + std::string(kTabelaDoRegistro) +
                                   " (ORDEM INTEGER NOT NULL, TABELA VARCHAR(63) NOT NULL)");
      transaction.Commit();
    }
  }
  platform::db::Transaction transaction(connection);
  // MAX over an empty table returns one row holding null, which leaves 0, so numbering starts at
  // 1. With 4 as the highest, two new names get 5 and 6, which keeps the constructor's ORDER BY in
  // order of registration.
  int64_t ordem = 0;
  {
    platform::db::Statement statement(transaction,
                                      "SELECT MAX(ORDEM) FROM " + std::string(kTabelaDoRegistro));
    statement.Execute();
    if (statement.Fetch()) ordem = statement.GetInt64(0).value_or(0);
  }
  for (const std::string& tabela : novas)
    transaction.Execute("INSERT INTO " + std::string(kTabelaDoRegistro) + " (ORDEM, TABELA) VALUES (:O, :T)",
                        {{"O", ++ordem}, {"T", tabela}});
  transaction.Commit();
  tabelas_.insert(tabelas_.end(), novas.begin(), novas.end());
}

void TabelasPendentes::Quitar(const std::vector<std::string>& tabelas) {
  std::vector<std::string> quitadas;
  // Collects the spelling held in tabelas_, not the caller's, because the DELETE below compares
  // the text exactly.
  for (const std::string& tabela : tabelas_)
    if (Contem(tabelas, tabela)) quitadas.push_back(tabela);
  if (quitadas.empty()) return;
  platform::db::Connection connection = platform::db::Connection::Open(params_);
  {
    platform::db::Transaction transaction(connection);
    for (const std::string& tabela : quitadas)
      transaction.Execute("DELETE FROM " + std::string(kTabelaDoRegistro) + " WHERE TABELA = :T", {{"T", tabela}});
    transaction.Commit();
  }
  // The settled rows are already committed here, so a failure to drop the table further down can
  // be swallowed without losing anything.
  std::erase_if(tabelas_, [&](const std::string& tabela) { return Contem(quitadas, tabela); });
  if (!tabelas_.empty()) return;
  try {
    // Nothing owed: the table goes, and the database is again what the
    // update made it. Left standing (another attachment using it) it still
    // owes nothing and the extraction leaves it out.
    platform::db::Transaction transaction(connection);
    if (transaction.Execute("DELETE FROM " + std::string(kTabelaDoRegistro)) != 0) return;  // another run's
    transaction.ExecuteImmediate("DROP TABLE " + std::string(kTabelaDoRegistro));
    transaction.Commit();
  } catch (const std::exception&) {
  }
}

}  // namespace updater::app
