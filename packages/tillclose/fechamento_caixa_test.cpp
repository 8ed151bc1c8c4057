/*
 * Runs closings of till sessions against a Firebird database and checks what they leave behind:
 * the cash book, the session's state and Omie mark, and the message for the operator. A fixture
 * builds the host and its database, SQL puts in sessions and movements, a FechamentoCaixa on the
 * same connection closes them, and further SQL reads the outcome back. Omie and SaibWeb are played
 * by local fake servers whose replies a test sets before closing and whose requests it counts
 * afterwards. Failures are forced inside the database, by triggers that refuse or hold a write, so
 * the closing's own transactions and retries are what is exercised.
 */
#include "packages/tillclose/fechamento_caixa.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "packages/common/testing/test_host.h"
#include "packages/tillclose/fechamento_sql.h"
#include "packages/tillclose/sessao_exemplo.h"
#include "platform/core/date_time.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/ui/test_application.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/testing/fake_omie.h"
#include "platform/testing/fake_server.h"
#include "shared/saibweb/saib_web_interface.h"

namespace packages::tillclose {
namespace {

namespace db = platform::db;
using packages::testing::TestHost;

// Common ground of the database tests: it owns the host and names this workstation through an
// environment variable. Derived fixtures add the session rows. Objects that use f() belong in the
// derived classes or the tests, since those are destroyed before host_.
class TillCloseBase : public ::testing::Test {
 protected:
  // The terminal is put in the environment before the host exists, so nothing the host builds can
  // read another one. An open session is found by its terminal, so the CAIX_LOCAL a test inserts
  // has to be the same text as kTerminal for CaixaAberto to return it.
  explicit TillCloseBase(TestHost::Content content) {
    platform::ui::TestApplication();
    setenv("VAREJON_MAC_ADDRESS", testing::kTerminal, 1);
    host_ = std::make_unique<TestHost>(content);
  }
  // The variable belongs to the whole process, so it is removed here to keep it from reaching
  // tests that run later in the same binary.
  ~TillCloseBase() override { unsetenv("VAREJON_MAC_ADDRESS"); }
  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  // Reads the database from outside the program. The host's connection is closed while isql works
  // on the file and opened again afterwards, so the text shows committed data only. Objects tied
  // to the old connection should not be used across this call.
  std::string Isql(const std::string& sql) {
    host_->Desconecta();
    std::string out = db::testing::RunIsql(host_->Banco().File(), sql);
    host_->Reconecta();
    return out;
  }
  // A query without rows and a NULL give two different markers, so a failed comparison tells a
  // missing row from an empty column, and neither can pass for "0" or an empty text.
  std::string Valor(const std::string& sql) {
    return platform::db::testing::PrimeiroTexto(host_->Conexao(), sql,
                                                {.semLinha = "<nenhuma linha>", .nulo = "<null>"});
  }
  TFuncoes& f() { return host_->Funcoes(); }
  std::unique_ptr<TestHost> host_;
};

// An empty schema plus the example session 10, closed with no Omie and no SaibWeb client. dm_ is
// constructed before the constructor body inserts the session, so the tests have to read the
// session through dm_ later.
class TillCloseTest : public TillCloseBase {
 protected:
  TillCloseTest() : TillCloseBase(TestHost::Content::kSchema) { testing::CriaSessaoExemplo(host_->Conexao()); }
  FechamentoCaixa dm_{f(), {}};
};

// TotalCentro is static and takes its day as a parameter, so these rules need no database and do
// not depend on the date of the run.
TEST(TillCloseCounting, RulesOfTheCashBookTransfer) {
  const platform::TDateTime hoje = platform::EncodeDateTime(2024, 3, 15);
  const platform::TDateTime ontem = hoje - 1, amanha = hoje + 1;
  struct Caso {
    const char* nome;
    PagamentoCentro p;
    int64_t esperado;
  };
  // Type 99 is added as it stands unless its trimmed description is exactly SANGRIA, which always
  // takes money out: 3000 and -3000 both give -3000. Types 1 and 12 count whatever their due date.
  // A cheque, type 2, counts when due by hoje or cleared, and a post-dated one of tipo R counts
  // when positive: 400 gives 400, -400 gives 0. A card, type 3, gives 0 even when due today.
  const Caso casos[] = {
      {"withdrawal stored positive", {99, "  SANGRIA ", 3000, 0, 'S', 0}, -3000},
      {"withdrawal stored negative", {99, "SANGRIA", -3000, 0, 'S', 0}, -3000},
      {"lower-case is not a withdrawal", {99, "sangria", 3000, 0, 'S', 0}, 3000},
      {"cash", {1, "DINHEIRO", 5000, amanha, 'A', 0}, 5000},
      {"types 12 and 13", {12, "X", 700, amanha, 'P', 0}, 700},
      {"cheque due today", {2, "CHEQUE", 400, hoje, 'A', 0}, 400},
      {"cheque due yesterday", {2, "CHEQUE", 400, ontem, 'P', 0}, 400},
      {"post-dated cheque", {2, "CHEQUE", 400, amanha, 'A', 0}, 0},
      {"post-dated cheque cleared", {2, "CHEQUE", 400, amanha, 'N', 1}, 400},
      {"post-dated receivable cheque", {2, "CHEQUE", 400, amanha, 'R', 0}, 400},
      {"negative post-dated receivable cheque", {2, "CHEQUE", -400, amanha, 'R', 0}, 0},
      {"card", {3, "CARTAO", 900, hoje, 'R', 0}, 0},
      {"supply", {99, "SUPRIMENTO", 1000, 0, 'S', 0}, 1000},
  };
  for (const Caso& c : casos) {
    // Each payment is totalled alone, so a wrong result points to one rule and cannot be balanced
    // out by another payment.
    EXPECT_EQ(FechamentoCaixa::TotalCentro({c.p}, hoje), c.esperado) << c.nome;
  }
}

TEST_F(TillCloseTest, SummariesOfTheSession) {
  dm_.AbreResumos(10, 1);
  // Independent of the summary statement: the movements the payment-type
  // summary covers, summed by isql.
  const std::string soma = Isql(
      "SELECT 'SOMA', SUM(CAMV_VALOR) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 10 AND CAMV_CAIX_EMPR_ID = 1"
      " AND ((CAMV_GENE_TGEN_ID_TAB_MOV IN (9, 16, 17, 21) AND CAMV_PLCT_CECU_ID = 0)"
      "   OR (CAMV_GENE_TGEN_ID_TAB_MOV = 35 AND CAMV_PLCT_CECU_ID = 0 AND EXISTS (SELECT 1 FROM NF_ENTRADA_ACERTOS"
      "       WHERE NFAC_ID = CAMV_CAMPO1_TAB_MOV AND NFAC_GENE_ID_TP_PGTO = 1))"
      "   OR CAMV_GENE_TGEN_ID_TAB_MOV = 18);\n");
  // isql prints the amount with both decimals, so the text searched for is 330.00. It agrees with
  // the groups below: 20 cash, 100 cheques, 70 card and 140 supplies and withdrawals.
  EXPECT_NE(soma.find("330.00"), std::string::npos) << soma;
  EXPECT_DOUBLE_EQ(dm_.SomaResumoPag(), 330.0);
  // By payment type: cash 50 + 5 (reversed rows still show) - 20 - 15, cheques 35 + 40 + 25,
  // card 70, supplies and withdrawals (type 0) 140.
  std::map<std::string, std::string> porTipo;
  // Rows are keyed by their description, so a second row with the same one would replace the first
  // in the map. The sum checked above still counts both, and a description that is absent reads as
  // an empty text and fails its comparison.
  for (size_t i = 0; i < dm_.ResumoPag().RowCount(); ++i) {
    porTipo[db::FormatValue(dm_.ResumoPag().Get(i, "TIPO_PAGTO"))] =
        db::FormatValue(dm_.ResumoPag().Get(i, "VALOR"));
  }
  EXPECT_EQ(porTipo["DINHEIRO"], "20");
  EXPECT_EQ(porTipo["CHEQUE"], "100");
  EXPECT_EQ(porTipo["CARTAO"], "70");
  EXPECT_EQ(porTipo["FUNDO DE CAIXA"], "100");
  // By plan: nothing that totals zero.
  Executa("UPDATE CAIXA_MOV SET CAMV_VALOR = -30 WHERE CAMV_ID = 2");
  // Movement 90 puts +30 on plan 62 to cancel the -30 just given to movement 2. The plan then has
  // movements but totals 0, which is the case the summary has to leave out.
  Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_ID,"
          " CAMV_PLCT_EMPR_ID, CAMV_PLCT_CECU_ID, CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV,"
          " CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV)"
          " VALUES (90, 1, 10, 1, 62, 1, 0, 1, 30, 0, 18, 1, 0, 0)");
  dm_.AbreResumos(10, 1);
  for (size_t i = 0; i < dm_.ResumoCaixa().RowCount(); ++i) {
    EXPECT_NE(db::FormatValue(dm_.ResumoCaixa().Get(i, "ORIGEM")), "SANGRIA ");
  }
  // The loop above would also pass on an empty summary, so this makes sure the other plans are
  // still there.
  EXPECT_GT(dm_.ResumoCaixa().RowCount(), 0u);
}

// A settled receivable (number 1, as the receivable payment of the example)
// whose settlement was reversed: the till paid 45 back. The summary shows it
// in a row of its own, not inside the cheque payment it shares a number with,
// and the cash book of cost centre 0 gets 45 less: 210 - 45. A negative
// receivable payment of its own (card, -10) stays in its payment's row.
TEST_F(TillCloseTest, APayBackOfAReversedReceivableHasItsOwnRowAndLeavesTheCashBook) {
  // The movement points at settlement 1 through CAMV_CAMPO1_TAB_MOV, the number the example's
  // receivable cheque also uses. If the summary joined on that number alone, the -45 would be
  // counted as a cheque and CHEQUE would show 55.
  Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_ID,"
          " CAMV_PLCT_EMPR_ID, CAMV_PLCT_CECU_ID, CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV,"
          " CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV,"
          " CAMV_CAMPO3_TAB_MOV) VALUES (91, 1, 10, 1, 20, 1, 0, 1, -45, 0, 16, 1, 1, 1, 0)");
  Executa("INSERT INTO ACERTOS_CONTAS_RECEBER (ACCR_ID, ACCR_EMPR_ID, ACCR_GENE_EMPR_ID_TIPO_PGTO,"
          " ACCR_GENE_TGEN_ID_TIPO_PGTO, ACCR_GENE_ID_TIPO_PGTO, ACCR_DTA_VCTO, ACCR_SITUACAO, ACCR_VALOR_DOC,"
          " ACCR_PLCT_CECU_ID, ACCR_PLCT_CECU_EMPR_ID) VALUES (2, 1, 0, 6, 3, '2024-03-15', 1, -10, 0, 1)");
  // Also negative and also of table type 16, but it points at settlement 2, a card payment of -10
  // that exists in its own right. A negative amount alone must therefore not send a movement to
  // the pay-back row.
  Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_ID,"
          " CAMV_PLCT_EMPR_ID, CAMV_PLCT_CECU_ID, CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV,"
          " CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV,"
          " CAMV_CAMPO3_TAB_MOV) VALUES (92, 1, 10, 1, 65, 1, 0, 1, -10, 0, 16, 1, 2, 1, 0)");
  dm_.AbreResumos(10, 1);
  std::map<std::string, std::string> porTipo;
  for (size_t i = 0; i < dm_.ResumoPag().RowCount(); ++i) {
    porTipo[db::FormatValue(dm_.ResumoPag().Get(i, "TIPO_PAGTO"))] =
        db::FormatValue(dm_.ResumoPag().Get(i, "VALOR"));
  }
  EXPECT_EQ(porTipo["CHEQUE"], "100");
  EXPECT_EQ(porTipo["CARTAO"], "60");
  EXPECT_EQ(porTipo["DEVOLUÇÃO DE RECEBIMENTO"], "-45");
  // The example's 330 less the 45 paid back and the 10 on the card: 330 - 45 - 10 = 275.
  EXPECT_DOUBLE_EQ(dm_.SomaResumoPag(), 275.0);
  std::string mensagem;
  ASSERT_TRUE(dm_.FecharCaixaExterno(mensagem)) << mensagem;
  // Only the 45 comes off the 210. The card's -10 changes the summary but not the cash book,
  // because TotalCentro counts nothing for cards.
  EXPECT_EQ(Valor("SELECT LCAI_VALOR_LANCAMENTO FROM LIVRO_CAIXA WHERE LCAI_PLCT_CECU_ID = 0"), "165");
}

TEST_F(TillCloseTest, OneTransferPerBusyCostCentreAndTheSessionCloses) {
  std::string mensagem;
  ASSERT_TRUE(dm_.FecharCaixaExterno(mensagem)) << mensagem;
  EXPECT_EQ(mensagem, "");
  const std::string out = Isql(
      "SELECT 'LC', LCAI_PLCT_CECU_ID, LCAI_PLCT_ID, LCAI_VALOR_LANCAMENTO, LCAI_SALDO, LCAI_GENE_TGEN_ID_TAB_MOV,"
      " LCAI_CAMPO1_TAB_MOV FROM LIVRO_CAIXA ORDER BY LCAI_PLCT_CECU_ID;\n"
      "SELECT 'CX', CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10;\n");
  // Collects the isql rows that begin with a marker. The space after the marker keeps headings
  // such as LCAI_SALDO from matching LC, and splitting and rejoining the words removes isql's
  // column padding, so a row compares as "LC 0 20 210.00 210.00 10 10".
  auto linhas = [&](const std::string& marca) {
    std::vector<std::string> v;
    for (size_t p = out.find(marca + " "); p != std::string::npos; p = out.find(marca + " ", p + 1)) {
      std::istringstream in(out.substr(p, out.find('\n', p) - p));
      std::string l, c;
      while (in >> c) l += (l.empty() ? "" : " ") + c;
      v.push_back(l);
    }
    return v;
  };
  // The fields are cost centre, plan, amount, balance, table type and session number. The cash
  // book was empty, so each centre's first balance equals its amount, and the balances run
  // separately: 90 in centre 1, not 300.
  EXPECT_EQ(linhas("LC"), (std::vector<std::string>{"LC 0 20 210.00 210.00 10 10", "LC 1 21 90.00 90.00 10 10"}))
      << out;
  EXPECT_EQ(linhas("CX"), std::vector<std::string>{"CX 0"}) << out;
  // Nothing open any more.
  EXPECT_FALSE(dm_.FecharCaixaExterno(mensagem));
  EXPECT_EQ(mensagem, "Não existe um caixa aberto !");
}

TEST_F(TillCloseTest, FailureInTheSecondCentreLeavesNothingAndTheRetryPostsOnce) {
  // Centre 0 starts with a balance of 1000 in entry 500. The generator is moved to 500 as well, so
  // the closing's first entry takes 501 and does not collide with this one.
  Executa("INSERT INTO LIVRO_CAIXA (LCAI_ID, LCAI_EMPR_ID, LCAI_PLCT_CECU_ID, LCAI_PLCT_CECU_EMPR_ID, LCAI_SALDO)"
          " VALUES (500, 1, 0, 1, 1000)");
  f().SetGenerator("GEN_LIVRO_CAIXA_1", 500);
  Executa("CREATE EXCEPTION E_CENTRO_FECHADO 'centro de custo fechado'");
  // Centre 0 is accepted and centre 1 refused, so the transaction fails with part of its work
  // possible. The exception's text must reach the operator's message, which is checked below.
  Executa("CREATE TRIGGER T_CENTRO_FECHADO FOR LIVRO_CAIXA BEFORE INSERT AS BEGIN"
          " IF (NEW.LCAI_PLCT_CECU_ID = 1) THEN EXCEPTION E_CENTRO_FECHADO; END");
  std::string mensagem;
  EXPECT_FALSE(dm_.FecharCaixaExterno(mensagem));
  EXPECT_EQ(mensagem.rfind("Erro no processo de fechamento do caixa.", 0), 0u) << mensagem;
  EXPECT_NE(mensagem.find("centro de custo fechado"), std::string::npos) << mensagem;
  // The one entry left is number 500 from the setup. Had an entry for centre 0 been committed by
  // itself, this would be 2 and the retry would post its 210 twice.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LIVRO_CAIXA"), "1");
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"), "1");

  Executa("DROP TRIGGER T_CENTRO_FECHADO");
  ASSERT_TRUE(dm_.FecharCaixaExterno(mensagem)) << mensagem;
  // New entries are told apart by not being 500 instead of by exact numbers: a generator is not
  // rolled back, so numbers drawn by the failed try stay used.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LIVRO_CAIXA WHERE LCAI_ID <> 500"), "2");
  // 1000 + 210 once. A second posting would have given 1420.
  EXPECT_EQ(Valor("SELECT LCAI_SALDO FROM LIVRO_CAIXA WHERE LCAI_ID <> 500 AND LCAI_PLCT_CECU_ID = 0"), "1210");
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"), "0");
}

// The session data is read while the session is open, and the session is closed behind its back.
// The closing has to rely on the state in the database, not on the caller's copy, and this gives a
// different message from having no open session.
TEST_F(TillCloseTest, ClosingAnAlreadyClosedSessionTransfersNothing) {
  std::vector<std::string> caixa = dm_.CaixaAberto();
  Executa("UPDATE CAIXA SET CAIX_ESTADO = 0 WHERE CAIX_ID = 10");
  std::string mensagem;
  EXPECT_FALSE(dm_.FecharCaixa(caixa, 100, mensagem));
  EXPECT_EQ(mensagem, "Não foi possível fechar o caixa!");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LIVRO_CAIXA"), "0");
}

// Another till of the company closes its session at the same moment into
// the same cost centre: its closing is held inside its transaction (a trigger
// waits on a row this test keeps locked) once it has taken its cash-book
// entry's number. This closing then waits for it and writes its entry on the
// balance the other left: 1000, +70 = 1070, +210 = 1280.
TEST_F(TillCloseTest, TwoTillsClosingAtOnceKeepTheCashBookBalance) {
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_VALOR_ABERTURA)"
          " VALUES (11, 1, 'OUTRO-TERMINAL', 1, 0)");
  // One cash payment of 70 with its movement is all that session 11 has, so its closing adds
  // exactly 70 to centre 0.
  Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO, ACER_GENE_TGEN_ID_TIPO_PGTO,"
          " ACER_GENE_ID_TIPO_PGTO, ACER_DTA_VCTO, ACER_SITUACAO, ACER_VALOR_DOC, ACER_PLCT_CECU_ID,"
          " ACER_PLCT_CECU_EMPR_ID) VALUES (50, 1, 0, 6, 1, '2024-03-15', 1, 70, 0, 1)");
  Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_ID,"
          " CAMV_PLCT_EMPR_ID, CAMV_PLCT_CECU_ID, CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV,"
          " CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV,"
          " CAMV_CAMPO3_TAB_MOV) VALUES (500, 1, 11, 1, 65, 1, 0, 1, 70, 0, 9, 1, 50, 1, 0)");
  Executa("INSERT INTO LIVRO_CAIXA (LCAI_ID, LCAI_EMPR_ID, LCAI_PLCT_CECU_ID, LCAI_PLCT_CECU_EMPR_ID, LCAI_SALDO)"
          " VALUES (500, 1, 0, 1, 1000)");
  f().SetGenerator("GEN_LIVRO_CAIXA_1", 500);
  Executa("CREATE TABLE TRAVA (ID INTEGER)");
  Executa("INSERT INTO TRAVA VALUES (1)");
  // Setting ID to itself changes nothing but needs the row's lock, so the insert waits for as long
  // as this test holds it. It fires after the insert, when the entry already has its number and
  // balance, and only for session 11, so this till's closing is never held by the trigger itself.
  Executa("CREATE TRIGGER T_SEGURA FOR LIVRO_CAIXA AFTER INSERT AS BEGIN"
          " IF (NEW.LCAI_CAMPO1_TAB_MOV = 11) THEN UPDATE TRAVA SET ID = ID; END");
  // The lock needs a connection of its own: host_ serves this till's closing and outraConexao the
  // other one. The update stays uncommitted, and the row locked, until the rollback below.
  db::Connection teste = db::Connection::Open(host_->Conexao().Params());
  db::Transaction trava(teste);
  trava.Execute("UPDATE TRAVA SET ID = ID");

  db::Connection outraConexao = db::Connection::Open(host_->Conexao().Params());
  packages::TFuncoes outroTerminal;
  outroTerminal.SetConexao(&outraConexao);
  outroTerminal.SetEmp_ID(1);
  outroTerminal.SetUsr_ID(2);
  // Only this flag is read while the thread runs, so only it is atomic. The message and the result
  // are plain variables and may be read only after the join.
  std::atomic<bool> outroTerminou{false};
  std::string mensagemOutro;
  bool fechouOutro = false;
  std::thread outro([&] {
    FechamentoCaixa dm(outroTerminal, {});
    fechouOutro = dm.FecharCaixa({"11", "1", "OUTRO-TERMINAL", "0", "", ""}, 0, mensagemOutro);
    outroTerminou = true;
  });
  // The other closing has its entry's number: it is inside its transaction.
  auto numeroTirado = [&] {
    // Generators stand outside transactions, so the number drawn by the other, still uncommitted
    // closing is visible here. GEN_ID with step 0 reads the value without using one up. If that
    // closing ends early without drawing a number, outroTerminou stops the polling.
    db::Transaction t(teste);
    db::Statement s(t, "SELECT GEN_ID(GEN_LIVRO_CAIXA_1, 0) FROM RDB$DATABASE");
    s.Execute();
    return s.Fetch() && s.GetInt64(0).value_or(0) > 500;
  };
  while (!outroTerminou && !numeroTirado()) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  std::string mensagem;
  // std::launch::async is needed: a deferred task would not start until get() and the two closings
  // would never overlap. Until get() returns, this thread must leave dm_ and the host's connection
  // alone.
  auto este = std::async(std::launch::async, [&] { return dm_.FecharCaixaExterno(mensagem); });
  // Time for this closing to run through if nothing holds it back.
  este.wait_for(std::chrono::seconds(2));
  // Releases the row so the other closing can commit, and then this one can go on. It has to come
  // before the join, which would otherwise wait forever for a thread waiting on this lock.
  trava.Rollback();
  // Joined before any ASSERT: a failed one returns from the test, and destroying a std::thread
  // that is still joinable ends the process.
  outro.join();
  ASSERT_TRUE(fechouOutro) << mensagemOutro;
  ASSERT_TRUE(este.get()) << mensagem;
  EXPECT_EQ(Valor("SELECT LCAI_SALDO FROM LIVRO_CAIXA WHERE LCAI_PLCT_CECU_ID = 0 AND LCAI_CAMPO1_TAB_MOV = 11"),
            "1070");
  // Had this closing read the balance before the other committed, it would have written 1000 + 210
  // = 1210 and the 70 would be lost from the book.
  EXPECT_EQ(Valor("SELECT LCAI_SALDO FROM LIVRO_CAIXA WHERE LCAI_PLCT_CECU_ID = 0 AND LCAI_CAMPO1_TAB_MOV = 10"),
            "1280");
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 11") + Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 10"),
            "00");
}

// SaibWeb synchronising cash sessions, with a peer that does not answer the
// closing: the session closes, the cash book gets its transfers and the
// operator is told, also with Omie off.
TEST_F(TillCloseTest, SaibWebNoticeSurvivesAClosingWithOmieOff) {
  platform::testing::FakeServer saib;
  platform::testing::ScriptedReply online;
  online.body = R"({"sucesso":true,"mensagem":"ok"})";
  // The token check succeeds, so SaibWeb counts as available and the failure comes from the
  // closing request, which gets the default reply.
  saib.SetReply("/v1/accounts/validartoken", online);
  saib.SetDefaultReply(platform::testing::ScriptedReply{});
  Executa("INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_TOKEN, CSWE_BASEURL, CSWE_SINCRONIZA_CAIXA)"
          " VALUES (1, 1, 'tk', '" + saib.BaseUrl() + "', 1)");
  shared::saibweb::TSaibWebInterface cliente;
  SaibWebCaixaCliente<shared::saibweb::TSaibWebInterface> saibWeb(cliente);
  // The services are the Omie client, null here for Omie off, and the SaibWeb client. dm_ has
  // neither, so this test needs its own object.
  FechamentoCaixa dm(f(), {nullptr, &saibWeb});
  std::string mensagem;
  ASSERT_TRUE(dm.FecharCaixa(dm.CaixaAberto(), 100, mensagem));
  EXPECT_EQ(mensagem, "Não foi possível fechar o caixa no saib.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LIVRO_CAIXA"), "2");
  size_t fechamentos = 0;
  for (const auto& r : saib.Requests()) fechamentos += r.target.find("/v1/caixas/fechar") != std::string::npos;
  // The closing request reaches the peer three times before the operator gets the notice.
  EXPECT_EQ(fechamentos, 3u);
}

// Omie on (demo company 1) against the fake peer.
class TillCloseOmieTest : public TillCloseBase {
 protected:
  // The session opens with a fund of 100, the amount to be given back. The transport is set before
  // Inicializar so that whatever the client sends from then on goes to the fake peer.
  TillCloseOmieTest() : TillCloseBase(TestHost::Content::kSchemaAndDemoData) {
    Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_VALOR_ABERTURA)"
            " VALUES (501, 1, 'AA-BB-CC-00-11-22', 1, 100)");
    omie_.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
    omie_.Inicializar(f(), false, "");
  }
  // The database refuses every update of a session that makes `condicao`
  // true (of NEW), with the text `motivo`, until PararDeRecusar.
  void RecusarQuando(const std::string& condicao, const std::string& motivo) {
    // The reason is pasted into an SQL literal, so it must not contain an apostrophe.
    // PararDeRecusar drops the trigger but leaves the exception, so this can be called once per
    // database.
    Executa("CREATE EXCEPTION E_RECUSA '" + motivo + "'");
    Executa("CREATE TRIGGER T_RECUSA FOR CAIXA BEFORE UPDATE AS BEGIN IF (" + condicao +
            ") THEN EXCEPTION E_RECUSA; END");
  }
  void PararDeRecusar() { Executa("DROP TRIGGER T_RECUSA"); }

  // The order of these members matters: the client uses the fake's address and caixinha_ is built
  // on omie_, so each is constructed after, and destroyed before, what it depends on.
  shared::omie::testing::FakeOmie fake_;
  shared::omie::TOmieInterface omie_;
  CaixinhaOmieCliente<shared::omie::TOmieInterface> caixinha_{omie_};
};

TEST_F(TillCloseOmieTest, FailedDepositIsLeftPendingAndTheSessionCloses) {
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><cCodStatus>3</cCodStatus><cDesStatus>fora do ar"
                                     "</cDesStatus></lanccIncluirResponse>";
  FechamentoCaixa dm(f(), {&caixinha_, nullptr});
  // The demo data may hold entries already, so the test compares counts. With Omie on the closing
  // writes no transfer, even when the deposit fails.
  const std::string livro = Valor("SELECT COUNT(*) FROM LIVRO_CAIXA");
  std::string mensagem;
  ASSERT_TRUE(dm.FecharCaixaExterno(mensagem)) << mensagem;
  // The deposit is pending, yet there is no text: FecharCaixaExterno tells only why a closing
  // failed, whereas FecharCaixa would return the notice here.
  EXPECT_EQ(mensagem, "");
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 501"), "1");
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 501"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LIVRO_CAIXA"), livro);
  EXPECT_NE(fake_.UltimoPedido("IncluirLancCC").find("Sangria de Fechamento do Caixa Nº 501 no PDV 1"),
            std::string::npos);
  // A session opened without a fund has nothing to give back to Omie.
  const size_t depositos = fake_.Chamadas("IncluirLancCC");
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_VALOR_ABERTURA)"
          " VALUES (502, 1, 'AA-BB-CC-00-11-22', 1, 0)");
  ASSERT_TRUE(dm.FecharCaixaExterno(mensagem)) << mensagem;
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), depositos);
  // The mark was never written, and in SQL a NULL joined to a text gives NULL, so without COALESCE
  // the state would be lost too.
  EXPECT_EQ(Valor("SELECT COALESCE(CAIX_OMIE_STATUS_ID, 0) || ' ' || CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 502"), "0 0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM LIVRO_CAIXA"), livro);
}

// The host's Omie client serves every package: the line it logs for a
// refused deposit names this package, whichever one used the client before.
TEST_F(TillCloseOmieTest, OmieRefusalNamesThisPackage) {
  fake_.faltas["IncluirLancCC"] = "Categoria não cadastrada";
  const std::filesystem::path log = host_->Banco().File().parent_path() / "omie_fechamento.log";
  omie_.SetIniLog(log.string());
  // Leaves another package's name in the shared client. The closing has to replace it with the one
  // from TFuncoes before it calls Omie, or the log would blame configuracoes.bpl.
  omie_.SetBplAtiva("C:\\Varejon\\bpl\\configuracoes.bpl");
  f().SetBplAtiva("C:\\Varejon\\bpl\\tillclose.bpl");
  FechamentoCaixa dm(f(), {&caixinha_, nullptr});
  std::string mensagem;
  ASSERT_TRUE(dm.FecharCaixaExterno(mensagem)) << mensagem;
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID || ' ' || CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 501"), "1 0");
  std::ifstream arquivo(log);
  const std::string linhas((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
  EXPECT_NE(linhas.find("[Bpl: tillclose.bpl / Procedure: "), std::string::npos) << linhas;
  EXPECT_EQ(linhas.find("configuracoes.bpl"), std::string::npos) << linhas;
}

TEST_F(TillCloseOmieTest, DepositedFundIsNeverSentAgain) {
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><nCodLanc>9</nCodLanc><cCodStatus>0</cCodStatus>"
                                     "<cDesStatus>ok</cDesStatus></lanccIncluirResponse>";
  FechamentoCaixa dm(f(), {&caixinha_, nullptr});
  std::vector<std::string> caixa = dm.CaixaAberto();
  // A first attempt that deposited and then could not close.
  RecusarQuando("NEW.CAIX_ESTADO = 0", "sem fechar");
  std::string mensagem;
  EXPECT_FALSE(dm.FecharCaixa(caixa, 100, mensagem));
  // The mark survives the failed closing because it is committed in a transaction of its own. The
  // trigger lets that update through, since CAIX_ESTADO is still 1 in it.
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 501"), "2");
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
  PararDeRecusar();
  ASSERT_TRUE(dm.FecharCaixa(caixa, 100, mensagem)) << mensagem;
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
  EXPECT_EQ(Valor("SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 501"), "0");
}

// The answer of the closing's deposit was lost on the way and the closing
// itself was refused: the closing tried again asks Omie about the session's
// code and closes without a second movement.
TEST_F(TillCloseOmieTest, ARepeatedClosingLooksUpADepositWhoseAnswerWasLost) {
  fake_.respostasPerdidas["IncluirLancCC"] = 1;
  FechamentoCaixa dm(f(), {&caixinha_, nullptr});
  std::vector<std::string> caixa = dm.CaixaAberto();
  RecusarQuando("NEW.CAIX_ESTADO = 0", "sem fechar");
  std::string mensagem;
  EXPECT_FALSE(dm.FecharCaixa(caixa, 100, mensagem));
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 501"), "1");
  // The code is already stored after the failed try. The repeat must ask Omie with this same code,
  // since a new one would find nothing and the fund would go out twice.
  const std::string codigo = Valor("SELECT CAIX_OMIE_COD_INT_LANC FROM CAIXA WHERE CAIX_ID = 501");
  PararDeRecusar();
  ASSERT_TRUE(dm.FecharCaixa(caixa, 100, mensagem)) << mensagem;
  EXPECT_EQ(mensagem, "");
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 501"), "2");
  ASSERT_EQ(fake_.Lancamentos().size(), 1u);
  EXPECT_EQ(fake_.Lancamentos()[0].cCodIntLanc, codigo);
  EXPECT_EQ(fake_.Lancamentos()[0].cObs, "Lançamento referente à Sangria de Fechamento do Caixa Nº 501 no PDV 1");
  // The count is still the one from the first try: the repeat learned of the deposit by a lookup,
  // not by sending it again.
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
}

// A closing whose deposit answer was lost completes with the notice; the
// transmitter's retry of the pending session (the same Omie client call)
// finds the deposit in Omie and sends nothing.
TEST_F(TillCloseOmieTest, TheTransmittersRetryOfAClosingWhoseAnswerWasLostSendsNothing) {
  fake_.respostasPerdidas["IncluirLancCC"] = 1;
  FechamentoCaixa dm(f(), {&caixinha_, nullptr});
  std::string mensagem;
  ASSERT_TRUE(dm.FecharCaixa(dm.CaixaAberto(), 100, mensagem)) << mensagem;
  EXPECT_EQ(mensagem,
            "A devolução do saldo de abertura será enviada para o Omie assim que o acesso for restabelecido.");
  EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 501"), "1");
  std::string erro;
  // The text differs slightly from the closing's, without "Nº", so the earlier deposit has to be
  // recognised by the session's code and not by its description.
  EXPECT_TRUE(omie_.DepositoFechamentoCaixa(501, omie_.CodCCCaixa(), omie_.CategoriaSangria(),
                                            "Lançamento referente à Sangria de Fechamento do Caixa 501 no PDV 1", 100,
                                            erro))
      << erro;
  EXPECT_EQ(fake_.Lancamentos().size(), 1u);
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
}

// Omie took the fund but the session's state could not be written: the
// closing completes and says so with the amount; a repeat sends nothing.
TEST_F(TillCloseOmieTest, ADepositWhoseStateWasNotWrittenIsToldWithItsAmount) {
  FechamentoCaixa dm(f(), {&caixinha_, nullptr});
  std::vector<std::string> caixa = dm.CaixaAberto();
  // Only writing the mark 2 is refused. The closing's own update leaves the mark at another value
  // and passes, so the session can still close.
  RecusarQuando("NEW.CAIX_OMIE_STATUS_ID = 2", "estado recusado");
  std::string mensagem;
  ASSERT_TRUE(dm.FecharCaixa(caixa, 100, mensagem)) << mensagem;
  EXPECT_EQ(mensagem.find("Não foi possível informar que foi feito uma Sangria neste PDV para o Omie durante o "
                          "fechamento de caixa.\r\r"),
            0u)
      << mensagem;
  EXPECT_NE(mensagem.find("estado recusado"), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("O Omie já recebeu a devolução de R$ 100,00 do caixa Nº 501; ela não será enviada de novo."),
            std::string::npos)
      << mensagem;
  std::string erro;
  // True although nothing is sent: the deposit found in Omie counts as success, which lets a later
  // retry settle a session whose mark was never written.
  EXPECT_TRUE(omie_.DepositoFechamentoCaixa(501, omie_.CodCCCaixa(), omie_.CategoriaSangria(), "x", 100, erro));
  EXPECT_EQ(fake_.Lancamentos().size(), 1u);
}

// The closing's own deposit fails while the transmitter, retrying an
// earlier try of the same session from its own connection, gives the fund
// back: the session keeps "deposited", and the operator is told it was done
// elsewhere instead of being promised a deposit that is no longer owed.
class FundoDevolvidoPorOutroProgramaTest : public TillCloseOmieTest {
 protected:
  // The Omie client of this workstation, with the transmitter's work done
  // while its call is under way.
  class CaixinhaComTransmissor : public CaixinhaOmie {
   public:
    CaixinhaComTransmissor(CaixinhaOmie& real, std::function<void()> enquanto)
        : real_(real), enquanto_(std::move(enquanto)) {}
    void SetBplAtiva(const std::string& bpl) override { real_.SetBplAtiva(bpl); }
    double Saldo(std::string& erro) override { return real_.Saldo(erro); }
    bool Movimenta(bool devolucao, const std::string& texto, double valor, std::string& erro) override {
      return real_.Movimenta(devolucao, texto, valor, erro);
    }
    bool DevolveFundo(int32_t caixa, const std::string& texto, double valor, std::string& erro,
                      bool* emDuvida) override {
      // The real call ends first and its result is kept. The transmitter's work then runs before
      // the closing sees that result, so to the closing both happened during one call, and any
      // mark it read beforehand is out of date.
      const bool devolveu = real_.DevolveFundo(caixa, texto, valor, erro, emDuvida);
      enquanto_();
      return devolveu;
    }

   private:
    CaixinhaOmie& real_;
    std::function<void()> enquanto_;
  };
};

TEST_F(FundoDevolvidoPorOutroProgramaTest, APendingMarkNeverReplacesTheTransmittersDeposit) {
  struct Caso {
    const char* nome;
    const char* antes;   // the session's Omie mark before this closing
    bool transmissor;    // the transmitter gives the fund back during the closing's call
    const char* status;  // afterwards
    const char* mensagem;
  };
  const std::vector<Caso> casos = {
      {"given back meanwhile by the transmitter", "1", true, "2", kFundoDevolvidoPorOutroPrograma},
      {"nobody gave it back", "1", false, "1",
       "A devolução do saldo de abertura será enviada para o Omie assim que o acesso for restabelecido."},
  };
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><cCodStatus>3</cCodStatus><cDesStatus>fora do ar"
                                     "</cDesStatus></lanccIncluirResponse>";
  // The transmitter's change is committed on a separate connection, independent of the closing's
  // transactions, as another program's would be.
  db::Connection transmissor = host_->Banco().Connect();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Both cases share session 501, so each round opens it again and resets the mark. Otherwise
    // the second case would find it closed and already at 2.
    Executa(std::string("UPDATE CAIXA SET CAIX_ESTADO = 1, CAIX_OMIE_STATUS_ID = ") + caso.antes +
            " WHERE CAIX_ID = 501");
    CaixinhaComTransmissor omie(caixinha_, [&] {
      if (caso.transmissor) {
        db::ExecuteAutoCommit(transmissor, "UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = 2 WHERE CAIX_ID = 501");
      }
    });
    FechamentoCaixa dm(f(), {&omie, nullptr});
    std::string mensagem;
    ASSERT_TRUE(dm.FecharCaixa(dm.CaixaAberto(), 100, mensagem)) << mensagem;
    EXPECT_EQ(mensagem, caso.mensagem);
    // In the first case the closing's attempt to record "pending" must leave the 2 in place. Going
    // back to 1 would make the transmitter owe a fund that was already returned.
    EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID || ' ' || CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = 501"),
              std::string(caso.status) + " 0");
  }
}

}  // namespace
}  // namespace packages::tillclose
