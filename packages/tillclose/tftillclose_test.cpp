#include "packages/tillclose/tftillclose.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>

#include "packages/common/testing/test_host.h"
#include "packages/tillclose/sessao_exemplo.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/test_application.h"

namespace packages::tillclose {
namespace {

namespace db = platform::db;
using packages::testing::TestHost;

class TftillcloseTest : public ::testing::Test {
 protected:
  TftillcloseTest() {
    platform::ui::TestApplication();
    setenv("VAREJON_MAC_ADDRESS", testing::kTerminal, 1);
    host_ = std::make_unique<TestHost>(TestHost::Content::kSchema);
    host_->Registra(Register, "tillclose");
    testing::CriaSessaoExemplo(host_->Conexao());
  }
  ~TftillcloseTest() override { unsetenv("VAREJON_MAC_ADDRESS"); }
  std::string Valor(const std::string& sql) {
    db::Transaction t(host_->Conexao());
    db::Statement s(t, sql);
    s.Execute();
    s.Fetch();
    return s.GetText(0).value_or("");
  }
  std::unique_ptr<TestHost> host_;
};

TEST_F(TftillcloseTest, ShowsTheTotalsAndClosesOnConfirmation) {
  std::string soma, final, caixa;
  int linhasResumo = -1;
  auto abertura = host_->Abre("Tftillclose", "", [&](QWidget* form) {
    packages::testing::Fotografar(form, "tftillclose.png");
    soma = form->findChild<QLineEdit*>("edt_Soma")->text().toStdString();
    final = form->findChild<QLineEdit*>("edt_SaldoFinal")->text().toStdString();
    caixa = form->findChild<QLineEdit*>("edt_caixa")->text().toStdString();
    linhasResumo = form->findChild<QTableView*>("grdResumoPag")->model()->rowCount();
    auto* ok = form->findChild<QPushButton*>("btnOK");
    EXPECT_EQ(ok->text().toStdString(), "&Fechar o Caixa");
    ok->click();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(caixa, "10");
  EXPECT_EQ(soma, "330,00");
  EXPECT_EQ(final, soma);
  EXPECT_EQ(linhasResumo, 6);  // cash, cheque, card; fund, withdrawal and supply by plan
  ASSERT_EQ(host_->Dialogs().Alertas().size(), 2u);
  EXPECT_EQ(host_->Dialogs().Alertas()[0].mensagem, "Confirma o fechamento do caixa ?");
  EXPECT_EQ(host_->Dialogs().Alertas()[1].mensagem, "Caixa fechado com sucesso!");
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"), "0");
}

TEST_F(TftillcloseTest, AnsweringNoKeepsTheSessionOpen) {
  host_->Dialogs().QueueAnswer(platform::kMrNo);
  auto abertura = host_->Abre("Tftillclose", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnOK")->click();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"), "1");
}

}  // namespace
}  // namespace packages::tillclose
