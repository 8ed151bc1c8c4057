/*
 * Drives the users' browse form against a test host's database, from rows each test inserts
 * itself. Both tests follow one path: insert the rows, build and show the form, check which users
 * it lists, then use a command through its pop-up action or button. The outcome is read where the
 * command leaves it: the grid's pixels and the LOGIN_LOG table in the first test, the text of a
 * PDF in the second. The rows have to be in place before the form is shown, because the row counts
 * are checked right after that.
 */
#include "packages/usuarios/ui/tfusuario.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <filesystem>

#include "packages/common/testing/test_host.h"
#include "packages/usuarios/ui/usuarios_package.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/previa_impressao.h"
#include "platform/testing/run_tool.h"
#include "platform/testing/temp_dir.h"

namespace packages::usuarios::ui {
namespace {

namespace db = platform::db;

// One pass over the list as a user meets it: who is listed, which commands are offered, how the
// active column is painted, and what unblocking does to an open login.
TEST(TfUsuarioTest, ListsVisibleUsersHidesDeleteAndUnblocksTheSelectedOne) {
  testing::TestHost host;
  host.Registra(&packages::usuarios::Register, "usuarios");
  // Only the class name's registration is checked here; the form below is built directly, so that
  // its members can be reached.
  ASSERT_NE(host.Registry().Find("TfUsuario"), nullptr);
  // The group row goes in before the users that name it. Admin is inactive and Maria active, so
  // both colours appear in the grid. User 3 has neither a group nor a company and has to stay out,
  // which leaves two rows of three. The single LOGIN_LOG row is Maria's and names no
  // LOGI_DTA_SAIDA, so it counts as open.
  for (const char* sql :
       {"INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 1, 'Geral')",
        "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_GENE_EMPR_ID_GRUPO, "
        "USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO, USER_ATIVO) VALUES (1, 'Admin', 'ADMIN', 0, 524, 1, 0)",
        "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_GENE_EMPR_ID_GRUPO, "
        "USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO, USER_ATIVO) VALUES (2, 'Maria', 'MARIA', 0, 524, 1, 1)",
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
  // The test does not depend on the order of the list: with two rows, Maria is on row 0 or on row
  // 1 and Admin is on the other.
  const size_t maria = ds.Get(0, "USER_ID").AsInteger() == 2 ? 0 : 1;
  // The active column: light green for the active Maria, light red for the other.
  const int ativo = static_cast<int>(ds.FieldIndex("USER_ATIVO"));
  // The grab below holds just the visible part of the grid, so the column has to be scrolled into
  // view first or its cells would have no pixels in the image.
  form.grdBasico()->scrollTo(form.grdBasico()->model()->index(0, ativo));
  const QImage tela = form.grdBasico()->viewport()->grab().toImage();
  for (int linha = 0; linha < 2; ++linha) {
    // visualRect answers in viewport coordinates, the same as the grabbed image. The pixel taken
    // lies one in from the bottom right corner of the cell, where the background shows rather than
    // the text.
    const QRect celula = form.grdBasico()->visualRect(form.grdBasico()->model()->index(linha, ativo));
    EXPECT_EQ(tela.pixelColor(celula.right() - 1, celula.bottom() - 1).name().toStdString(),
              static_cast<size_t>(linha) == maria ? "#a9efa7" : "#ff8080");
  }
  // Both the selection and the current cell are moved to Maria's row, so the grid has one answer
  // to which user is selected.
  form.grdBasico()->selectRow(static_cast<int>(maria));
  form.grdBasico()->setCurrentIndex(form.grdBasico()->model()->index(static_cast<int>(maria), 0));
  // The answer is queued before the action is triggered, because trigger() runs the handler, and
  // with it the confirmation, before it returns.
  host.Dialogs().QueueAnswer(6);
  form.PopupMenu1()->actions().front()->trigger();
  // The transaction starts after the click, so that its count includes what the click has
  // committed: the one open login inserted above must be gone from it.
  db::Transaction t(host.Conexao());
  db::Statement st(t, "SELECT COUNT(*) FROM LOGIN_LOG WHERE LOGI_DTA_SAIDA IS NULL");
  st.Execute();
  st.Fetch();
  EXPECT_EQ(st.Get(0).AsInteger(), 0);
  form.close();
}

// "Imprimir" on the list: the users listed, each with its companies, in a
// preview printed here to a PDF; a user the list does not show is not in it.
TEST(TfUsuarioTest, ImprimirPrintsTheListedUsersWithTheirCompanies) {
  // Nothing is registered on this host, as the form is built directly and never looked up by its
  // class name.
  testing::TestHost host;
  // User 3 has a company just as the others do; what sets it apart is group 99, and it must be
  // missing from the list. Maria belongs to companies 1 and 2, so her entry has to show both. The
  // UPDATE needs company 2 to exist already: on a missing row it would change nothing, and the
  // company's name would not be found in the report.
  for (const char* sql :
       {"INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 1, 'Caixas')",
        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 524, 99, 'Suporte')",
        "UPDATE EMPRESA SET EMPR_RAZAO_SOCIAL = 'FILIAL CENTRO' WHERE EMPR_ID = 2",
        "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_ATIVO, USER_GENE_EMPR_ID_GRUPO, "
        "USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) VALUES (1, 'Admin', 'ADMIN', 1, 0, 524, 1)",
        "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_ATIVO, USER_GENE_EMPR_ID_GRUPO, "
        "USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) VALUES (2, 'Maria <Caixa>', 'MARIA', 0, 0, 524, 1)",
        "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO, USER_LOGIN, USER_ATIVO, USER_GENE_EMPR_ID_GRUPO, "
        "USER_GENE_TGEN_ID_GRUPO, USER_GENE_ID_GRUPO) VALUES (3, 'Oculto Suporte', 'SUP', 1, 0, 524, 99)",
        "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 1, 1)",
        "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (2, 2, 1)",
        "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (3, 2, 2)",
        "INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (4, 3, 1)"}) {
    db::ExecuteAutoCommit(host.Conexao(), sql);
  }
  // The folder and the path are declared before the form, so they outlive it; the printer hook
  // stored in the form keeps a reference to the path.
  platform::testing::TempDir pasta{"relatorio_usuarios"};
  const std::string pdf = (pasta / "usuarios.pdf").string();
  TfUsuario form(host.MainForm());
  form.show();
  // Sends the report to a file, so the test needs no printer and can read the text back.
  form.PrepararImpressora = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf));
  };
  ASSERT_EQ(form.dmUsuario().cdsUsuarios_.RowCount(), 2u);
  // Set before the click, since the preview opens while the click is being handled.
  platform::testing::AoAbrirPrevia(true);
  form.btnImprimir()->click();
  // When no PDF was written, the last alert the form showed becomes the failure message.
  ASSERT_TRUE(std::filesystem::exists(pdf)) << (host.Dialogs().Alertas().empty() ? "" : host.Dialogs().Alertas().back().mensagem);
  const std::string texto = platform::testing::PdfText(pdf);
  // The angle brackets in Maria's name must come out as typed; taken as markup, "<Caixa>" would
  // vanish from the text. Company 1 is looked for by its number alone, because this test does not
  // set its name. "2 usuários" is the total of the listed users, not of the three in the table.
  for (const char* esperado : {"Relatório de Usuários", "Admin", "ADMIN", "Maria <Caixa>", "MARIA", "Caixas",
                               "1 - ", "2 - FILIAL CENTRO", "2 usuários"}) {
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << " in " << texto;
  }
  EXPECT_EQ(texto.find("Oculto Suporte"), std::string::npos) << texto;
  form.close();
}

}  // namespace
}  // namespace packages::usuarios::ui
