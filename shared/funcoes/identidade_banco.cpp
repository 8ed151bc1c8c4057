/*
 * Finds a database's identity by checking for the table, reading its row 1 and, only if that gives
 * nothing, inserting a random value and reading again. Each step runs in a short transaction of
 * its own, so the second read can see a row another program has just committed. What that read
 * finds is returned, never the value generated here.
 */
#include "shared/funcoes/identidade_banco.h"

#include <cstdint>
#include <random>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace shared {

namespace {

bool TemTabela(platform::db::Connection& conexao) {
  platform::db::Transaction t(conexao, {.readOnly = true});
  platform::db::Statement s(t, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'BANCO_IDENTIDADE'");
  s.Execute();
  const bool tem = s.Fetch();
  s.CloseCursor();
  t.Commit();
  return tem;
}

std::optional<std::string> Ler(platform::db::Connection& conexao) {
  platform::db::Transaction t(conexao, {.readOnly = true});
  platform::db::Statement s(t, "SELECT BAID_VALOR FROM BANCO_IDENTIDADE WHERE BAID_ID = 1");
  s.Execute();
  std::optional<std::string> valor;
  if (s.Fetch()) valor = s.GetText(0);
  s.CloseCursor();
  t.Commit();
  if (valor && valor->empty()) valor.reset();
  return valor;
}

std::string Aleatorio() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device fonte;
  std::string valor;
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = fonte();
    // Each draw supplies 32 bits, taken four at a time from the low end: 0x1234abcd appends
    // "dcba4321". Four draws make the 32 digits.
    for (int j = 0; j < 8; ++j, bits >>= 4) valor += kHex[bits & 0xF];
  }
  return valor;
}

}  // namespace

std::optional<std::string> IdentidadeDoBanco(platform::db::Connection& conexao) {
  if (!TemTabela(conexao)) return std::nullopt;
  if (std::optional<std::string> valor = Ler(conexao)) return valor;
  try {
    platform::db::Transaction t(conexao);
    t.Execute("INSERT INTO BANCO_IDENTIDADE (BAID_ID, BAID_VALOR, BAID_DTA_CADASTRO) VALUES (1, :VALOR, "
              "CURRENT_TIMESTAMP)",
              {{"VALOR", Aleatorio()}});
    t.Commit();
  } catch (const platform::db::DbError&) {
    // Another program made it first: its value is the database's.
  }
  // A failed insert is not an error yet; only a row still missing or empty now is.
  if (std::optional<std::string> valor = Ler(conexao)) return valor;
  throw platform::db::DbError(platform::db::ErrorKind::kOther,
                              "A identidade do banco de dados não pôde ser gravada em BANCO_IDENTIDADE.");
}

}  // namespace shared
