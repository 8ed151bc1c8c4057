/*
 * Drives the browse and edit forms as a user would, with real widgets, and checks the result in
 * the database, in the grid and in the recorded alerts. The browse form's buttons do not return
 * until the edit form has closed, so each test schedules its typing with a zero timer before
 * clicking; the timer fires inside the edit form's own event loop. Search picks and the linked
 * routine are answered by the test host. Checks on stored rows come after the click has returned.
 */
#include "packages/registers/pos/ui/tfpos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

#include "packages/common/testing/test_host.h"
#include "packages/registers/pos/pos_package.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/digita.h"

namespace packages::pos::ui {
namespace {

namespace db = platform::db;

using platform::testing::Preenche;

class TFPosTest : public ::testing::Test {
 protected:
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  testing::TestHost host_;
};

// Opens the form through the host's registry instead of constructing it, which covers the
// registered name and its factory.
TEST_F(TFPosTest, HostOpensTheRegisteredFormByName) {
  host_.Registra(&Register, "pos");
  // Set inside the callback, so the test fails if the host never opened the form.
  bool viu = false;
  (void)host_.Abre("TFPos", "", [&](QWidget* form) {
    viu = true;
    EXPECT_EQ(form->windowTitle().toStdString(), "Cadastro de POS");
    form->close();
  });
  EXPECT_TRUE(viu);
}

TEST_F(TFPosTest, NewTerminalWithAcquirerFromTheLinkedRoutineIsStoredAndListedWithoutItsKey) {
  // Stands in for the acquirers' routine: it adds code 3 while the edit form is open, after the
  // form has already read its acquirers.
  host_.Funcoes().OnExecutaRotina = [&](const RotinaPedido&) {
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) "
                          "VALUES (0, 550, 3, 'GETNET')");
  };
  TFPos form(host_.MainForm());
  form.show();
  TFCadastroPOS* cad = form.frmCadastro();
  EXPECT_EQ(cad->Adquirente().Codigo()->maxLength(), 8);
  // The steps have to be queued before btnNovo is clicked, because that click blocks until btnOK
  // closes the edit form.
  QTimer::singleShot(0, [&] {
    cad->edtDescricao()->setText("CAIXA 1");
    cad->edtSerial()->setText("SN-1");
    cad->edtMerchantId()->setText("123");
    cad->edtChaveRequisicao()->setText("segredo");
    QLabel* link = cad->Adquirente().Legenda();
    EXPECT_EQ(link->text().toStdString(), "&Adquirente");
    EXPECT_EQ(link->buddy(), cad->Adquirente().Codigo()) << "an accelerator, not a literal \"&\"";
    // Enter, release and Leave are sent to the label itself, so they pass through the event filter
    // that makes it a link.
    QEvent entra(QEvent::Enter);
    QApplication::sendEvent(link, &entra);
    QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(link, &clique);
    QEvent sai(QEvent::Leave);
    QApplication::sendEvent(link, &sai);
    // Code 3 is found only because the click on the link read the acquirers again; the list loaded
    // at show time did not have it.
    Preenche(cad->Adquirente().Codigo(), "3");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "GETNET");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  // Exactly one request: the Enter and Leave events must not open the routine, and the release
  // must open it once.
  ASSERT_EQ(host_.Funcoes().RotinasPedidas().size(), 1u);
  EXPECT_EQ(host_.Funcoes().RotinasPedidas()[0].rotina, "1726");
  EXPECT_EQ(Valor("SELECT POS_DESCRICAO || '/' || POS_SERIAL || '/' || POS_MERCHANTID || '/' || POS_GENE_ID_ADQUIRENTE "
                  "|| '/' || POS_CHAVE_REQUISICAO FROM POS"),
            "CAIXA 1/SN-1/123/3/segredo");
  EXPECT_EQ(form.grdBasico()->model()->rowCount(), 1);
  const auto& cds = form.DmPos().cdsPos;
  // The key is part of the data set, since it is edited and stored, so its column has to be hidden
  // in the grid. The index is looked up by field name and does not depend on the order in the
  // SELECT.
  EXPECT_TRUE(form.grdBasico()->isColumnHidden(static_cast<int>(cds.FieldIndex("POS_CHAVE_REQUISICAO"))));
  EXPECT_FALSE(form.grdBasico()->isColumnHidden(static_cast<int>(cds.FieldIndex("ADQUIRENTE"))));
}

// The acquirer's search button and code edit: a chosen acquirer fills the
// three fields, giving up or an unknown code empties them, and a terminal
// whose acquirer was blanked is saved without one and still listed.
TEST_F(TFPosTest, AcquirerSearchFillsOrEmptiesItAndATerminalWithoutOneIsStillListed) {
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) "
                        "VALUES (0, 550, 4, 'STONE')");
  TFPos form(host_.MainForm());
  form.show();
  TFCadastroPOS* cad = form.frmCadastro();
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    cad->edtDescricao()->setText("CAIXA 2");
    const auto& adquirentes = form.DmPos().cdsAdquirentes;
    // The pick is queued before Alt+Down is sent: if the key did search, it would take this answer
    // and fill the description, and the next check would fail. Unused, it is still there for the
    // button.
    host_.Funcoes().FilaEscolhaRegistro(1);
    QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(cad->Adquirente().Codigo(), &altBaixo);
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "") << "the button alone searches";
    cad->Adquirente().Botao()->click();
    // The expected values are read from row 1 of the data set because the acquirers' query has no
    // ORDER BY, so the row's content is not fixed.
    EXPECT_EQ(cad->Adquirente().Codigo()->text().toStdString(), db::FormatValue(adquirentes.Get(1, "GENE_ID")));
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), db::FormatValue(adquirentes.Get(1, "GENE_DESCR")));
    // An empty optional plays the user who closes the search without choosing; the acquirer picked
    // just before must then disappear.
    host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
    cad->Adquirente().Botao()->click();
    EXPECT_EQ(cad->Adquirente().Codigo()->text().toStdString(), "");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "");
    Preenche(cad->Adquirente().Codigo(), "4");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "STONE");
    // An unknown code clears the code edit as well as the description, so the wrong number does
    // not stay on screen. STONE was filled in just before, which makes the clearing visible.
    Preenche(cad->Adquirente().Codigo(), "99");
    EXPECT_EQ(cad->Adquirente().Codigo()->text().toStdString(), "");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "");
    // The code is filled again so that blanking it has a description to remove.
    Preenche(cad->Adquirente().Codigo(), "4");
    Preenche(cad->Adquirente().Codigo(), "");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  // In SQL, joining text with a null gives null, so COALESCE turns the absent acquirer into -1 to
  // keep the row readable.
  EXPECT_EQ(Valor("SELECT POS_DESCRICAO || '/' || COALESCE(POS_GENE_ID_ADQUIRENTE, -1) FROM POS"), "CAIXA 2/-1");
  // Searching again lists the terminal from the database and not from the rows left in memory.
  form.btnPesquisar()->click();
  EXPECT_EQ(form.grdBasico()->model()->rowCount(), 1);
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

}  // namespace
}  // namespace packages::pos::ui

namespace packages::pos::ui {
namespace {

// A stored terminal opened and changed in the window: only its own row
// changes (another company's terminal has the same code), its key and
// creator stay, and the save stamps the server's date and time anew.
TEST_F(TFPosTest, AStoredTerminalChangedKeepsItsKeyAndCreatorAndTakesANewStamp) {
  // Both companies get a terminal 7 with the same content. Creator 9 differs from the test's own
  // user 1, and the 2020 stamp is plainly old, so an overwritten creator or a missing new stamp
  // would show.
  for (int empresa : {1, 2}) {
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO POS (POS_ID, POS_EMPR_ID, POS_DESCRICAO, POS_SERIAL, POS_GENE_EMPR_ID_ADQUIRENTE, "
                          "POS_GENE_TGEN_ID_ADQUIRENTE, POS_GENE_ID_ADQUIRENTE, POS_DTA_CADASTRO, POS_USR_ID) "
                          "VALUES (7, :E, 'BALCAO', 'S1', 0, 550, 1, '2020-01-01 08:00:00', 9)",
                          {{"E", empresa}});
  }
  TFPos form(host_.MainForm());
  form.show();
  TFCadastroPOS* cad = form.frmCadastro();
  ASSERT_EQ(form.grdBasico()->model()->rowCount(), 1) << "company 1's terminal only";
  // Alterar works on the grid's current row, so one is selected first.
  form.grdBasico()->setCurrentIndex(form.grdBasico()->model()->index(0, 0));
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // The form closes whatever the checks found: a failure fails, never hangs.
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    EXPECT_EQ(cad->edtDescricao()->text().toStdString(), "BALCAO");
    EXPECT_EQ(cad->Adquirente().Descricao()->text().toStdString(), "CIELO");
    cad->edtSerial()->setText("S2");
    // Moves the terminal from acquirer 1, shown as CIELO, to acquirer 2, so the save changes the
    // reference along with the serial.
    Preenche(cad->Adquirente().Codigo(), "2");
    cad->btnOK()->click();
  });
  form.btnAlterar()->click();
  EXPECT_TRUE(viu);
  // Each part reads company:key:serial:acquirer:creator. Company 1 now has S2 and acquirer 2 with
  // key 7 and creator 9 kept; company 2 still has S1 and acquirer 1. An update matched on POS_ID
  // alone would have changed both.
  EXPECT_EQ(Valor("SELECT LIST(POS_EMPR_ID || ':' || POS_ID || ':' || POS_SERIAL || ':' || POS_GENE_ID_ADQUIRENTE || ':' || "
                  "POS_USR_ID) FROM (SELECT * FROM POS WHERE POS_ID = 7 ORDER BY POS_EMPR_ID)"),
            "1:7:S2:2:9,2:7:S1:1:9");
  // Comparing with yesterday leaves room for a run that crosses midnight and still rules out the
  // 2020 value.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM POS WHERE POS_ID = 7 AND POS_EMPR_ID = 1 AND POS_DTA_CADASTRO > CAST('YESTERDAY' AS DATE)"),
            "1")
      << "stamped by this save";
  EXPECT_EQ(Valor("SELECT POS_DTA_CADASTRO FROM POS WHERE POS_ID = 7 AND POS_EMPR_ID = 2"), "01/01/2020 08:00:00");
  EXPECT_EQ(form.grdBasico()->model()->rowCount(), 1);
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

// What the database could not take is said before the save, naming the
// field; texts stop at their column's size, counted in characters.
TEST_F(TFPosTest, AMerchantIdThatIsNoWholeNumberIsRefusedAndTextsStopAtTheirSize) {
  TFPos form(host_.MainForm());
  form.show();
  TFCadastroPOS* cad = form.frmCadastro();
  // Ten accented letters, each two bytes in UTF-8. Five repeats make 50 characters but 100 bytes,
  // so a limit counted in bytes would cut the text too early.
  const QString acentos = QString::fromUtf8("ÁÉÍÓÚÇÃÕÂÊ");
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // The form closes whatever the checks found: a failure fails, never hangs.
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    // The X is character 51 here and in the serial, and character 101 in the request key, so it is
    // the one that must be dropped.
    cad->edtDescricao()->setText(acentos.repeated(5) + "X");
    cad->edtSerial()->setText(acentos.repeated(5) + "X");
    cad->edtChaveRequisicao()->setText(acentos.repeated(10) + "X");
    EXPECT_EQ(cad->edtDescricao()->text(), acentos.repeated(5));
    EXPECT_EQ(cad->edtSerial()->text(), acentos.repeated(5));
    EXPECT_EQ(cad->edtChaveRequisicao()->text(), acentos.repeated(10));
    // Letters, a digit run with a letter, a number beyond 32 bits and a negative one. The last is
    // a whole number, yet it is refused too, because only digits are accepted.
    for (const char* merchant : {"abc", "12a", "99999999999", "-5"}) {
      SCOPED_TRACE(merchant);
      cad->edtMerchantId()->setText(merchant);
      // Alerts pile up over the rounds, so the count is taken before each click and must grow by
      // exactly one.
      const size_t antes = host_.Dialogs().Alertas().size();
      cad->btnOK()->click();
      const auto alertas = host_.Dialogs().Alertas();
      ASSERT_EQ(alertas.size(), antes + 1);
      EXPECT_EQ(alertas.back().mensagem, "Código estabelecimento - MerchantID: \"" + std::string(merchant) +
                                             "\" não é um número inteiro.\rDigite só algarismos (como 12).");
      EXPECT_EQ(alertas.back().tipo, platform::kAlertaAviso);
      EXPECT_TRUE(cad->isVisible());
      // The focus returns to the refused field, ready for correction.
      EXPECT_EQ(cad->focusWidget(), cad->edtMerchantId());
    }
    // The largest signed 32-bit value is still accepted. This click closes the edit form, which
    // lets btnNovo return.
    cad->edtMerchantId()->setText("2147483647");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  // CHAR_LENGTH counts characters, so 50:50:100 shows that the accented texts were stored at their
  // full allowed size.
  EXPECT_EQ(Valor("SELECT POS_MERCHANTID || ':' || CHAR_LENGTH(POS_DESCRICAO) || ':' || CHAR_LENGTH(POS_SERIAL) || ':' || "
                  "CHAR_LENGTH(POS_CHAVE_REQUISICAO) FROM POS"),
            "2147483647:50:50:100");
  EXPECT_EQ(Valor("SELECT POS_DESCRICAO FROM POS"), acentos.repeated(5).toStdString());
}

}  // namespace
}  // namespace packages::pos::ui
