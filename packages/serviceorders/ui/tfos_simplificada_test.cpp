#include "packages/serviceorders/ui/tfos_simplificada.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "packages/serviceorders/testing_desk.h"
#include "packages/serviceorders/ui/serviceorders_package.h"

namespace packages::serviceorders::ui {
namespace {

class TfOsSimplificadaTest : public testing::Balcao {
 protected:
  TfOsSimplificadaTest() { host_->Registra(Register, "serviceorders"); }
};

TEST_F(TfOsSimplificadaTest, CommandCancelsTheOrderAndRepliesThroughTheMailbox) {
  Ordem(42, 100);
  Abre(42);
  Paga(1, 100);
  ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_));
  f().FilaEscolhaRegistro(0);
  PressionaQuandoAparecer("btnPesq_Tipo_Pagto");
  host_->Perguntas().QueueAnswer("desistencia do cliente");
  auto abertura = host_->Abre("TfOs_Simplificada", "SERVICEORDERS;42");
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 3);
  abertura = host_->Abre("TfOs_Simplificada", "SERVICEORDERS;77");
  EXPECT_EQ(f().WindowsReturn(), "ERROR;");
  EXPECT_EQ(Mensagens().back(), "Não foi possivel Cancelar a O.S.");
}

TEST_F(TfOsSimplificadaTest, PanelFiltersByCustomerAndPhases) {
  Ordem(40, 10);
  Ordem(41, 10, 0, 1, "02.03.2026", 16);
  Ordem(43, 10, 3, 4);
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(form, nullptr);
    // Phases of type 0 start checked: the cancelled order is not listed.
    EXPECT_EQ(form->Fases(), "(0,0)");
    EXPECT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 2u);
    form->findChild<QLineEdit*>("edtCod_Clie")->setText("16");
    form->findChild<QPushButton*>("btnFiltrar")->click();
    ASSERT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 1u);
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(form->Dm().cdsOs_Simplificada.Get(0, "OSSP_ID")), 41);
    form->findChild<QPushButton*>("btnLimpar")->click();
    EXPECT_EQ(form->Dm().cdsOs_Simplificada.RowCount(), 3u);
    form->reject();
  });
  EXPECT_TRUE(abertura.aberto) << abertura.erro;
}

}  // namespace
}  // namespace packages::serviceorders::ui
