#include "packages/tillopen/tftillopen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/test_application.h"
#include "platform/db/testing/consulta.h"

namespace packages::tillopen {
namespace {

namespace db = platform::db;
using testing::TestHost;

class TftillopenTest : public ::testing::Test {
 protected:
  TftillopenTest() {
    platform::ui::TestApplication();
    setenv("VAREJON_MAC_ADDRESS", "AA-BB-CC-00-11-22", 1);
    host_ = std::make_unique<TestHost>(TestHost::Content::kSchema);
    host_->Registra(Register, "tillopen");
    Executa("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO)"
            " VALUES (61, 1, 0, 1, '10006')");
    Executa("INSERT INTO LIVRO_CAIXA (LCAI_ID, LCAI_EMPR_ID, LCAI_PLCT_CECU_ID, LCAI_PLCT_CECU_EMPR_ID, LCAI_SALDO)"
            " VALUES (7, 1, 0, 1, 500)");
  }
  ~TftillopenTest() override { unsetenv("VAREJON_MAC_ADDRESS"); }
  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_->Conexao(), sql); }
  // Types `fundo` and presses OK on the shown form.
  void Abre(const char* fundo) {
    auto abertura = host_->Abre("Tftillopen", "", [&](QWidget* form) {
      testing::Fotografar(form, "tftillopen.png");
      auto* edit = form->findChild<QLineEdit*>("edt_fundo_caixa");
      auto* ok = form->findChild<QPushButton*>("btnOK");
      ASSERT_NE(edit, nullptr);
      ASSERT_NE(ok, nullptr);
      edit->setText(fundo);
      ok->click();
      if (form->isVisible()) form->close();
    });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
  }
  std::vector<std::string> Textos() {
    std::vector<std::string> v;
    for (const auto& a : host_->Dialogs().Alertas()) v.push_back(a.mensagem);
    return v;
  }

  std::unique_ptr<TestHost> host_;
};

TEST_F(TftillopenTest, OkOpensTheSessionWithTheTypedFund) {
  Abre("100,00");
  EXPECT_EQ(Textos(), std::vector<std::string>{"Caixa aberto!"});
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA WHERE CAIX_ESTADO = 1 AND CAIX_VALOR_ABERTURA = 100"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA WHERE LCAI_SALDO = 400"), 1);
}

TEST_F(TftillopenTest, OpenSessionIsReportedAndNothingWritten) {
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_DT_ABERTURA)"
          " VALUES (41, 1, 'AA-BB-CC-00-11-22', 1, '2024-03-15 08:30:00')");
  Abre("10");
  ASSERT_EQ(Textos().size(), 1u);
  EXPECT_NE(Textos()[0].find("Já consta um caixa aberto para este terminal:\rCaixa Nrº 41"), std::string::npos)
      << Textos()[0];
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 1);
}

TEST_F(TftillopenTest, FundAboveTheBalanceIsRefusedOnScreen) {
  Abre("600");
  ASSERT_EQ(Textos().size(), 1u);
  EXPECT_NE(Textos()[0].find("Saldo em caixa: R$ 500,00"), std::string::npos) << Textos()[0];
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 0);
}

// The opening as the cashier reads it: whose open session this terminal
// holds by name, the balance in reais.
class AberturaNaTelaTest : public TftillopenTest {};

TEST_F(AberturaNaTelaTest, TheOpenSessionNamesItsUserAndTheBalanceReadsInReais) {
  Executa("INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_NOME_COMPLETO) VALUES (3, 'MARIA', 'Maria Souza')");
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_DT_ABERTURA, CAIX_USER_ID_ABERTURA)"
          " VALUES (41, 1, 'AA-BB-CC-00-11-22', 1, '2024-03-15 08:30:00', 3)");
  std::string rotulo;
  auto abertura = host_->Abre("Tftillopen", "", [&](QWidget* form) {
    rotulo = form->findChild<QLabel*>("lbl_usuario")->text().toStdString();
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(rotulo, "Usuário: MARIA");
  Abre("10");
  ASSERT_EQ(Textos().size(), 1u);
  EXPECT_NE(Textos()[0].find("\rUsuário: MARIA"), std::string::npos) << Textos()[0];

  // A balance of thousands reads with its thousands grouped.
  Executa("DELETE FROM CAIXA");
  Executa("UPDATE LIVRO_CAIXA SET LCAI_SALDO = 5000 WHERE LCAI_ID = 7");
  Abre("6000");
  ASSERT_EQ(Textos().size(), 2u);
  EXPECT_NE(Textos()[1].find("Saldo em caixa: R$ 5.000,00"), std::string::npos) << Textos()[1];
}

// A fund without the company's account "10006" of cost centre 0: the box
// names the account and how to add it, nothing is written, the window stays
// for a fund of 0, which opens.
class FundoSemContaNaTelaTest : public TftillopenTest {};

TEST_F(FundoSemContaNaTelaTest, TheBoxNamesTheMissingAccountAndNothingOpens) {
  Executa("DELETE FROM PLANO_CONTAS");
  bool ficouAberta = false;
  auto abertura = host_->Abre("Tftillopen", "", [&](QWidget* form) {
    form->findChild<QLineEdit*>("edt_fundo_caixa")->setText("150,00");
    form->findChild<QPushButton*>("btnOK")->click();
    ficouAberta = form->isVisible();
    form->findChild<QLineEdit*>("edt_fundo_caixa")->setText("0,00");
    form->findChild<QPushButton*>("btnOK")->click();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_TRUE(ficouAberta);
  ASSERT_EQ(Textos().size(), 2u);
  EXPECT_EQ(Textos()[0].rfind("Erro ao abrir o caixa!\r\rFalta no plano de contas da empresa 1 a conta \"10006\" "
                              "(fundo de caixa) do centro de custo 0",
                              0),
            0u)
      << Textos()[0];
  EXPECT_EQ(Textos()[1], "Caixa aberto!");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA WHERE CAIX_VALOR_ABERTURA = 0"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV"), 0);
}

}  // namespace
}  // namespace packages::tillopen
