#include "packages/usuarios/ui/tfusuario.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>

#include "packages/common/testing/test_host.h"
#include "packages/usuarios/ui/usuarios_package.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::usuarios::ui {
namespace {

namespace db = platform::db;

TEST(TfUsuarioTest, ListsVisibleUsersHidesDeleteAndUnblocksTheSelectedOne) {
  testing::TestHost host;
  host.Registra(&packages::usuarios::Register, "usuarios");
  ASSERT_NE(host.Registry().Find("TfUsuario"), nullptr);
  for (const char* sql :
       {"INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 1, 'Geral')",
        "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_GENE_EMPR_ID_GRUPO, "
        "USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) VALUES (1, 'Admin', 'ADMIN', 0, 524, 1)",
        "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_GENE_EMPR_ID_GRUPO, "
        "USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) VALUES (2, 'Maria', 'MARIA', 0, 524, 1)",
        "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN) VALUES (3, 'Sem empresa', 'SEM')",
        "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 1, 1)",
        "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (2, 2, 1)",
        "INSERT INTO LOGIN_LOG (LOGI_ID, LOGI_USER_ID) VALUES (1, 2)"}) {
    db::ExecuteAutoCommit(host.Conexao(), sql);
  }
  TfUsuario form(host.MainForm());
  form.show();
  EXPECT_EQ(form.windowTitle().toStdString(), "Cadastro de Usuários");
  EXPECT_FALSE(form.btnExcluir()->isEnabled());
  EXPECT_FALSE(form.btnExcluir()->isVisible());
  ASSERT_EQ(form.dmUsuario().cdsUsuarios_.RowCount(), 2u);
  ASSERT_EQ(form.PopupMenu1()->actions().size(), 1);
  EXPECT_EQ(form.PopupMenu1()->actions().front()->text().toStdString(), "Desbloquear Usuário");

  const auto& ds = form.dmUsuario().cdsUsuarios_;
  const size_t maria = ds.Get(0, "USER_ID").AsInteger() == 2 ? 0 : 1;
  form.grdBasico()->selectRow(static_cast<int>(maria));
  form.grdBasico()->setCurrentIndex(form.grdBasico()->model()->index(static_cast<int>(maria), 0));
  host.Dialogs().QueueAnswer(6);
  form.PopupMenu1()->actions().front()->trigger();
  db::Transaction t(host.Conexao());
  db::Statement st(t, "SELECT COUNT(*) FROM LOGIN_LOG WHERE LOGI_DTA_SAIDA IS NULL");
  st.Execute();
  st.Fetch();
  EXPECT_EQ(st.Get(0).AsInteger(), 0);
  form.close();
}

}  // namespace
}  // namespace packages::usuarios::ui
