// Permission tab on a 3,000-entry menu: the time to show the tab (menu read
// and the user's permissions in the company opened), to tick a module with
// 500 descendants, and to save the user with them, with the statements each
// runs. Usage: bench_permissions
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <string>

#include "packages/common/testing/test_host.h"
#include "packages/usuarios/arvore_permissoes.h"
#include "packages/usuarios/dm_usuario.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace db = platform::db;
// Must stay equal to the literal 1 that Popula writes to MNPR_GENE_ID_PROD, or the host would work
// with a product that has no menu entries.
constexpr int kProduto = 1;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Tab 1 with six modules; module 10 holds 50 options of 9 dependants each
// (500 descendants); the others share the remaining entries.
void Popula(const db::Connection& conexao) {
  // Both statements run in this one transaction, so the 3,000 entries and their product rows
  // become visible together at the commit.
  db::Transaction t(conexao);
  db::Statement menu(t, "INSERT INTO MENU (MENU_ID, MENU_MENU_ID, MENU_CODIGO, MENU_DESCRICAO, MENU_NOME_BPL, "
                        "MENU_ATIVO) VALUES (:ID, :PAI, :COD, :DESCR, :BPL, 1)");
  db::Statement prod(t, "INSERT INTO MENU_PROD (MNPR_MENU_ID, MNPR_GENE_ID_PROD) VALUES (:ID, 1)");
  int total = 0;
  // A parent of 0 is stored as null, which makes the entry a root. Each call writes the entry and
  // its product row and counts it in `total`, the counter that ends the filling loop below.
  const auto insere = [&](int id, int pai, bool bpl) {
    menu.Set("ID", id);
    menu.Set("PAI", pai == 0 ? db::Value() : db::Value(pai));
    menu.Set("COD", std::to_string(100000 + id));
    menu.Set("DESCR", packages::TFuncoes::Criptografar("Entrada " + std::to_string(id)));
    menu.Set("BPL", bpl ? db::Value(packages::TFuncoes::Criptografar("x.bpl")) : db::Value());
    menu.Execute();
    prod.Set("ID", id);
    prod.Execute();
    ++total;
  };
  insere(1, 0, true);
  for (int m = 10; m < 16; ++m) insere(m, 1, true);
  int id = 100;
  for (int o = 0; o < 50; ++o) {
    // The option takes its id before its dependants do: 100 is an option with 101 to 109 under it,
    // the next option is 110, and the last dependant gets 599.
    const int opcao = id++;
    insere(opcao, 10, false);
    for (int d = 0; d < 9; ++d) insere(id++, opcao, false);
  }
  // The root, the six modules and the 500 descendants make 507 entries, so this loop adds 2,493
  // more.
  while (total < 3000) {
    const int opcao = id++;
    // The remainder is 0 to 4, so the parent is one of modules 11 to 15 (id 600 goes to 11, 604 to
    // 15). Module 10 must get none of these, or its 500 descendants would no longer hold.
    insere(opcao, 11 + (opcao % 5), false);
  }
  t.Commit();
  std::printf("menu: %d entries, module 10 with 500 descendants\n", total);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    packages::testing::TestHost host;
    host.Funcoes().SetIdProdutoVarejon(kProduto);
    Popula(host.Conexao());
    db::ExecuteAutoCommit(host.Conexao(), "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, "
                                          "USER_GENE_EMPR_ID_GRUPO, USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) "
                                          "VALUES (10, 'Maria', 'MARIA', 0, 524, 1)");
    db::ExecuteAutoCommit(host.Conexao(),
                          "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 10, 1)");
    for (int rodada = 0; rodada < 2; ++rodada) {
      // Clearing the rows that the previous round saved makes both rounds start from a user
      // without permissions.
      db::ExecuteAutoCommit(host.Conexao(), "DELETE FROM USUARIO_M");
      packages::usuarios::TdmUsuario dm(host.Funcoes());
      size_t sqls = 0;
      // The counter runs on through the whole round; the statements of each step are found by
      // subtracting the earlier readings.
      dm.OnSql = [&](const std::string&) { ++sqls; };
      const auto t0 = Clock::now();
      dm.AbreUsuario(10, 1);
      packages::usuarios::ArvorePermissoes arvore(dm);
      arvore.Carrega();
      const auto t1 = Clock::now();
      const size_t sqlsShow = sqls;
      arvore.Marca(10, true);
      const auto t2 = Clock::now();
      const size_t sqlsTick = sqls - sqlsShow;
      const size_t linhas = dm.cdsPermissoes.RowCount();
      const bool salvo = dm.Salvar({""});
      const auto t3 = Clock::now();
      std::printf("round %d: show %.1f ms (%zu statements); tick module %.1f ms (%zu statements, %zu rows); "
                  "save %.1f ms (%zu statements, %s)\n",
                  rodada, Ms(t0, t1), sqlsShow, Ms(t1, t2), sqlsTick, linhas, Ms(t2, t3), sqls - sqlsShow - sqlsTick,
                  salvo ? "ok" : "FAILED");
      // Module 10 and its 500 descendants make 501 rows; the one left over fits entry 1, the
      // module's parent. Another count means that the menu or the ticking changed, and the
      // benchmark ends with exit code 1.
      if (!salvo || linhas != 502) return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_permissions: %s\n", e.what());
    return 1;
  }
  return 0;
}
