/*
 * Lists, grants and withdraws the service order permissions of one user in one company. The two
 * listings build a tree from the MENU table by recursion, starting at the single root kept.
 * Granting and withdrawing walk the same parent links and write each row in its own transaction,
 * so a failure midway keeps what was already done. Errors are shown to the user where they are
 * caught, and the walk goes on with the remaining entries where it can.
 */
#include "packages/usuarios/permissoes_os.h"

#include <stdexcept>

#include "platform/core/dialogs.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::usuarios {

namespace db = platform::db;

namespace {

// The service orders' own branch of the menu.
constexpr int32_t kRaizOS = 99;
// A menu that points back at itself ends here instead of looping.
constexpr int kProfundidadeMaxima = 64;

// Ends with an open bracket: the callers append the error text and the closing one.
const char* const kAtribuir = "Ocorreu um erro ao tentar atribuir esta permissão a este usuário.\r\n\r\n[";

// A null becomes 0, which the callers read as "no parent".
int32_t InteiroDoValor(const db::Value& v) { return v.IsNull() ? 0 : static_cast<int32_t>(v.AsInteger()); }

}  // namespace

// Direct children only. The ids are collected before returning, so callers recurse over a finished
// list and not inside this read. Errors are thrown to the caller.
std::vector<int32_t> PermissoesOS::Filhos(int32_t entrada) {
  std::vector<int32_t> filhos;
  const std::string sql = "SELECT MENU_ID FROM MENU\r\nWHERE MENU_MENU_ID = " + std::to_string(entrada);
  dm_.Registra(sql);
  dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Execute();
    while (s.Fetch()) filhos.push_back(InteiroDoValor(s.Get(0)));
  });
  return filhos;
}

// A failed read is shown and answered as "no children", so the listing carries on with that entry
// as a leaf.
bool PermissoesOS::MenuTemFilho(int32_t entrada) {
  try {
    return !Filhos(entrada).empty();
  } catch (const std::exception&) {
    dm_.Funcoes().Alerta("Erro no processo de criação do menu de permissões do usuário.", platform::kAlertaErro);
    return false;
  }
}

// Entries of the product below `pai` (0: the top entries, of which only the
// service orders' one is kept), each followed by its own while it has any.
void PermissoesOS::Adiciona(std::vector<NoPermissao>& nos, int32_t pai, bool doUsuario, int profundidade) {
  // The first call passes 0, so levels 0 to 64 are read and the next one returns without a query.
  if (profundidade > kProfundidadeMaxima) return;
  std::string sql = "SELECT M.MENU_ID, M.MENU_DESCRICAO, M.MENU_CODIGO\r\nFROM MENU M\r\n"
                    "INNER JOIN MENU_PROD MP ON (MP.MNPR_MENU_ID = M.MENU_ID)\r\n";
  // With this join an entry appears only if the user holds it. The walk goes down from entries
  // already found, so a held entry below one that isn't held is not listed, and without the root
  // the list is empty.
  if (doUsuario) {
    sql += "INNER JOIN USUARIO_M UM ON (UM.USRM_MENU_ID = M.MENU_ID)\r\n";
  }
  sql += pai == 0 ? "WHERE M.MENU_MENU_ID IS NULL\r\n" : "WHERE M.MENU_MENU_ID = " + std::to_string(pai) + "\r\n";
  // Descriptions are stored enciphered, so the two marks to leave out are enciphered before the
  // comparison.
  sql += "  AND M.MENU_DESCRICAO NOT IN (:MARCA_V, :MARCA_H)\r\n  AND MP.MNPR_GENE_ID_PROD = :PROD\r\n";
  if (doUsuario) {
    // Grouping folds repeated permission rows for the same entry into one node.
    sql += "  AND UM.USRM_USER_ID = " + std::to_string(usuario_) + "\r\n  AND UM.USRM_EMPR_ID = " +
           std::to_string(empresa_) + "\r\nGROUP BY M.MENU_ID, M.MENU_DESCRICAO, M.MENU_CODIGO\r\n";
  }
  // By position: MENU_CODIGO first, then MENU_DESCRICAO as stored, that is, in its enciphered
  // form.
  sql += "ORDER BY 3, 2";
  dm_.Registra(sql);
  std::vector<NoPermissao> lidos;
  dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Set("MARCA_V", TFuncoes::Criptografar("<LV>"));
    s.Set("MARCA_H", TFuncoes::Criptografar("<LH>"));
    s.Set("PROD", dm_.Funcoes().IdProdutoVarejon());
    s.Execute();
    while (s.Fetch()) {
      NoPermissao no;
      no.id = InteiroDoValor(s.Get(0));
      // The same function that enciphers the marks turns the stored text back into readable form,
      // so this relies on it being its own inverse.
      no.descricao = s.Get(1).IsNull() ? std::string() : TFuncoes::Criptografar(s.Get(1).AsText());
      if (pai == 0 && no.id != kRaizOS) continue;
      lidos.push_back(std::move(no));
    }
  });
  for (NoPermissao& no : lidos) {
    // Runs after the read above has ended, so nested queries don't run inside it. The check
    // ignores product and user, so a node can pass it and still end with no children listed. A
    // node is added only once its subtree is complete.
    if (MenuTemFilho(no.id)) Adiciona(no.filhos, no.id, doUsuario, profundidade + 1);
    nos.push_back(std::move(no));
  }
}

std::vector<NoPermissao> PermissoesOS::PermissoesDisponiveis() {
  std::vector<NoPermissao> raizes;
  try {
    // If a read fails below the root, the root has not been added yet, so the answer is an empty
    // list and not half a tree.
    Adiciona(raizes, 0, false, 0);
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(
        std::string("Erro no processo de criação das permissões disponiveis para o usuário.[") + e.what() + "]",
        platform::kAlertaErro);
  }
  return raizes;
}

std::vector<NoPermissao> PermissoesOS::AcessosDoUsuario() {
  std::vector<NoPermissao> raizes;
  try {
    Adiciona(raizes, 0, true, 0);
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(
        std::string("Erro no processo de criação das permissões disponiveis para o usuário.[") + e.what() + "]",
        platform::kAlertaErro);
  }
  return raizes;
}

// COUNT gives a row even when nothing matches. Errors are left to the callers, which word their
// own message.
bool PermissoesOS::PermissaoJaExite(int32_t entrada) {
  bool existe = false;
  const std::string sql = "SELECT COUNT(*) FROM USUARIO_M\r\nWHERE USRM_MENU_ID = " + std::to_string(entrada) +
                          "\r\nAND   USRM_USER_ID = " + std::to_string(usuario_) +
                          "\r\nAND   USRM_EMPR_ID = " + std::to_string(empresa_);
  dm_.Registra(sql);
  dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Execute();
    existe = s.Fetch() && s.Get(0).AsInteger() > 0;
  });
  return existe;
}

// Answers 0 both for a top entry and for an id that isn't in MENU.
int32_t PermissoesOS::PermissaoTemPai(int32_t entrada) {
  int32_t pai = 0;
  const std::string sql = "SELECT MENU_MENU_ID FROM MENU\r\nWHERE MENU_ID = " + std::to_string(entrada);
  dm_.Registra(sql);
  dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, sql);
    s.Execute();
    if (s.Fetch()) pai = InteiroDoValor(s.Get(0));
  });
  return pai;
}

void PermissoesOS::InseriPermissao(int32_t entrada) {
  try {
    // Makes granting repeatable: an entry already held is left as it is and no new id is drawn.
    if (PermissaoJaExite(entrada)) return;
    const int64_t id = dm_.Funcoes().ObterSequenciaId("USUARIO_M", std::to_string(empresa_));
    // There is no column list, so the values must follow the table's column order: id, user,
    // company, menu entry.
    const std::string sql = "insert into usuario_m values(" + std::to_string(id) + "," + std::to_string(usuario_) +
                            "," + std::to_string(empresa_) + "," + std::to_string(entrada) + ")";
    dm_.Registra(sql);
    dm_.Funcoes().EmTransacao([&](db::Transaction& t) { t.Execute(sql); });
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string(kAtribuir) + e.what() + "]", platform::kAlertaErro);
  }
}

// Grants a child before going down to its own children. Insert errors are handled inside
// InseriPermissao, so one refused entry doesn't stop its siblings.
void PermissoesOS::VerificaFilhos(int32_t entrada, int profundidade) {
  if (profundidade > kProfundidadeMaxima) return;
  try {
    for (int32_t filho : Filhos(entrada)) {
      InseriPermissao(filho);
      VerificaFilhos(filho, profundidade + 1);
    }
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string(kAtribuir) + e.what() + "]", platform::kAlertaErro);
  }
}

void PermissoesOS::Atribui(int32_t entrada) {
  InseriPermissao(entrada);
  try {
    // The direct parent is granted as well, but the walk doesn't climb further: for a chain 99 >
    // 200 > 210, granting 210 also grants 200 and leaves 99 alone. A parent of 0 means there is
    // none.
    if (const int32_t pai = PermissaoTemPai(entrada); pai > 0) InseriPermissao(pai);
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string(kAtribuir) + e.what() + "]", platform::kAlertaErro);
  }
  VerificaFilhos(entrada, 0);
}

// Removes the permission and the matching personal menu shortcut. Deleting rows that don't exist
// is no error, so it can be called for entries the user never held. If the first delete fails, the
// second isn't tried.
void PermissoesOS::RetiraPermissao(int32_t entrada) {
  const std::string menu = std::to_string(entrada);
  const std::string usuario = std::to_string(usuario_);
  const std::string empresa = std::to_string(empresa_);
  try {
    const std::string permissao = "DELETE FROM USUARIO_M\r\nWHERE  USRM_MENU_ID   = " + menu +
                                  "\r\nAND    USRM_USER_ID   = " + usuario + "\r\nAND    USRM_EMPR_ID   = " + empresa;
    const std::string pessoal = "DELETE FROM MENU_PERSONALIZADO\r\n WHERE MENP_USER_ID = " + usuario +
                                "\r\n   AND MENP_MENU_ID = " + menu + "\r\n   AND MENP_EMPR_ID = " + empresa;
    // Each committed on its own, as the tab writes straight to the database.
    for (const std::string* sql : {&permissao, &pessoal}) {
      dm_.Registra(*sql);
      dm_.Funcoes().EmTransacao([&](db::Transaction& t) { t.Execute(*sql); });
    }
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(
        std::string("Ocorreu um erro ao tentar excluir esta permissão do usuário\r\n\r\n[") + e.what() + "]",
        platform::kAlertaErro);
  }
}

void PermissoesOS::VerificaFilhosPermissoes(int32_t entrada, int profundidade) {
  if (profundidade > kProfundidadeMaxima) return;
  try {
    for (int32_t filho : Filhos(entrada)) {
      RetiraPermissao(filho);
      VerificaFilhosPermissoes(filho, profundidade + 1);
    }
  } catch (const std::exception&) {
    dm_.Funcoes().Alerta("Ocorreu um erro ao tentar retirar a permissão deste usuário.", platform::kAlertaErro);
  }
}

// Withdraws the entry and everything below it. The parent keeps its permission, since other
// children may still hang from it.
void PermissoesOS::Retira(int32_t entrada) {
  RetiraPermissao(entrada);
  VerificaFilhosPermissoes(entrada, 0);
}

bool PermissoesOS::TemPai(int32_t entrada) {
  try {
    int64_t pais = 0;
    // COUNT over a column skips nulls, so this gives 1 for an entry with a parent and 0 for a top
    // entry or an unknown id.
    const std::string sql = "SELECT COUNT(MENU_MENU_ID) FROM MENU\r\nWHERE MENU_ID = " + std::to_string(entrada);
    dm_.Registra(sql);
    dm_.Funcoes().EmTransacao([&](db::Transaction& t) {
      db::Statement s(t, sql);
      s.Execute();
      if (s.Fetch()) pais = s.Get(0).AsInteger();
    });
    return pais > 0;
  } catch (const std::exception&) {
    dm_.Funcoes().Alerta("Erro no processo de validação das permissões do usuário", platform::kAlertaErro);
    return false;
  }
}

// Answers 2 when the user already holds the entry, 1 when he doesn't and it has a parent, and 0
// when he doesn't and it has none. A failure also gives 0, after an alert.
int PermissoesOS::UsuarioJaTemPermissao(int32_t entrada) {
  try {
    if (PermissaoJaExite(entrada)) return 2;
    return TemPai(entrada) ? 1 : 0;
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string("Erro no processo de verificação das permissões do usuário.[") + e.what() + "]",
                         platform::kAlertaErro);
    return 0;
  }
}

}  // namespace packages::usuarios
