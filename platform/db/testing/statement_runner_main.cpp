// A process of its own that opens a database as the programs do: the engine
// root beside a programs folder taken first (UsarRaizDoMotor), then one
// statement run in a transaction that does not wait for another's lock, and
// committed. Test support: the tests start it with an environment of their
// choosing and read its answer on standard output.
// Usage: statement_runner PROGRAMS_FOLDER DATABASE SQL
//   prints "ok <rows>" and ends 0, or "erro: <the engine's message>" and ends 1.
#include <cstdio>
#include <exception>

#include "platform/db/connection.h"
#include "platform/db/engine_root.h"
#include "platform/db/transaction.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "uso: %s PASTA_DOS_PROGRAMAS BANCO SQL\n", argv[0]);
    return 2;
  }
  if (!platform::db::UsarRaizDoMotor(argv[1])) {
    std::printf("erro: sem raiz do motor em %s\n", argv[1]);
    return 2;
  }
  try {
    platform::db::ConnectionParams params;
    params.database = argv[2];
    platform::db::Connection conexao = platform::db::Connection::Open(params);
    platform::db::TransactionOptions opcoes;
    opcoes.wait = false;
    platform::db::Transaction transacao(conexao, opcoes);
    const auto linhas = transacao.Execute(argv[3]);
    transacao.Commit();
    std::printf("ok %lld\n", static_cast<long long>(linhas));
    return 0;
  } catch (const std::exception& e) {
    std::printf("erro: %s\n", e.what());
    return 1;
  }
}
