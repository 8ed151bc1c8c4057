// Settings editor with many customers: the time of the editor's show (every
// tab's data set opened for the company, the customer search list among
// them) and of its OK (validation and storing), and the statements each
// issues. Usage: bench_settings [--rapido] [customers] (default 100000, with
// one and a half addresses each; --rapido: 2000).
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "packages/common/testing/test_host.h"
#include "packages/configuracoes/dm_conf_sistema.h"
#include "packages/configuracoes/editor_conf_sistema.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace db = platform::db;

void Popula(const db::Connection& conexao, int clientes) {
  db::Transaction t(conexao);
  db::Statement cliente(t, "INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_CNPJ, CLIE_ATIVO) "
                           "VALUES (:ID, 1, :NOME, '529.982.247-25', 1)");
  db::Statement endereco(t, "INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_BAIRRO) "
                            "VALUES (:ID, :CLIE, 1, 'CENTRO')");
  int enderecos = 0;
  for (int i = 0; i < clientes; ++i) {
    cliente.Set("ID", 100000 + i);
    cliente.Set("NOME", "CLIENTE " + std::to_string(i));
    cliente.Execute();
    // One address each, a second one for every other customer: 1.5 per customer.
    for (int e = 0; e < (i % 2 == 0 ? 2 : 1); ++e) {
      endereco.Set("ID", 100000 + enderecos++);
      endereco.Set("CLIE", 100000 + i);
      endereco.Execute();
    }
  }
  // Every customer with a valid number, so that the validation of OK scans them all.
  db::Statement(t, "UPDATE CLIENTES SET CLIE_CNPJ = '529.982.247-25' WHERE CLIE_EMPR_ID = 1").Execute();
  t.Commit();
  std::printf("populated: %d customers, %d addresses\n", clientes, enderecos);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int clientes = 100000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rapido") {
      clientes = 2000;
    } else {
      clientes = std::atoi(argv[i]);
    }
  }
  try {
    packages::testing::TestHost host;
    db::ExecuteAutoCommit(host.Conexao(),
                          "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (900, 1, 1)");
    // Without Omie, the default customer is chosen on this tab.
    db::ExecuteAutoCommit(host.Conexao(), "DELETE FROM CONF_OMIE");
    Popula(host.Conexao(), clientes);

    bool ok = true;
    for (int rodada = 0; rodada < 3; ++rodada) {  // the first round warms up and creates the flag rows
      packages::configuracoes::TdmConf_Sistema dm(host.Funcoes());
      size_t sqls = 0;
      dm.OnSql = [&](const std::string&) { ++sqls; };
      const platform::ImpressorasFixas impressoras;
      packages::configuracoes::TdmFast_Food ff(host.Funcoes(), impressoras);
      packages::configuracoes::EditorConfSistema editor(dm, ff, host.Banco().Folder());
      const auto t0 = Clock::now();
      editor.Abrir(true);
      const auto t1 = Clock::now();
      const size_t sqlsShow = sqls;
      editor.SetCampo("CSIS_NR_LOG", 3 + rodada);
      editor.SetCampo("CSIS_VALIDA_CPF_CNPJ_CLIE", 1);
      editor.SetCampo("CSIS_PERMITE_DUP_CLIE", 0);
      const bool valido = editor.ValidaDados();
      editor.Gravar();
      const auto t2 = Clock::now();
      // The customer search, read when first used.
      editor.DigitouCliente(std::to_string(100000 + clientes / 2));
      const auto t3 = Clock::now();
      const bool achou = !editor.Campo("CSIS_CLIE_ID").IsNull();
      const double show = std::chrono::duration<double>(t1 - t0).count();
      const double gravar = std::chrono::duration<double>(t2 - t1).count();
      const double busca = std::chrono::duration<double>(t3 - t2).count();
      const size_t linhas = dm.cdsPesq_Cliente.RowCount();
      std::printf("round %d: show %.3f s (%zu statements), OK %.3f s (%zu statements, %d customers validated), "
                  "first customer search %.3f s (%zu rows)%s\n",
                  rodada, show, sqlsShow, gravar, sqls - sqlsShow, clientes, busca, linhas,
                  valido && achou ? "" : " [validation refused or customer not found]");
      if (rodada > 0) ok = ok && valido && achou && show < 2.0 && gravar < 2.0;
    }
    std::printf("%s\n", ok ? "target met: show and OK under 2 s" : "target NOT met");
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_settings: %s\n", e.what());
    return 2;
  }
}
