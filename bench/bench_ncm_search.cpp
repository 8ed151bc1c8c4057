// NCM lookup of the FCP rates register over many NCM codes: the time of the
// first typed code (the NCM list read in one query, then searched in
// memory) and of the following ones (memory only), over the edited FCP row.
// Usage: bench_ncm_search [rows] (default 10000 GENERICA type-534 rows).
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "packages/common/testing/test_host.h"
#include "packages/registers/statefcp/dm_statefcp.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace db = platform::db;

std::string Codigo(int i) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%08d", 1000000 + i);
  return texto;
}

void Popula(const db::Connection& conexao, int linhas) {
  db::Transaction t(conexao);
  db::Statement ncm(t, "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) "
                       "VALUES (0, 534, :ID, :DESCR, :PAR1)");
  for (int i = 0; i < linhas; ++i) {
    ncm.Set("ID", 1000 + i);
    ncm.Set("DESCR", "NCM " + std::to_string(i));
    ncm.Set("PAR1", Codigo(i));
    ncm.Execute();
  }
  t.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int linhas = argc > 1 ? std::atoi(argv[1]) : 10000;
  try {
    packages::testing::TestHost host;
    Popula(host.Conexao(), linhas);
    std::printf("populated: %d NCM rows\n", linhas);
    bool ok = true;
    for (int rodada = 0; rodada < 3; ++rodada) {
      packages::statefcp::TDmStatefcp dm(host.Funcoes());
      dm.AbreFCP();
      const size_t linha = dm.cdsFCP.Append();
      const bool abertoAntes = dm.cdsNCM.IsOpen();
      const auto t0 = Clock::now();
      const bool primeiro = dm.SaiCodigoNcm(linha, Codigo(linhas - 1));  // the last one: a full scan
      const auto t1 = Clock::now();
      int achados = 0;
      constexpr int kSeguintes = 100;
      for (int i = 0; i < kSeguintes; ++i) achados += dm.SaiCodigoNcm(linha, Codigo((i * 97) % linhas)) ? 1 : 0;
      const auto t2 = Clock::now();
      const double abre = std::chrono::duration<double>(t1 - t0).count();
      const double seguintes = std::chrono::duration<double>(t2 - t1).count() / kSeguintes;
      std::printf("round %d: first code (list opened in one query: %s, %zu rows) %.3f s; "
                  "next codes (no query) %.2f ms each, %d/%d found\n",
                  rodada, !abertoAntes && dm.cdsNCM.IsOpen() ? "yes" : "no", dm.cdsNCM.RowCount(), abre,
                  seguintes * 1000, achados, kSeguintes);
      ok = ok && primeiro && achados == kSeguintes;
    }
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_ncm_search: %s\n", e.what());
    return 2;
  }
}
