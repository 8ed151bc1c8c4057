// The user form's hidden service-order tab and its personal menu row, driven
// through the form's own trees and buttons and read back from the database.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QTabWidget>
#include <QTreeWidget>

#include "packages/common/testing/test_host.h"
#include "packages/usuarios/testing/menu_teste.h"
#include "packages/usuarios/ui/tfcad_usuario.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::usuarios::ui {
namespace {

namespace db = platform::db;

// Under the service orders' entry 99: 991 with 9911 below it, and 992.
// Entry 50 is another top entry of the product; 993 belongs to another
// product and stays out of the trees.
class OrdemServicoUsuarioTest : public ::testing::Test {
 protected:
  // The sequence restarts at 100 so that permission rows written through the form get ids from 100
  // up; the first test counts them with USRM_ID >= 100. User 2 is tied to company 1 alone, the
  // company Permissoes() reads.
  OrdemServicoUsuarioTest() {
    for (const char* sql : {
             "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 1, 'Geral')",
             "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_SENHA, USER_ATIVO, "
             "USER_GENE_EMPR_ID_GRUPO, USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) "
             "VALUES (2, 'Maria', 'MARIA', 'Y', 1, 0, 524, 1)",
             "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 2, 1)",
             "CREATE SEQUENCE GEN_USUARIO_M_1",
             "ALTER SEQUENCE GEN_USUARIO_M_1 RESTART WITH 100",
         }) {
      db::ExecuteAutoCommit(host_.Conexao(), sql);
    }
    // The current product is set to 7, while 993 goes in with 8 as its last argument. A tree that
    // ignored the product would list 993 beside 991 and 992 and fail the text comparison.
    host_.Funcoes().SetIdProdutoVarejon(7);
    InsereMenu(host_, {50, 0, "Cadastros"});
    InsereMenu(host_, {99, 0, "Ordens de Serviço"});
    InsereMenu(host_, {991, 99, "Abrir O.S."});
    // 9911 is the highest menu id inserted here, and the second test expects 9911 + 1 = 9912 as
    // the next code. A higher entry added to this fixture would change that result.
    InsereMenu(host_, {9911, 991, "Trocar a fase"});
    InsereMenu(host_, {992, 99, "Encerrar O.S."});
    InsereMenu(host_, {993, 99, "De outro produto"}, 8);
  }

  // Reads the rows from the database in a transaction of its own instead of trusting the form's
  // trees. The set drops duplicates, so a test that cares about an entry stored twice has to count
  // rows as well.
  std::set<int> Permissoes() {
    std::set<int> entradas;
    db::Transaction t(host_.Conexao());
    db::Statement s(t, "SELECT USRM_MENU_ID FROM USUARIO_M WHERE USRM_USER_ID = 2 AND USRM_EMPR_ID = 1");
    s.Execute();
    while (s.Fetch()) entradas.insert(static_cast<int>(s.Get(0).AsInteger()));
    return entradas;
  }

  // The tree as "id:text" lines, children indented.
  static std::string Arvore(const QTreeWidget* arvore) {
    std::string texto;
    // The lambda is held in a std::function because it calls itself for the children. Each level
    // adds two spaces: 99 at level 0 has none, 991 has two and 9911 has four, so the text fixes
    // parentage and order as well as the ids.
    std::function<void(const QTreeWidgetItem*, int)> linha = [&](const QTreeWidgetItem* item, int nivel) {
      texto += std::string(2 * nivel, ' ') + std::to_string(item->data(0, Qt::UserRole).toInt()) + ":" +
               item->text(0).toStdString() + "\n";
      for (int i = 0; i < item->childCount(); ++i) linha(item->child(i), nivel + 1);
    };
    for (int i = 0; i < arvore->topLevelItemCount(); ++i) linha(arvore->topLevelItem(i), 0);
    return texto;
  }

  // The iterator walks nested items too, so 9911 is found two levels down. The tree must already
  // be filled: an absent id gives null, and the callers use the result directly.
  static QTreeWidgetItem* No(QTreeWidget* arvore, int id) {
    for (QTreeWidgetItemIterator it(arvore); *it; ++it) {
      if ((*it)->data(0, Qt::UserRole).toInt() == id) return *it;
    }
    return nullptr;
  }

  testing::TestHost host_;
};

TEST_F(OrdemServicoUsuarioTest, TheHiddenTabGrantsAnEntryWithItsParentAndSubtreeAndWithdrawsItsSubtreeAtOnce) {
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(2);
  form.show();
  QTabWidget* abas = form.pageCadastro();
  // The position is looked up from the page widget, so the checks do not depend on the tab order.
  // A hidden tab keeps its index and its caption in QTabWidget.
  const int indice = abas->indexOf(form.tabOrdemServico());
  EXPECT_EQ(abas->tabText(indice).toStdString(), "&4.Ordem de Serviço");
  EXPECT_FALSE(abas->isTabVisible(indice));
  // Nothing fills the trees by itself.
  EXPECT_EQ(form.trvPermissoesDisponiveis()->topLevelItemCount(), 0);
  EXPECT_EQ(form.trvPermissoesDisponiveis()->headerItem()->text(0).toStdString(), "Permissões Disponíveis");
  EXPECT_EQ(form.trvPermissoesUsuario()->headerItem()->text(0).toStdString(), "Permissões do Usuário");
  EXPECT_EQ(form.btnAtribuiOS()->text().toStdString(), ">");
  EXPECT_EQ(form.btnRetiraOS()->text().toStdString(), "<");

  // The service-order methods work on the company shown in this edit, so it is set before the
  // trees are filled and the permissions asked for.
  form.edtCod_Empresa()->setText("1");
  form.TreeViewPermissoesDisponiveis();
  EXPECT_EQ(Arvore(form.trvPermissoesDisponiveis()),
            "99:Ordens de Serviço\n  991:Abrir O.S.\n    9911:Trocar a fase\n  992:Encerrar O.S.\n");
  form.TreeviewAcessosDisponiveis();
  EXPECT_EQ(Arvore(form.trvPermissoesUsuario()), "");
  // Before any grant 991 answers 1 because it sits under 99, and 50 answers 0 because it is a top
  // entry that the user does not hold.
  EXPECT_EQ(form.UsuarioJaTemPermissao(991), 1);
  EXPECT_EQ(form.UsuarioJaTemPermissao(50), 0);

  // ">" on 991 writes it, its parent and its child, without a save.
  No(form.trvPermissoesDisponiveis(), 991)->setSelected(true);
  // click() runs the connected slot before it returns, so the database can be read on the next
  // line.
  form.btnAtribuiOS()->click();
  EXPECT_EQ(Permissoes(), (std::set<int>{99, 991, 9911}));
  EXPECT_EQ(platform::db::testing::Conta(host_.Conexao(),
                                         "SELECT COUNT(*) FROM USUARIO_M WHERE USRM_ID >= 100 AND USRM_EMPR_ID = 1"),
            3);
  // 991 still has its parent, yet the answer moves from 1 to 2: holding the entry takes precedence
  // over having a parent.
  EXPECT_EQ(form.UsuarioJaTemPermissao(991), 2);
  // Again: each entry is held once.
  form.btnAtribuiOS()->click();
  // Rows are counted here because the set from Permissoes() would look the same if the second
  // click had stored 99, 991 and 9911 again.
  EXPECT_EQ(platform::db::testing::Conta(host_.Conexao(), "SELECT COUNT(*) FROM USUARIO_M WHERE USRM_USER_ID = 2"), 3);

  form.TreeviewAcessosDisponiveis();
  EXPECT_EQ(Arvore(form.trvPermissoesUsuario()), "99:Ordens de Serviço\n  991:Abrir O.S.\n    9911:Trocar a fase\n");

  // A double-click on the granted tree is its "<": 991 and 9911 go with
  // their personal-menu rows; the parent stays.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO MENU_PERSONALIZADO (MENP_USER_ID, MENP_MENU_ID, MENP_EMPR_ID) VALUES (2, 9911, 1)");
  // This row is the counterpart of the one for 9911: 99 is not withdrawn, so its personal-menu row
  // must survive.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO MENU_PERSONALIZADO (MENP_USER_ID, MENP_MENU_ID, MENP_EMPR_ID) VALUES (2, 99, 1)");
  // The item is looked up after the tree was last filled, since a QTreeWidget that is cleared
  // deletes its items. It is selected by hand because emitting the signal, unlike a real
  // double-click, selects nothing.
  QTreeWidgetItem* abrir = No(form.trvPermissoesUsuario(), 991);
  abrir->setSelected(true);
  Q_EMIT form.trvPermissoesUsuario()->itemDoubleClicked(abrir, 0);
  EXPECT_EQ(Permissoes(), (std::set<int>{99}));
  EXPECT_EQ(platform::db::testing::Conta(host_.Conexao(), "SELECT COUNT(*) FROM MENU_PERSONALIZADO WHERE MENP_MENU_ID = 9911"), 0);
  EXPECT_EQ(platform::db::testing::Conta(host_.Conexao(), "SELECT COUNT(*) FROM MENU_PERSONALIZADO WHERE MENP_MENU_ID = 99"), 1);
  // The streamed message is evaluated only when the expectation fails, so front() is not reached
  // on an empty list.
  EXPECT_TRUE(host_.Dialogs().Alertas().empty()) << host_.Dialogs().Alertas().front().mensagem;
}

// The personal menu row passes through two stages: CriarMenuPersonalizado appends it to the form's
// data and answers its code, and the OK button stores it. The count of 0 in between shows that the
// call alone writes nothing to MENU.
TEST_F(OrdemServicoUsuarioTest, ThePersonalMenuRowIsNamedAfterTheLoginAndWrittenByTheSave) {
  TdmUsuario dm(host_.Funcoes());
  TfCad_Usuario form(dm);
  form.AbreUsuario(2);
  form.show();
  // The next code after the highest stored one, read again after the row was appended.
  EXPECT_EQ(form.CriarMenuPersonalizado(), 9912);
  EXPECT_EQ(platform::db::testing::Conta(host_.Conexao(), "SELECT COUNT(*) FROM MENU WHERE MENU_ID = 9912"), 0);
  form.btnOK()->click();
  // Only the word that the user was saved.
  ASSERT_EQ(host_.Dialogs().Alertas().size(), 1u);
  // rfind with position 0 tests only the start of the message, so the rest of its wording is free
  // to change. The size is asserted first because front() needs an element.
  EXPECT_EQ(host_.Dialogs().Alertas().front().mensagem.rfind("Usuário \"", 0), 0u)
      << host_.Dialogs().Alertas().front().mensagem;
  // The description must be the login 'MARIA', not the full name 'Maria' that the fixture also
  // stores.
  EXPECT_EQ(platform::db::testing::Conta(host_.Conexao(),
                                         "SELECT COUNT(*) FROM MENU WHERE MENU_ID = 9912 AND MENU_DESCRICAO = 'MARIA' "
                                         "AND MENU_GENE_EMPR_ID_TIPO = 0 AND MENU_GENE_TGEN_ID_TIPO = 1 "
                                         "AND MENU_GENE_ID_TIPO = 4"),
            1);
}

}  // namespace
}  // namespace packages::usuarios::ui
