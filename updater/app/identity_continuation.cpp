/*
 * Moves the generators behind a local table's identity columns forward, past the values already
 * stored and past the master's own generators. The identity columns of both databases come from
 * the system tables and are paired by column name. The changes to the local table share one
 * transaction, while the master is only read. The result lists just the columns that were moved,
 * with the generator's value before and the one it was restarted with.
 */
#include "updater/app/identity_continuation.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/core/ascii_text.h"
#include "platform/db/identifier.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace updater::app {

namespace {

constexpr size_t kMaxIdentityNameLength = 63;

// One identity column and the generator that feeds it, with the names as stored and the padding
// trimmed.
struct ColunaDeIdentidade {
  std::string nome;
  std::string gerador;
};

// The name as a statement of this connection spells it: quoted in dialect 3,
// bare (and only when it needs no quotes) in dialect 1.
std::string Nome(const platform::db::Connection& connection, const std::string& nome) {
  if (connection.Dialect() >= 3) {
    std::string quoted = "\"";
    // A quote inside the name is doubled, so A"B is written "A""B".
    for (char c : nome) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
  }
  // Dialect 1 reads double quotes as string delimiters, so a name that needs them cannot be
  // written there; throwing keeps a wrong statement from being built.
  if (!platform::db::IsPlainIdentifier(nome, kMaxIdentityNameLength))
    throw std::runtime_error("Nome que um comando do dialeto 1 não escreve: " + nome);
  return nome;
}

// The name as the system tables hold it: a plain name in capitals.
std::string NomeGuardado(const std::string& nome) {
  // The engine stores unquoted names in capitals: clientes is looked up as CLIENTES, while a name
  // with a space is looked up exactly as given.
  return platform::db::IsPlainIdentifier(nome, kMaxIdentityNameLength) ? platform::ToUpper(nome) : nome;
}

std::vector<ColunaDeIdentidade> Identidades(platform::db::Transaction& transaction, const std::string& tabela) {
  std::vector<ColunaDeIdentidade> colunas;
  {
    // Identity columns came with Firebird 3 (ODS 12).
    platform::db::Statement probe(transaction,
                                  "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'RDB$RELATION_FIELDS' "
                                  "AND RDB$FIELD_NAME = 'RDB$IDENTITY_TYPE'");
    probe.Execute();
    // On an older structure the next query would name a column that does not exist and fail; an
    // empty list makes the caller leave the table alone.
    if (!probe.Fetch()) return colunas;
  }
  platform::db::Statement statement(transaction,
                                    "SELECT RDB$FIELD_NAME, RDB$GENERATOR_NAME FROM RDB$RELATION_FIELDS "
                                    "WHERE RDB$RELATION_NAME = :T AND RDB$IDENTITY_TYPE IS NOT NULL "
                                    "AND RDB$GENERATOR_NAME IS NOT NULL ORDER BY RDB$FIELD_POSITION");
  statement.Set("T", NomeGuardado(tabela));
  statement.Execute();
  // System names can come back padded with blanks, which would spoil both the quoting and the
  // match between the two databases.
  while (statement.Fetch())
    colunas.push_back({std::string(platform::TrimSpace(statement.GetText(0).value_or(""))),
                       std::string(platform::TrimSpace(statement.GetText(1).value_or("")))});
  return colunas;
}

// Gives the first column of the first row. It is empty when there is no row, and also when the
// value is NULL, as MAX gives for a table without rows.
std::optional<int64_t> Valor(platform::db::Transaction& transaction, const std::string& sql) {
  platform::db::Statement statement(transaction, sql);
  statement.Execute();
  if (!statement.Fetch()) return std::nullopt;
  return statement.GetInt64(0);
}

int64_t ValorDoGerador(const platform::db::Connection& connection, platform::db::Transaction& transaction,
                       const std::string& gerador) {
  // A step of 0 reads the generator without advancing it, and RDB$DATABASE has exactly one row, so
  // the value comes back once.
  return Valor(transaction, "SELECT GEN_ID(" + Nome(connection, gerador) + ", 0) FROM RDB$DATABASE").value_or(0);
}

}  // namespace

std::vector<IdentidadeContinuada> ContinuarIdentidades(const platform::db::Connection& master,
                                                       const platform::db::Connection& local,
                                                       const std::string& tabela) {
  std::vector<IdentidadeContinuada> continuadas;
  platform::db::Transaction transaction(local);
  const std::vector<ColunaDeIdentidade> colunas = Identidades(transaction, tabela);
  // Without identity columns here, no transaction is opened on the master.
  if (colunas.empty()) return continuadas;
  platform::db::Transaction leitura(master);
  const std::vector<ColunaDeIdentidade> doMaster = Identidades(leitura, tabela);
  const std::string nomeTabela = Nome(local, NomeGuardado(tabela));
  for (const ColunaDeIdentidade& coluna : colunas) {
    const int64_t atual = ValorDoGerador(local, transaction, coluna.gerador);
    // The target is the highest of three values and starts at the current one, so it can never go
    // back. With the generator at 10, a highest stored ID of 25 and the master's generator at 40,
    // the target is 40; with the generator already at 50, it stays 50.
    int64_t alvo = atual;
    const std::optional<int64_t> maior =
        Valor(transaction, "SELECT MAX(" + Nome(local, coluna.nome) + ") FROM " + nomeTabela);
    if (maior) alvo = std::max(alvo, *maior);
    auto noMaster = std::find_if(doMaster.begin(), doMaster.end(),
                                 [&](const ColunaDeIdentidade& c) { return c.nome == coluna.nome; });
    // A column that is not an identity in the master is judged by the local values alone.
    if (noMaster != doMaster.end()) alvo = std::max(alvo, ValorDoGerador(master, leitura, noMaster->gerador));
    if (alvo <= atual) continue;
    // Firebird 3 hands out the value after the one a restart names.
    transaction.ExecuteImmediate("ALTER TABLE " + nomeTabela + " ALTER COLUMN " + Nome(local, coluna.nome) +
                                 " RESTART WITH " + std::to_string(alvo));
    continuadas.push_back({coluna.nome, atual, alvo});
  }
  // One commit covers all the columns; if a statement throws, the caller gets no list at all.
  transaction.Commit();
  return continuadas;
}

}  // namespace updater::app
