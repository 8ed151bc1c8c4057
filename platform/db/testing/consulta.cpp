/*
 * Runs one statement per call in a transaction of its own, binding named parameters where the call
 * takes them, and turns the rows into a Value, a count or text. The result is held in a local
 * before Commit; an exception on the way leaves the rollback to the transaction's destructor.
 */
#include "platform/db/testing/consulta.h"

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace platform::db::testing {

Value PrimeiroValor(Connection& conexao, const std::string& sql, const Params& params) {
  Transaction t(conexao);
  Statement s(t, sql);
  for (const auto& [nome, valor] : params) s.Set(nome, valor);
  s.Execute();
  Value v;
  if (s.Fetch()) v = s.Get(0);
  t.Commit();
  return v;
}

int64_t Conta(Connection& conexao, const std::string& sql, const Params& params) {
  Transaction t(conexao);
  Statement s(t, sql);
  for (const auto& [nome, valor] : params) s.Set(nome, valor);
  s.Execute();
  int64_t n = -1;
  // A COUNT that matches nothing still returns a row holding 0, so -1 means the statement gave no
  // row.
  if (s.Fetch()) n = s.Get(0).IsNull() ? 0 : s.Get(0).AsInteger();
  t.Commit();
  return n;
}

std::string PrimeiroTexto(Connection& conexao, const std::string& sql, const TextoAusente& ausente,
                          const Params& params) {
  Transaction t(conexao);
  Statement s(t, sql);
  for (const auto& [nome, valor] : params) s.Set(nome, valor);
  s.Execute();
  std::string texto(ausente.semLinha);
  if (s.Fetch()) texto = s.Get(0).IsNull() ? std::string(ausente.nulo) : FormatValue(s.Get(0));
  t.Commit();
  return texto;
}

std::string Linhas(Connection& conexao, const std::string& sql) {
  Transaction t(conexao);
  Statement s(t, sql);
  s.Execute();
  std::string out;
  while (s.Fetch()) {
    // The separator precedes each column but the first: 1, NULL, 2 reads "1||2".
    for (int i = 0; i < s.ColumnCount(); ++i) out += (i ? "|" : "") + FormatValue(s.Get(i));
    out += "\n";
  }
  t.Commit();
  return out;
}

}  // namespace platform::db::testing
