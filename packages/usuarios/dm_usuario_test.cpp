/*
 * Exercises TdmUsuario against a real database connection taken from a TestHost. A test seeds rows
 * with plain SQL, drives the data module as the user form would (open, edit the data sets, save,
 * delete or unblock), then reads the tables back to see what was really stored. The fixture holds
 * the shared state: the host with its connection, logged user and dialogs, and the module built on
 * it. Dialog answers have to be queued before the call that asks the question, and the alerts
 * shown are read from the host afterwards.
 */
#include "packages/usuarios/dm_usuario.h"

#include <gtest/gtest.h>

#include <set>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/testing/consulta.h"

namespace packages::usuarios {
namespace {

namespace db = platform::db;

// The seeded groups carry the visibility rules under test: 1 has no restriction mark, 99 is the
// special group, and 2 is restricted because its GENE_PAR2 is 'N'.
class UsuarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<testing::TestHost>();
    Executa("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (3, 'Terceira')");
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 1, 'Geral')");
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 99, 'Suporte')");
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR2) "
            "VALUES (0, 524, 2, 'Loja', 'N')");
    // Built after the group rows are committed, so whatever the module reads already finds them.
    dm_ = std::make_unique<TdmUsuario>(host_->Funcoes());
  }
  // Commits at once, so the seeded rows are visible to the transactions the module opens for
  // itself.
  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  // Answers the first number of the query, so it serves for reading a single numeric column as
  // well as for COUNT.
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_->Conexao(), sql); }
  std::string Texto(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_->Conexao(), sql); }
  void Usuario(int id, const std::string& login, int grupo, std::initializer_list<int> empresas) {
    Executa("INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_SENHA, USER_GENE_EMPR_ID_GRUPO, "
            "USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) VALUES (" +
            std::to_string(id) + ", 'Nome " + login + "', '" + login + "', 'X', 0, 524, " + std::to_string(grupo) +
            ")");
    for (int e : empresas) {
      // USEP_ID is derived as id * 10 + company: user 10 in companies 1 and 2 gets 101 and 102,
      // user 11 in company 1 gets 111. The keys stay distinct while company numbers are below 10.
      Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (" + std::to_string(id * 10 + e) +
              ", " + std::to_string(id) + ", " + std::to_string(e) + ")");
    }
  }
  // The list depends on the logged user, so that id is set before the data set is opened again.
  // Collecting into a set makes the comparison independent of row order.
  std::set<int> Visiveis(int logado) {
    host_->Funcoes().SetUsr_ID(logado);
    dm_->OpenClientDataSet();
    std::set<int> ids;
    for (size_t r = 0; r < dm_->cdsUsuarios_.RowCount(); ++r) {
      ids.insert(static_cast<int>(dm_->cdsUsuarios_.Get(r, "USER_ID").AsInteger()));
    }
    return ids;
  }
  // A new user with everything the save requires.
  void PreencheNovo(const std::string& login) {
    // Id 0 starts a new user instead of loading one. The password is not a field here: it goes to
    // Salvar as an argument.
    dm_->AbreUsuario(0, 1);
    db::DataSet& u = dm_->cdsUsuario;
    u.Set(0, "USER_NOME_COMPLETO", "Fulano " + login);
    u.Set(0, "USER_LOGIN", login);
    u.Set(0, "USER_GENE_EMPR_ID_GRUPO", 0);
    u.Set(0, "USER_GENE_TGEN_ID_GRUPO", 524);
    u.Set(0, "USER_GENE_ID_GRUPO", 1);
    dm_->AtribuiEmpresa(1);
  }
  // Each call reads the list as it stands then, so call it after the action being checked.
  std::vector<platform::AlertaPedido> Alertas() { return host_->Dialogs().Alertas(); }

  std::unique_ptr<testing::TestHost> host_;
  std::unique_ptr<TdmUsuario> dm_;
};

// User 15 has no company and is missing from every expected set, even the one for group 99. User
// 14 shares no company with 13 or 16, which is why the restricted lists leave him out while group
// 1 still sees him.
TEST_F(UsuarioTest, EachLoggedUserSeesExactlyTheUsersHisGroupAllows) {
  Usuario(10, "GERAL1", 1, {1});
  Usuario(11, "GERAL2", 1, {2});
  Usuario(12, "SUPORTE", 99, {3});
  Usuario(13, "LOJA1", 2, {1});
  Usuario(14, "LOJA3", 2, {3});
  Usuario(15, "SEMEMPR", 1, {});
  Usuario(16, "SEMGRUPO", 7, {1});  // group without a GENERICA row
  // Group 1 (no "N"): everyone with a company but group 99; a user without a
  // group row is listed, so that he can be given one.
  EXPECT_EQ(Visiveis(10), (std::set<int>{10, 11, 13, 14, 16}));
  // Group 99: everyone with a company.
  EXPECT_EQ(Visiveis(12), (std::set<int>{10, 11, 12, 13, 14, 16}));
  // Group "N": only users sharing a company.
  EXPECT_EQ(Visiveis(13), (std::set<int>{10, 13, 16}));
  // No group row: restricted like "N", and sees himself.
  EXPECT_EQ(Visiveis(16), (std::set<int>{10, 13, 16}));
  EXPECT_FALSE(dm_->MembroGrupo99(10));
  EXPECT_TRUE(dm_->MembroGrupo99(12));
}

TEST_F(UsuarioTest, OnlyMembersOfGroup99CanChooseIt) {
  Usuario(10, "GERAL1", 1, {1});
  Usuario(12, "SUPORTE", 99, {1});
  dm_->AbreUsuario(10, 1);
  dm_->AbreGrupos(10);
  // User 10 was stored with group 1, yet the column is null after the refusal: a refused choice
  // clears the group and doesn't fall back to the earlier one.
  EXPECT_EQ(dm_->EscolheGrupo(99), "");
  EXPECT_TRUE(dm_->cdsUsuario.Get(0, "USER_GENE_ID_GRUPO").IsNull());
  EXPECT_EQ(dm_->EscolheGrupo(2), "Loja");
  EXPECT_EQ(dm_->cdsUsuario.Get(0, "USER_GENE_ID_GRUPO").AsInteger(), 2);
  // The id given to AbreGrupos decides which groups can be chosen. The user being edited is still
  // 10; only the chooser changes to 12, a member of group 99.
  dm_->AbreGrupos(12);
  EXPECT_EQ(dm_->EscolheGrupo(99), "Suporte");
  EXPECT_EQ(dm_->cdsUsuario.Get(0, "USER_GENE_TGEN_ID_GRUPO").AsInteger(), 524);
}

// The apostrophe in the login would break any statement that pasted it unescaped into SQL.
TEST_F(UsuarioTest, NewUserStoresTheCipheredPasswordWithCompanyAndDefaults) {
  PreencheNovo("o'neil");
  ASSERT_TRUE(dm_->Salvar({"segredo"})) << (Alertas().empty() ? "" : Alertas().back().mensagem);
  const int id = dm_->UsuarioEditado();
  // Typed in lower case but compared with the cipher of the upper-case text: letter case must not
  // matter in what is stored. TRIM removes padding, so only the cipher itself is compared.
  EXPECT_EQ(Texto("SELECT TRIM(USER_SENHA) FROM USUARIO WHERE USER_ID = " + std::to_string(id)),
            TdmUsuario::SenhaArmazenada("SEGREDO"));
  EXPECT_NE(TdmUsuario::SenhaArmazenada("segredo"), "SEGREDO");
  // Adding 30 to a date in SQL adds days, so the password of a new user is valid for 30 days from
  // the registration date.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO WHERE USER_ATIVO = 1 AND USER_NUNCA_EXPIRA = 0 AND "
                  "USER_VALIDADE_SENHA = USER_DTA_CADASTRO + 30 AND USER_ID = " + std::to_string(id)),
            1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_EMPR WHERE USEP_USER_ID = " + std::to_string(id)), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_USUARIO WHERE CONF_EMAIL_PADRAO = 0 AND CONF_USER_ID_CONF = " +
                  std::to_string(id)),
            1);

  // Reopened and saved without typing a password: the stored one stays.
  const std::string antes = Texto("SELECT USER_SENHA FROM USUARIO WHERE USER_ID = " + std::to_string(id));
  // For a stored user an empty password means "keep it", whereas for a new user it is a missing
  // required field, as the first refused case of the next test shows.
  dm_->AbreUsuario(id, 1);
  dm_->cdsUsuario.Set(0, "USER_NOME_COMPLETO", "Outro nome");
  ASSERT_TRUE(dm_->Salvar({""}));
  EXPECT_EQ(Texto("SELECT USER_SENHA FROM USUARIO WHERE USER_ID = " + std::to_string(id)), antes);
  EXPECT_EQ(Texto("SELECT USER_NOME_COMPLETO FROM USUARIO WHERE USER_ID = " + std::to_string(id)), "Outro nome");
  // No alert raised along the way may show the typed password.
  for (const auto& a : Alertas()) EXPECT_EQ(a.mensagem.find("segredo"), std::string::npos);
}

// Each case spoils one thing in an otherwise complete user, so the message tells which check
// refused it. The spaces around MARIA prove that logins are compared trimmed.
TEST_F(UsuarioTest, SaveRefusesMissingDataDuplicateLoginsAndBadEmails) {
  Usuario(10, "MARIA", 1, {1});
  struct Caso {
    const char* login;
    const char* senha;
    bool comEmpresa;
    const char* email;
    const char* mensagem;
  } casos[] = {
      {"NOVO", "", true, "", "Há campos obrigatórios a serem preenchidos."},
      {"NOVO", "abc", false, "", "É necessário a atribuição de uma empresa para o usuário."},
      {" MARIA ", "abc", true, "", "Já consta um usuário para o login informado."},
      {"NOVO", "abc", true, "sem-arroba", "E-mail inválido!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    // Opens a new user on each pass, so the row refused in the previous case is not carried into
    // this one.
    PreencheNovo(c.login);
    if (!c.comEmpresa) dm_->RetiraEmpresa(1);
    dm_->cdsConf_Usuario.Set(0, "CONF_USUARIO", c.email);
    EXPECT_FALSE(dm_->Salvar({c.senha}));
    ASSERT_FALSE(Alertas().empty());
    EXPECT_EQ(Alertas().back().mensagem, c.mensagem);
  }
  // Only the seeded user and his company link remain: a refusal writes nothing, not even part of
  // the rows.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_EMPR"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_USUARIO"), 0);
}

TEST_F(UsuarioTest, ARejectedEmailRowLeavesNoUserCompanyOrPermissionAndATryAfterwardsWritesAll) {
  Executa("CREATE EXCEPTION E_CONF 'conta recusada'");
  // The trigger makes the database itself refuse the account row, a failure that the checks before
  // saving can't foresee. Any other port passes.
  Executa("CREATE TRIGGER T_CONF FOR CONF_USUARIO BEFORE INSERT AS BEGIN "
          "IF (NEW.CONF_PORTA = 'X') THEN EXCEPTION E_CONF; END");
  PreencheNovo("NOVO");
  dm_->cdsConf_Usuario.Set(0, "CONF_PORTA", "X");
  // A permission is added by hand so that the rollback is proved for this table too. It is keyed
  // by UsuarioEditado() while the user is still unsaved.
  const size_t p = dm_->cdsPermissoes.Append();
  dm_->cdsPermissoes.Set(p, "USRM_ID", 1);
  dm_->cdsPermissoes.Set(p, "USRM_USER_ID", dm_->UsuarioEditado());
  dm_->cdsPermissoes.Set(p, "USRM_EMPR_ID", 1);
  dm_->cdsPermissoes.Set(p, "USRM_MENU_ID", 5);
  dm_->cdsPermissoes.Post(p);
  EXPECT_FALSE(dm_->Salvar({"abc"}));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_EMPR"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M"), 0);
  // The rows stay pending: mended, the next save writes every one.
  dm_->cdsConf_Usuario.Set(0, "CONF_PORTA", "25");
  ASSERT_TRUE(dm_->Salvar({"abc"}));
  // Exactly one row in each table also shows that the failed attempt left nothing behind for the
  // second save to duplicate.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_EMPR"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_USUARIO"), 1);
}

TEST_F(UsuarioTest, ADefaultAccountElsewhereIsAskedAboutOnceAndNoKeepsThisOneNonDefault) {
  Usuario(10, "MARIA", 1, {1});
  Executa("INSERT INTO CONF_USUARIO (CONF_ID, CONF_EMPR_ID, CONF_USER_ID_CONF, CONF_EMAIL_PADRAO) VALUES (1, 1, 10, 1)");
  PreencheNovo("NOVO");
  dm_->cdsConf_Usuario.Set(0, "CONF_EMAIL_PADRAO", 1);
  // 7 is the answer No and 6 is Yes, as in the Windows message box results. No doesn't cancel the
  // save: the account is stored without the default mark.
  host_->Dialogs().QueueAnswer(7);
  ASSERT_TRUE(dm_->Salvar({"abc"}));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_USUARIO WHERE CONF_EMAIL_PADRAO = 1"), 1);
  EXPECT_EQ(Conta("SELECT CONF_EMAIL_PADRAO FROM CONF_USUARIO WHERE CONF_USER_ID_CONF = 10"), 1);
  EXPECT_EQ(Alertas().back().mensagem, "Já existe outra Conta Padrão deseja mudar?");

  // Yes moves the default to this account: the company still keeps one.
  dm_->cdsConf_Usuario.Edit(0);
  dm_->cdsConf_Usuario.Set(0, "CONF_EMAIL_PADRAO", 1);
  dm_->cdsConf_Usuario.Post(0);
  host_->Dialogs().QueueAnswer(6);
  // The user is stored by now, so the empty password is accepted and leaves the old one in place.
  ASSERT_TRUE(dm_->Salvar({""}));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_USUARIO WHERE CONF_EMAIL_PADRAO = 1"), 1);
  EXPECT_EQ(Conta("SELECT CONF_EMAIL_PADRAO FROM CONF_USUARIO WHERE CONF_USER_ID_CONF = 10"), 0);
}

TEST_F(UsuarioTest, DeleteTakesCompaniesPersonalMenuAndPermissionsAllOrNothing) {
  Usuario(10, "MARIA", 1, {1, 2});
  Executa("INSERT INTO MENU_PERSONALIZADO (MENP_USER_ID, MENP_MENU_ID, MENP_EMPR_ID) VALUES (10, 5, 1)");
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (1, 10, 1, 5)");
  // Sums the rows in the four tables: 1 user + 2 companies + 1 personal menu entry + 1 permission
  // = 5 before the delete, 0 after it.
  const auto restantes = [&] {
    return Conta("SELECT COUNT(*) FROM USUARIO WHERE USER_ID = 10") +
           Conta("SELECT COUNT(*) FROM USUARIO_EMPR WHERE USEP_USER_ID = 10") +
           Conta("SELECT COUNT(*) FROM MENU_PERSONALIZADO WHERE MENP_USER_ID = 10") +
           Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 10");
  };
  Executa("CREATE EXCEPTION E_USER 'nao apaga'");
  // Blocks only the delete of the USUARIO row itself. All 5 rows must survive, so deletes already
  // made in the dependent tables have to be undone with it.
  Executa("CREATE TRIGGER T_USER FOR USUARIO BEFORE DELETE AS BEGIN EXCEPTION E_USER; END");
  EXPECT_FALSE(dm_->Excluir(10));
  EXPECT_EQ(restantes(), 5);
  Executa("DROP TRIGGER T_USER");
  EXPECT_TRUE(dm_->Excluir(10));
  EXPECT_EQ(restantes(), 0);
}

TEST_F(UsuarioTest, UnblockingClosesOpenLoginsButTheCallersOwn) {
  Usuario(10, "MARIA", 1, {1});
  Usuario(11, "JOSE", 1, {1});
  // Inserted without LOGI_DTA_SAIDA, and a null exit date is what counts as an open login. Logins
  // 1 to 3 belong to user 10, login 4 to user 11.
  for (int id = 1; id <= 3; ++id) {
    Executa("INSERT INTO LOGIN_LOG (LOGI_ID, LOGI_USER_ID) VALUES (" + std::to_string(id) + ", 10)");
  }
  Executa("INSERT INTO LOGIN_LOG (LOGI_ID, LOGI_USER_ID) VALUES (4, 11)");
  host_->Funcoes().SetUsr_ID(10);
  // Login 2 is the caller's own session, the one that must stay open.
  host_->Funcoes().SetLog_ID("2");
  host_->Dialogs().QueueAnswer(7);
  EXPECT_FALSE(dm_->Desbloquear(10, "Nome MARIA"));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LOGIN_LOG WHERE LOGI_DTA_SAIDA IS NULL"), 4);
  host_->Dialogs().QueueAnswer(6);
  EXPECT_TRUE(dm_->Desbloquear(10, "Nome MARIA"));
  EXPECT_EQ(Alertas().back().mensagem, "Confirma o desbloqueio do usuário selecionado?\r\n\r\nNome MARIA");
  // Of logins 1, 2 and 3 only 2 is left, and login 4 of the other user is untouched.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LOGIN_LOG WHERE LOGI_DTA_SAIDA IS NULL AND LOGI_USER_ID = 10"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LOGIN_LOG WHERE LOGI_DTA_SAIDA IS NULL AND LOGI_ID IN (2, 4)"), 2);
  host_->Dialogs().QueueAnswer(6);
  EXPECT_TRUE(dm_->Desbloquear(11, "Nome JOSE"));
  // Unblocking user 11 closes login 4, so the caller's login 2 is the single one still open.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LOGIN_LOG WHERE LOGI_DTA_SAIDA IS NULL"), 1);
}

}  // namespace
}  // namespace packages::usuarios
