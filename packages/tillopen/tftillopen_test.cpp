#include "packages/tillopen/tftillopen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "packages/common/caixa_servicos.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"
#include "platform/core/date_time.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/fake_server.h"
#include "platform/ui/test_application.h"
#include "platform/db/testing/consulta.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/testing/fake_omie.h"
#include "shared/saibweb/saib_web_interface.h"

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

// Cancel after typing a fund: the window closes and nothing is stored.
TEST_F(TftillopenTest, CancelAfterTypingAFundStoresNothing) {
  bool fechou = false;
  auto abertura = host_->Abre("Tftillopen", "", [&](QWidget* form) {
    QTest::keyClicks(form->findChild<QLineEdit*>("edt_fundo_caixa"), "100,00");
    form->findChild<QPushButton*>("btnCancelar")->click();
    fechou = !form->isVisible();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_TRUE(fechou);
  EXPECT_TRUE(Textos().empty());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA"), 1);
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

// The window tells the previous session's cash total: its opening fund plus
// what was paid into it in cash and cheques (types 1 and 2) by every
// origin; supplies, withdrawals and other payment types stay out. Without
// the company-wide till only the user's own sessions count; with it, the
// company's latest. Its failures are said with their own texts.
TEST_F(TftillopenTest, ThePreviousSessionsCashTotalAndItsMessages) {
  // Sessions 3 (user 1, fund 50) and 4 (user 2, fund 70); session 3 is
  // user 1's latest.
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_USER_ID_ABERTURA, CAIX_ESTADO, CAIX_VALOR_ABERTURA)"
          " VALUES (3, 1, 1, 0, 50)");
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_USER_ID_ABERTURA, CAIX_ESTADO, CAIX_VALOR_ABERTURA)"
          " VALUES (4, 1, 2, 1, 70)");
  int movimento = 0;
  auto mov = [&](int caixa, double valor, int tipo, int origem, int campo1) {
    ++movimento;
    Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_VALOR,"
            " CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV,"
            " CAMV_CAMPO2_TAB_MOV, CAMV_CAMPO3_TAB_MOV) VALUES (" +
            std::to_string(movimento) + ", 1, " + std::to_string(caixa) + ", 1, " + std::to_string(valor) + ", 0, " +
            std::to_string(tipo) + ", " + std::to_string(origem) + ", " + std::to_string(campo1) + ", " +
            (campo1 == 0 ? "0" : "1") + ", 0)");
  };
  auto acerto = [&](const std::string& tabela, const std::string& prefixo, int id, int tipoPagamento) {
    Executa("INSERT INTO " + tabela + " (" + prefixo + "_ID, " + prefixo + "_EMPR_ID, " + prefixo +
            "_GENE_EMPR_ID_TIPO_PGTO, " + prefixo + "_GENE_TGEN_ID_TIPO_PGTO, " + prefixo +
            "_GENE_ID_TIPO_PGTO) VALUES (" + std::to_string(id) + ", 1, 0, 6, " + std::to_string(tipoPagamento) + ")");
  };
  acerto("ACERTOS", "ACER", 11, 1);  // service order, cash
  mov(3, 30, 9, 1, 11);
  acerto("ACERTOS_CONTAS_RECEBER", "ACCR", 12, 2);  // receivable, cheque
  mov(3, 20, 16, 1, 12);
  acerto("ACERTOS_CONTAS_PAGAR", "ACPG", 13, 1);  // payable paid from the till
  mov(3, -5, 17, 1, 13);
  acerto("ACERTOS_PEDIDO_FAT", "ACPF", 14, 4);  // sales order, card: not counted
  mov(3, 40, 21, 1, 14);
  acerto("ACERTOS_PEDIDO_FAT", "ACPF", 15, 1);  // sales order, cash
  mov(3, 8, 21, 1, 15);
  Executa("INSERT INTO BORDERO (BORD_ID, BORD_EMPR_ID, BORD_GENE_ID_TP_DOC, BORD_VALOR) VALUES (16, 1, 2, 15)");
  mov(3, 15, 26, 1, 16);
  mov(3, 100, 18, 1, 0);  // a supply: not counted
  acerto("ACERTOS", "ACER", 17, 1);  // another session's payment
  mov(4, 1000, 9, 1, 17);

  auto abertura = host_->Abre("Tftillopen", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<Tftillopen*>(janela);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->RetornaUltimoCaixa("1", false), 3);
    EXPECT_EQ(form->RetornaUltimoCaixa("2", false), 4);
    EXPECT_EQ(form->RetornaUltimoCaixa("9", false), 0);
    EXPECT_EQ(form->RetornaUltimoCaixa("9", true), 4);
    EXPECT_DOUBLE_EQ(form->ConfereValorAbertura(""), 50 + 30 + 20 - 5 + 8 + 15);
    host_->Funcoes().SetCaixa_Empr(true);
    EXPECT_DOUBLE_EQ(form->ConfereValorAbertura("ignorado"), 70 + 1000);
    host_->Funcoes().SetCaixa_Empr(false);
    EXPECT_TRUE(Textos().empty()) << ::testing::PrintToString(Textos());

    EXPECT_EQ(form->RetornaUltimoCaixa("1 OR 1=1", false), 0);
    ASSERT_FALSE(Textos().empty());
    EXPECT_EQ(Textos().back().rfind("Erro no processo de verificação do saldo anterior do caixa.\r[", 0), 0u)
        << Textos().back();
    Executa("DROP TABLE BORDERO");
    EXPECT_DOUBLE_EQ(form->ConfereValorAbertura(""), 0);
    EXPECT_EQ(Textos().back().rfind("Erro no processo de verificação de valores anteriores do caixa.\r[", 0), 0u)
        << Textos().back();
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 2) << "asking writes nothing";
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

// The fund as the cashier types it: the minus sign, letters and dots never
// get in, two decimals at most, and no more whole digits than a fund can
// hold (13), so the amount that opens is the one on the screen.
class FundoDigitadoTest : public TftillopenTest {};

TEST_F(FundoDigitadoTest, TheFundEditKeepsOnlyAnAmountTheTillCanHold) {
  struct Caso {
    const char* teclas;
    const char* fica;
  };
  const std::vector<Caso> casos = {
      {"-12a.5", "125"},
      {"1234,567", "1234,56"},
      {",5", ",5"},
      {"99999999999999999999", "9999999999999"},
  };
  std::string aberta;
  auto abertura = host_->Abre("Tftillopen", "", [&](QWidget* form) {
    auto* edit = form->findChild<QLineEdit*>("edt_fundo_caixa");
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.teclas);
      edit->clear();
      QTest::keyClicks(edit, caso.teclas);
      EXPECT_EQ(edit->text().toStdString(), caso.fica);
    }
    // Twenty nines typed: the thirteen kept are above the balance and
    // refused, never a session opened with a fund of 0,00.
    form->findChild<QPushButton*>("btnOK")->click();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  ASSERT_EQ(Textos().size(), 1u);
  EXPECT_NE(Textos()[0].find("Saldo em caixa: R$ 500,00"), std::string::npos) << Textos()[0];
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 0);
}

// The cash book moved by another terminal while the cashier answers the
// question about a negative balance: the opening's entry carries on from the
// balance as it stands when it is written, not from the one read before.
class LivroCaixaMexidoTest : public TftillopenTest {};

TEST_F(LivroCaixaMexidoTest, TheOpeningsEntryFollowsTheLastBalanceWhenItIsWritten) {
  Executa("INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_SALDO_NEGATIVO) VALUES (0, 1, 1)");
  std::vector<std::string> caixas;
  host_->Funcoes().OnAlerta = [&](std::string_view mensagem, int, bool pergunta) {
    caixas.emplace_back(mensagem);
    if (!pergunta) return platform::kMrOk;
    Executa("INSERT INTO LIVRO_CAIXA (LCAI_ID, LCAI_EMPR_ID, LCAI_PLCT_CECU_ID, LCAI_PLCT_CECU_EMPR_ID,"
            " LCAI_VALOR_LANCAMENTO, LCAI_SALDO) VALUES (8, 1, 0, 1, -300, 200)");
    return platform::kMrYes;
  };
  Abre("600");
  host_->Funcoes().OnAlerta = nullptr;
  ASSERT_EQ(caixas.size(), 2u);
  EXPECT_EQ(caixas[1], "Caixa aberto!");
  EXPECT_EQ(Conta("SELECT CAST(LCAI_SALDO AS INTEGER) FROM LIVRO_CAIXA WHERE LCAI_ID NOT IN (7, 8)"), -400);
  EXPECT_EQ(Conta("SELECT CAST(LCAI_VALOR_LANCAMENTO AS INTEGER) FROM LIVRO_CAIXA WHERE LCAI_ID NOT IN (7, 8)"), -600);
}

// The window with the company's Omie petty-cash account and SaibWeb (the
// fake peers behind the host's slots): what the cashier is told when Omie
// gives no balance, when the fund is above it, when Omie refuses the
// withdrawal or SaibWeb the opening, and the opening that goes through.
class AberturaComServicosNaTelaTest : public ::testing::Test {
 protected:
  AberturaComServicosNaTelaTest() {
    platform::ui::TestApplication();
    setenv("VAREJON_MAC_ADDRESS", "AA-BB-CC-00-11-22", 1);
    host_ = std::make_unique<TestHost>(TestHost::Content::kSchemaAndDemoData);
    host_->Registra(Register, "tillopen");
    host_->Funcoes().SetGenerator("GEN_CAIXA_1", 100);
    host_->Funcoes().SetGenerator("GEN_CAIXA_MOV_1", 100);
    Executa("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO,"
            " PLCT_DESCRICAO) VALUES (61, 1, 0, 1, '10006', 'FUNDO DE CAIXA')");
    omie_.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
    omie_.Inicializar(host_->Funcoes(), false, "");
    ui::FindSlot(host_->MainForm(), ui::kOmieInterface)->SetValor(static_cast<CaixinhaOmie*>(&caixinha_));
    (new ui::HostSlot(kSaibWebInterface, host_->MainForm()))->SetValor(static_cast<SaibWebCaixa*>(&saibWeb_));
  }
  ~AberturaComServicosNaTelaTest() override { unsetenv("VAREJON_MAC_ADDRESS"); }
  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_->Conexao(), sql); }

  std::unique_ptr<TestHost> host_;
  shared::omie::testing::FakeOmie fake_;
  shared::omie::TOmieInterface omie_;
  CaixinhaOmieCliente<shared::omie::TOmieInterface> caixinha_{omie_};
  platform::testing::FakeServer saib_;
  shared::saibweb::TSaibWebInterface clienteSaib_;
  SaibWebCaixaCliente<shared::saibweb::TSaibWebInterface> saibWeb_{clienteSaib_};
};

TEST_F(AberturaComServicosNaTelaTest, OmieAndSaibWebAnswersReachTheCashier) {
  ASSERT_TRUE(host_->Funcoes().GetAtivoOmie());
  const std::string saldo300 =
      "<eccListarExtratoResponse><nCodCC>1001</nCodCC><nSaldoAtual>300</nSaldoAtual><listaMovimentos/>"
      "</eccListarExtratoResponse>";
  const std::string aceito = "<lanccIncluirResponse><nCodLanc>55</nCodLanc><cCodStatus>0</cCodStatus>"
                             "<cDesStatus>ok</cDesStatus></lanccIncluirResponse>";
  const std::string recusado = "<lanccIncluirResponse><cCodStatus>3</cCodStatus><cDesStatus>recusado"
                               "</cDesStatus></lanccIncluirResponse>";
  platform::testing::ScriptedReply sucesso;
  sucesso.body = R"({"sucesso":true,"mensagem":"ok"})";
  platform::testing::ScriptedReply falha;
  falha.body = R"({"sucesso":false,"mensagem":"caixa bloqueado"})";
  saib_.SetReply("/v1/accounts/validartoken", sucesso);
  struct Caso {
    const char* nome;
    std::string extrato;     // the Omie balance reply ("" : none)
    std::string lancamento;  // the Omie withdrawal reply ("" : none)
    bool saibWebRecusa;      // SaibWeb configured with cash sync, refusing the opening
    const char* fundo;
    const char* inicio;      // how the box starts
    int64_t saques;          // withdrawals asked of Omie
    bool abre;
    bool respostaPerdida = false;  // Omie takes the withdrawal, its answer never comes
  };
  const std::vector<Caso> casos = {
      {"no Omie balance", "", aceito, false, "100",
       "Não é possível abrir o Caixa com saldo sem conexão com Omie.\r\r", 0, false},
      {"above the Omie balance, even where the cash book may go negative", saldo300, aceito, false, "301",
       "ATENÇÃO\r\r\rSaldo no livro caixa insuficiente!\rSaldo em caixa: R$ 300,00\r\rNão é possivel abrir o caixa "
       "com este valor!",
       0, false},
      {"Omie refuses the withdrawal without a reason", saldo300, recusado, false, "100",
       "Erro ao abrir o caixa!\r\rO Omie não aceitou a retirada do fundo de caixa (Caixa Nº 101 no PDV 1).\rConfira "
       "a conta corrente do caixa e a categoria de suprimento da integração com o Omie em Adm. Sistema -> "
       "Configurações e tente de novo.",
       1, false},
      {"SaibWeb refuses the opening: Omie is not asked for the fund", saldo300, aceito, true, "100",
       "Erro ao abrir o caixa!\r\rNão foi possível abrir o caixa no Saib.", 0, false},
      {"Omie takes the withdrawal and its answer is lost: opens, the fund taken once", saldo300, "", false, "100",
       "Caixa aberto!", 1, true, true},
      {"opens with the fund taken from Omie", saldo300, aceito, false, "100", "Caixa aberto!", 1, true},
  };
  Executa("UPDATE CENTRO_CUSTO SET CECU_SALDO_NEGATIVO = 1 WHERE CECU_ID = 0 AND CECU_EMPR_ID = 1");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fake_.respostas.clear();
    if (!caso.extrato.empty()) fake_.respostas["ListarExtrato"] = caso.extrato;
    if (!caso.lancamento.empty()) fake_.respostas["IncluirLancCC"] = caso.lancamento;
    fake_.respostasPerdidas["IncluirLancCC"] = caso.respostaPerdida ? 1 : 0;
    saib_.SetReply("/v1/caixas/abrir", falha);
    Executa("DELETE FROM CONF_SAIBWEB WHERE CSWE_EMPR_ID = 1");
    if (caso.saibWebRecusa) {
      Executa("INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_TOKEN, CSWE_BASEURL, CSWE_SINCRONIZA_CAIXA)"
              " VALUES (91, 1, 'tk', '" + saib_.BaseUrl() + "', 1)");
    }
    const size_t saquesAntes = fake_.Chamadas("IncluirLancCC");
    const int64_t caixas = Conta("SELECT COUNT(*) FROM CAIXA");
    const int64_t movimentos = Conta("SELECT COUNT(*) FROM CAIXA_MOV");
    const int64_t livro = Conta("SELECT COUNT(*) FROM LIVRO_CAIXA");
    const size_t avisos = host_->Dialogs().Alertas().size();
    bool ficouAberta = false;
    auto abertura = host_->Abre("Tftillopen", "", [&](QWidget* form) {
      form->findChild<QLineEdit*>("edt_fundo_caixa")->setText(caso.fundo);
      form->findChild<QPushButton*>("btnOK")->click();
      ficouAberta = form->isVisible();
      if (form->isVisible()) form->close();
    });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    const auto alertas = host_->Dialogs().Alertas();
    ASSERT_EQ(alertas.size(), avisos + 1);
    EXPECT_EQ(alertas.back().mensagem.rfind(caso.inicio, 0), 0u) << alertas.back().mensagem;
    EXPECT_EQ(ficouAberta, !caso.abre);
    EXPECT_EQ(fake_.Chamadas("IncluirLancCC") - saquesAntes, static_cast<size_t>(caso.saques));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), caixas + (caso.abre ? 1 : 0));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV"), movimentos + (caso.abre ? 1 : 0));
    // With Omie the cash book is never written at opening.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA"), livro);
    if (caso.abre) {
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV M JOIN CAIXA C ON C.CAIX_ID = M.CAMV_CAIX_ID AND"
                      " C.CAIX_EMPR_ID = M.CAMV_CAIX_EMPR_ID WHERE C.CAIX_LOCAL = 'AA-BB-CC-00-11-22' AND"
                      " C.CAIX_ESTADO = 1 AND M.CAMV_VALOR = 100 AND C.CAIX_VALOR_ABERTURA = 100"),
                1);
      EXPECT_NE(fake_.UltimoPedido("IncluirLancCC").find("Suprimento de Abertura do Caixa N"), std::string::npos);
      // The terminal's session is closed again for the next case.
      Executa("UPDATE CAIXA SET CAIX_ESTADO = 0 WHERE CAIX_LOCAL = 'AA-BB-CC-00-11-22' AND CAIX_ESTADO = 1");
    }
  }
  // Omie holds the one withdrawal whose answer was lost.
  EXPECT_EQ(fake_.Lancamentos().size(), 1u);
}

}  // namespace
}  // namespace packages::tillopen
