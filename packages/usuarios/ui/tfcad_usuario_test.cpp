#include "packages/usuarios/ui/tfcad_usuario.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/search_dialog.h"
#include "packages/usuarios/testing/menu_teste.h"
#include "packages/usuarios/ui/tfcopy_permissoes.h"
#include "packages/usuarios/ui/tfusuario.h"
#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/db/testing/consulta.h"
#include "shared/funcoes/senha_hash.h"

namespace packages::usuarios::ui {
namespace {

namespace db = platform::db;

class CadUsuarioTest : public ::testing::Test {
 protected:
  CadUsuarioTest() {
    for (const char* sql : {
             "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 1, 'Geral')",
             "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 99, 'Suporte')",
             "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_SENHA, USER_ATIVO, "
             "USER_GENE_EMPR_ID_GRUPO, USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) "
             "VALUES (1, 'Admin', 'ADMIN', 'X', 1, 0, 524, 1)",
             "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_SENHA, USER_ATIVO, "
             "USER_GENE_EMPR_ID_GRUPO, USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) "
             "VALUES (2, 'Maria', 'MARIA', 'Y', 0, 0, 524, 1)",
             "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_SENHA, USER_ATIVO, "
             "USER_GENE_EMPR_ID_GRUPO, USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) "
             "VALUES (3, 'Suporte', 'SUP', 'Z', 1, 0, 524, 99)",
             "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 1, 1)",
             "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (2, 2, 1)",
             "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (3, 3, 1)",
             "INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (1, 2, 1, 10)",
             "INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (2, 2, 1, 1)",
         }) {
      db::ExecuteAutoCommit(host_.Conexao(), sql);
    }
    // Keys drawn from the generators start past the seeded rows.
    for (const char* gen : {"GEN_USUARIO_0", "GEN_USUARIO_EMPR_0", "GEN_USUARIO_M_1"}) {
      db::ExecuteAutoCommit(host_.Conexao(), std::string("CREATE SEQUENCE ") + gen);
      db::ExecuteAutoCommit(host_.Conexao(), std::string("ALTER SEQUENCE ") + gen + " RESTART WITH 100");
    }
    host_.Funcoes().SetIdProdutoVarejon(7);
    InsereMenu(host_, {1, 0, "Cadastros"});
    InsereMenu(host_, {10, 1, "Clientes"});
  }

  std::string Isql(const std::string& sql) {
    host_.Desconecta();
    std::string out = db::testing::RunIsql(host_.Banco().File(), sql);
    host_.Reconecta();
    return out;
  }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_.Conexao(), sql); }
  // Types a new user's basic data.
  static void Preenche(TfCad_Usuario& form, const char* nome, const char* login, const char* senha) {
    form.edtNome()->setText(nome);
    form.edtLogin()->setText(login);
    form.edtSenha()->setText(senha);
    form.edtCodGrupo()->setText("1");
    form.edtCodGrupo()->setModified(true);
    form.edtCodGrupoExit();
  }
  static void EscolheEmpresa(QTreeWidget* arvore, int32_t empresa) {
    for (int i = 0; i < arvore->topLevelItemCount(); ++i) {
      if (arvore->topLevelItem(i)->data(0, Qt::UserRole).toInt() == empresa) {
        arvore->setCurrentItem(arvore->topLevelItem(i));
      }
    }
  }
  // A new user "Novo" given company 1, the form on its permissions tab.
  static void NovoNaEmpresa1(TfCad_Usuario& form) {
    form.AbreUsuario(0);
    form.show();
    Preenche(form, "Novo", "NOVO", "S3nha");
    form.pageCadastro()->setCurrentWidget(form.tabEmpresas());
    EscolheEmpresa(form.trvDisponiveis(), 1);
    form.btnAtribuiEmpresaClick();
    form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
  }

  testing::TestHost host_;
};

TEST_F(CadUsuarioTest, NewUserIsSavedWithCompanyAndEncipheredPasswordAndTheFormWaitsForTheNext) {
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(0);
  form.show();
  EXPECT_EQ(form.windowTitle().toStdString(), "Cadastro de Usuários");
  EXPECT_FALSE(form.pageCadastro()->isTabVisible(form.pageCadastro()->indexOf(form.tabEmail())));
  const QTabWidget* abas = form.pageCadastro();
  EXPECT_EQ(abas->tabText(0).toStdString(), "&1.Dados Básicos");
  EXPECT_EQ(abas->tabText(1).toStdString(), "&2.Empresas Disponíveis");
  EXPECT_EQ(abas->tabText(2).toStdString(), "&3.Permissões do Sistema");

  // Leaving the first tab with the basic data missing is refused.
  form.pageCadastro()->setCurrentWidget(form.tabEmpresas());
  EXPECT_EQ(form.pageCadastro()->currentIndex(), 0);
  EXPECT_NE(host_.Dialogs().Alertas().back().mensagem.find("ainda não preenchidas"), std::string::npos);

  Preenche(form, "Joana Silva", "joana", "Abc123");
  EXPECT_EQ(form.edtGrupo()->text().toStdString(), "Geral");
  // The permissions tab asks for the user's companies first.
  form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
            "É necessário que seja informado às empresas a que o usuário terá acesso antes de continuar.");
  EXPECT_EQ(form.pageCadastro()->currentWidget(), form.tabEmpresas());
  form.pageCadastro()->setCurrentIndex(0);
  // Saving without a company stops on the companies tab.
  form.btnOK()->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "É necessário a atribuição de uma empresa para o usuário.");
  EXPECT_EQ(form.pageCadastro()->currentWidget(), form.tabEmpresas());
  ASSERT_GE(form.trvDisponiveis()->topLevelItemCount(), 1);
  EscolheEmpresa(form.trvDisponiveis(), 1);
  // ">", a double-click and the space key on the available tree: one row.
  form.findChild<QPushButton*>("btnAtribuiEmpresa")->click();
  Q_EMIT form.trvDisponiveis()->itemDoubleClicked(form.trvDisponiveis()->currentItem(), 0);
  QTest::keyClick(form.trvDisponiveis(), Qt::Key_Space);
  ASSERT_EQ(form.trvAutorizadas()->topLevelItemCount(), 1);
  // "<" and the space key on the authorised tree take it away again.
  form.trvAutorizadas()->setCurrentItem(form.trvAutorizadas()->topLevelItem(0));
  form.findChild<QPushButton*>("btnRetiraEmpresa")->click();
  EXPECT_EQ(form.trvAutorizadas()->topLevelItemCount(), 0);
  form.findChild<QPushButton*>("btnAtribuiEmpresa")->click();
  form.trvAutorizadas()->setCurrentItem(form.trvAutorizadas()->topLevelItem(0));
  QTest::keyClick(form.trvAutorizadas(), Qt::Key_Space);
  EXPECT_EQ(form.trvAutorizadas()->topLevelItemCount(), 0);
  EscolheEmpresa(form.trvDisponiveis(), 1);
  form.findChild<QPushButton*>("btnAtribuiEmpresa")->click();
  ASSERT_EQ(form.trvAutorizadas()->topLevelItemCount(), 1);
  EXPECT_EQ(form.trvAutorizadas()->topLevelItem(0)->text(0).toStdString().rfind("1 - ", 0), 0u);

  form.btnOK()->click();
  EXPECT_TRUE(form.isVisible()) << "a new user leaves the form open for the next one";
  EXPECT_TRUE(form.edtSenha()->text().isEmpty());
  EXPECT_TRUE(form.edtNome()->text().isEmpty());
  const std::string out = Isql(
      "SET LIST ON;\nSELECT USER_ID, USER_LOGIN, USER_GENE_ID_GRUPO, "
      "(SELECT COUNT(*) FROM USUARIO_EMPR WHERE USEP_USER_ID = US.USER_ID) AS EMPRESAS, "
      "(SELECT COUNT(*) FROM CONF_USUARIO WHERE CONF_USER_ID_CONF = US.USER_ID) AS CONTAS "
      "FROM USUARIO US WHERE USER_LOGIN = 'joana';\n");
  EXPECT_NE(out.find("EMPRESAS                        1"), std::string::npos) << out;
  EXPECT_NE(out.find("CONTAS                          1"), std::string::npos) << out;
  EXPECT_EQ(out.find("Abc123"), std::string::npos);
  {
    db::Transaction t(host_.Conexao());
    db::Statement s(t, "SELECT TRIM(USER_SENHA) FROM USUARIO WHERE USER_LOGIN = 'joana'");
    s.Execute();
    ASSERT_TRUE(s.Fetch());
    EXPECT_EQ(TdmUsuario::SenhaArmazenada("Abc123"), s.Get(0).AsText());
    EXPECT_EQ(TdmUsuario::SenhaArmazenada("Abc123"), TdmUsuario::SenhaArmazenada("ABC123"));
    // Beside it, the slow salted hash the checks of this system use.
    db::Statement h(t, "SELECT USER_SENHA_HASH FROM USUARIO WHERE USER_LOGIN = 'joana'");
    h.Execute();
    ASSERT_TRUE(h.Fetch());
    const std::string hash = h.Get(0).IsNull() ? std::string() : h.Get(0).AsText();
    EXPECT_EQ(hash.rfind("pbkdf2-sha256$", 0), 0u) << hash;
    EXPECT_TRUE(shared::ConfereHashSenha("ABC123", hash));
    EXPECT_FALSE(shared::ConfereHashSenha("ABC124", hash));
  }
  form.btnCancelar()->click();
}

TEST_F(CadUsuarioTest, ExistingUserShowsNoPasswordKeepsTheStoredOneAndRefusesAnotherUsersLogin) {
  // A stored reply address the save refuses: the hidden e-mail page shows to mend it.
  host_.Funcoes().SetEmp_ID(1);
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO CONF_USUARIO (CONF_ID, CONF_EMPR_ID, CONF_USER_ID_CONF, CONF_EMAIL_RESPOSTA, "
                        "CONF_EMAIL_PADRAO) VALUES (1, 1, 2, 'resposta.loja', 0)");
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(2);
  form.show();
  EXPECT_EQ(form.edtNome()->text().toStdString(), "Maria");
  EXPECT_TRUE(form.edtSenha()->text().isEmpty()) << "the stored password is never shown";
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
  EXPECT_EQ(form.edtCodGrupo()->text().toStdString(), "1");
  EXPECT_EQ(form.edtGrupo()->text().toStdString(), "Geral");

  form.edtLogin()->setText("  ADMIN ");
  form.pageCadastro()->setCurrentWidget(form.tabEmpresas());
  form.btnOK()->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "Já consta um usuário para o login informado.");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.pageCadastro()->currentIndex(), 0) << "back where the login is typed";

  form.edtLogin()->setText("MARIA");
  form.edtNome()->setText("Maria Souza");
  form.btnOK()->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "E-mail inválido!");
  ASSERT_EQ(form.pageCadastro()->currentWidget(), form.tabEmail());
  EXPECT_TRUE(form.pageCadastro()->isTabVisible(form.pageCadastro()->indexOf(form.tabEmail())));
  auto* resposta = form.tabEmail()->findChild<QLineEdit*>("edtEmailResposta");
  ASSERT_NE(resposta, nullptr);
  EXPECT_EQ(resposta->text().toStdString(), "resposta.loja");
  resposta->setText("resposta@loja.com.br");
  form.btnOK()->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
            "Usuário \"Maria Souza\" gravado com o código 2.\r\nA janela fica aberta para o cadastro do próximo "
            "usuário.");
  EXPECT_TRUE(form.isVisible()) << "the form stays open for the next user";
  EXPECT_TRUE(form.edtNome()->text().isEmpty());
  EXPECT_NE(dm.UsuarioEditado(), 2) << "a new user row";
  db::Transaction t(host_.Conexao());
  db::Statement s(t, "SELECT USER_NOME_COMPLETO, TRIM(USER_SENHA) FROM USUARIO WHERE USER_ID = 2");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.Get(0).AsText(), "Maria Souza");
  EXPECT_EQ(s.Get(1).AsText(), "Y");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_USUARIO WHERE CONF_USER_ID_CONF = 2 AND "
                  "CONF_EMAIL_RESPOSTA = 'resposta@loja.com.br'"),
            1);
}

// "Aplicar Perfil" and "Copiar Permissões" on the permissions tab: without a
// company, then without a profile, they say what is missing; the profile
// chosen by its search button is applied only on Yes, and leaves exactly its
// entries (an entry listed twice gives one row) for the shown company.
TEST_F(CadUsuarioTest, AplicarPerfilAsksForCompanyAndProfileAndReplacesThePermissionsOnYes) {
  for (const char* sql : {
           "INSERT INTO PERFIL (PERF_ID, PERF_EMPR_ID, PERF_DESCRICAO, PERF_ATIVO) VALUES (5, 1, 'CAIXAS', 1)",
           "INSERT INTO PERFIL_PERM (PFPM_PERF_ID, PFPM_PERF_EMPR_ID, PFPM_MENU_ID) VALUES (5, 1, 10)",
           "INSERT INTO PERFIL_PERM (PFPM_PERF_ID, PFPM_PERF_EMPR_ID, PFPM_MENU_ID) VALUES (5, 1, 10)",
       }) {
    db::ExecuteAutoCommit(host_.Conexao(), sql);
  }
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(0);
  form.show();
  auto* aplicar = form.findChild<QPushButton*>("BitBtn2");
  auto* copiar = form.findChild<QPushButton*>("BitBtn1");
  ASSERT_NE(aplicar, nullptr);
  ASSERT_NE(copiar, nullptr);
  aplicar->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
            "Informe a empresa a qual será aplicadas esse perfil antes de continuar.");
  copiar->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "Informe a empresa antes de continuar.");

  NovoNaEmpresa1(form);
  ASSERT_EQ(form.edtCod_Empresa()->text().toStdString(), "1");
  aplicar->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
            "Informe um perfil a ser atribuido a este usuário antes de continuar.");
  host_.Funcoes().FilaEscolhaRegistro(0);
  form.findChild<QPushButton*>("btnPesq_Perfil")->click();
  EXPECT_EQ(form.edtCod_Perfil()->text().toStdString(), "5");
  EXPECT_EQ(form.edtPerfil()->text().toStdString(), "CAIXAS");
  EXPECT_EQ(form.focusWidget(), form.edtCod_Perfil());

  const std::string pergunta =
      "Gostaria de aplicar as permissões deste perfil ?\r\nAtenção, esta alteração sobrescreverá todas as suas "
      "permissões já existentes.";
  host_.Dialogs().QueueAnswer(7);
  aplicar->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, pergunta);
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 0u) << "No changes nothing";
  host_.Dialogs().QueueAnswer(6);
  aplicar->click();
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 1u);
  const int32_t novo = dm.UsuarioEditado();
  form.btnOK()->click();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = " + std::to_string(novo)), 1);
  EXPECT_EQ(Conta("SELECT MIN(USRM_MENU_ID) FROM USUARIO_M WHERE USRM_USER_ID = " + std::to_string(novo) +
                  " AND USRM_EMPR_ID = 1"),
            10);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO WHERE USER_ID = " + std::to_string(novo) + " AND USER_PERF_ID = 5"), 1);
}

// "Copiar Permissões" opens the copy dialog over the tab's company: Esc
// cancels it with nothing copied; Alt+Down searches the source, "&Replicar"
// copies, and the copied rows are saved with the new user.
TEST_F(CadUsuarioTest, CopiarPermissoesOpensTheDialogFromTheTabAndTheCopiedRowsAreSaved) {
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  NovoNaEmpresa1(form);
  auto* copiar = form.findChild<QPushButton*>("BitBtn1");
  ASSERT_NE(copiar, nullptr);
  auto dialogo = [] { return dynamic_cast<TfCopy_Permissoes*>(QApplication::activeModalWidget()); };
  bool viu = false;
  QTimer::singleShot(0, [&] {
    ASSERT_NE(dialogo(), nullptr);
    viu = true;
    EXPECT_EQ(dialogo()->edtNome_Para()->text().toStdString(), "Novo");
    QTest::keyClick(dialogo(), Qt::Key_Escape);
  });
  copiar->click();
  ASSERT_TRUE(viu);
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 0u);

  viu = false;
  QTimer::singleShot(0, [&] {
    TfCopy_Permissoes* copia = dialogo();
    ASSERT_NE(copia, nullptr);
    viu = true;
    host_.Funcoes().FilaEscolhaRegistro(1);  // by name: Admin, Maria
    QTest::keyClick(copia->edtCod_User_De(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(copia->edtCod_User_De()->text().toStdString(), "2");
    EXPECT_EQ(copia->edtNome_De()->text().toStdString(), "Maria");
    copia->btnReplicar()->click();
  });
  copiar->click();
  ASSERT_TRUE(viu);
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 2u);
  const int32_t novo = dm.UsuarioEditado();
  form.btnOK()->click();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = " + std::to_string(novo) +
                  " AND USRM_EMPR_ID = 1 AND USRM_MENU_ID IN (1, 10)"),
            2);
}

TEST_F(CadUsuarioTest, CopyingPermissionsOntoAnUnsavedUserSavesThemWithIt) {
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  NovoNaEmpresa1(form);
  ASSERT_EQ(form.pageCadastro()->currentWidget(), form.tabPermissoes());
  EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), "1");

  // The dialog: group-99 users are not offered to a logged non-member.
  const int32_t novo = dm.UsuarioEditado();
  TfCopy_Permissoes copia(&form, dm, form.Arvore(), 1, novo, "Novo", "Empresa 1");
  copia.show();
  EXPECT_EQ(copia.windowTitle().toStdString(), "Copiando permissões do usuário");
  EXPECT_EQ(copia.minimumSize(), copia.maximumSize()) << "a dialog of fixed size";
  EXPECT_EQ(copia.edtNome_Para()->text().toStdString(), "Novo");
  EXPECT_FALSE(dm.cdsPesq_Usuarios.Locate("USER_ID", {3}).has_value());
  copia.btnReplicar()->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "Selecione o Usuário para copiar as permissões !");
  copia.edtCod_User_De()->setText("2");
  copia.edtCod_User_De()->setModified(true);
  copia.btnReplicarClick();
  EXPECT_EQ(copia.edtNome_De()->text().toStdString(), "Maria");
  ASSERT_TRUE(copia.Copiou());
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 2u);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = " + std::to_string(novo)), 0)
      << "pending until the save";

  form.btnOK()->click();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = " + std::to_string(novo) +
                  " AND USRM_EMPR_ID = 1 AND USRM_MENU_ID IN (1, 10)"),
            2);
  form.btnCancelar()->click();
}

// The permissions tab through the window: the company picked with its search
// button (Alt+Down), the question about pending ticks asked before the code
// is looked up (and again at the next switch after a No), a company that is
// not the user's freeing the tabs, the shop's own word on an option, the
// underline under the mouse, and the sub-menu panel gone once a box outside
// it is ticked; what the save writes.
TEST_F(CadUsuarioTest, ThePermissionTabChoosesTheCompanyAsksFirstAndShowsTheShopsWords) {
  for (const char* sql : {
           "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (4, 2, 2)",
           "INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_LBL_EQUIPAMENTO) VALUES (1, 1, 'Aparelhos')",
       }) {
    db::ExecuteAutoCommit(host_.Conexao(), sql);
  }
  host_.Funcoes().SetEmp_ID(1);
  InsereMenu(host_, {100, 10, "Equipamentos", false});
  db::ExecuteAutoCommit(host_.Conexao(), "UPDATE MENU SET MENU_PARAMETRO_ABERT = 'a;b;c;1' WHERE MENU_ID = 100");
  InsereMenu(host_, {1000, 100, "Pessoa", false});
  InsereMenu(host_, {10000, 1000, "Fisica", false});
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(2);
  form.show();
  form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
  EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), "1") << "the company the host runs, one of hers";

  // Alt+Down in the code opens the search over her companies.
  host_.Funcoes().FilaEscolhaRegistro(0);
  QTest::keyClick(form.edtCod_Empresa(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), "1");
  EXPECT_FALSE(form.edtDesc_Empresa()->text().isEmpty());
  // Giving up the search empties code and name and goes back to the code;
  // picking again fills them.
  host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
  form.findChild<QPushButton*>("btnLocalizaEmpresa")->click();
  EXPECT_TRUE(form.edtCod_Empresa()->text().isEmpty());
  EXPECT_TRUE(form.edtDesc_Empresa()->text().isEmpty());
  EXPECT_EQ(form.focusWidget(), form.edtCod_Empresa());
  host_.Funcoes().FilaEscolhaRegistro(0);
  form.findChild<QPushButton*>("btnLocalizaEmpresa")->click();
  EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), "1");
  form.edtCod_EmpresaExit();
  QCoreApplication::processEvents();
  PainelPermissoes* painel = form.Painel();
  ASSERT_EQ(painel->Paginas()->count(), 1);
  EXPECT_TRUE(painel->findChild<QCheckBox*>("chk10")->isChecked());

  painel->findChild<QToolButton*>("btn10")->click();
  QCheckBox* opcao = painel->findChild<QCheckBox*>("chk100");
  ASSERT_NE(opcao, nullptr);
  EXPECT_EQ(opcao->text().toStdString(), "Aparelhos");
  QEvent entra(QEvent::Enter);
  QCoreApplication::sendEvent(opcao, &entra);
  EXPECT_TRUE(opcao->font().underline());
  EXPECT_TRUE(opcao->font().bold());
  QEvent sai(QEvent::Leave);
  QCoreApplication::sendEvent(opcao, &sai);
  EXPECT_FALSE(opcao->font().underline());

  painel->findChild<QCheckBox*>("chk1000")->click();
  ASSERT_TRUE(painel->PainelFilho()->isVisible());
  opcao->click();
  EXPECT_FALSE(painel->PainelFilho()->isVisible()) << "an option ticked closes another entry's sub-menu";
  EXPECT_TRUE(dm.cdsPermissoes.Locate("USRM_MENU_ID", {10000}).has_value());
  QTest::mouseClick(painel, Qt::LeftButton, {}, QPoint(painel->width() - 3, painel->height() - 3));
  EXPECT_FALSE(painel->PainelOpcoes()->isVisible());

  // A company that is not hers: the question first, then the tabs go.
  const size_t antes = host_.Dialogs().Alertas().size();
  host_.Dialogs().QueueAnswer(7);
  form.edtCod_Empresa()->setText("3");
  form.edtCod_Empresa()->setModified(true);
  Q_EMIT form.edtCod_Empresa()->textEdited("3");
  form.edtCod_EmpresaExit();
  ASSERT_EQ(host_.Dialogs().Alertas().size(), antes + 1);
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
            "Ocorreu alterações nas permissões deste usuário, deseja salvar essas alterações?");
  EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), "3");
  EXPECT_TRUE(form.edtDesc_Empresa()->text().isEmpty());
  EXPECT_EQ(painel->Paginas()->count(), 0);

  // After that No the next switch asks again; back in company 1 the ticks
  // were dropped, and a new tick is saved with her.
  host_.Dialogs().QueueAnswer(7);
  form.edtCod_Empresa()->setText("1");
  Q_EMIT form.edtCod_Empresa()->textEdited("1");
  form.edtCod_EmpresaExit();
  EXPECT_EQ(host_.Dialogs().Alertas().size(), antes + 2);
  ASSERT_EQ(painel->Paginas()->count(), 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(painel->findChild<QCheckBox*>("chk10000") != nullptr &&
               painel->findChild<QCheckBox*>("chk10000")->isChecked());
  painel->findChild<QToolButton*>("btn10")->click();
  painel->findChild<QCheckBox*>("chk100")->click();
  form.btnOK()->click();
  EXPECT_TRUE(form.isVisible()) << "saved, the form waits for the next user";
  EXPECT_NE(dm.UsuarioEditado(), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 2 AND USRM_EMPR_ID = 1 AND USRM_MENU_ID IN "
                  "(1, 10, 100, 1000, 10000)"),
            5);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 2 AND USRM_EMPR_ID <> 1"), 0);

  // Esc in the company code cancels the form like its cancel button: no
  // question, and a tick still pending is not written.
  const int permissoes = Conta("SELECT COUNT(*) FROM USUARIO_M");
  form.AbreUsuario(2);
  form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
  ASSERT_EQ(painel->Paginas()->count(), 1);
  painel->findChild<QToolButton*>("btn10")->click();
  painel->findChild<QCheckBox*>("chk100")->click();
  ASSERT_TRUE(dm.cdsPermissoes.HasChanges());
  const size_t alertas = host_.Dialogs().Alertas().size();
  form.edtCod_Empresa()->setFocus();
  QTest::keyClick(form.edtCod_Empresa(), Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(host_.Dialogs().Alertas().size(), alertas);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M"), permissoes);
}

// The tab shown for the first time with the focus in the form (as a click
// or a key moves it into the tab's first field): the tab's own move of the
// focus to OK keeps the modules it has just built. The company search reads
// in words, not column names.
// The permission tab opens on the company the host runs when the user may
// work there, whichever is listed last; on the last listed otherwise.
TEST_F(CadUsuarioTest, ThePermissionTabOpensOnTheCompanyTheHostRuns) {
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (4, 2, 2)");
  struct Caso {
    int32_t emExecucao;
    const char* esperada;
  };
  for (const Caso& caso : {Caso{1, "1"}, Caso{2, "2"}, Caso{3, "2"}}) {
    SCOPED_TRACE(caso.emExecucao);
    host_.Funcoes().SetEmp_ID(caso.emExecucao);
    TdmUsuario dm(host_.Funcoes());
    TfCad_Usuario form(dm);
    form.AbreUsuario(2);
    form.show();
    form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
    QCoreApplication::processEvents();
    EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), caso.esperada);
    EXPECT_EQ(dm.EmpresaPermissoes(), std::stoi(caso.esperada));
    form.btnCancelar()->click();
  }
}

TEST_F(CadUsuarioTest, ThePermissionTabShowsItsModulesTheFirstTimeAndItsCompanySearchInWords) {
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (4, 2, 2)");
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(2);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.edtNome()->setFocus();
  form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
  QCoreApplication::processEvents();
  EXPECT_EQ(form.focusWidget(), form.btnOK());
  ASSERT_EQ(form.Painel()->Paginas()->count(), 1);
  auto* modulo = form.Painel()->findChild<QToolButton*>("btn10");
  ASSERT_NE(modulo, nullptr);
  EXPECT_TRUE(modulo->isVisible());

  std::vector<std::string> titulos;
  host_.Funcoes().OnEscolheRegistro = [&](const db::DataSet& dataSet) {
    return packages::ui::EscolheRegistro(&form, dataSet, [&](QWidget* janela) {
      auto* grade = janela->findChild<QTableView*>("grdLocalizar");
      for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna) {
        if (!grade->isColumnHidden(coluna)) {
          titulos.push_back(grade->model()->headerData(coluna, Qt::Horizontal).toString().toStdString());
        }
      }
      static_cast<QDialog*>(janela)->accept();
    });
  };
  form.btnLocalizaEmpresa()->click();
  EXPECT_EQ(titulos, (std::vector<std::string>{"Código", "Empresa"}));
  EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), "1");
  EXPECT_EQ(form.edtDesc_Empresa()->text().toStdString(), "Mercearia Modelo Ltda");
  host_.Funcoes().OnEscolheRegistro = nullptr;
  form.btnCancelar()->click();
}

// A Yes to the switch question whose write the database refuses: said, and
// the code goes back to the company the tab still holds, so the next tick
// lands where the screen says. Tried again once the refusal is gone, the
// ticks are written once.
TEST_F(CadUsuarioTest, ASwitchWhoseWriteIsRefusedStaysOnTheShownCompanyAndATryAfterwardsWritesOnce) {
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (4, 2, 2)");
  InsereMenu(host_, {11, 1, "Fornecedores"});
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(2);
  form.show();
  form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
  auto troca = [&](const char* codigo) {
    form.edtCod_Empresa()->setText(codigo);
    Q_EMIT form.edtCod_Empresa()->textEdited(codigo);
    Q_EMIT form.edtCod_Empresa()->editingFinished();
    QCoreApplication::processEvents();
  };
  troca("1");
  ASSERT_NE(form.Painel()->findChild<QCheckBox*>("chk11"), nullptr);
  form.Painel()->findChild<QCheckBox*>("chk11")->click();
  db::ExecuteAutoCommit(host_.Conexao(), "CREATE EXCEPTION E_RECUSA 'permissao recusada'");
  db::ExecuteAutoCommit(host_.Conexao(),
                        "CREATE TRIGGER T_RECUSA FOR USUARIO_M BEFORE INSERT AS BEGIN EXCEPTION E_RECUSA; END");
  host_.Dialogs().QueueAnswer(6);
  troca("2");
  EXPECT_NE(host_.Dialogs().Alertas().back().mensagem.find("permissao recusada"), std::string::npos);
  EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), "1");
  EXPECT_EQ(dm.EmpresaPermissoes(), 1);
  EXPECT_TRUE(dm.cdsPermissoes.HasChanges());

  db::ExecuteAutoCommit(host_.Conexao(), "DROP TRIGGER T_RECUSA");
  host_.Dialogs().QueueAnswer(6);
  troca("2");
  EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), "2");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 2 AND USRM_EMPR_ID = 1 AND USRM_MENU_ID = 11"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 2 AND USRM_EMPR_ID = 2"), 0);
  form.btnCancelar()->click();
}

// The database lost while a box is ticked: the failure is said in its own
// words, nothing escapes the click, and the box shows the right not granted.
TEST_F(CadUsuarioTest, ATickTheDatabaseCannotTakeIsSaidAndTheBoxStaysUnticked) {
  InsereMenu(host_, {11, 1, "Fornecedores"});
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(2);
  form.show();
  form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
  QCheckBox* fornecedores = form.Painel()->findChild<QCheckBox*>("chk11");
  ASSERT_NE(fornecedores, nullptr);
  const size_t antes = host_.Dialogs().Alertas().size();
  host_.Desconecta();
  EXPECT_NO_THROW(fornecedores->click());
  host_.Reconecta();
  ASSERT_EQ(host_.Dialogs().Alertas().size(), antes + 1);
  EXPECT_EQ(host_.Dialogs().Alertas().back().tipo, platform::kAlertaErro);
  EXPECT_FALSE(host_.Dialogs().Alertas().back().mensagem.empty());
  EXPECT_FALSE(fornecedores->isChecked());
  EXPECT_FALSE(dm.cdsPermissoes.Locate("USRM_MENU_ID", {11}).has_value());
  form.btnCancelar()->click();
}

// A new user saved: the window says so with his code, and stays open
// empty for the next one.
TEST_F(CadUsuarioTest, SavingANewUserSaysSoAndTheWindowWaitsForTheNext) {
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  NovoNaEmpresa1(form);
  const int32_t codigo = dm.UsuarioEditado();
  form.btnOK()->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem,
            "Usuário \"Novo\" gravado com o código " + std::to_string(codigo) +
                ".\r\nA janela fica aberta para o cadastro do próximo usuário.");
  EXPECT_EQ(host_.Dialogs().Alertas().back().tipo, 0);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO WHERE USER_LOGIN = 'NOVO' AND USER_ID = " + std::to_string(codigo)), 1);
  EXPECT_TRUE(form.edtNome()->text().isEmpty());
  form.btnCancelar()->click();
}

// The login is stored without the blanks typed around it, the way it is
// compared and looked up where the user signs: with a blank kept in front,
// "NOVA" would name nobody. A login another user has stays refused however
// it is padded.
TEST_F(CadUsuarioTest, ALoginTypedWithBlanksAroundIsStoredWithoutThem) {
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  NovoNaEmpresa1(form);
  const int32_t codigo = dm.UsuarioEditado();
  form.edtLogin()->setText(" MARIA ");
  form.btnOK()->click();
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "Já consta um usuário para o login informado.");
  form.edtLogin()->setText("  NOVA ");
  form.btnOK()->click();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO WHERE USER_ID = " + std::to_string(codigo) +
                  " AND USER_LOGIN = 'NOVA'"),
            1);
  form.btnCancelar()->click();
}

// The profile's or the source's permissions that cannot be read (the
// database lost): each is said in its own words, the wait box goes, the
// copy dialog closes, and the user's permissions stay as they were.
TEST_F(CadUsuarioTest, AProfileOrACopyWhoseReadFailsIsSaidAndChangesNothing) {
  for (const char* sql : {
           "INSERT INTO PERFIL (PERF_ID, PERF_EMPR_ID, PERF_DESCRICAO, PERF_ATIVO) VALUES (5, 1, 'CAIXAS', 1)",
           "INSERT INTO PERFIL_PERM (PFPM_PERF_ID, PFPM_PERF_EMPR_ID, PFPM_MENU_ID) VALUES (5, 1, 10)",
       }) {
    db::ExecuteAutoCommit(host_.Conexao(), sql);
  }
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(2);
  form.show();
  form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
  form.edtCod_Perfil()->setText("5");
  form.edtCod_Perfil()->setModified(true);
  form.edtCod_PerfilExit();
  ASSERT_EQ(dm.cdsPermissoes.RowCount(), 2u);
  struct Caso {
    const char* nome;
    bool perfil;  // otherwise a copy of Admin's
    const char* mensagem;
  };
  for (const Caso& caso : {Caso{"profile", true, "Erro no processo de atribuição do perfil.\r\n["},
                           Caso{"copy", false,
                                "Erro no processo de copia das permissões entre os usuários selecionados.\r\n["}}) {
    SCOPED_TRACE(caso.nome);
    if (caso.perfil) {
      host_.Dialogs().QueueAnswer(6);
      host_.Desconecta();
      form.findChild<QPushButton*>("BitBtn2")->click();
      host_.Reconecta();
    } else {
      QTimer::singleShot(0, [&] {
        auto* copia = dynamic_cast<TfCopy_Permissoes*>(QApplication::activeModalWidget());
        ASSERT_NE(copia, nullptr);
        copia->edtCod_User_De()->setText("1");
        copia->edtCod_User_De()->setModified(true);
        host_.Desconecta();
        copia->btnReplicarClick();
        host_.Reconecta();
      });
      form.findChild<QPushButton*>("BitBtn1")->click();
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    const platform::AlertaPedido aviso = host_.Dialogs().Alertas().back();
    EXPECT_EQ(aviso.tipo, platform::kAlertaAviso);
    EXPECT_EQ(aviso.mensagem.rfind(caso.mensagem, 0), 0u) << aviso.mensagem;
    EXPECT_FALSE(host_.Dialogs().Aguardes().back().mostrar);
    EXPECT_EQ(dm.cdsPermissoes.RowCount(), 2u);
  }
  form.btnOK()->click();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 2 AND USRM_EMPR_ID = 1 AND USRM_MENU_ID IN (1, 10)"),
            2);
  form.btnCancelar()->click();
}

// A profile applied or a copy made waits in the tab like a tick: the next
// company switch asks about it (No drops it, Yes writes it) instead of
// dropping it unasked.
TEST_F(CadUsuarioTest, AnAppliedProfileOrACopyIsAskedAboutAtTheNextCompanySwitch) {
  for (const char* sql : {
           "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (4, 2, 2)",
           "INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (3, 1, 1, 1)",
           "INSERT INTO PERFIL (PERF_ID, PERF_EMPR_ID, PERF_DESCRICAO, PERF_ATIVO) VALUES (5, 1, 'CAIXAS', 1)",
           "INSERT INTO PERFIL_PERM (PFPM_PERF_ID, PFPM_PERF_EMPR_ID, PFPM_MENU_ID) VALUES (5, 1, 10)",
       }) {
    db::ExecuteAutoCommit(host_.Conexao(), sql);
  }
  const std::string pergunta = "Ocorreu alterações nas permissões deste usuário, deseja salvar essas alterações?";
  struct Caso {
    const char* nome;
    bool perfil;  // otherwise a copy of Admin's
    int resposta;
    const char* menusGravados;  // Maria's in company 1 afterwards
  };
  for (const Caso& caso : {Caso{"profile, No", true, 7, "1,10"}, Caso{"profile, Yes", true, 6, "10"},
                           Caso{"copy, Yes", false, 6, "1"}}) {
    SCOPED_TRACE(caso.nome);
    TdmUsuario dm(host_.Funcoes());
    TfCad_Usuario form(dm);
    form.AbreUsuario(2);
    form.show();
    form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
    form.edtCod_Empresa()->setText("1");
    Q_EMIT form.edtCod_Empresa()->textEdited("1");
    form.edtCod_EmpresaExit();
    ASSERT_EQ(dm.EmpresaPermissoes(), 1);
    if (caso.perfil) {
      form.edtCod_Perfil()->setText("5");
      form.edtCod_Perfil()->setModified(true);
      form.edtCod_PerfilExit();
      host_.Dialogs().QueueAnswer(6);
      form.findChild<QPushButton*>("BitBtn2")->click();
    } else {
      QTimer::singleShot(0, [] {
        auto* copia = dynamic_cast<TfCopy_Permissoes*>(QApplication::activeModalWidget());
        ASSERT_NE(copia, nullptr);
        copia->edtCod_User_De()->setText("1");
        copia->edtCod_User_De()->setModified(true);
        copia->btnReplicarClick();
      });
      form.findChild<QPushButton*>("BitBtn1")->click();
    }
    const size_t antes = host_.Dialogs().Alertas().size();
    host_.Dialogs().QueueAnswer(caso.resposta);
    form.edtCod_Empresa()->setText("2");
    Q_EMIT form.edtCod_Empresa()->textEdited("2");
    form.edtCod_EmpresaExit();
    ASSERT_EQ(host_.Dialogs().Alertas().size(), antes + 1);
    EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, pergunta);
    std::string menus;
    for (int menu : {1, 10}) {
      if (Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 2 AND USRM_EMPR_ID = 1 AND USRM_MENU_ID = " +
                std::to_string(menu)) == 1) {
        menus += (menus.empty() ? "" : ",") + std::to_string(menu);
      }
    }
    EXPECT_EQ(menus, caso.menusGravados);
    form.btnCancelar()->click();
  }
}

// A company code typed but not left (the button pressed by its accelerator
// keeps the focus in the code): the copy or the profile reaches the company
// the code shows, and the company shown before keeps its rights.
TEST_F(CadUsuarioTest, ACopyOrProfileWithTheCompanyCodeStillBeingTypedReachesThatCompany) {
  for (const char* sql : {
           "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (4, 2, 2)",
           "INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (3, 2, 2, 10)",
           "INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (4, 1, 1, 1)",
           "INSERT INTO PERFIL (PERF_ID, PERF_EMPR_ID, PERF_DESCRICAO, PERF_ATIVO) VALUES (5, 1, 'CAIXAS', 1)",
           "INSERT INTO PERFIL_PERM (PFPM_PERF_ID, PFPM_PERF_EMPR_ID, PFPM_MENU_ID) VALUES (5, 1, 1)",
           "INSERT INTO PERFIL_PERM (PFPM_PERF_ID, PFPM_PERF_EMPR_ID, PFPM_MENU_ID) VALUES (5, 1, 10)",
       }) {
    db::ExecuteAutoCommit(host_.Conexao(), sql);
  }
  auto menus = [&](int empresa) {
    std::string s;
    for (int menu : {1, 10}) {
      if (Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 2 AND USRM_EMPR_ID = " + std::to_string(empresa) +
                " AND USRM_MENU_ID = " + std::to_string(menu)) == 1) {
        s += (s.empty() ? "" : ",") + std::to_string(menu);
      }
    }
    return s;
  };
  struct Caso {
    const char* nome;
    bool perfil;  // otherwise a copy of Admin's company-1 rights
    const char* mostrada;
    const char* digitada;
    const char* menusMostrada;  // afterwards, stored
    const char* menusDigitada;
  };
  // Maria: 1,10 in company 1 and 10 in company 2.
  for (const Caso& caso : {Caso{"copy", false, "2", "1", "10", "1"}, Caso{"profile", true, "1", "2", "1", "1,10"}}) {
    SCOPED_TRACE(caso.nome);
    TdmUsuario dm(host_.Funcoes());
    TfCad_Usuario form(dm);
    form.AbreUsuario(2);
    form.show();
    form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
    form.edtCod_Empresa()->setText(caso.mostrada);
    Q_EMIT form.edtCod_Empresa()->textEdited(caso.mostrada);
    form.edtCod_EmpresaExit();
    if (caso.perfil) {
      form.edtCod_Perfil()->setText("5");
      form.edtCod_Perfil()->setModified(true);
      form.edtCod_PerfilExit();
    }
    form.edtCod_Empresa()->setText(caso.digitada);
    Q_EMIT form.edtCod_Empresa()->textEdited(caso.digitada);
    if (caso.perfil) {
      host_.Dialogs().QueueAnswer(6);
      form.findChild<QPushButton*>("BitBtn2")->click();
    } else {
      QTimer::singleShot(0, [] {
        auto* copia = dynamic_cast<TfCopy_Permissoes*>(QApplication::activeModalWidget());
        ASSERT_NE(copia, nullptr);
        copia->edtCod_User_De()->setText("1");
        copia->edtCod_User_De()->setModified(true);
        copia->btnReplicarClick();
      });
      form.findChild<QPushButton*>("BitBtn1")->click();
    }
    EXPECT_EQ(form.edtCod_Empresa()->text().toStdString(), caso.digitada);
    EXPECT_EQ(dm.EmpresaPermissoes(), std::stoi(caso.digitada)) << "the rights edited are the shown company's";
    form.btnOK()->click();
    EXPECT_EQ(menus(std::stoi(caso.mostrada)), caso.menusMostrada);
    EXPECT_EQ(menus(std::stoi(caso.digitada)), caso.menusDigitada);
    form.btnCancelar()->click();
  }
}

// Rights written by the Yes of a company switch belong to a user that is
// not stored yet: cancelling him, or the host ending with the window still
// open on him, leaves none of them behind. A stored user's rights written
// that way stay, as that Yes said.
TEST_F(CadUsuarioTest, CancellingANewUserRemovesTheRightsASwitchWroteForHim) {
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (4, 2, 2)");
  InsereMenu(host_, {11, 1, "Fornecedores"});
  struct Caso {
    const char* nome;
    int32_t usuario;  // 0: a new one
    int64_t gravadas;  // his rights in company 1 after the Yes
    int64_t ficam;     // and after the cancel
    bool depoisDeSalvar = false;  // the new user typed after saving another in the same window
    enum { kBotao, kEsc, kHostEncerra } fim = kBotao;  // how the window goes
  };
  // Maria holds 1 and 10 in company 1; the tick grants 11 and its parent 1.
  for (const Caso& caso : {Caso{"new user", 0, 2, 0}, Caso{"stored user", 2, 3, 3},
                           Caso{"second new user in a row", 0, 2, 0, true},
                           Caso{"new user, Esc", 0, 2, 0, false, Caso::kEsc},
                           Caso{"new user, host ends", 0, 2, 0, false, Caso::kHostEncerra},
                           // Maria kept 11 from the stored case: the click takes it away again.
                           Caso{"stored user, host ends", 2, 2, 2, false, Caso::kHostEncerra}}) {
    SCOPED_TRACE(caso.nome);
    TdmUsuario dm(host_.Funcoes());
    auto janela = std::make_unique<TfCad_Usuario>(dm);
    TfCad_Usuario& form = *janela;
    if (caso.depoisDeSalvar) {
      NovoNaEmpresa1(form);
      form.btnOK()->click();
      Preenche(form, "Outro", "OUTRO", "S3nha");
      form.pageCadastro()->setCurrentWidget(form.tabEmpresas());
      EscolheEmpresa(form.trvDisponiveis(), 1);
      form.btnAtribuiEmpresaClick();
      form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
    } else if (caso.usuario == 0) {
      NovoNaEmpresa1(form);
    } else {
      form.AbreUsuario(caso.usuario);
      form.show();
      form.pageCadastro()->setCurrentWidget(form.tabPermissoes());
      form.edtCod_Empresa()->setText("1");
      Q_EMIT form.edtCod_Empresa()->textEdited("1");
      form.edtCod_EmpresaExit();
    }
    const int32_t id = dm.UsuarioEditado();
    const std::string dele = "SELECT COUNT(*) FROM USUARIO_M WHERE USRM_EMPR_ID = 1 AND USRM_USER_ID = " +
                             std::to_string(id);
    QCheckBox* fornecedores = form.Painel()->findChild<QCheckBox*>("chk11");
    ASSERT_NE(fornecedores, nullptr);
    fornecedores->click();
    host_.Dialogs().QueueAnswer(6);
    form.edtCod_Empresa()->setText("2");
    Q_EMIT form.edtCod_Empresa()->textEdited("2");
    form.edtCod_EmpresaExit();
    ASSERT_EQ(Conta(dele), caso.gravadas) << "the Yes wrote the entry and its parent";
    if (caso.fim == Caso::kEsc) {
      QTest::keyClick(&form, Qt::Key_Escape);
    } else if (caso.fim == Caso::kBotao) {
      form.btnCancelar()->click();
    }
    if (caso.fim == Caso::kHostEncerra) {
      // The host unloads the package with the window still open: no Cancel runs.
      janela.reset();
    } else {
      EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Conta(dele), caso.ficam);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO WHERE USER_ID = " + std::to_string(id)), caso.usuario == 0 ? 0 : 1);
  }
}

// The copy dialog offers a user without a group, as the users' list does:
// only group 99 hides its members.
// A user whose group or profile names its company by a null column: the edit
// form shows no name for it, as the users' list does, never the name of
// company 0's group or profile of the same number.
class EmpresaNulaNoUsuarioTest : public CadUsuarioTest {};

TEST_F(EmpresaNulaNoUsuarioTest, AGroupOrProfileWithoutItsCompanyShowsNoOtherCompanysName) {
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO PERFIL (PERF_ID, PERF_EMPR_ID, PERF_DESCRICAO) VALUES (5, 0, 'PERFIL DA EMPRESA 0')");
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO PERFIL (PERF_ID, PERF_EMPR_ID, PERF_DESCRICAO) VALUES (6, 1, 'CAIXAS DA LOJA')");
  struct Caso {
    const char* nome;
    const char* colunas;  // the user's group and profile columns
    const char* grupo;    // the group's name the form shows
    const char* perfil;   // the profile's name the form shows
  };
  const Caso casos[] = {
      {"both named with their company", "0, 524, 1, 6, 1", "Geral", "CAIXAS DA LOJA"},
      {"profile without its company", "0, 524, 1, 5, NULL", "Geral", ""},
      {"group without its company", "NULL, 524, 1, 6, 1", "", "CAIXAS DA LOJA"},
  };
  int32_t id = 10;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++id;
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_SENHA, USER_ATIVO, "
                          "USER_GENE_EMPR_ID_GRUPO, USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO, USER_PERF_ID, "
                          "USER_PERF_EMPR_ID) VALUES (" +
                              std::to_string(id) + ", 'Joana', 'JOANA" + std::to_string(id) + "', 'W', 1, " +
                              c.colunas + ")");
    db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (" +
                                               std::to_string(id) + ", " + std::to_string(id) + ", 1)");
    TdmUsuario dm(host_.Funcoes());
    TfCad_Usuario form(dm);
    form.AbreUsuario(id);
    form.show();
    EXPECT_EQ(form.edtGrupo()->text().toStdString(), c.grupo);
    EXPECT_EQ(form.edtPerfil()->text().toStdString(), c.perfil);
    form.btnCancelar()->click();
  }
}

class CopiaDeUsuarioSemGrupoTest : public CadUsuarioTest {};

TEST_F(CopiaDeUsuarioSemGrupoTest, AUserWithoutAGroupIsOfferedAndHisPermissionsAreCopied) {
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_SENHA, USER_ATIVO) "
                        "VALUES (4, 'Joana', 'JOANA', 'W', 1)");
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (3, 4, 1, 10)");
  host_.Funcoes().SetUsr_ID(1);
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  NovoNaEmpresa1(form);
  const int32_t novo = dm.UsuarioEditado();
  TfCopy_Permissoes copia(&form, dm, form.Arvore(), 1, novo, "Novo", "Empresa 1");
  copia.show();
  EXPECT_TRUE(dm.cdsPesq_Usuarios.Locate("USER_ID", {4}).has_value());
  EXPECT_FALSE(dm.cdsPesq_Usuarios.Locate("USER_ID", {3}).has_value()) << "group 99 stays hidden";
  copia.edtCod_User_De()->setText("4");
  copia.edtCod_User_De()->setModified(true);
  copia.btnReplicarClick();
  EXPECT_EQ(copia.edtNome_De()->text().toStdString(), "Joana");
  ASSERT_TRUE(copia.Copiou()) << (host_.Dialogs().Alertas().empty() ? "" : host_.Dialogs().Alertas().back().mensagem);
  form.btnOK()->click();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = " + std::to_string(novo) +
                  " AND USRM_EMPR_ID = 1 AND USRM_MENU_ID = 10"),
            1);
  form.btnCancelar()->click();
}

TEST_F(CadUsuarioTest, BrowsePaintsTheActiveColumnGreenOrRed) {
  host_.Funcoes().SetUsr_ID(1);
  TfUsuario browse(host_.MainForm());
  browse.resize(900, 400);
  browse.show();
  const db::DataSet& ds = browse.dmUsuario().cdsUsuarios_;
  ASSERT_EQ(ds.RowCount(), 2u);  // the group-99 user stays hidden from group 1
  const int coluna = static_cast<int>(ds.FieldIndex("USER_ATIVO"));
  QTableView* grade = browse.grdBasico();
  grade->scrollTo(grade->model()->index(0, coluna));
  const QImage imagem = grade->viewport()->grab().toImage();
  for (int linha = 0; linha < 2; ++linha) {
    const QRect celula = grade->visualRect(grade->model()->index(linha, coluna));
    const QColor cor = imagem.pixelColor(celula.right() - 2, celula.bottom() - 2);
    const bool ativo = ds.Get(static_cast<size_t>(linha), "USER_ATIVO").AsInteger() == 1;
    EXPECT_EQ(cor, ativo ? QColor(0xA9, 0xEF, 0xA7) : QColor(0xFF, 0x80, 0x80)) << linha;
  }
  // "Conta Expira?" reads as its buttons do, not as the number stored.
  const int expira = static_cast<int>(ds.FieldIndex("USER_NUNCA_EXPIRA"));
  EXPECT_EQ(grade->model()->headerData(expira, Qt::Horizontal).toString().toStdString(), "Conta Expira?");
  EXPECT_FALSE(grade->isColumnHidden(expira));
  db::ExecuteAutoCommit(host_.Conexao(), "UPDATE USUARIO SET USER_NUNCA_EXPIRA = USER_ID - 1");
  browse.OpenClientDataSet();
  for (int linha = 0; linha < 2; ++linha) {
    const bool sim = ds.Get(static_cast<size_t>(linha), "USER_NUNCA_EXPIRA").AsInteger() == 1;
    EXPECT_EQ(grade->model()->index(linha, expira).data().toString().toStdString(), sim ? "Sim" : "Não") << linha;
  }
  ASSERT_NE(browse.fCad_Usuario(), nullptr);
  EXPECT_EQ(browse.FrmCadastro(), browse.fCad_Usuario());
  browse.close();
}

}  // namespace
}  // namespace packages::usuarios::ui
