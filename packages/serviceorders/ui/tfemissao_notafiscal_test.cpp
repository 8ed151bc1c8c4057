#include "packages/serviceorders/ui/tfemissao_notafiscal.h"

#include <QApplication>
#include <QCheckBox>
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
    f().OnExecutaRotina = [this](const RotinaPedido& p) {
      comandos_.push_back(p.classe + "|" + f().WindowsParams());
      f().SetWindowsReturn(p.classe == "Tfinvoicegen" ? "OK;77" : "OK");
    };
  }
  // Presses `botao` of the modal dialog that shows it, as soon as one does.
  void Pressiona(const char* botao) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, botao] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        if (auto* b = w->findChild<QPushButton*>(botao)) {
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

TEST_F(EmissaoNotaTest, CommandGeneratesAndSendsTheOrdersInvoice) {
  Ordem(40, 100);
  f().SetWindowsParams("SERVICEORDERS;GERAR_NOTA;40;1");
  Pressiona("btnGerar");
  auto abertura = host_->Abre("Tfemissao_notafiscal_emissao", "");
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(comandos_, (std::vector<std::string>{"Tfinvoicegen|1;00040-00", "TfNfe|SERVICEORDERS;77;-999;ENVIAR"}))
      << ::testing::PrintToString(Mensagens());
}

TEST_F(EmissaoNotaTest, BadParametersAreReportedAndNothingIsSent) {
  for (const char* parametros : {"X;GERAR_NOTA;4a;1", "X;GERAR_NOTA;40;"}) {
    f().SetWindowsParams(parametros);
    auto abertura = host_->Abre("Tfemissao_notafiscal_emissao", "");
    EXPECT_TRUE(abertura.aberto);
  }
  EXPECT_TRUE(comandos_.empty());
  const auto m = Mensagens();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[m.size() - 2], "Não foi possível criar a nota, parametro passado inválido #1");
  EXPECT_EQ(m.back(), "Não foi possível criar a nota, parametro passado inválido #2");
}

TEST_F(EmissaoNotaTest, NewNumberChoiceIsHiddenWithoutAnInvoice) {
  DadosNotaOS dados;
  for (int situacao : {-1, 4, 5}) {
    dados.situacao = situacao;
    TFEmissao_NotaFiscal dialogo(dados);
    EXPECT_EQ(dialogo.findChild<QCheckBox*>("chkForcarNovoNumero")->isHidden(), situacao != 5) << situacao;
  }
  EXPECT_EQ(TFEmissao_NotaFiscal::TextoSituacao(3).toStdString(), "   Nota Fiscal [Transmitida]");
}

}  // namespace
}  // namespace packages::serviceorders::ui
