/*
 * Reads a set of menu entries from the database, either a profile's or another user's, and puts it
 * in place of the permissions shown in the tree. Both operations share one reader and then mark
 * the tree as changed, which leaves the writing to the user's save. An empty result never reaches
 * the tree, so existing permissions aren't wiped by it.
 */
#include "packages/usuarios/perfis.h"

#include <set>
#include <string>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::usuarios {

namespace db = platform::db;

namespace {

// Binds the parameters by name and gathers the first column. Nulls are skipped and repeated
// entries collapse in the set. Database errors pass on to the caller, which shows them.
std::set<int32_t> Entradas(TFuncoes& f, const std::string& sql, const db::Params& params) {
  std::set<int32_t> entradas;
  f.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    for (const auto& [nome, valor] : params) s.Set(nome, valor);
    s.Execute();
    while (s.Fetch()) {
      if (!s.Get(0).IsNull()) entradas.insert(static_cast<int32_t>(s.Get(0).AsInteger()));
    }
  });
  return entradas;
}

}  // namespace

bool AtribuiPerfil(TdmUsuario& dm, ArvorePermissoes& arvore, int32_t perfil) {
  TFuncoes& f = dm.Funcoes();
  // Switched off again after the try block. Since failures are caught and shown, the wait message
  // is cleared on the error path too.
  f.MSGAguarde("", true);
  bool mudou = false;
  try {
    const std::set<int32_t> entradas = Entradas(f,
                                                "SELECT PFPM_MENU_ID FROM PERFIL_PERM\r\n"
                                                "WHERE PFPM_PERF_EMPR_ID = :EMPR_ID\r\n"
                                                "AND   PFPM_PERF_ID      = :PERF_ID",
                                                {{"EMPR_ID", f.Emp_ID()}, {"PERF_ID", perfil}});
    // An empty profile returns false without any alert, unlike the copy below, which warns.
    if (!entradas.empty()) {
      arvore.Substitui(entradas);
      // Pending like a tick: a company switch asks about them before the
      // permissions of the next company are read.
      arvore.SetAlterado(true);
      // Set last, so a failure while replacing or marking still answers false.
      mudou = true;
    }
  } catch (const std::exception& e) {
    f.Alerta(std::string("Erro no processo de atribuição do perfil.\r\n[") + e.what() + "]", 1);
  }
  f.MSGAguarde("", false);
  return mudou;
}

bool CopiaPermissoes(TdmUsuario& dm, ArvorePermissoes& arvore, int32_t origem, std::string_view nomeOrigem,
                     std::string_view nomeEmpresa) {
  TFuncoes& f = dm.Funcoes();
  f.MSGAguarde("", true);
  bool copiou = false;
  try {
    // Filters by the company shown on the tab, so the rows replaced and the rows read belong to
    // the same company.
    const std::set<int32_t> entradas = Entradas(f,
                                                "SELECT USRM_MENU_ID FROM USUARIO_M\r\n"
                                                "WHERE USRM_EMPR_ID = :EMPR_ID\r\n"
                                                "AND   USRM_USER_ID = :USER_ID",
                                                {{"EMPR_ID", dm.EmpresaPermissoes()}, {"USER_ID", origem}});
    if (entradas.empty()) {
      f.Alerta("O usuário: " + std::string(nomeOrigem) + "\r\nNão tem permissões para a empresa: " +
                   std::string(nomeEmpresa),
               1);
    } else {
      arvore.Substitui(entradas);
      arvore.SetAlterado(true);
      copiou = true;
    }
  } catch (const std::exception& e) {
    f.Alerta(std::string("Erro no processo de copia das permissões entre os usuários selecionados.\r\n[") + e.what() +
                 "]",
             1);
  }
  f.MSGAguarde("", false);
  return copiou;
}

}  // namespace packages::usuarios
