/*
 * Drives the list and edit forms as a user would, then checks by SQL what reached the tables. The
 * edit form runs modally, so the steps inside it are either handed to the host's Abre or queued
 * with a zero timer before the button that opens it is clicked. A flag set inside those steps
 * proves that they ran, since checks that never run cannot fail. Searches and warnings go through
 * the test host, which answers from a queue and records the messages.
 */
#include "packages/registers/paymentterms/ui/tfpaymentterms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

#include "packages/common/form_registry.h"
#include "packages/common/testing/test_host.h"
#include "packages/registers/paymentterms/paymentterms_package.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/testing/digita.h"

namespace packages::paymentterms::ui {
namespace {

namespace db = platform::db;

using platform::testing::Preenche;

// Gives each test its own host and database connection; the forms are created by the tests, so
// each decides when they go.
class TFPaymenttermsTest : public ::testing::Test {
 protected:
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  testing::TestHost host_;
};

TEST_F(TFPaymenttermsTest, HostOpensBothRegisteredFormsByName) {
  host_.Registra(&Register, "paymentterms");
  for (const char* classe : {"TFPaymentterms", "TFCadastroPaymentterms"}) {
    // Without this flag the test would pass even if the host never opened the form.
    bool viu = false;
    (void)host_.Abre(classe, "", [&](QWidget* form) {
      viu = true;
      EXPECT_EQ(form->objectName().toStdString(), classe);
      // The host's Abre goes on only after the form is closed.
      form->close();
    });
    EXPECT_TRUE(viu) << classe;
  }
}

// The edit form opened on its own by the host adds a term: it shows none of
// the stored ones, and its OK leaves them as they were.
TEST_F(TFPaymenttermsTest, TheEditFormOpenedAloneAddsATermAndChangesNoStoredOne) {
  // Term 900 with creator 9: values unlike those a new term gets, so an overwrite would show in
  // the final check.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO PAYMENTTERMS (COPA_ID, COPA_EMPR_ID, COPA_DESCRICAO, COPA_QTDE_PARCELAS, "
                        "COPA_GENE_EMPR_ID_FORMA_PGTO, COPA_GENE_TGEN_ID_FORMA_PGTO, COPA_GENE_ID_FORMA_PGTO, "
                        "COPA_USER_ID) VALUES (900, 1, 'A VISTA', 1, 0, 6, 1, 9)");
  host_.Registra(&Register, "paymentterms");
  bool viu = false;
  (void)host_.Abre("TFCadastroPaymentterms", "", [&](QWidget* form) {
    viu = true;
    auto* cad = static_cast<TFCadastroPaymentterms*>(form);
    // The form closes whatever the checks found: a failure fails, never hangs.
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    // An empty code and description show that the form stands on a new row and not on term 900.
    EXPECT_EQ(cad->edtCodigo()->text().toStdString(), "");
    EXPECT_EQ(cad->edtDescricao()->text().toStdString(), "");
    cad->edtDescricao()->setText("30 DIAS");
    // The form is looked up when the code edit is left, so the code goes in through Preenche and
    // not through setText.
    Preenche(cad->FormaPagamento().Codigo(), "3");
    cad->btnOK()->click();
  });
  EXPECT_TRUE(viu);
  // Highest key first. Term 900 is as inserted; the new one has key 1 from the company's own
  // generator, not 901, and the current user 1 as its creator.
  EXPECT_EQ(Valor("SELECT LIST(COPA_ID || ':' || COPA_DESCRICAO || ':' || COPA_GENE_ID_FORMA_PGTO || ':' || COPA_USER_ID) "
                  "FROM (SELECT * FROM PAYMENTTERMS ORDER BY COPA_ID DESC)"),
            "900:A VISTA:1:9,1:30 DIAS:3:1");
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

TEST_F(TFPaymenttermsTest, BrowseFormsShareOneModuleThatGoesWithTheLast) {
  // Weak, so that the test itself does not keep the module alive.
  std::weak_ptr<ModuloPaymentterms> modulo;
  {
    TFPaymentterms primeira(host_.MainForm());
    TFPaymentterms segunda(host_.MainForm());
    EXPECT_EQ(primeira.frmCadastro(), segunda.frmCadastro());
    // The shared pointer returned here is gone at the end of the statement, which leaves the two
    // forms as the only holders.
    modulo = ModuloPaymentterms::Obtem(host_.MainForm());
  }
  // Both forms went at the end of the block, and the module with them.
  EXPECT_TRUE(modulo.expired());
}

TEST_F(TFPaymenttermsTest, RegisteringTouchesNoHostAndAMainFormWithoutHelperIsRefusedAtCreation) {
  FormRegistry registry;
  Register(registry);  // no main form, no helper: nothing is made yet
  // A plain widget carries no "funcBasico", so the refusal has to come when the form is created.
  QWidget semAjudante;
  EXPECT_THROW((*registry.Find("TFPaymentterms"))(&semAjudante), std::runtime_error);
}

TEST_F(TFPaymenttermsTest, NewTermTypedInTheEditFormIsStoredAndListed) {
  TFPaymentterms form(host_.MainForm());
  form.show();
  TFCadastroPaymentterms* cad = form.frmCadastro();
  EXPECT_EQ(cad->windowTitle().toStdString(), "Cadastro de condições de pagamento");
  // Queued before the click on btnNovo, which does not return until the edit form closes; the
  // steps run inside that form's event loop.
  QTimer::singleShot(0, [&] {
    cad->edtDescricao()->setText("30/60");
    cad->edtQtdeParcelas()->setText("2");
    cad->edtJuros()->setText("1,5");
    Preenche(cad->FormaPagamento().Codigo(), "2");  // not enabled
    EXPECT_EQ(cad->FormaPagamento().Descricao()->text().toStdString(), "");
    EXPECT_EQ(cad->FormaPagamento().Codigo()->text().toStdString(), "");
    // Choices count from 0 in order of description: CARTAO DE CREDITO is 0 and CARTAO DE DEBITO is
    // 1.
    host_.Funcoes().FilaEscolhaRegistro(1);  // CARTAO DE DEBITO
    cad->FormaPagamento().Botao()->click();
    EXPECT_EQ(cad->FormaPagamento().Descricao()->text().toStdString(), "CARTAO DE DEBITO");
    // The search writes into the row being edited; the description typed before it must survive.
    EXPECT_EQ(cad->edtDescricao()->text().toStdString(), "30/60");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  // The description has a slash of its own: "30/60", then 2 instalments, then form 3.
  EXPECT_EQ(Valor("SELECT COPA_DESCRICAO || '/' || COPA_QTDE_PARCELAS || '/' || COPA_GENE_ID_FORMA_PGTO "
                  "FROM PAYMENTTERMS"),
            "30/60/2/3");
  // The list shows the new term without a search being run.
  EXPECT_EQ(form.grdBasico()->model()->rowCount(), 1);
}

// A payment form the company has not enabled is still cleared, and the
// clerk learns why and where forms are enabled.
class CondicoesNaTelaTest : public TFPaymenttermsTest {};

TEST_F(CondicoesNaTelaTest, ACodeOfAFormNotEnabledIsClearedSayingWhyAndWhere) {
  TFPaymentterms form(host_.MainForm());
  form.show();
  TFCadastroPaymentterms* cad = form.frmCadastro();
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // "2" is a form the company has not enabled and "x" is no number; all three codes get the same
    // warning.
    for (const char* codigo : {"2", "99", "x"}) {
      SCOPED_TRACE(codigo);
      // Counted before each code, so exactly one new warning is expected for each.
      const size_t antes = host_.Dialogs().Alertas().size();
      Preenche(cad->FormaPagamento().Codigo(), codigo);
      EXPECT_EQ(cad->FormaPagamento().Codigo()->text().toStdString(), "");
      EXPECT_EQ(cad->FormaPagamento().Descricao()->text().toStdString(), "");
      const auto alertas = host_.Dialogs().Alertas();
      ASSERT_EQ(alertas.size(), antes + 1);
      EXPECT_EQ(alertas.back().mensagem,
                "Forma pagamento: o código \"" + std::string(codigo) +
                    "\" não é uma forma de pagamento habilitada para esta empresa; o campo foi limpo.\r"
                    "Escolha uma das formas habilitadas no botão ao lado, ou habilite a forma em "
                    "Configurações do Sistema, aba \"7.Formas Pagto\".");
    }
    // An enabled one is taken without a word.
    const size_t antes = host_.Dialogs().Alertas().size();
    Preenche(cad->FormaPagamento().Codigo(), "3");
    EXPECT_EQ(cad->FormaPagamento().Descricao()->text().toStdString(), "CARTAO DE DEBITO");
    // The count is unchanged, so no warning came with the enabled form.
    EXPECT_EQ(host_.Dialogs().Alertas().size(), antes);
    cad->btnCancelar()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
}

// The payment form's search button: a chosen form is taken and the code
// edit keeps the focus; giving up empties it, and a term saved so, without a
// payment form, is stored but not listed.
TEST_F(CondicoesNaTelaTest, GivingUpTheSearchEmptiesTheFormAndATermWithoutOneIsNotListed) {
  TFPaymentterms form(host_.MainForm());
  form.show();
  TFCadastroPaymentterms* cad = form.frmCadastro();
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    cad->edtDescricao()->setText("A VISTA");
    // Queued before the key press: had Alt+Down opened a search, it would have used up this choice
    // and filled the code.
    host_.Funcoes().FilaEscolhaRegistro(1);  // CARTAO DE DEBITO
    QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(cad->FormaPagamento().Codigo(), &altBaixo);
    EXPECT_EQ(cad->FormaPagamento().Codigo()->text().toStdString(), "") << "the button alone searches";
    cad->FormaPagamento().Botao()->click();
    EXPECT_EQ(cad->FormaPagamento().Codigo()->text().toStdString(), "3");
    // The button takes the focus when clicked; the form gives it back to the code edit.
    EXPECT_EQ(cad->focusWidget(), cad->FormaPagamento().Codigo());
    // Giving up now must also remove form 3, taken just above.
    host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
    cad->FormaPagamento().Botao()->click();
    EXPECT_EQ(cad->FormaPagamento().Codigo()->text().toStdString(), "");
    EXPECT_EQ(cad->FormaPagamento().Descricao()->text().toStdString(), "");
    EXPECT_EQ(cad->focusWidget(), cad->FormaPagamento().Codigo());
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  // Joining text with a null gives null in SQL, so -1 stands in for the missing form id.
  EXPECT_EQ(Valor("SELECT COPA_DESCRICAO || '/' || COALESCE(COPA_GENE_ID_FORMA_PGTO, -1) FROM PAYMENTTERMS"),
            "A VISTA/-1");
  // Searches again, so the list is read from the database, where the join leaves out a term
  // without a form.
  form.btnPesquisar()->click();
  EXPECT_EQ(form.grdBasico()->model()->rowCount(), 0);
}

}  // namespace
}  // namespace packages::paymentterms::ui

namespace packages::paymentterms::ui {
namespace {

// A stored term opened and changed in the window: only the company's own row
// changes (another company's term has the same code); its key, creator and
// registration date stay, as only a new term gets them.
TEST_F(TFPaymenttermsTest, AStoredTermChangedKeepsItsKeyCreatorAndDate) {
  // Both companies get a term 5, so an update that looked at COPA_ID alone would change two rows.
  for (int empresa : {1, 2}) {
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO PAYMENTTERMS (COPA_ID, COPA_EMPR_ID, COPA_DESCRICAO, COPA_QTDE_PARCELAS, "
                          "COPA_GENE_EMPR_ID_FORMA_PGTO, COPA_GENE_TGEN_ID_FORMA_PGTO, COPA_GENE_ID_FORMA_PGTO, "
                          "COPA_DTA_CADASTRO, COPA_USER_ID) VALUES (5, :E, 'A PRAZO', 2, 0, 6, 1, '2020-01-01', 9)",
                          {{"E", empresa}});
  }
  TFPaymentterms form(host_.MainForm());
  form.show();
  TFCadastroPaymentterms* cad = form.frmCadastro();
  ASSERT_EQ(form.grdBasico()->model()->rowCount(), 1) << "company 1's term only";
  // btnAlterar works on the grid's current row, so one is made current first.
  form.grdBasico()->setCurrentIndex(form.grdBasico()->model()->index(0, 0));
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // The form closes whatever the checks found: a failure fails, never hangs.
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    // The edit form shows the stored term, with form 1 already described as DINHEIRO through the
    // join.
    EXPECT_EQ(cad->edtCodigo()->text().toStdString(), "5");
    EXPECT_EQ(cad->FormaPagamento().Descricao()->text().toStdString(), "DINHEIRO");
    cad->edtDescricao()->setText("A PRAZO 30/60/90");
    cad->edtQtdeParcelas()->setText("3");
    Preenche(cad->FormaPagamento().Codigo(), "4");
    cad->btnOK()->click();
  });
  form.btnAlterar()->click();
  EXPECT_TRUE(viu);
  // Company 1's row has the new description, 3 instalments and form 4, but still creator 9 and the
  // 2020 date; company 2's row is exactly as inserted.
  EXPECT_EQ(Valor("SELECT LIST(COPA_EMPR_ID || ':' || COPA_ID || ':' || COPA_DESCRICAO || ':' || COPA_QTDE_PARCELAS || ':' "
                  "|| COPA_GENE_ID_FORMA_PGTO || ':' || COPA_USER_ID || ':' || COPA_DTA_CADASTRO) "
                  "FROM (SELECT * FROM PAYMENTTERMS ORDER BY COPA_EMPR_ID)"),
            "1:5:A PRAZO 30/60/90:3:4:9:01-JAN-2020,2:5:A PRAZO:2:1:9:01-JAN-2020");
  // The generator is made when a first key is drawn, so its absence shows that the change drew
  // none.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_PAYMENTTERMS_1'"), "0")
      << "no key drawn for a change";
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

// What the database could not take, or would store as nothing, is said
// before the save, naming the field; the description stops at its column's
// 50 characters, accented ones counted as one.
TEST_F(TFPaymenttermsTest, NumbersThatAreNoneAreRefusedNamingTheFieldAndTheDescriptionStopsAtItsSize) {
  TFPaymentterms form(host_.MainForm());
  form.show();
  TFCadastroPaymentterms* cad = form.frmCadastro();
  // Ten letters of two bytes each in UTF-8, so a limit counted in bytes would stop at half the
  // length expected below.
  const QString acentos = QString::fromUtf8("ÇÃÕÉÍÓÚÂÊÔ");
  // One refused input: what is typed, the warning expected, and the edit that must have the focus
  // afterwards.
  struct Caso {
    const char* parcelas;
    const char* juros;
    const char* mensagem;
    QWidget* foco;
  };
  // Each case has one wrong field. The second is all digits, but 99999999999 is beyond the
  // 2147483647 that a 32-bit integer holds.
  const Caso casos[] = {
      {"tres", "1,5", "Qtde parcelas: \"tres\" não é um número inteiro.\rDigite só algarismos (como 12).",
       cad->edtQtdeParcelas()},
      {"99999999999", "1,5",
       "Qtde parcelas: \"99999999999\" não é um número inteiro.\rDigite só algarismos (como 12).",
       cad->edtQtdeParcelas()},
      {"3", "1,5x", "Juros: \"1,5x\" não é um número.\rDigite o valor como 1,5.", cad->edtJuros()},
  };
  bool viu = false;
  QTimer::singleShot(0, [&] {
    viu = true;
    // The form closes whatever the checks found: a failure fails, never hangs.
    const auto fecha = qScopeGuard([&] {
      if (cad->isVisible()) cad->btnCancelar()->click();
    });
    // Five repeats make 50 characters; the X is the 51st and must be cut off.
    cad->edtDescricao()->setText(acentos.repeated(5) + "X");
    EXPECT_EQ(cad->edtDescricao()->text(), acentos.repeated(5));
    // A valid form is set once, so the warnings counted below come from the numbers alone.
    Preenche(cad->FormaPagamento().Codigo(), "1");
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.parcelas) + " / " + c.juros);
      cad->edtQtdeParcelas()->setText(c.parcelas);
      cad->edtJuros()->setText(c.juros);
      const size_t antes = host_.Dialogs().Alertas().size();
      cad->btnOK()->click();
      const auto alertas = host_.Dialogs().Alertas();
      ASSERT_EQ(alertas.size(), antes + 1);
      EXPECT_EQ(alertas.back().mensagem, c.mensagem);
      EXPECT_EQ(alertas.back().tipo, platform::kAlertaAviso);
      // A refused OK leaves the form open, which lets the next case go on in the same window.
      EXPECT_TRUE(cad->isVisible());
      EXPECT_EQ(cad->focusWidget(), c.foco);
    }
    // The same row is saved once its numbers are right: the refusals above left nothing behind
    // that blocks it.
    cad->edtQtdeParcelas()->setText("3");
    cad->edtJuros()->setText("1,5");
    cad->btnOK()->click();
  });
  form.btnNovo()->click();
  EXPECT_TRUE(viu);
  // CHAR_LENGTH counts characters and not bytes, hence 50; the typed "1,5" was stored as the
  // number 1.5.
  EXPECT_EQ(Valor("SELECT COPA_QTDE_PARCELAS || ':' || COPA_JUROS || ':' || CHAR_LENGTH(COPA_DESCRICAO) FROM PAYMENTTERMS"),
            "3:1.500000000000000:50");
  EXPECT_EQ(Valor("SELECT COPA_DESCRICAO FROM PAYMENTTERMS"), acentos.repeated(5).toStdString());
}

}  // namespace
}  // namespace packages::paymentterms::ui
