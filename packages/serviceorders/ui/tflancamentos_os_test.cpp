/*
 * Drives the payment dialog through the order's edit form, clicking real buttons and reading back
 * the rows, the messages and the database. Edita opens order 40 and runs a test's steps; a payment
 * button or a double click on the grid then opens the dialog and passes it to the OnLancamento
 * hook before the click returns. So each hook is set before the click that needs it, and it stays
 * set until replaced. Payments live in cdsAcertos while the form is open, and the form's OK stores
 * and posts them. Database checks on a save therefore come after that OK, often once Edita has
 * returned.
 */
#include "packages/serviceorders/ui/tflancamentos_os.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "packages/serviceorders/testing_desk.h"
#include "packages/serviceorders/ui/serviceorders_package.h"
#include "packages/serviceorders/ui/tfcad_os_simp.h"

namespace packages::serviceorders::ui {
namespace {

// Fixture shared by the tests. The helpers that run SQL, count rows and collect messages are
// inherited from Balcao.
class TfLancamentosOsTest : public testing::Balcao {
 protected:
  TfLancamentosOsTest() {
    // The host opens a form by its name, so the package is registered before a test calls Abre.
    host_->Registra(Register, "serviceorders");
    // Order 40 is worth 100,00. The change and the remainders in the tests on that order are
    // worked out against this amount.
    Ordem(40, 100);
  }
  // Opens order 40 in the edit form and runs `passos` on it.
  void Edita(const std::function<void(TfCad_Os_Simp&)>& passos) {
    // The text after the form's name carries the mode and the order number. The steps run inside
    // this call, so what follows Edita in a test sees the form already left.
    auto abertura = host_->Abre("TfCad_Os_Simp", "dsEdit;40", [&](QWidget* janela) {
      auto* form = dynamic_cast<TfCad_Os_Simp*>(janela);
      // A failed ASSERT returns from this lambda alone: the steps are skipped and the test goes on
      // to the check of abertura below.
      ASSERT_NE(form, nullptr);
      passos(*form);
      // A form whose save succeeded has closed itself. One still visible is cancelled here, so
      // steps that never press the form's OK store nothing.
      if (form->isVisible()) form->btnCancelar()->click();
    });
    EXPECT_TRUE(abertura.aberto) << abertura.erro;
  }
};

// Order of 100,00: 120,00 in cash is taken with 20,00 of change, while a cheque of 150,00 is
// refused because that form allows no change.
TEST_F(TfLancamentosOsTest, CashAboveTheAmountBecomesChangeAndAChequeAboveItIsRefused) {
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      auto* valor = d.findChild<QLineEdit*>("edtValor");
      // A new payment proposes the whole amount still due, written with a decimal comma.
      EXPECT_EQ(valor->text().toStdString(), "100,00");
      // Cash has no due date: the date shows blank, not a day of its own.
      EXPECT_TRUE(d.findChild<QDateEdit*>("edtDt_Vencimento")->text().trimmed().isEmpty())
          << d.findChild<QDateEdit*>("edtDt_Vencimento")->text().toStdString();
      // setText replaces the proposal without leaving the edit; Grava reads the amount from it
      // when OK is clicked.
      valor->setText("120");
      d.findChild<QPushButton*>("btnOK")->click();
      // click() runs btnOKClick before returning, so the result can be read at once.
      EXPECT_EQ(d.result(), QDialog::Accepted);
    };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
    // 120,00 taken less 100,00 due leaves 20,00 of change, already on the order although nothing
    // has been saved yet.
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(form.Dm()->Os("OSSP_TROCO")), 20.0);
    // Nothing left to pay: the buttons add nothing.
    bool aberto = false;
    form.OnLancamento = [&](TfLancamentos_OS&) { aberto = true; };
    form.findChild<QPushButton*>("btnCheque")->click();
    EXPECT_FALSE(aberto);
    // Deleting the payment from the grid.
    form.OnLancamento = [&](TfLancamentos_OS& d) { d.findChild<QPushButton*>("navigatorLacamento")->click(); };
    // Opening from the grid gives a dialog with novo_ false, where the delete button is shown.
    form.DBGrid7DblClick();
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
    // The change is worked out again once the payment is gone: 20,00 falls back to zero.
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(form.Dm()->Os("OSSP_TROCO")), 0.0);
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      auto* vencimento = d.findChild<QDateEdit*>("edtDt_Vencimento");
      // A new cheque is due today (the server's date).
      EXPECT_FALSE(vencimento->text().trimmed().isEmpty());
      // setText does not emit editingFinished, so the code is not looked up here. Grava compares
      // it with the row on OK and looks it up if they differ.
      d.findChild<QLineEdit*>("edtCod_Tipo_Pg")->setText("2");
      d.findChild<QLineEdit*>("edtValor")->setText("150");
      d.findChild<QPushButton*>("btnOK")->click();
      // A refused OK returns before accept(), leaving the dialog open so the same payment can be
      // corrected and tried again.
      EXPECT_NE(d.result(), QDialog::Accepted);
      EXPECT_EQ(Mensagens().back(),
                "O valor do documento não pode ser maior que R$ 100,00, pois não é permitido troco para esta forma de "
                "pagamento.");
      // A due date emptied is asked for, not taken as a day of its own.
      d.findChild<QLineEdit*>("edtValor")->setText("50");
      d.findChild<QLineEdit*>("edtNr_Doc")->setText("555");
      // The minimum date is how this edit shows a blank, as the next check confirms. Grava then
      // stores a null due date, which the validation asks for.
      vencimento->setDate(vencimento->minimumDate());
      EXPECT_TRUE(vencimento->text().trimmed().isEmpty());
      d.findChild<QPushButton*>("btnOK")->click();
      EXPECT_NE(d.result(), QDialog::Accepted);
      EXPECT_EQ(Mensagens().back(), "Preencha a data de vencimento!");
      // Grava has already written the typed values into the row, but concluido_ is still false, so
      // reject() deletes it. The row count after the click proves it.
      d.findChild<QPushButton*>("btnCancelar")->click();
    };
    form.findChild<QPushButton*>("btnCheque")->click();
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
  });
}

// The keys of the dialog: codes take digits only, Escape cancels (a new
// payment is dropped, one opened from the grid stays), and a cheque of the
// day opened on a later day is not confirmed with OK.
TEST_F(TfLancamentosOsTest, KeysCancelAndAStoredChequeOfAnEarlierDay) {
  // Sends the key press straight to the widget and through its event filters, without needing
  // keyboard focus. sendEvent delivers before returning and does not take ownership, so the event
  // can live on the stack.
  auto tecla = [](QWidget* alvo, int codigo, const QString& texto = {}) {
    QKeyEvent evento(QEvent::KeyPress, codigo, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &evento);
  };
  Edita([&](TfCad_Os_Simp& form) {
    // Escape on the dialog itself makes QDialog call reject(), whose override drops the new cash
    // payment.
    form.OnLancamento = [&](TfLancamentos_OS& d) { tecla(&d, Qt::Key_Escape); };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      auto* codigo = d.findChild<QLineEdit*>("edtCod_Tipo_Pg");
      // Emptied first, so the text compared below comes from the keys alone.
      codigo->clear();
      // The letter is swallowed by the filter installed on the code edits, while 1 and 0 pass,
      // leaving "10".
      tecla(codigo, Qt::Key_A, "a");
      tecla(codigo, Qt::Key_1, "1");
      tecla(codigo, Qt::Key_0, "0");
      EXPECT_EQ(codigo->text().toStdString(), "10");
      // This Escape goes to the edit and not to the dialog. The edit's filter was given the cancel
      // button, so it must end the dialog the same way.
      tecla(codigo, Qt::Key_Escape);
      EXPECT_EQ(d.result(), QDialog::Rejected);
    };
    form.findChild<QPushButton*>("btnCheque")->click();
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
    // reject() calls SomaOS after deleting the row, so the full 100,00 is due again.
    EXPECT_DOUBLE_EQ(form.Dm()->TotalAPagar(), 100);
  });
  // A cheque of the day taken yesterday for the whole order, posted in the
  // open session.
  Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_OSSP_ID, ACER_OSSP_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO,"
          " ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_VALOR_DOC, ACER_SITUACAO, ACER_DTA_VCTO,"
          " ACER_NR_DOC, ACER_NOME_PROP_DOC, ACER_GENE_EMPR_ID_BCO, ACER_GENE_TGEN_ID_BCO, ACER_GENE_ID_BCO,"
          " ACER_AGENCIA) VALUES (70, 1, 40, 1, 0, 6, 2, 100, 1, 'YESTERDAY', '555', 'MARIA', 0, 512, 1, '0001')");
  // CAMV_CAMPO1_TAB_MOV holds 70, the id of the payment inserted above, which ties this movement
  // to it. Without the movement the payment would not count as already posted.
  Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_VALOR,"
          " CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV,"
          " CAMV_CAMPO2_TAB_MOV, CAMV_CAMPO3_TAB_MOV) VALUES (71, 1, 5, 1, 100, 0, 9, 1, 70, 1, 0)");
  Edita([&](TfCad_Os_Simp& form) {
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      // A recorded amount is locked, so it cannot drift from the movement already written for it.
      EXPECT_FALSE(d.findChild<QLineEdit*>("edtValor")->isEnabled());
      // For a payment opened from the grid OK does not run Grava; it validates the stored row and
      // accepts only if the row still passes.
      d.findChild<QPushButton*>("btnOK")->click();
      EXPECT_NE(d.result(), QDialog::Accepted);
      // Its date, not its amount (already in what was paid), is what fails.
      EXPECT_EQ(Mensagens().back(), "Data de vencimento do cheque não pode ser menor que a data atual.");
      // With novo_ false reject() leaves the row in place, which the row count after the double
      // click confirms.
      tecla(&d, Qt::Key_Escape);
      EXPECT_EQ(d.result(), QDialog::Rejected);
    };
    form.DBGrid7DblClick();
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
  });
  // Neither the refused OK nor the cancelled form may touch the stored payment or its posted
  // 100,00.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_ID = 70 AND ACER_VALOR_DOC = 100"), 1);
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
}

// The payment buttons refuse a kind the company has not enabled (cash and
// cheques say so, other forms quietly) and any payment without an open
// cash session.
TEST_F(TfLancamentosOsTest, NoEnabledFormOrNoOpenSessionNoPayment) {
  // With this setting on, the cash and cheque buttons report their kinds as not configured.
  Executa("UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = 1");
  Edita([&](TfCad_Os_Simp& form) {
    bool aberto = false;
    form.OnLancamento = [&](TfLancamentos_OS&) { aberto = true; };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    EXPECT_EQ(Mensagens().back(), "Pagamento do tipo dinheiro não configurado!");
    form.findChild<QPushButton*>("btnCheque")->click();
    EXPECT_EQ(Mensagens().back(), "Pagamento do tipo cheque não configurado!");
    // The last message would still be the cheque's, so silence is proved by the number of messages
    // staying the same.
    const size_t avisos = Mensagens().size();
    form.findChild<QPushButton*>("btnOutros")->click();
    EXPECT_EQ(Mensagens().size(), avisos);
    EXPECT_FALSE(aberto);
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
  });
  // Put back first, so that the closed session is the one reason left for a refusal.
  Executa("UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = 0");
  // No WHERE clause: all the sessions are closed, leaving none to take the payment.
  Executa("UPDATE CAIXA SET CAIX_ESTADO = 0");
  Edita([&](TfCad_Os_Simp& form) {
    bool aberto = false;
    form.OnLancamento = [&](TfLancamentos_OS&) { aberto = true; };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    EXPECT_FALSE(aberto);
    EXPECT_EQ(Mensagens().back(),
              "Não é possível lançar, alterar ou apagar recebimentos nesta O.S.\r\rO seu caixa está fechado.");
  });
}

// 110,00 in cash on an order of 100,00, then the closing. The save must store status 2 and keep
// 100,00 of the payment, the other 10,00 being change.
TEST_F(TfLancamentosOsTest, PaidOrderIsClosedAndItsCashPostedWhenSaved) {
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (2, 1, 1, 1525)");
  f().PermissoesUsuario(-1);
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtValor")->setText("110");
      d.findChild<QPushButton*>("btnOK")->click();
    };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    // The hook takes the place of the user's choice of a phase and writes that choice into the
    // order's columns. Leaving them untouched means no phase was chosen, as a later test does.
    form.OnEscolheFase = [](TdmOs_Simplificada& dm) {
      dm.SetOs("OSSP_OSFS_ID", 3);
      dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
      dm.SetOs("FASE", "ENTREGUE");
      dm.SetOs("OSSP_STATUS", 2);
    };
    auto* encerrar = form.findChild<QPushButton*>("btnEncerramento");
    encerrar->click();
    // The button now offers the opposite action, which shows that the closing was accepted and is
    // waiting for OK.
    EXPECT_EQ(encerrar->text().toStdString(), "C&ancela Encer. O.S.") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(encerrar->width(), 151);
    // While the closing waits for OK only the payments are on show.
    QTabWidget* abas = form.pageCadastro();
    EXPECT_FALSE(abas->isTabVisible(abas->indexOf(form.tabCadastro())));
    EXPECT_FALSE(abas->isTabVisible(abas->indexOf(form.findChild<QWidget*>("tabsheet_Hist"))));
    EXPECT_EQ(abas->currentWidget()->objectName(), "TabSheetPagamento");
    EXPECT_TRUE(encerrar->isVisible());
    form.btnOK()->click();
  });
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 2) << ::testing::PrintToString(Mensagens());
  // 110,00 was typed, but the 10,00 of change never enters the till.
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_SITUACAO = 1"), 1);
  EXPECT_DOUBLE_EQ(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS"), 100);
}

// Two ways back from a closing: no phase chosen, or the closing taken back by a second click. Both
// must restore the order's tab and the button's caption.
TEST_F(TfLancamentosOsTest, ClosingLeftWithoutAPhaseOrTakenBackShowsTheOrderTabAgain) {
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (2, 1, 1, 1525)");
  f().PermissoesUsuario(-1);
  Edita([&](TfCad_Os_Simp& form) {
    // OK with the proposed amount untouched pays the order in full.
    form.OnLancamento = [&](TfLancamentos_OS& d) { d.findChild<QPushButton*>("btnOK")->click(); };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    QTabWidget* abas = form.pageCadastro();
    auto* encerrar = form.findChild<QPushButton*>("btnEncerramento");
    auto ordemVisivel = [&] { return abas->isTabVisible(abas->indexOf(form.tabCadastro())); };
    // A hook that writes nothing is a phase choice left without an answer.
    form.OnEscolheFase = [](TdmOs_Simplificada&) {};
    encerrar->click();
    EXPECT_TRUE(ordemVisivel());
    EXPECT_EQ(encerrar->text().toStdString(), "&Encerrar O.S.");
    form.OnEscolheFase = [](TdmOs_Simplificada& dm) {
      dm.SetOs("OSSP_OSFS_ID", 3);
      dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
      dm.SetOs("FASE", "ENTREGUE");
      dm.SetOs("OSSP_STATUS", 2);
    };
    encerrar->click();
    ASSERT_FALSE(ordemVisivel()) << ::testing::PrintToString(Mensagens());
    // The answer is queued before the click because the question is asked and answered while the
    // click runs.
    host_->Dialogs().QueueAnswer(6);
    encerrar->click();
    EXPECT_TRUE(ordemVisivel());
    // Being visible again is not enough: the order's tab must also be the one in front, not the
    // payments tab.
    EXPECT_EQ(abas->currentWidget(), form.tabCadastro());
    EXPECT_FALSE(abas->isTabVisible(abas->indexOf(form.findChild<QWidget*>("tabsheet_Hist"))));
    EXPECT_EQ(encerrar->text().toStdString(), "&Encerrar O.S.");
  });
}

// A payment taken on an order that stays in progress reaches the cash when
// the order is saved (a posting the database refuses is told, in the
// database's words in capitals, and waits for the save repeated); deleting
// it in a later editing takes its movement away.
TEST_F(TfLancamentosOsTest, PaymentsOfAnOrderStillInProgressArePostedByTheSave) {
  Executa("CREATE EXCEPTION E_CAIXA_MOV 'movimento recusado'");
  // Makes each insert into CAIXA_MOV fail, so the save reaches the posting and is refused there.
  Executa("CREATE TRIGGER TR_CAIXA_MOV FOR CAIXA_MOV BEFORE INSERT AS BEGIN EXCEPTION E_CAIXA_MOV; END");
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtValor")->setText("60");
      d.findChild<QPushButton*>("btnOK")->click();
    };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    form.btnOK()->click();
    // The form stays open with its payment, so the same save can be repeated.
    EXPECT_TRUE(form.isVisible());
    // rfind with position 0 can match only at the start, so this checks how the message begins.
    EXPECT_EQ(Mensagens().back().rfind("Erro ao salvar as informações do lançamento.\r[", 0), 0u) << Mensagens().back();
    EXPECT_NE(Mensagens().back().find("MOVIMENTO RECUSADO"), std::string::npos) << Mensagens().back();
    // A failed posting must leave no payment marked as posted and no movement.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_SITUACAO = 1"), 0);
    EXPECT_DOUBLE_EQ(Movimentos(40), 0);
    // With the trigger gone the second OK posts the same payment; nothing is typed again.
    Executa("DROP TRIGGER TR_CAIXA_MOV");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // 60,00 of 100,00 is paid, so the order remains in progress, yet its cash is posted.
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
  EXPECT_DOUBLE_EQ(Movimentos(40), 60);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_SITUACAO = 1 AND ACER_OSSP_ID = 40"), 1);
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) { d.findChild<QPushButton*>("navigatorLacamento")->click(); };
    form.DBGrid7DblClick();
    // Checked before saving, because the OK below would otherwise store an order that still has
    // its payment.
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
    form.btnOK()->click();
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS"), 0);
  // Counts rows instead of adding amounts, so a movement cancelled by an opposite one would not
  // pass as deleted.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_GENE_TGEN_ID_TAB_MOV = 9"), 0);
}

// Change given on an order in progress: the cash posted is the order's value.
TEST_F(TfLancamentosOsTest, ChangeOnAnOrderInProgressIsTakenOffBeforePosting) {
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtValor")->setText("120");
      d.findChild<QPushButton*>("btnOK")->click();
    };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    form.btnOK()->click();
  });
  // 120,00 typed less 20,00 of change gives 100,00 both in the till and in the payment.
  EXPECT_DOUBLE_EQ(Movimentos(40), 100) << ::testing::PrintToString(Mensagens());
  EXPECT_DOUBLE_EQ(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS"), 100);
  // The payment itself was lowered to 100,00, so no change is left to record on the order.
  EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_TROCO FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
}

// 200,00 in cash on an order of 184,00: the tab shows the 16,00 to hand back
// before the save keeps 184,00 of it; deleting the payment shows no change.
TEST_F(TfLancamentosOsTest, ChangeToHandBackIsShownBeforeTheSave) {
  // An order of its own, worth 184,00. Edita opens only order 40, so this test calls Abre itself
  // further down.
  Ordem(41, 184);
  auto passos = [&](TfCad_Os_Simp& form) {
    auto* troco = form.findChild<QLineEdit*>("edtTroco");
    ASSERT_NE(troco, nullptr);
    EXPECT_TRUE(troco->isReadOnly());
    // Without a payment the change reads "0,00", not blank.
    EXPECT_EQ(troco->text().toStdString(), "0,00");
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtValor")->setText("200");
      d.findChild<QPushButton*>("btnOK")->click();
    };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    EXPECT_EQ(troco->text().toStdString(), "16,00");
    // The 16,00 paid in excess appears as change only; the amount due stops at zero instead of
    // going negative.
    EXPECT_EQ(form.findChild<QLineEdit*>("edtVlr_Apagar")->text().toStdString(), "0,00");
    form.OnLancamento = [&](TfLancamentos_OS& d) { d.findChild<QPushButton*>("navigatorLacamento")->click(); };
    form.DBGrid7DblClick();
    EXPECT_EQ(troco->text().toStdString(), "0,00");
    // The same payment again after the deletion: 16,00 once more shows that the first 200,00 left
    // nothing behind in the totals.
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtValor")->setText("200");
      d.findChild<QPushButton*>("btnOK")->click();
    };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    EXPECT_EQ(troco->text().toStdString(), "16,00");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  };
  auto abertura = host_->Abre("TfCad_Os_Simp", "dsEdit;41", [&](QWidget* janela) {
    auto& form = *dynamic_cast<TfCad_Os_Simp*>(janela);
    passos(form);
    if (form.isVisible()) form.btnCancelar()->click();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
  // 200,00 less the 16,00 handed back.
  EXPECT_DOUBLE_EQ(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS WHERE ACER_OSSP_ID = 41"), 184);
  EXPECT_DOUBLE_EQ(Movimentos(41), 184);
}

// 60,00 in cash posted by one save, 50,00 more in a later one: the change of
// 10,00 lowers both payments, and the first one's movement follows, so the
// till holds exactly the order's value.
TEST_F(TfLancamentosOsTest, CashPostedEarlierFollowsTheChangeOfALaterPayment) {
  // One whole editing: takes cash, saves, and expects the form to close. Each call needs a newly
  // opened form, hence one Edita for each payment.
  auto paga = [&](TfCad_Os_Simp& form, const char* valor) {
    form.OnLancamento = [valor](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtValor")->setText(valor);
      d.findChild<QPushButton*>("btnOK")->click();
    };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  };
  Edita([&](TfCad_Os_Simp& form) { paga(form, "60"); });
  // An ASSERT because the second payment proves nothing unless the first was really posted.
  ASSERT_DOUBLE_EQ(Movimentos(40), 60);
  // 40,00 is still due and 50,00 is taken: 60 + 50 - 100 gives the 10,00 of change.
  Edita([&](TfCad_Os_Simp& form) { paga(form, "50"); });
  EXPECT_DOUBLE_EQ(Valor("SELECT SUM(ACER_VALOR_DOC) FROM ACERTOS WHERE ACER_OSSP_ID = 40"), 100);
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
  // The join matches a payment only with a movement of the same value. Equal totals alone could
  // hide one payment too high and the other too low.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS A JOIN CAIXA_MOV M ON M.CAMV_GENE_TGEN_ID_TAB_MOV = 9"
                  " AND M.CAMV_CAMPO1_TAB_MOV = A.ACER_ID AND M.CAMV_VALOR = A.ACER_VALOR_DOC"),
            2);
}

// Paid in full and posted, the session closed since: a discount given at the
// closing would owe change that no cash left in an open session can give, so
// the closing is refused and nothing is stored; without the discount it goes
// through with the payment as it was.
TEST_F(TfLancamentosOsTest, ChangeBeyondTheCashOfOpenSessionsStopsTheClosing) {
  // Besides 1525, which the other closing tests insert alone, this one gives three more rights; it
  // also types a discount.
  for (int direito : {1522, 1523, 1524, 1525}) {
    Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (" +
            std::to_string(direito) + ", 1, 1, " + std::to_string(direito) + ")");
  }
  f().PermissoesUsuario(-1);
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) { d.findChild<QPushButton*>("btnOK")->click(); };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    form.btnOK()->click();
  });
  ASSERT_DOUBLE_EQ(Movimentos(40), 100) << ::testing::PrintToString(Mensagens());
  // Closed only after the 100,00 was posted in it, so that cash can no longer give change.
  Executa("UPDATE CAIXA SET CAIX_ESTADO = 0 WHERE CAIX_ID = 5");
  // Session 6 is open on this same machine but holds no cash. The refusal therefore comes from the
  // missing cash and not from a closed till.
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO) VALUES (6, 1, '" + f().MacAddress() +
          "', 1)");
  Edita([&](TfCad_Os_Simp& form) {
    form.OnEscolheFase = [](TdmOs_Simplificada& dm) {
      dm.SetOs("OSSP_OSFS_ID", 3);
      dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
      dm.SetOs("FASE", "ENTREGUE");
      dm.SetOs("OSSP_STATUS", 2);
    };
    form.findChild<QPushButton*>("btnEncerramento")->click();
    auto* desconto = form.findChild<QLineEdit*>("edtDesconto");
    // The discount lowers the order to 90,00 against 100,00 already paid, which would owe 10,00 of
    // change.
    desconto->setText("10");
    // Text set by code does not emit editingFinished, so the exit handler is called by hand.
    form.edtDescontoExit();
    form.btnOK()->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Mensagens().back(), "Troco gerado maior que lançamento em dinheiro.");
    // Read while the form is still open: the refused save has left the stored order in progress.
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
    // Back to 100,00 due and 100,00 paid: no change is owed and the closing can be saved.
    desconto->setText("0");
    form.edtDescontoExit();
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 2);
  EXPECT_DOUBLE_EQ(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS"), 100);
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
  // The closing wrote nothing in the new session; the 100,00 stays where it was posted.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 6"), 0);
}

// Amounts typed with more than two decimals are kept in cents: each payment
// is what its movement put in the till, and together they are the order.
TEST_F(TfLancamentosOsTest, AmountsAreKeptInCents) {
  Edita([&](TfCad_Os_Simp& form) {
    // As typed the two add up to exactly 100, but each rounded half up would give 50,56 and 49,45,
    // one cent too many. The checks on the totals below would catch that cent.
    for (const char* valor : {"50,555", "49,445"}) {
      form.OnLancamento = [valor](TfLancamentos_OS& d) {
        d.findChild<QLineEdit*>("edtValor")->setText(valor);
        d.findChild<QPushButton*>("btnOK")->click();
      };
      form.findChild<QPushButton*>("btnDinheiro")->click();
    }
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // Both payments must equal their own movements; a fraction of a cent kept on one side alone
  // would break the match.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS A JOIN CAIXA_MOV M ON M.CAMV_GENE_TGEN_ID_TAB_MOV = 9"
                  " AND M.CAMV_CAMPO1_TAB_MOV = A.ACER_ID AND M.CAMV_VALOR = A.ACER_VALOR_DOC"),
            2);
  EXPECT_DOUBLE_EQ(Valor("SELECT SUM(ACER_VALOR_DOC) FROM ACERTOS"), 100);
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
}

// Texts at their columns' lengths, accented: one character more cannot be
// typed, and the payment is saved with the texts whole.
TEST_F(TfLancamentosOsTest, DocumentTextsStopAtTheirLengths) {
  // GENE_PAR1 is the bank code a user types, here 001, while GENE_ID is the key the payment
  // stores.
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) VALUES (0, 512, 7, 'BANCO', '001')");
  // Exactly 25 characters, nearly all of them two bytes long in UTF-8, so a limit counted in bytes
  // would cut the text short. The 80 and 15 characters below work the same way.
  const QString documento = QString::fromUtf8("ÇÃOÉÍÚÂÊÔÀçãoéíúâêôàÜüÑñÁ");
  const QString titular = QString(80, QChar(0x00C7));
  const QString agencia = QString::fromUtf8("ÁÉÍÓÚÀÂÊÔÃÕÇáéí");
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtCod_Tipo_Pg")->setText("2");
      d.edtCod_Tipo_PgExit();
      d.findChild<QLineEdit*>("edtCod_Banco")->setText("001");
      d.edtCod_BancoExit();
      // setMaxLength cuts text set by code as well as typed text, so the trailing Z is what must
      // disappear.
      d.findChild<QLineEdit*>("edtAgencia")->setText(agencia + "Z");
      d.findChild<QLineEdit*>("edtNr_Doc")->setText(documento + "Z");
      d.findChild<QLineEdit*>("edtNome_Titular")->setText(titular + "Z");
      EXPECT_EQ(d.findChild<QLineEdit*>("edtAgencia")->text().toStdString(), agencia.toStdString());
      EXPECT_EQ(d.findChild<QLineEdit*>("edtNr_Doc")->text().toStdString(), documento.toStdString());
      EXPECT_EQ(d.findChild<QLineEdit*>("edtNome_Titular")->text().toStdString(), titular.toStdString());
      d.findChild<QPushButton*>("btnOK")->click();
    };
    form.findChild<QPushButton*>("btnCheque")->click();
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << ::testing::PrintToString(Mensagens());
  });
  // CHAR_LENGTH counts characters, not bytes, and so shows that the accented text was stored
  // whole.
  EXPECT_EQ(Conta("SELECT CHAR_LENGTH(ACER_NR_DOC) FROM ACERTOS"), 25);
  EXPECT_EQ(Conta("SELECT CHAR_LENGTH(ACER_NOME_PROP_DOC) FROM ACERTOS"), 80);
  EXPECT_EQ(Conta("SELECT CHAR_LENGTH(ACER_AGENCIA) FROM ACERTOS"), 15);
}

// Form and bank can each be picked from a search or typed as a code. Both ways must fill the
// description and leave the right keys in the payment's row.
TEST_F(TfLancamentosOsTest, FormAndBankAreChosenBySearchOrTypedCode) {
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) VALUES (0, 512, 7, 'BANCO DO BRASIL', '001')");
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) VALUES (0, 512, 8, 'CAIXA', '104')");
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      auto* codigo = d.findChild<QLineEdit*>("edtCod_Tipo_Pg");
      // A new cheque is held by the order's customer until told otherwise.
      EXPECT_EQ(d.findChild<QLineEdit*>("edtNome_Titular")->text().toStdString(), "MARIA DA SILVA");
      // Only the cheque forms are offered: the second is the post-dated one.
      f().FilaEscolhaRegistro(1);
      d.findChild<QPushButton*>("btnPesq_Tipo_Pagto")->click();
      EXPECT_EQ(codigo->text().toStdString(), "10");
      EXPECT_EQ(d.findChild<QLineEdit*>("edtDesc_Tipo_Pg")->text().toStdString(), "CHEQUE PRE");
      // Cash typed as a cheque form is refused without a word.
      const size_t avisos = Mensagens().size();
      codigo->setText("1");
      d.edtCod_Tipo_PgExit();
      // The refused code empties the form in the row, and MostraFormaEBanco then shows that blank
      // in the edit.
      EXPECT_TRUE(codigo->text().isEmpty());
      EXPECT_EQ(Mensagens().size(), avisos);
      codigo->setText("2");
      d.edtCod_Tipo_PgExit();
      EXPECT_EQ(d.findChild<QLineEdit*>("edtDesc_Tipo_Pg")->text().toStdString(), "CHEQUE");
      auto* banco = d.findChild<QLineEdit*>("edtCod_Banco");
      banco->setText("001");
      d.edtCod_BancoExit();
      EXPECT_EQ(d.findChild<QLineEdit*>("edtNome_Banco")->text().toStdString(), "BANCO DO BRASIL");
      // The queued choice counts from zero, so 1 picks the second bank, whose code is 104. It must
      // be queued before the search button is clicked.
      f().FilaEscolhaRegistro(1);
      d.findChild<QPushButton*>("btnPesq_Banco")->click();
      // The search replaces the bank typed before it, 001.
      EXPECT_EQ(banco->text().toStdString(), "104");
      d.findChild<QLineEdit*>("edtAgencia")->setText("0123");
      d.findChild<QLineEdit*>("edtNr_Doc")->setText("555");
      d.findChild<QLineEdit*>("edtValor")->setText("40");
      d.findChild<QPushButton*>("btnOK")->click();
      EXPECT_EQ(d.result(), QDialog::Accepted) << ::testing::PrintToString(Mensagens());
    };
    form.findChild<QPushButton*>("btnCheque")->click();
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
    const auto& a = form.Dm()->cdsAcertos;
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(a.Get(0, "ACER_GENE_ID_TIPO_PGTO")), 2);
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(a.Get(0, "ACER_GENE_TGEN_ID_BCO")), 512);
    // The row keeps the bank's key, 8, although the edit showed its code, 104.
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(a.Get(0, "ACER_GENE_ID_BCO")), 8);
    // The holder proposed from the order's customer was never edited, so Grava stored it as it
    // stood.
    EXPECT_EQ(TdmOs_Simplificada::Texto(a.Get(0, "ACER_NOME_PROP_DOC")), "MARIA DA SILVA");
  });
}

}  // namespace
}  // namespace packages::serviceorders::ui
