/*
 * Exercises the invoice windows against the test desk's database and host. The fixture replaces
 * the routine launcher with a recorder, so the tests can compare which programs would have been
 * opened and with what parameters. Modal dialogs are answered by a timer set before the window
 * opens, while the billing operation test drives the dialog directly and reads the order row after
 * each step.
 */
#include "packages/serviceorders/ui/tfemissao_notafiscal.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "packages/serviceorders/testing_desk.h"
#include "packages/serviceorders/ui/serviceorders_package.h"

namespace packages::serviceorders::ui {
namespace {

class EmissaoNotaTest : public testing::Balcao {
 protected:
  EmissaoNotaTest() {
    host_->Registra(Register, "serviceorders");
    // Stands in for the programs the invoice flow opens, recording class and parameters.
    // Tfinvoicegen answers "OK;77", and that 77 must reappear in the TfNfe command; other classes
    // answer a plain "OK".
    f().OnExecutaRotina = [this](const RotinaPedido& p) {
      comandos_.push_back(p.classe + "|" + f().WindowsParams());
      f().SetWindowsReturn(p.classe == "Tfinvoicegen" ? "OK;77" : "OK");
    };
  }
  // Presses `botao` of the modal dialog that shows it, as soon as one does.
  void Pressiona(const char* botao) {
    // Must be called before the window is opened: the modal loop blocks the test, and just events
    // such as this timer still run inside it. It retries every 20 ms until a modal window has the
    // button.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, botao] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        if (auto* b = w->findChild<QPushButton*>(botao)) {
          // Stops and schedules its own deletion before the click, since the click may end the
          // modal loop or start further windows. deleteLater is needed because the timer's own
          // handler is still running.
          timer->stop();
          timer->deleteLater();
          b->click();
        }
      }
    });
    timer->start();
  }
  std::vector<std::string> comandos_;
};

// The caller's ids may come with blanks or a line break around them.
TEST_F(EmissaoNotaTest, CommandGeneratesAndSendsTheOrdersInvoice) {
  Ordem(40, 100);
  // The second form has blanks round the order id and a line end after the company; both must lead
  // to the same commands.
  for (const char* parametros : {"SERVICEORDERS;GERAR_NOTA;40;1", "SERVICEORDERS;GERAR_NOTA; 40 ;1\r\n"}) {
    SCOPED_TRACE(parametros);
    // Clears what the previous round recorded, so the comparison covers one run.
    comandos_.clear();
    f().SetWindowsParams(parametros);
    Pressiona("btnGerar");
    auto abertura = host_->Abre("Tfemissao_notafiscal_emissao", "");
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    // Order and content both matter: the invoice is generated first, and its returned number 77
    // feeds the sending command.
    EXPECT_EQ(comandos_, (std::vector<std::string>{"Tfinvoicegen|1;00040-00", "TfNfe|SERVICEORDERS;77;-999;ENVIAR"}))
        << ::testing::PrintToString(Mensagens());
  }
}

TEST_F(EmissaoNotaTest, BadParametersAreReportedAndNothingIsSent) {
  // "4a" fails as order id because of the trailing letter. In the second text the order id is good
  // but the column after the last semicolon is empty, so the company fails. No button press is set
  // up, as neither run reaches the dialog.
  for (const char* parametros : {"X;GERAR_NOTA;4a;1", "X;GERAR_NOTA;40;"}) {
    f().SetWindowsParams(parametros);
    auto abertura = host_->Abre("Tfemissao_notafiscal_emissao", "");
    EXPECT_TRUE(abertura.aberto);
  }
  EXPECT_TRUE(comandos_.empty());
  const auto m = Mensagens();
  ASSERT_GE(m.size(), 2u);
  // Reads from the end of the list, so earlier messages don't disturb the check.
  EXPECT_EQ(m[m.size() - 2], "Não foi possível criar a nota, parametro passado inválido #1");
  EXPECT_EQ(m.back(), "Não foi possível criar a nota, parametro passado inválido #2");
}

TEST_F(EmissaoNotaTest, NewNumberChoiceIsHiddenWithoutAnInvoice) {
  DadosNotaOS dados;
  // States -1 and 4 hide the box and 5 shows it. isHidden works here although the dialog is never
  // shown.
  for (int situacao : {-1, 4, 5}) {
    dados.situacao = situacao;
    TFEmissao_NotaFiscal dialogo(dados);
    EXPECT_EQ(dialogo.findChild<QCheckBox*>("chkForcarNovoNumero")->isHidden(), situacao != 5) << situacao;
  }
  EXPECT_EQ(TFEmissao_NotaFiscal::TextoSituacao(3).toStdString(), "   Nota Fiscal [Transmitida]");
}

TEST_F(EmissaoNotaTest, BillingOperationIsWrittenIntoTheOrderAtOnce) {
  Executa("INSERT INTO OPERACAO_FAT (OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO) VALUES (5, 1, 'VENDA')");
  Executa("INSERT INTO OPERACAO_FAT (OPFT_ID, OPFT_EMPR_ID, OPFT_DESCRICAO) VALUES (6, 1, 'REMESSA')");
  Ordem(40, 100, 2, 3);
  DadosNotaOS dados;
  dados.osId = 40;
  dados.empresa = 1;
  TFEmissao_NotaFiscal dialogo(dados, nullptr, &f());
  auto* codigo = dialogo.findChild<QLineEdit*>("edtOp_Fat");
  auto* descricao = dialogo.findChild<QLineEdit*>("edtDesc_Op_Fat");
  ASSERT_NE(codigo, nullptr);
  EXPECT_TRUE(codigo->text().isEmpty());
  // COALESCE turns a null operation into 0, so a cleared order can be compared as a number.
  auto gravada = [&] { return Conta("SELECT COALESCE(OSSP_OPFT_ID, 0) FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"); };
  codigo->setText("6");
  // setText doesn't emit editingFinished, so the exit handler is called by hand.
  dialogo.edtOp_FatExit();
  EXPECT_EQ(descricao->text().toStdString(), "REMESSA");
  EXPECT_EQ(gravada(), 6);
  // Not a code of the list: cleared, never widened.
  codigo->setText("6 OR 1=1");
  dialogo.edtOp_FatExit();
  EXPECT_TRUE(descricao->text().isEmpty());
  EXPECT_EQ(gravada(), 0);
  // Queues the answer to the next search: index 0 is the first row, VENDA with id 5, and index 1
  // below is REMESSA with id 6.
  f().FilaEscolhaRegistro(0);
  dialogo.findChild<QPushButton*>("btnPesq_Op_Fat")->click();
  EXPECT_EQ(codigo->text().toStdString(), "5");
  EXPECT_EQ(descricao->text().toStdString(), "VENDA");
  EXPECT_EQ(gravada(), 5);
  // Alt+Down in the code opens the same search.
  f().FilaEscolhaRegistro(1);
  QKeyEvent altBaixo(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
  // The event goes straight to the line edit, so the dialog needn't be shown or focused.
  QApplication::sendEvent(codigo, &altBaixo);
  EXPECT_EQ(descricao->text().toStdString(), "REMESSA");
  EXPECT_EQ(gravada(), 6);
  // Reopened, the dialog shows what the order holds.
  TFEmissao_NotaFiscal outro(dados, nullptr, &f());
  EXPECT_EQ(outro.findChild<QLineEdit*>("edtDesc_Op_Fat")->text().toStdString(), "REMESSA");
}

}  // namespace
}  // namespace packages::serviceorders::ui
