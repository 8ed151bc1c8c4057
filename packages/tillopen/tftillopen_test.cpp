#include "packages/tillopen/tftillopen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "packages/common/testing/test_host.h"
#include "platform/core/date_time.h"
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

// The checks of the window before a session opens: a fund above the cash
// book's balance where the cost centre may go negative (the cashier is
// asked), and this user's session open on another terminal (moved here
// when the company allows it and the cashier says Yes, refused when the
// company does not or the database refuses the move, a new one opened here
// on No).
TEST_F(TftillopenTest, BalanceQuestionAndSessionOnAnotherTerminal) {
  struct Caso {
    const char* nome;
    bool negativoPermitido;
    bool caixaEmOutroTerminal;
    int reabreEmOutroTerminal;  // GENERICA 517/2 GENE_NUMBER1; -1 without the row
    int resposta;
    const char* fundo;
    const char* mensagem;      // the last box shown
    int64_t caixasAqui;        // open sessions on this terminal afterwards
    int64_t caixasLa;          // open sessions on the other terminal afterwards
    const char* novoSaldo;     // the balance of the opening's cash-book entry; null: none written
    bool caixaEmpresarial = false;  // sessions belong to the company (Caixa_Empr)
    bool mudancaRecusada = false;   // the database refuses to move the session (the box starts with `mensagem`)
  };
  const std::vector<Caso> casos = {
      {"above the balance, negative allowed, No", true, false, -1, 7, "600",
       "Saldo no livro caixa insuficiente para esta movimentação, se realizada, seu saldo ficará negativo. \rDeseja "
       "continuar ?",
       0, 0, nullptr},
      {"above the balance, negative allowed, Yes", true, false, -1, 6, "600", "Caixa aberto!", 1, 0, "-100"},
      {"other terminal, moving not allowed", false, true, 0, 6, "100",
       "Não está permitida a reabertura de caixa em terminais diferentes para esta empresa !\rNão é possível reabrir !",
       0, 1, nullptr},
      {"other terminal, moving allowed", false, true, 1, 6, "100", "Transferência realizada com sucesso!", 1, 0,
       nullptr},
      {"other terminal, No opens a new one here", false, true, 1, 7, "100", "Caixa aberto!", 1, 1, "400"},
      {"negative fund (put in by a program: the minus key never reaches the edit)", false, false, -1, 6, "-5",
       "O valor de abertura do caixa não pode ser um valor negativo.", 0, 0, nullptr},
      {"other terminal, the move refused by the database", false, true, 1, 6, "100",
       "Erro na transferencia do caixa.\r[", 0, 1, nullptr, false, true},
      {"other terminal, company sessions: a new one here unasked", false, true, 1, 6, "100", "Caixa aberto!", 1, 1,
       "400", true},
  };
  Executa("CREATE EXCEPTION E_MUDA 'terminal bloqueado'");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Executa("DELETE FROM CAIXA");
    Executa("DELETE FROM CAIXA_MOV");
    Executa("DELETE FROM LIVRO_CAIXA WHERE LCAI_ID <> 7");
    Executa("DELETE FROM CENTRO_CUSTO");
    Executa("DELETE FROM GENERICA WHERE GENE_TGEN_ID = 517");
    Executa(std::string("INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_SALDO_NEGATIVO) VALUES (0, 1, ") +
            (caso.negativoPermitido ? "1" : "0") + ")");
    if (caso.reabreEmOutroTerminal >= 0) {
      Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES (1, 517, 2,"
              " 'Permite reabertura do caixa em outro terminal', " + std::to_string(caso.reabreEmOutroTerminal) + ")");
    }
    if (caso.caixaEmOutroTerminal) {
      Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_CONCILIADO, CAIX_DT_ABERTURA,"
              " CAIX_USER_ID_ABERTURA, CAIX_VALOR_ABERTURA) VALUES (900, 1, 'OUTRO-TERMINAL', 1, 0,"
              " '2024-03-15 08:30:00', 1, 50)");
    }
    if (caso.mudancaRecusada) {
      Executa("CREATE TRIGGER T_MUDA FOR CAIXA BEFORE UPDATE AS BEGIN EXCEPTION E_MUDA; END");
    }
    host_->Funcoes().SetCaixa_Empr(caso.caixaEmpresarial);
    if (!caso.caixaEmpresarial) host_->Dialogs().QueueAnswer(caso.resposta);
    const size_t antes = Textos().size();
    Abre(caso.fundo);
    if (caso.mudancaRecusada) Executa("DROP TRIGGER T_MUDA");
    ASSERT_FALSE(Textos().empty());
    if (caso.mudancaRecusada) {
      EXPECT_EQ(Textos().back().rfind(caso.mensagem, 0), 0u) << Textos().back();
    } else {
      EXPECT_EQ(Textos().back(), caso.mensagem);
    }
    if (caso.caixaEmpresarial) {
      EXPECT_EQ(Textos().size(), antes + 1) << "nothing is asked";
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA WHERE CAIX_ESTADO = 1 AND CAIX_LOCAL = 'AA-BB-CC-00-11-22'"),
              caso.caixasAqui);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA WHERE CAIX_ESTADO = 1 AND CAIX_LOCAL = 'OUTRO-TERMINAL'"),
              caso.caixasLa);
    // A session moved keeps its number and fund.
    if (caso.caixasAqui == 1 && caso.caixasLa == 0 && caso.caixaEmOutroTerminal) {
      EXPECT_EQ(Conta("SELECT CAIX_ID FROM CAIXA WHERE CAIX_LOCAL = 'AA-BB-CC-00-11-22'"), 900);
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA WHERE LCAI_ID <> 7"), caso.novoSaldo == nullptr ? 0 : 1);
    if (caso.novoSaldo != nullptr) {
      EXPECT_EQ(Conta("SELECT CAST(LCAI_SALDO AS INTEGER) FROM LIVRO_CAIXA WHERE LCAI_ID <> 7"),
                std::stoll(caso.novoSaldo));
    }
  }
}

// The opening as the cashier reads it: whose open session this terminal
// holds by name, the balance in reais.
class AberturaNaTelaTest : public TftillopenTest {};

TEST_F(AberturaNaTelaTest, TheOpenSessionNamesItsUserAndTheBalanceReadsInReais) {
  Executa("INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_NOME_COMPLETO) VALUES (3, 'MARIA', 'Maria Souza')");
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_DT_ABERTURA, CAIX_USER_ID_ABERTURA)"
          " VALUES (41, 1, 'AA-BB-CC-00-11-22', 1, '2024-03-15 08:30:00', 3)");
  std::string rotulo;
  std::string data;
  auto abertura = host_->Abre("Tftillopen", "", [&](QWidget* form) {
    rotulo = form->findChild<QLabel*>("lbl_usuario")->text().toStdString();
    data = form->findChild<QLineEdit*>("edt_data_caixa")->text().toStdString();
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(rotulo, "Usuário: MARIA");
  EXPECT_EQ(data, "15/03/2024");
  // A session without its opening moment shows the server's day.
  Executa("UPDATE CAIXA SET CAIX_DT_ABERTURA = NULL");
  abertura = host_->Abre("Tftillopen", "", [&](QWidget* form) {
    data = form->findChild<QLineEdit*>("edt_data_caixa")->text().toStdString();
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(data, platform::FormatDateTime("dd/mm/yyyy", TFuncoes::DataServidor(host_->Conexao(), false)));
  Executa("UPDATE CAIXA SET CAIX_DT_ABERTURA = '2024-03-15 08:30:00'");
  Abre("10");
  ASSERT_EQ(Textos().size(), 1u);
  EXPECT_NE(Textos()[0].find("\rUsuário: MARIA"), std::string::npos) << Textos()[0];

  // A balance of thousands reads with its thousands grouped.
  Executa("DELETE FROM CAIXA");
  Executa("UPDATE LIVRO_CAIXA SET LCAI_SALDO = 5000 WHERE LCAI_ID = 7");
  Abre("6000");
  ASSERT_EQ(Textos().size(), 2u);
  EXPECT_NE(Textos()[1].find("Saldo em caixa: R$ 5.000,00"), std::string::npos) << Textos()[1];
  // A cash book already below zero reads with its sign before the currency.
  Executa("UPDATE LIVRO_CAIXA SET LCAI_SALDO = -250 WHERE LCAI_ID = 7");
  Abre("10");
  ASSERT_EQ(Textos().size(), 3u);
  EXPECT_NE(Textos()[2].find("Saldo em caixa: -R$ 250,00"), std::string::npos) << Textos()[2];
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
