// The user form opened by its class name, as the host opens the registered
// forms, and its captions that open the company and profile registers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "packages/common/testing/test_host.h"
#include "packages/usuarios/ui/tfcad_usuario.h"
#include "packages/usuarios/ui/usuarios_package.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::usuarios::ui {
namespace {

namespace db = platform::db;

// The captions answer to the button release, so no press is sent. sendEvent delivers before it
// returns, which allows an event on the stack and lets the caller check the effect at once. A
// failed ASSERT leaves only this helper, not the calling test.
void Clica(QWidget* form, const char* nome) {
  auto* legenda = form->findChild<QLabel*>(nome);
  ASSERT_NE(legenda, nullptr) << nome;
  QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QCoreApplication::sendEvent(legenda, &clique);
}

// Looks only at the top-level nodes, comparing the company code kept in each node's UserRole data.
bool Lista(QTreeWidget* arvore, int empresa) {
  for (int i = 0; i < arvore->topLevelItemCount(); ++i) {
    if (arvore->topLevelItem(i)->data(0, Qt::UserRole).toInt() == empresa) return true;
  }
  return false;
}

// One showing of the form carries the whole test, and its steps build on each other: the captions
// add a company, a group and a profile, rights are granted between clicks, and the user saved at
// the end takes the added profile.
TEST(CadUsuarioRegistro, OpenedByClassNameItSavesAUserAndItsCaptionsOpenTheCompanyAndProfileRegisters) {
  testing::TestHost host(testing::TestHost::Content::kSchema);
  auto executa = [&](const std::string& sql) { db::ExecuteAutoCommit(host.Conexao(), sql); };
  // User 1 starts with entry 751 only. The clicks that must do nothing further down rely on 867
  // and 868 being absent here.
  for (const char* sql : {
           "INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (1, 'MATRIZ')",
           "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 1, 'Geral')",
           "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_SENHA, USER_ATIVO, "
           "USER_GENE_EMPR_ID_GRUPO, USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) VALUES (1, 'Admin', 'ADMIN', 'X', 1, 0, 524, 1)",
           "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 1, 1)",
           "INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (1, 1, 1, 751)",
       }) {
    executa(sql);
  }
  // Starting at 100 keeps generated keys clear of the ids 1 to 3 that the test inserts by hand.
  for (const char* gen : {"GEN_USUARIO_0", "GEN_USUARIO_EMPR_0", "GEN_USUARIO_M_1"}) {
    executa(std::string("CREATE SEQUENCE ") + gen);
    executa(std::string("ALTER SEQUENCE ") + gen + " RESTART WITH 100");
  }
  host.Registra(Register, "usuarios");
  TFuncoes& f = host.Funcoes();
  std::vector<std::string> rotinas;
  // Plays the part of the registers: it notes the routine asked for, then inserts the row a person
  // would have added there. The test follows the length of the list to tell a click that opened
  // something from one that did not.
  f.OnExecutaRotina = [&](const RotinaPedido& pedido) {
    rotinas.push_back(pedido.rotina);
    // What the registers add meanwhile.
    if (pedido.rotina == "688") executa("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (7, 'FILIAL')");
    if (pedido.rotina == "491") {
      executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 7, 'ESTOQUE')");
    }
    if (pedido.rotina == "578") {
      executa("INSERT INTO PERFIL (PERF_ID, PERF_EMPR_ID, PERF_DESCRICAO, PERF_ATIVO) VALUES (5, 1, 'TECNICOS', 1)");
    }
  };
  // The checks run inside the callback while the form is open. An ASSERT that fails there leaves
  // only the callback, and the test goes on after Abre.
  auto abertura = host.Abre("TfCad_Usuario", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfCad_Usuario*>(janela);
    ASSERT_NE(form, nullptr);
    // Company 7 must be missing first, otherwise finding it after the click would not show that
    // the list was read again.
    EXPECT_FALSE(Lista(form->trvDisponiveis(), 7));
    Clica(form, "Label17");
    EXPECT_EQ(rotinas, std::vector<std::string>{"688"});
    EXPECT_TRUE(Lista(form->trvDisponiveis(), 7));
    Clica(form, "Label18");
    EXPECT_EQ(rotinas.size(), 2u);
    // The profiles' register needs its right: without it nothing happens.
    Clica(form, "Label30");
    EXPECT_EQ(rotinas.size(), 2u);
    // The right is a USUARIO_M row for user 1 in company 1. PermissoesUsuario is called between
    // the insert and the next click so that the form works with the new right.
    executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (2, 1, 1, 868)");
    f.PermissoesUsuario(-1);
    Clica(form, "Label31");
    ASSERT_EQ(rotinas.size(), 3u);
    EXPECT_EQ(rotinas.back(), "578");
    // The group captions, "Grupo" and the "Código" beside it, with the
    // groups' right: a group the register adds can be typed at once.
    Clica(form, "Label12");
    // Right 868 is already held at this point, so the unchanged count of 3 also shows that it does
    // not open the groups.
    EXPECT_EQ(rotinas.size(), 3u);
    executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (3, 1, 1, 867)");
    f.PermissoesUsuario(-1);
    Clica(form, "lblCodGrupo");
    ASSERT_EQ(rotinas.size(), 4u);
    EXPECT_EQ(rotinas.back(), "491");
    Clica(form, "Label12");
    EXPECT_EQ(rotinas.size(), 5u);
    form->edtCodGrupo()->setText("7");
    // QLineEdit::setText clears the modified flag, and the exit handler looks up only a changed
    // code. Setting the flag makes the text count as typed.
    form->edtCodGrupo()->setModified(true);
    form->edtCodGrupoExit();
    EXPECT_EQ(form->findChild<QLineEdit*>("edtGrupo")->text().toStdString(), "ESTOQUE");

    // The account-expiry date is open only for an account that expires.
    auto* validade = form->findChild<QLineEdit*>("edtValidade");
    ASSERT_NE(validade, nullptr);
    EXPECT_FALSE(validade->isEnabled()) << "a new account does not expire";
    // The date starts disabled, so the first "Sim" must open it, "Não" close it and the second
    // "Sim" open it again. The new user below is entered with "Sim" still chosen.
    for (const auto& [legenda, aberta] : {std::pair{"Sim", true}, std::pair{"Não", false}, std::pair{"Sim", true}}) {
      for (QRadioButton* b : form->findChild<QWidget*>("rdgContaExpira")->findChildren<QRadioButton*>()) {
        if (b->text() == QString::fromUtf8(legenda)) b->click();
      }
      EXPECT_EQ(validade->isEnabled(), aberta) << legenda;
    }

    // A new user with the profile the register just added.
    form->edtNome()->setText("Joana Silva");
    form->edtLogin()->setText("joana");
    form->edtSenha()->setText("Abc123");
    form->edtCodGrupo()->setText("1");
    form->edtCodGrupo()->setModified(true);
    form->edtCodGrupoExit();
    form->edtCod_Perfil()->setText("5");
    form->edtCod_Perfil()->setModified(true);
    form->edtCod_PerfilExit();
    EXPECT_EQ(form->edtPerfil()->text().toStdString(), "TECNICOS");
    // Company 1 is searched by code because 7 is listed as well. It has to be the current node
    // before ">" is called, which acts on the selected company.
    for (int i = 0; i < form->trvDisponiveis()->topLevelItemCount(); ++i) {
      if (form->trvDisponiveis()->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 1) {
        form->trvDisponiveis()->setCurrentItem(form->trvDisponiveis()->topLevelItem(i));
      }
    }
    form->btnAtribuiEmpresaClick();
    form->btnOK()->click();
    // After the save the form stays open on a new empty user, so this gives up that one and leaves
    // the stored user alone.
    form->btnCancelar()->click();
  });
  // The handler holds references to local variables that are destroyed before the host, so it is
  // removed once the form is done.
  f.OnExecutaRotina = nullptr;
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  // The query matches the login as typed, in lower case, together with profile 5, so a user saved
  // without the profile would not count.
  EXPECT_EQ(db::testing::Conta(host.Conexao(), "SELECT COUNT(*) FROM USUARIO WHERE USER_LOGIN = 'joana' AND USER_PERF_ID = 5"),
            1);
}

}  // namespace
}  // namespace packages::usuarios::ui
