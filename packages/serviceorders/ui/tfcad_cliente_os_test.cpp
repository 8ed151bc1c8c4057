#include "packages/serviceorders/ui/tfcad_cliente_os.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "packages/serviceorders/testing_os.h"
#include "packages/serviceorders/ui/serviceorders_package.h"
#include "platform/testing/fake_server.h"

namespace packages::serviceorders::ui {
namespace {

class TfCadClienteOsTest : public testing::ServiceDesk {
 protected:
  TfCadClienteOsTest() {
    host_->Registra(Register, "serviceorders");
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 501, 10, 'SAO PAULO')");
    servidor_.SetHandler([](const platform::testing::RecordedRequest&) {
      platform::testing::ScriptedReply r;
      r.body = R"({"cidade":"São Paulo","tipo_logradouro":"Avenida","logradouro":"Paulista","bairro":"Bela Vista"})";
      return r;
    });
  }
  platform::testing::FakeServer servidor_;
};

TEST_F(TfCadClienteOsTest, CallerGetsTheNewCustomerId) {
  auto abertura = host_->Abre("Tfcad_cliente_os", "0", [&](QWidget* janela) {
    auto* form = dynamic_cast<Tfcad_cliente_os*>(janela);
    ASSERT_NE(form, nullptr);
    form->SetConfiguracaoCep({servidor_.BaseUrl() + "/cep/{cep}", "loja", "senha", "", 5000});
    form->findChild<QLineEdit*>("edtRazao")->setText("PEDRO D'ÁVILA");
    form->findChild<QLineEdit*>("edtCPF")->setText("52998224725");
    form->findChild<QDateEdit*>("edtData_Nasc")->setDate(QDate(1990, 1, 2));
    form->findChild<QLineEdit*>("edtCep_Pesquisa")->setText("01310-100");
    form->findChild<QPushButton*>("btnPesquisar")->click();
    EXPECT_EQ(form->findChild<QLineEdit*>("edtEndereco")->text().toStdString(), "AVENIDA PAULISTA");
    form->findChild<QLineEdit*>("edtTel_Res")->setText("3333-4444");
    form->btnOK()->click();
    if (form->isVisible()) form->btnCancelar()->click();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  const int64_t id = Conta("SELECT CLIE_ID FROM CLIENTES WHERE CLIE_RAZAO_SOCIAL = 'PEDRO D''ÁVILA'");
  ASSERT_GT(id, 0) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(abertura.retorno, std::to_string(id));
  EXPECT_EQ(f().WindowsReturn(), std::to_string(id));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_TEL WHERE CLIT_CLIE_ID = " + std::to_string(id)), 1);
}

}  // namespace
}  // namespace packages::serviceorders::ui
