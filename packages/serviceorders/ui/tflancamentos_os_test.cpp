#include "packages/serviceorders/ui/tflancamentos_os.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "packages/serviceorders/testing_desk.h"
#include "packages/serviceorders/ui/serviceorders_package.h"
#include "packages/serviceorders/ui/tfcad_os_simp.h"

namespace packages::serviceorders::ui {
namespace {

class TfLancamentosOsTest : public testing::Balcao {
 protected:
  TfLancamentosOsTest() {
    host_->Registra(Register, "serviceorders");
    Ordem(40, 100);
  }
  // Opens order 40 in the edit form and runs `passos` on it.
  void Edita(const std::function<void(TfCad_Os_Simp&)>& passos) {
    auto abertura = host_->Abre("TfCad_Os_Simp", "dsEdit;40", [&](QWidget* janela) {
      auto* form = dynamic_cast<TfCad_Os_Simp*>(janela);
      ASSERT_NE(form, nullptr);
      passos(*form);
      if (form->isVisible()) form->btnCancelar()->click();
    });
    EXPECT_TRUE(abertura.aberto) << abertura.erro;
  }
};

TEST_F(TfLancamentosOsTest, CashAboveTheAmountBecomesChangeAndAChequeAboveItIsRefused) {
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      auto* valor = d.findChild<QLineEdit*>("edtValor");
      EXPECT_EQ(valor->text().toStdString(), "100");
      valor->setText("120");
      d.findChild<QPushButton*>("btnOK")->click();
      EXPECT_EQ(d.result(), QDialog::Accepted);
    };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    ASSERT_EQ(form.Dm()->cdsAcertos.RowCount(), 1u);
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(form.Dm()->Os("OSSP_TROCO")), 20.0);
    // Nothing left to pay: the buttons add nothing.
    bool aberto = false;
    form.OnLancamento = [&](TfLancamentos_OS&) { aberto = true; };
    form.findChild<QPushButton*>("btnCheque")->click();
    EXPECT_FALSE(aberto);
    // Deleting the payment from the grid.
    form.OnLancamento = [&](TfLancamentos_OS& d) { d.findChild<QPushButton*>("navigatorLacamento")->click(); };
    form.DBGrid7DblClick();
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(form.Dm()->Os("OSSP_TROCO")), 0.0);
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtCod_Tipo_Pg")->setText("2");
      d.findChild<QLineEdit*>("edtValor")->setText("150");
      d.findChild<QPushButton*>("btnOK")->click();
      EXPECT_NE(d.result(), QDialog::Accepted);
      d.findChild<QPushButton*>("btnCancelar")->click();
    };
    form.findChild<QPushButton*>("btnCheque")->click();
    EXPECT_EQ(Mensagens().back(),
              "O valor do documento não pode ser maior que R$ 100,00, pois não é permitido troco para esta forma de "
              "pagamento.");
    EXPECT_EQ(form.Dm()->cdsAcertos.RowCount(), 0u);
  });
}

TEST_F(TfLancamentosOsTest, NoOpenSessionNoPayment) {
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

TEST_F(TfLancamentosOsTest, PaidOrderIsClosedAndItsCashPostedWhenSaved) {
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (2, 1, 1, 1525)");
  f().PermissoesUsuario(-1);
  Edita([&](TfCad_Os_Simp& form) {
    form.OnLancamento = [&](TfLancamentos_OS& d) {
      d.findChild<QLineEdit*>("edtValor")->setText("110");
      d.findChild<QPushButton*>("btnOK")->click();
    };
    form.findChild<QPushButton*>("btnDinheiro")->click();
    form.OnEscolheFase = [](TdmOs_Simplificada& dm) {
      dm.SetOs("OSSP_OSFS_ID", 3);
      dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
      dm.SetOs("FASE", "ENTREGUE");
      dm.SetOs("OSSP_STATUS", 2);
    };
    auto* encerrar = form.findChild<QPushButton*>("btnEncerramento");
    encerrar->click();
    EXPECT_EQ(encerrar->text().toStdString(), "C&ancela Encer. O.S.") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(encerrar->width(), 151);
    form.btnOK()->click();
  });
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 2) << ::testing::PrintToString(Mensagens());
  EXPECT_DOUBLE_EQ(Movimentos(40), 100);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_SITUACAO = 1"), 1);
  EXPECT_DOUBLE_EQ(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS"), 100);
}

}  // namespace
}  // namespace packages::serviceorders::ui
