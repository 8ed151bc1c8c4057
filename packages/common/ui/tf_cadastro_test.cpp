/*
 * Drives the register form and the list form through their buttons, keys and controls against a
 * test database, then checks what was stored. The fixture commits two terminals and opens them in
 * one shared data set, which the forms under test edit or list. A test sets the form's references,
 * shows it, acts on its controls and looks at the form and the data set. Where storage matters it
 * ends by querying through the engine's own tool, so a change held only in memory cannot pass for
 * a stored one.
 */
#include "packages/common/ui/tf_cadastro.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/tf_basico.h"
#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"

namespace packages::ui {
namespace {

namespace db = platform::db;

// A package's register form: one text field and a rule.
class CadastroTerminal : public TfCadastro {
 public:
  // The text field is given tabCadastro as parent, so the raw pointer kept in serial is for the
  // tests to reach it and is not deleted here.
  explicit CadastroTerminal(QWidget* parent = nullptr) : TfCadastro(parent) {
    serial = new DbEdit("TERM_SERIAL", tabCadastro());
    serial->setObjectName("edtSerial");
    LayoutCadastro()->addWidget(serial);
    SetPrimeiroControle(serial);
    // Called last, when the field is already in the layout and named as first control. Inside a
    // constructor a virtual call goes no further down than this class, so an override in a class
    // derived from this one would not run here.
    FormCreate();
  }
  // Refuses one exact text and accepts anything else, an empty field included. The counter lets a
  // test tell how many times OK asked.
  bool IsValidData() override {
    ++validacoes;
    return serial->text() != "INVALIDO";
  }
  // The base runs first, as the form's hooks expect of descendants; the counter then shows whether
  // a change was reported at all.
  void DbEditChange(QWidget* sender) override {
    TfCadastro::DbEditChange(sender);
    ++mudancas;
  }
  DbEdit* serial;
  int validacoes = 0;
  int mudancas = 0;
};

class TfCadastroTest : public ::testing::Test {
 protected:
  // The rows are committed before the data set opens, and the query orders by TERM_ID, so row 0 is
  // terminal 1 (PRIMEIRO) and row 1 is terminal 2 (SEGUNDO). The tests address rows by these
  // positions.
  void SetUp() override {
    db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO TERMINAL (TERM_ID, TERM_EMPR_ID, TERM_SERIAL) VALUES (1, 1, 'PRIMEIRO')");
    db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO TERMINAL (TERM_ID, TERM_EMPR_ID, TERM_SERIAL) VALUES (2, 1, 'SEGUNDO')");
    Reabre();
  }
  void Reabre() {
    host_.Funcoes().EmTransacao([&](db::Transaction& t) {
      terminais_.Open(t, "SELECT TERM_ID, TERM_EMPR_ID, TERM_SERIAL FROM TERMINAL ORDER BY TERM_ID");
    });
  }
  // What the engine's own tool reads, with every attachment of ours closed.
  std::string Isql(const std::string& sql) {
    host_.Desconecta();
    std::string out = db::testing::RunIsql(host_.Banco().File(), sql);
    // Connected again before returning, because a test may go on using the database after the
    // query, as the loop over refused stores does.
    host_.Reconecta();
    return out;
  }
  // The references go in before show(), since the form reads them while being shown. In insert
  // mode the row passed here does not matter: the form replaces it with the one it appends.
  void Mostra(CadastroTerminal& form, TfCadastro::Modo modo, size_t linha = 0) {
    form.SetDataSetCadastro(&terminais_);
    form.SetFuncCadastro(&host_.Funcoes());
    form.SetModo(modo);
    form.SetLinha(linha);
    form.show();
    QApplication::processEvents();
  }

  // Declared before the data set, so it is destroyed after it and the connection outlives the rows
  // read through it.
  testing::TestHost host_{testing::TestHost::Content::kSchema};
  db::DataSet terminais_{"TERMINAL", {"TERM_ID", "TERM_EMPR_ID"}};
};

TEST_F(TfCadastroTest, OkStoresTheEditedRowAndCloses) {
  CadastroTerminal form(host_.MainForm());
  Mostra(form, TfCadastro::Modo::kEdicao, 1);
  EXPECT_EQ(form.pageCadastro()->currentWidget(), form.tabCadastro());
  EXPECT_EQ(form.serial->text(), "SEGUNDO");
  EXPECT_EQ(form.mudancas, 0);  // loading by code is no change
  form.serial->setText("ALTERADO Ação");
  // Only a lower bound is checked, so the test does not depend on how many notifications one
  // setText gives.
  EXPECT_GT(form.mudancas, 0);
  testing::Fotografar(&form, "tf_cadastro.png");
  form.btnOK()->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(terminais_.HasChanges());
  const std::string out = Isql("SELECT 'SERIAL=' || TERM_SERIAL FROM TERMINAL WHERE TERM_ID = 2;\n");
  // The match stops at the first letter of the accented word, so the result does not hang on the
  // character set the tool prints in.
  EXPECT_NE(out.find("SERIAL=ALTERADO A"), std::string::npos) << out;
}

// Looks at both sides: the row in memory must be back to PRIMEIRO, and the table must never have
// received the new text.
TEST_F(TfCadastroTest, CancelStoresNothingAndDropsThePendingChange) {
  CadastroTerminal form(host_.MainForm());
  Mostra(form, TfCadastro::Modo::kEdicao, 0);
  form.serial->setText("NAO GRAVAR");
  form.btnCancelar()->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(terminais_.HasChanges());
  EXPECT_EQ(db::FormatValue(terminais_.Get(0, "TERM_SERIAL")), "PRIMEIRO");
  const std::string out = Isql("SELECT 'SERIAL=' || TERM_SERIAL FROM TERMINAL WHERE TERM_ID = 1;\n");
  EXPECT_NE(out.find("SERIAL=PRIMEIRO"), std::string::npos) << out;
}

TEST_F(TfCadastroTest, InvalidDataKeepsTheFormOpenAndStoresNothing) {
  CadastroTerminal form(host_.MainForm());
  Mostra(form, TfCadastro::Modo::kEdicao, 0);
  form.serial->setText("INVALIDO");
  form.btnOK()->click();
  EXPECT_EQ(form.validacoes, 1);
  EXPECT_TRUE(form.isVisible());
  // The same showing goes on after the refusal: correcting the text and pressing OK again must
  // store it without reopening the form.
  form.serial->setText("VALIDO");
  form.btnOK()->click();
  EXPECT_FALSE(form.isVisible());
  const std::string out = Isql("SELECT 'SERIAL=' || TERM_SERIAL FROM TERMINAL WHERE TERM_ID = 1;\n");
  EXPECT_NE(out.find("SERIAL=VALIDO"), std::string::npos) << out;
}

TEST_F(TfCadastroTest, InsertModeAppendsARowWhoseKeyBeforePostDraws) {
  terminais_.BeforePost = [&](db::DataSet& ds, size_t row) {
    if (ds.Get(row, "TERM_ID").IsNull()) {
      // The first number drawn is 1, so the key becomes 101. The offset keeps it clear of the
      // fixture's keys 1 and 2 and lets the query below find the new row with TERM_ID > 100.
      ds.Set(row, "TERM_ID", host_.Funcoes().ObterSequenciaId("TERMINAL", "1") + 100);
      ds.Set(row, "TERM_EMPR_ID", 1);
    }
  };
  CadastroTerminal form(host_.MainForm());
  Mostra(form, TfCadastro::Modo::kInsercao);
  ASSERT_TRUE(form.Linha());
  // The fixture's rows take positions 0 and 1, so the appended one is 2.
  EXPECT_EQ(*form.Linha(), 2u);
  EXPECT_EQ(form.serial->text(), "");
  form.serial->setText("NOVO");
  form.btnOK()->click();
  EXPECT_FALSE(form.isVisible());
  const std::string out = Isql("SELECT 'ID=' || TERM_ID || ':' || TERM_SERIAL FROM TERMINAL WHERE TERM_ID > 100;\n");
  EXPECT_NE(out.find("ID=101:NOVO"), std::string::npos) << out;
}

// A refused store is told once: by the form, or by the data set's own
// refusal handler (a register's "ReconcileError:" box) with no second box.
TEST_F(TfCadastroTest, AStoreTheDatabaseRefusesIsShownOnceAndKeepsTheFormOpen) {
  for (const bool tratadorProprio : {false, true}) {
    SCOPED_TRACE(tratadorProprio ? "the data set tells the refusal" : "the form tells the refusal");
    if (tratadorProprio) {
      terminais_.OnReconcileError = [&](db::DataSet&, const db::ApplyConflict& conflito) {
        host_.Funcoes().Alerta("ReconcileError:" + conflito.message, platform::kAlertaErro);
      };
    }
    // The alert list keeps growing across both passes, so each pass compares with its own starting
    // size: 0 to 1 in the first, 1 to 2 in the second.
    const size_t antes = host_.Dialogs().Alertas().size();
    CadastroTerminal form(host_.MainForm());
    Mostra(form, TfCadastro::Modo::kInsercao);
    // No key: the engine refuses the NULL primary key.
    form.serial->setText("SEM CHAVE");
    form.btnOK()->click();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(host_.Dialogs().Alertas().size(), antes + 1);
    // rfind with position 0 matches only at the start of the text, so this is a "starts with"
    // check.
    EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem.rfind(
                  tratadorProprio ? "ReconcileError:" : "Erro ao gravar o registro.\r[", 0),
              0u)
        << host_.Dialogs().Alertas().back().mensagem;
    // Drops the refused row, which would otherwise still be pending in the shared data set when
    // the second pass appends its own.
    form.btnCancelar()->click();
    EXPECT_FALSE(terminais_.HasChanges());
    EXPECT_EQ(Isql("SELECT 'N=' || COUNT(*) FROM TERMINAL;\n").find("N=2") != std::string::npos, true);
  }
  terminais_.OnReconcileError = nullptr;
}

TEST_F(TfCadastroTest, ListFormOpensTheRegisterFormOnTheCurrentRowAndDeletesAfterAsking) {
  TfBasico lista(host_.MainForm());
  // A child of the list, yet on the stack: being declared after it, it is destroyed first and
  // leaves its parent, so the list does not delete it a second time.
  CadastroTerminal cadastro(&lista);
  lista.SetFuncBasico(&host_.Funcoes());
  lista.SetCdsBasico(&terminais_);
  lista.SetFrmCadastro(&cadastro);
  lista.show();
  QApplication::processEvents();
  ASSERT_EQ(lista.grdBasico()->model()->rowCount(), 2);
  lista.Label1()->setText("Terminais");
  lista.resize(640, 320);
  testing::Fotografar(&lista, "tf_basico.png");
  lista.grdBasico()->setCurrentIndex(lista.grdBasico()->model()->index(1, 0));

  std::optional<size_t> linhaAberta;
  // The click on btnAlterar returns only once the modal form has closed, so the cancel is queued
  // beforehand and runs inside the form's own event loop. Without it the test would hang there.
  QTimer::singleShot(0, &cadastro, [&] {
    linhaAberta = cadastro.Linha();
    cadastro.btnCancelar()->click();
  });
  lista.btnAlterar()->click();
  EXPECT_EQ(linhaAberta, std::optional<size_t>(1));

  // The answer must be waiting before the click, because the question is asked and answered within
  // it. No keeps both rows; Yes leaves one, and the final query shows the deletion reached the
  // table.
  host_.Dialogs().QueueAnswer(platform::kMrNo);
  lista.btnExcluir()->click();
  EXPECT_EQ(terminais_.RowCount(), 2u);
  host_.Dialogs().QueueAnswer(platform::kMrYes);
  lista.btnExcluir()->click();
  EXPECT_EQ(terminais_.RowCount(), 1u);
  lista.close();
  const std::string out = Isql("SELECT 'CONTA=' || COUNT(*) FROM TERMINAL;\n");
  EXPECT_NE(out.find("CONTA=1"), std::string::npos) << out;
}


// A list form told each time it becomes the active window; Esc closes it and
// lets its list go, and showing it again reads the list anew.
class ListaAtivada : public TfBasico {
 public:
  using TfBasico::TfBasico;
  void FormActivate() override {
    TfBasico::FormActivate();
    ++ativacoes;
  }
  int ativacoes = 0;
};

TEST_F(TfCadastroTest, ListFormIsToldOfActivationAndEscLetsTheListGo) {
  ListaAtivada lista(host_.MainForm());
  lista.SetFuncBasico(&host_.Funcoes());
  lista.SetCdsBasico(&terminais_);
  lista.show();
  lista.activateWindow();
  // Makes the list the active window from within Qt, so the test does not rely on a window manager
  // granting activateWindow().
  QApplication::setActiveWindow(&lista);
  QApplication::processEvents();
  EXPECT_GE(lista.ativacoes, 1);

  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&lista, &esc);
  EXPECT_FALSE(lista.isVisible());
  EXPECT_FALSE(terminais_.IsOpen());
  EXPECT_EQ(lista.grdBasico()->model()->rowCount(), 0);

  // Added while the list is closed: finding 3 rows after the next show() proves they were read
  // again and not kept from before.
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO TERMINAL (TERM_ID, TERM_EMPR_ID, TERM_SERIAL) VALUES (3, 1, 'TERCEIRO')");
  lista.show();
  QApplication::processEvents();
  EXPECT_TRUE(terminais_.IsOpen());
  EXPECT_EQ(lista.grdBasico()->model()->rowCount(), 3);
  lista.close();
}


// "&Pesquisar" on a list holding changes not yet stored says why it does not
// read the list again; with none it reads it.
class TfBasicoPesquisaTest : public TfCadastroTest {};

TEST_F(TfBasicoPesquisaTest, PendingChangesAreKeptAndTheUserIsToldToSaveOrCancelThem) {
  TfBasico lista(host_.MainForm());
  lista.SetFuncBasico(&host_.Funcoes());
  lista.SetCdsBasico(&terminais_);
  lista.show();
  QApplication::processEvents();
  // This row exists only in the database. The list's count therefore tells whether a search read
  // it again: 2 while the edit is pending, 3 once it is cancelled.
  db::ExecuteAutoCommit(host_.Conexao(), "INSERT INTO TERMINAL (TERM_ID, TERM_EMPR_ID, TERM_SERIAL) VALUES (3, 1, 'TERCEIRO')");
  terminais_.Set(0, "TERM_SERIAL", db::Value("ALTERADO"));
  terminais_.Post(0);

  lista.btnPesquisar()->click();
  ASSERT_EQ(host_.Dialogs().Alertas().size(), 1u);
  const platform::AlertaPedido aviso = host_.Dialogs().Alertas().front();
  EXPECT_EQ(aviso.mensagem, "A lista tem alterações não gravadas.\rGrave ou cancele as alterações antes de pesquisar.");
  EXPECT_EQ(aviso.tipo, platform::kAlertaAviso);
  EXPECT_EQ(terminais_.RowCount(), 2u);
  EXPECT_EQ(terminais_.Get(0, "TERM_SERIAL").AsText(), "ALTERADO");

  terminais_.CancelUpdates();
  lista.btnPesquisar()->click();
  // Still the one alert from the first search, so the second gave no warning.
  EXPECT_EQ(host_.Dialogs().Alertas().size(), 1u);
  EXPECT_EQ(terminais_.RowCount(), 3u);
  lista.close();
}

}  // namespace
}  // namespace packages::ui
