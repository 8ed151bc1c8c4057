// TdmUsuario: the user register's data module. Owns the data sets over the
// browse list, the edited user, its companies, its permissions in one
// company and its e-mail account, and the operations on them that must hold
// together: who may see whom, unblocking stuck logins, the login checks, the
// save (one transaction) and the delete (one transaction). Works on the
// host's helper (not owned) and its connection; messages go through its
// Alerta. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::usuarios {

// The browse list's statement for the logged user (parameter :USR_ID).
struct ConsultaUsuarios {
  std::string sql;
  platform::db::Params params;
};

// One company as the company trees show it: "<code> - <name>".
struct EmpresaItem {
  int32_t id = 0;
  std::string texto;
};

// One user of the users' report: the main columns and the companies the
// user may work in.
struct UsuarioRelatorio {
  int32_t id = 0;
  std::string nome;
  std::string login;
  std::string grupo;
  std::string perfil;
  bool ativo = false;
  std::vector<EmpresaItem> empresas;  // by code
};

// What the edit form holds besides the bound user row.
struct EdicaoUsuario {
  // The password as typed. Empty keeps the stored one of an existing user;
  // a new user needs one. Never stored or shown in the clear.
  std::string senha;
};

class TdmUsuario {
 public:
  explicit TdmUsuario(TFuncoes& funcoes);
  TdmUsuario(const TdmUsuario&) = delete;
  TdmUsuario& operator=(const TdmUsuario&) = delete;

  TFuncoes& Funcoes() const { return funcoes_; }

  // ---- Browse ---------------------------------------------------------------
  // The users the logged user may see: only users with a company; a group
  // marked "N" (or no group row) restricts to the logged user's companies;
  // group 99 users only for members of group 99. Throws DbError.
  ConsultaUsuarios GeraSQL();
  // Reopens cdsUsuarios_ with GeraSQL. A failure is shown ("Erro na abertura
  // da tabela.") and leaves the list empty.
  void OpenClientDataSet();
  // True when user `userId` belongs to group 99. Throws DbError.
  bool MembroGrupo99(int32_t userId);

  // Closes the open LOGIN_LOG rows of `userId` after the confirmation, the
  // caller's own current login (Log_ID) excepted. False when not confirmed
  // or on failure (shown).
  bool Desbloquear(int32_t userId, std::string_view nomeCompleto);

  // The users' report: the users of the browse list, in its order, each
  // with its companies. Throws DbError.
  std::vector<UsuarioRelatorio> RelatorioUsuarios();

  // ---- Edited user ------------------------------------------------------------
  // Opens the edited user's row, companies, e-mail account of the current
  // company (a new row with defaults when there is none) and permissions in
  // `empresaPermissoes` (0: none yet). `userId` 0 appends a new user.
  // Throws DbError.
  void AbreUsuario(int32_t userId, int32_t empresaPermissoes = 0);
  int32_t UsuarioEditado() const;
  // Reopens cdsPermissoes for the edited user in `empresa`, dropping
  // pending permission changes. Throws DbError.
  void AbrePermissoes(int32_t empresa);
  int32_t EmpresaPermissoes() const { return empresaPermissoes_; }

  // Adds company `empresa` to the edited user (once); removes it. The
  // user's permissions in a removed company stay.
  void AtribuiEmpresa(int32_t empresa);
  void RetiraEmpresa(int32_t empresa);
  // Whether `userId` already holds company `empresa` among the edited
  // user's companies (pending changes included).
  bool JaExite(int32_t userId, int32_t empresa) const;

  // Reopens cdsGrupoUser: the user groups numbered below 99, and group 99
  // only when `logado` belongs to it. Throws DbError.
  void AbreGrupos(int32_t logado);
  // Fills the edited user's group triple from group `codigo` of
  // cdsGrupoUser and answers its name; not found (or a group the logged user
  // may not choose) clears the triple and answers "". Throws DbError.
  std::string EscolheGrupo(int32_t codigo);

  // The companies the logged user may hand out: every company with routine
  // permission 751, otherwise only his own. Ordered by code. Throws DbError.
  std::vector<EmpresaItem> EmpresasDisponiveis();
  // The edited user's companies (pending changes included), by code.
  std::vector<EmpresaItem> EmpresasAutorizadas() const;
  // The name shown for the edited user's group / profile ("" when none).
  // Throws DbError.
  std::string NomeGrupoAtual();
  std::string NomePerfilAtual();

  // Reopens cdsPesq_Perfil: the active profiles of the logged company.
  // Throws DbError.
  void AbrePerfis();
  // Fills the edited user's profile pair from profile `codigo` of
  // cdsPesq_Perfil and answers its name; not found clears the pair and
  // answers "". Throws DbError.
  std::string EscolhePerfil(int32_t codigo);
  // The edited user's profile code (0: none).
  int32_t PerfilAtual() const;

  // Reopens cdsPesq_Usuarios as the copy dialog lists them: group 99 users
  // only for a logged member of group 99. Throws DbError.
  void AbrePesqUsuarios(int32_t logado);
  // The full name of user `userId`; nullopt when there is no such user.
  // Throws DbError.
  std::optional<std::string> NomeUsuario(int32_t userId);

  // True when another user has `login` (compared trimmed). Throws DbError:
  // a failing check stops the save instead of counting as "no duplicate".
  bool JaExiste(std::string_view login, int32_t userId);
  // True for an empty text or one containing "@".
  static bool ValidaEmail(std::string_view texto);
  // The stored form of a typed password.
  static std::string SenhaArmazenada(std::string_view senha);

  // What the last refused save stopped on, so the form can show where to
  // fix it: a required field, the companies, the login, or an e-mail field
  // (its name in `campoRecusado`).
  enum class Recusa { kNenhuma, kObrigatorios, kEmpresa, kLogin, kEmail, kGravacao };
  Recusa UltimaRecusa() const { return recusa_; }
  const std::string& CampoRecusado() const { return campoRecusado_; }

  // Validates and writes the edited user, its companies, its pending
  // permissions, its e-mail account and the menu rows of cdsMenuUsuario
  // (when open) in one transaction. Any refused row
  // rolls everything back, shows the message and answers false (the pending
  // changes stay for another try). True when committed.
  bool Salvar(const EdicaoUsuario& edicao);

  // A new user given up before his first save: removes what was written for
  // him meanwhile (permissions saved at a company switch, the service-order
  // tab's grants), so nothing of a user that is not stored stays behind. Does
  // nothing when a USUARIO row `userId` exists. Throws DbError.
  void DescartaNovoUsuario(int32_t userId);

  // Deletes user `userId` with its companies, personal menu entries and
  // permissions, all or nothing. Refused (shown) when other rows refer to it.
  bool Excluir(int32_t userId);

  // Opens `dataSet` with `sql` and `params` in the helper's transaction. Throws DbError.
  void Abre(platform::db::DataSet& dataSet, const std::string& sql, const platform::db::Params& params = {});

  // Every statement the module and its tree run (for the benchmark and the
  // tests); Registra reports one.
  std::function<void(const std::string& sql)> OnSql;
  void Registra(const std::string& sql) const;

  platform::db::DataSet cdsUsuarios_;      // browse list (display only)
  platform::db::DataSet cdsUsuario;        // the edited user's row
  platform::db::DataSet cdsEmpr_Usuario;   // its companies
  platform::db::DataSet cdsPermissoes;     // its permissions in one company
  platform::db::DataSet cdsConf_Usuario;   // its e-mail account in the current company
  platform::db::DataSet cdsGrupoUser;      // groups the logged user may choose
  platform::db::DataSet cdsPesq_Perfil;    // profiles of the logged company
  platform::db::DataSet cdsPesq_Usuarios;  // copy sources
  platform::db::DataSet cdsMenuUsuario;    // menu rows (a personal menu entry), written by the save when open

 private:
  // Every rule of the save but the write; shows the first failure.
  bool Valida(const EdicaoUsuario& edicao);
  // Asks about and settles the company's default e-mail account. A failing
  // count is said and counts as no other default; a failing change is said
  // and stops the save (AbortSilencioso), which would otherwise leave two.
  void ContaPadrao(platform::db::Transaction& t);
  // Whether another user holds the default account of the logged company;
  // switches that other default off. Both throw DbError.
  bool ExisteContaPadrao(platform::db::Transaction& t);
  void MudarContaPadrao(platform::db::Transaction& t);
  // What goes with a deleted user: its companies, personal menu entries and
  // permissions. Throws DbError.
  void ExcluirMenuPersonalizado(platform::db::Transaction& t, int32_t userId);

  TFuncoes& funcoes_;
  int32_t empresaPermissoes_ = 0;
  Recusa recusa_ = Recusa::kNenhuma;
  std::string campoRecusado_;
};

}  // namespace packages::usuarios
