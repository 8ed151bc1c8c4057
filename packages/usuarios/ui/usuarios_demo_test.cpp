// The user register on the demo installation's data, as its administrator
// first opens it: he is listed, and a new user is created with a group picked
// in the host's search window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/search_dialog.h"
#include "packages/usuarios/ui/tfcad_usuario.h"
#include "packages/usuarios/ui/tfusuario.h"
#include "packages/usuarios/ui/usuarios_package.h"
#include "platform/db/testing/consulta.h"

namespace packages::usuarios::ui {
namespace {

namespace db = platform::db;

// The titles of the columns a search window's grid shows, in their order.
std::vector<std::string> TitulosVisiveis(QWidget* janela) {
  // The window must hold a QTableView with this object name, as the pointer is used without a
  // check.
  auto* grade = janela->findChild<QTableView*>("grdLocalizar");
  std::vector<std::string> titulos;
  for (int visual = 0; visual < grade->horizontalHeader()->count(); ++visual) {
    // The loop walks the positions on screen and asks the header which column stands at each, so
    // the titles come out in the order seen even if columns were moved.
    const int coluna = grade->horizontalHeader()->logicalIndex(visual);
    if (!grade->isColumnHidden(coluna)) {
      titulos.push_back(grade->model()->headerData(coluna, Qt::Horizontal).toString().toStdString());
    }
  }
  return titulos;
}

// Creates a user through the real windows. The click on the new button near the end opens the edit
// form, and the code queued before it fills that form in, picks a group through the search window,
// assigns a company and saves. The checks after the click read what was stored.
TEST(UsuariosNaDemoTest, TheAdministratorIsListedAndANewUserGetsTheGroupPickedInTheSearchWindow) {
  testing::TestHost host(testing::TestHost::Content::kFirstDay);
  host.Registra(&packages::usuarios::Register, "usuarios");
  std::vector<std::string> titulos;
  int linhasDoPicker = 0;
  // Installed before any form opens, so the group search shows the real search window. The inner
  // function works that window in the user's place.
  host.Funcoes().OnEscolheRegistro = [&](const db::DataSet& dataSet) {
    return packages::ui::EscolheRegistro(QApplication::activeWindow(), dataSet, [&](QWidget* janela) {
      testing::Fotografar(janela, "usuarios-grupo-localizar.png");
      // Titles and row count are taken before the search text is typed, so they describe the whole
      // list and not a narrowed one.
      titulos = TitulosVisiveis(janela);
      linhasDoPicker = janela->findChild<QTableView*>("grdLocalizar")->model()->rowCount();
      janela->findChild<QLineEdit*>("edtLocalizar")->setText("Caixas");
      // Closes the window as confirmed; without it the search would go on waiting for a user.
      static_cast<QDialog*>(janela)->accept();
    });
  };

  TfUsuario lista(host.MainForm());
  lista.show();
  // Lets pending layout and paint events run, so that the picture shows the finished window.
  QApplication::processEvents();
  testing::Fotografar(&lista, "usuarios-demo.png");
  // A reference, not a copy: the last check of the test sees the list as it was read again after
  // the new user.
  const db::DataSet& usuarios = lista.dmUsuario().cdsUsuarios_;
  // Stops the test when ADMIN is missing, because the next check dereferences the same search
  // result.
  ASSERT_TRUE(usuarios.Locate("USER_LOGIN", {db::Value("ADMIN")}).has_value()) << usuarios.RowCount() << " usuários";
  EXPECT_EQ(usuarios.Get(*usuarios.Locate("USER_LOGIN", {db::Value("ADMIN")}), "GENE_DESCR").AsText(),
            "Administradores");

  bool gravou = false;
  // A zero timer fires as soon as an event loop runs, here the one that runs while the edit form
  // is open inside the click on btnNovo. It has to be set before that click, which does not return
  // until the form is closed.
  QTimer::singleShot(0, &lista, [&] {
    TfCad_Usuario& form = *lista.fCad_Usuario();
    form.edtNome()->setText("Carla Souza");
    form.edtLogin()->setText("CARLA");
    form.edtSenha()->setText("Caixa1");
    form.btnLocalizaGrupo()->click();
    // The group found by the text "Caixas" arrives with its code, 2; the same number is looked for
    // in the saved row below.
    EXPECT_EQ(form.edtCodGrupo()->text().toStdString(), "2");
    EXPECT_EQ(form.edtGrupo()->text().toStdString(), "Caixas");
    form.pageCadastro()->setCurrentWidget(form.tabEmpresas());
    QTreeWidget* disponiveis = form.trvDisponiveis();
    // The company is found by the id kept in the item's user data, not by its text or position.
    for (int i = 0; i < disponiveis->topLevelItemCount(); ++i) {
      if (disponiveis->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 1) {
        disponiveis->setCurrentItem(disponiveis->topLevelItem(i));
      }
    }
    // Assigns the company just made current. This must come before OK, as the saved user is
    // expected to have a USUARIO_EMPR row for company 1.
    form.btnAtribuiEmpresaClick();
    form.btnOK()->click();
    // The result is kept in a flag and asserted later, since a failed ASSERT in here would leave
    // only this function and skip the cancel that follows.
    gravou = platform::db::testing::Conta(host.Conexao(), "SELECT COUNT(*) FROM USUARIO WHERE USER_LOGIN = 'CARLA'") == 1;
    form.btnCancelar()->click();
  });
  lista.btnNovo()->click();

  // The picker lists the demo's groups by their names, without the raw key columns.
  EXPECT_EQ(titulos, (std::vector<std::string>{"Código", "Grupo"}));
  // Compared only after the click has returned, when the search window has come and gone and
  // filled in both variables.
  EXPECT_EQ(linhasDoPicker, 2);
  ASSERT_TRUE(gravou) << (host.Dialogs().Alertas().empty() ? "" : host.Dialogs().Alertas().back().mensagem);
  // The group is stored as a key of three columns, here 0, 524 and 2; all three must match, not
  // just the code shown on the form.
  EXPECT_EQ(platform::db::testing::Conta(host.Conexao(),
                                         "SELECT COUNT(*) FROM USUARIO WHERE USER_LOGIN = 'CARLA' AND "
                                         "USER_GENE_EMPR_ID_GRUPO = 0 AND USER_GENE_TGEN_ID_GRUPO = 524 AND "
                                         "USER_GENE_ID_GRUPO = 2"),
            1);
  EXPECT_EQ(platform::db::testing::Conta(host.Conexao(),
                                         "SELECT COUNT(*) FROM USUARIO_EMPR UE JOIN USUARIO US ON "
                                         "US.USER_ID = UE.USEP_USER_ID WHERE US.USER_LOGIN = 'CARLA' AND "
                                         "UE.USEP_EMPR_ID = 1"),
            1);
  // The list shows the new user beside the administrator.
  EXPECT_TRUE(usuarios.Locate("USER_LOGIN", {db::Value("CARLA")}).has_value());
  lista.close();
}

}  // namespace
}  // namespace packages::usuarios::ui
