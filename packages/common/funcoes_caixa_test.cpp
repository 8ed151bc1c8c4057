/*
 * Runs the host helper's cash, stock and reversal members against a real test database and then
 * compares the stored rows with the expected ones. The base fixture seeds three cash sessions and
 * one account that the tests refer to by fixed ids. Results are read back through isql, with the
 * host disconnected meanwhile, or by a query on the host's connection. A derived fixture adds a
 * database trigger that can halt a second connection between its reading and its writing, so that
 * two workstations collide at a known point instead of by chance.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "packages/common/funcoes.h"
#include "packages/common/testing/test_host.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/operation_scope.h"

namespace packages {
namespace {

namespace db = platform::db;
using db::Decimal;

// Session 10 is this workstation's open one, and most checks are about it. Sessions 9 and 11 are
// there to show that lookups and closings leave other rows alone.
class CashAndStockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This address has to equal the CAIX_LOCAL of sessions 9 and 10. The lookups by
    // f().MacAddress(), and the session 0 shorthand of ValidaSaldoCaixa, depend on the match.
    setenv("VAREJON_MAC_ADDRESS", "AA-BB-CC-00-11-22", 1);
    Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_VALOR_ABERTURA, CAIX_DT_ABERTURA,"
            " CAIX_USER_ID_ABERTURA) VALUES (10, 1, 'AA-BB-CC-00-11-22', 1, 50, '2024-03-15 08:30:00', 1)");
    // The same workstation but already closed, so EstadoCaixa must pass over it. The next one is
    // open but belongs to another workstation.
    Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO) VALUES (9, 1, 'AA-BB-CC-00-11-22', 0)");
    Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO) VALUES (11, 1, 'OUTRA', 1)");
    // InsereExtornoCaixaMov looks for exactly this account: code 10000 in cost centre 0 of company
    // 1.
    Executa("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO)"
            " VALUES (33, 1, 0, 1, '10000')");
  }
  // The environment belongs to the whole process, so the address would otherwise carry over into
  // tests that run later.
  void TearDown() override { unsetenv("VAREJON_MAC_ADDRESS"); }

  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_.Conexao(), sql); }
  TFuncoes& f() { return host_.Funcoes(); }
  // The host lets go of the database while isql reads the file and takes it up again before the
  // text is returned. What isql prints is therefore committed data, not something pending on the
  // host's connection.
  std::string Isql(const std::string& sql) {
    host_.Desconecta();
    std::string out = db::testing::RunIsql(host_.Banco().File(), sql);
    host_.Reconecta();
    return out;
  }

  // A complete movement on session 10 and account 33, to be varied by id and amount. The amount is
  // given as text to stay exact, and it must parse, because the result is dereferenced directly.
  CaixaMov Movimento(int32_t id, const char* valor) {
    CaixaMov m;
    m.id = id;
    m.empresa = 1;
    m.caixaId = 10;
    m.caixaEmpresa = 1;
    m.planoId = 33;
    m.planoEmpresa = 1;
    m.planoCentroCusto = 0;
    m.planoCentroCustoEmpresa = 1;
    m.valor = *Decimal::Parse(valor);
    m.origemTipo = 18;
    m.origemId = 1;
    m.cadastro = platform::EncodeDateTime(2024, 3, 15, 9, 0);
    m.usuario = 1;
    return m;
  }

  // gtest builds a new fixture object, and with it a new host, for each test. This is what lets
  // SetUp insert the same ids every time.
  testing::TestHost host_{testing::TestHost::Content::kSchema};
};

TEST_F(CashAndStockTest, EstadoCaixaAnswersTheWorkstationsOpenSession) {
  std::vector<std::string> estado = f().EstadoCaixa(f().MacAddress(), 1);
  // An assertion that stops the test, since the lines below index up to position 5 and the answer
  // without a session has a single element.
  ASSERT_GE(estado.size(), 6u);
  EXPECT_EQ(estado[0], "10");
  EXPECT_EQ(estado[1], "1");
  EXPECT_EQ(estado[3], "50");
  EXPECT_EQ(estado[4], "15/03/2024 08:30:00");
  EXPECT_EQ(estado[5], "1");
  // Session 10 belongs to company 1, so the right workstation with the wrong company finds
  // nothing. This and the unknown workstation both give the single empty text.
  EXPECT_EQ(f().EstadoCaixa(f().MacAddress(), 2), std::vector<std::string>{""});
  EXPECT_EQ(f().EstadoCaixa("NINGUEM", 1), std::vector<std::string>{""});
}

TEST_F(CashAndStockTest, MovementsBalanceAndClosingChangeExactlyTheirRows) {
  f().MovimentoCaixa(0, Movimento(100, "50.00"));
  f().MovimentoCaixa(0, Movimento(101, "-20.5"));
  // 50.00 less 20.50 leaves 29.50. The limit itself is covered and one cent more is not.
  EXPECT_TRUE(f().ValidaSaldoCaixa(10, *Decimal::Parse("29.50")));
  EXPECT_FALSE(f().ValidaSaldoCaixa(10, *Decimal::Parse("29.51")));
  EXPECT_TRUE(f().ValidaSaldoCaixa(0, *Decimal::Parse("10")));  // this workstation's session
  // Session 77 does not exist. Asking for 0 shows that this is told apart from an existing session
  // with an empty balance.
  EXPECT_FALSE(f().ValidaSaldoCaixa(77, *Decimal::Parse("0")));
  EXPECT_THROW(f().MovimentoCaixa(0, Movimento(100, "1")), db::DbError);  // key clash raised

  // No account is set on this entry, so it also takes the path where the account columns are bound
  // as empty values.
  LivroCaixaMov l;
  l.id = 7;
  l.empresa = 1;
  l.origemTipo = 10;
  l.origemId = 1;
  l.campo1 = 10;
  l.campo2 = 1;
  l.lancamento = platform::EncodeDateTime(2024, 3, 15, 9, 0);
  l.valor = *Decimal::Parse("-50");
  l.saldo = *Decimal::Parse("150");
  l.cadastro = l.lancamento;
  l.usuario = 1;
  f().MovimentoLivroCaixa(1, l);

  EXPECT_TRUE(f().FechaCaixa(1, platform::EncodeDateTime(2024, 3, 15, 18, 0), 10, 1, 0));
  // The later closing answers true because the state read back is 0, although its UPDATE finds no
  // open row.
  EXPECT_TRUE(f().FechaCaixa(1, platform::EncodeDateTime(2024, 3, 15, 19, 0), 10, 1, 0));  // already closed
  EXPECT_FALSE(f().FechaCaixa(1, platform::EncodeDateTime(2024, 3, 15, 18, 0), 55, 1, 0));
  EXPECT_EQ(f().EstadoCaixa(f().MacAddress(), 1), std::vector<std::string>{""});
  EXPECT_EQ(f().RetornaPlanoContas("10000", "0"), "33");
  EXPECT_EQ(f().RetornaPlanoContas("99999", "0"), "");

  const std::string out = Isql(
      "SELECT 'MOV=' || CAMV_ID || ':' || CAMV_CAIX_ID || ':' || CAMV_PLCT_ID || ':' || CAMV_VALOR || ':' ||"
      " CAMV_GENE_TGEN_ID_TAB_MOV FROM CAIXA_MOV WHERE CAMV_ID >= 100 ORDER BY CAMV_ID;\n"
      "SELECT 'NMOV=' || COUNT(*) FROM CAIXA_MOV;\n"
      "SELECT 'LIVRO=' || LCAI_ID || ':' || LCAI_VALOR_LANCAMENTO || ':' || LCAI_SALDO FROM LIVRO_CAIXA;\n"
      "SELECT 'CAIXA=' || CAIX_ID || ':' || CAIX_ESTADO || ':' || COALESCE(CAIX_USER_ID_FECHAMENTO, -1) FROM CAIXA"
      " WHERE CAIX_EMPR_ID = 1 AND CAIX_ID IN (9, 10, 11) ORDER BY CAIX_ID;\n");
  // The refused duplicate must leave exactly two movements, and -20.5 must be stored with two
  // places. In the session lines the -1 shows an empty closing user, so sessions 9 and 11 were not
  // touched.
  for (const char* esperado : {"MOV=100:10:33:50.00:18", "MOV=101:10:33:-20.50:18", "NMOV=2", "LIVRO=7:-50.00:150.00",
                               "CAIXA=9:0:-1", "CAIXA=10:0:1", "CAIXA=11:1:-1"}) {
    EXPECT_NE(out.find(esperado), std::string::npos) << esperado << "\n" << out;
  }
}

TEST_F(CashAndStockTest, StockMovementsMoveTheQuantitiesTheirKindNames) {
  // Product 900 has no stock row yet: the first movement creates it.
  auto registro = [](const char* codigo, const char* tipo, const char* qtde, const char* produto) {
    // Only four fields of the record vary: movement code, quantity kind, quantity and product. The
    // closing 55 is the origin that comes back in KDMV_ORIGEM.
    return std::vector<std::string>{"PRODUTO NORMAL", "0", "8", codigo, tipo, qtde, produto, "1", "1", "1", "Null", "55"};
  };
  // Traced as current and available quantity: kind 2 takes 2 from the available one (0 and -2),
  // kind 3 takes 2 from the current one (-2 and -2), and kind 1 adds 5.5 to both, which ends at
  // 3.5 and 3.5.
  f().AtualizarEstoque(registro("4", "2", "-2", "900"));    // reserve 2
  f().AtualizarEstoque(registro("5", "3", "-2", "900"));    // withdraw the reserved 2
  f().AtualizarEstoque(registro("17", "1", "5.5", "900"));  // return 5.5
  // The grid record has one field more, the 70 before the product. It moves the row in
  // KARDEX_GRADE, and product 900's own totals in KARDEX stay at 3.5.
  f().AtualizarEstoque({"PRODUTO GRADE", "0", "8", "4", "2", "-1", "70", "900", "1", "1", "1", "Null", "56"});
  // A record that is too short, an unknown kind and a quantity that is not a number are each
  // refused with the same exception type.
  EXPECT_THROW(f().AtualizarEstoque({"PRODUTO NORMAL", "0", "8"}), std::invalid_argument);
  EXPECT_THROW(f().AtualizarEstoque(registro("4", "9", "1", "900")), std::invalid_argument);
  EXPECT_THROW(f().AtualizarEstoque(registro("4", "2", "muito", "900")), std::invalid_argument);

  const std::string out = Isql(
      "SELECT 'KARD=' || KARD_ESTOQUE_ATUAL || ':' || KARD_ESTOQUE_DISP FROM KARDEX"
      " WHERE KARD_PROD_ID = 900 AND KARD_EMPR_ID = 1;\n"
      "SELECT 'KGRD=' || KGRD_QTDE_ATUAL || ':' || KGRD_QTDE_DISP || ':' || KGRD_PROG_PROD_ID FROM KARDEX_GRADE;\n"
      "SELECT 'KDMV=' || KDMV_GENE_ID_TIPO || ':' || KDMV_TIPO_QTDE || ':' || KDMV_QTDE || ':' || KDMV_ORIGEM"
      " FROM KARDEX_MOV ORDER BY KDMV_ID;\n");
  for (const char* esperado : {"KARD=3.5000:3.5000", "KGRD=0.0000:-1.0000:900", "KDMV=4:2:-2.0000:55",
                               "KDMV=5:3:-2.0000:55", "KDMV=17:1:5.5000:55", "KDMV=4:2:-1.0000:56"}) {
    EXPECT_NE(out.find(esperado), std::string::npos) << esperado << "\n" << out;
  }
}

TEST_F(CashAndStockTest, ReversalRoutinesChangeTheirRowsAndRefuseTwice) {
  Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_SITUACAO, ACER_VALOR_DOC) VALUES (5, 1, 1, 30.0)");
  Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_SITUACAO, ACER_VALOR_DOC) VALUES (6, 1, 1, 12.0)");
  Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_SITUACAO, ACER_VALOR_DOC) VALUES (7, 1, 1, 1.0)");
  Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_STATUS, CREC_VALOR, CREC_VALOR_PAGO)"
          " VALUES (3, 1, 'F', 40, 40)");
  // An open receivable with nothing paid. It cannot be reversed, but it can be cancelled.
  Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_STATUS, CREC_VALOR) VALUES (4, 1, 'A', 8)");

  double valor = 0;
  int32_t primeiro = 0, segundo = 0;
  std::string erro;
  ASSERT_TRUE(f().ExtornaAcertosServiceorders(5, 1, 10, valor, primeiro, segundo, erro)) << erro;
  EXPECT_DOUBLE_EQ(valor, 30.0);
  EXPECT_EQ(primeiro, 5);
  EXPECT_EQ(segundo, 1);
  // The results of the reversal feed the cash movement, segundo before primeiro. Origin 2 is
  // stored as code 9, which the last query checks.
  ASSERT_TRUE(f().InsereExtornoCaixaMov(10, segundo, primeiro, valor, 2, 2, erro)) << erro;
  // Refused already on the reading, since the state is now 2. The case where the state changes
  // after the reading is left to the fixture further down.
  EXPECT_FALSE(f().ExtornaAcertosServiceorders(5, 1, 10, valor, primeiro, segundo, erro));
  EXPECT_NE(erro.find("estornado"), std::string::npos);
  EXPECT_FALSE(f().ExtornaAcertosServiceorders(99, 1, 10, valor, primeiro, segundo, erro));

  ASSERT_TRUE(f().ExtornaAcertosContasReceber(3, 1, 10, valor, primeiro, segundo, erro)) << erro;
  EXPECT_DOUBLE_EQ(valor, 40.0);
  // The amount is negated here and once more inside, so the movement is expected as +40.00. The
  // sign stored depends on what the caller passes.
  ASSERT_TRUE(f().InsereExtornoCaixaMov(10, segundo, primeiro, -valor, 2, 4, erro));
  EXPECT_FALSE(f().ExtornaAcertosContasReceber(4, 1, 10, valor, primeiro, segundo, erro));
  ASSERT_TRUE(f().CancelaContasReceber(4, 1, erro)) << erro;
  EXPECT_FALSE(f().CancelaContasReceber(44, 1, erro));

  // The space after the comma must be tolerated, and both payments must change.
  f().AtualizaSituacaoAcertosServiceorders("6, 7", "999", "1");
  // There is no comma, so this is a single part, and its conversion fails at the bracket. It
  // throws before the UPDATE, and payment 6 keeps 999.
  EXPECT_THROW(f().AtualizaSituacaoAcertosServiceorders("6) OR (1=1", "999", "1"), std::invalid_argument);
  EXPECT_EQ(TFuncoes::OrigemLancamentoFinanceiroToInt(TOrigemLancamentoFinanceiro::olfServiceOrders), 9);

  const std::string out = Isql(
      "SELECT 'ACER=' || ACER_ID || ':' || ACER_SITUACAO FROM ACERTOS ORDER BY ACER_ID;\n"
      "SELECT 'CREC=' || CREC_ID || ':' || CREC_STATUS || ':' || COALESCE(CREC_VALOR_PAGO, -1) FROM CONTAS_RECEBER"
      " ORDER BY CREC_ID;\n"
      "SELECT 'ESTORNO=' || CAMV_CAIX_ID || ':' || CAMV_VALOR || ':' || CAMV_GENE_TGEN_ID_TAB_MOV || ':' ||"
      " CAMV_CAMPO1_TAB_MOV || ':' || CAMV_CAMPO2_TAB_MOV FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 10 ORDER BY CAMV_ID;\n");
  // The reversed receivable is open again with 0.00 paid. The cancelled one shows -1 because its
  // paid amount was empty and cancelling does not fill it.
  for (const char* esperado : {"ACER=5:2", "ACER=6:999", "ACER=7:999", "CREC=3:A:0.00", "CREC=4:C:-1",
                               "ESTORNO=10:-30.00:9:5:1", "ESTORNO=10:40.00:16:3:1"}) {
    EXPECT_NE(out.find(esperado), std::string::npos) << esperado << "\n" << out;
  }
}

TEST_F(CashAndStockTest, CashStockAndDataSetApplyShareTheOperationsFate) {
  // Writes through three different paths: a cash movement, a stock record and a data set. They
  // must be kept or dropped together by the scope that surrounds them.
  auto operacao = [&](int32_t idMov, const char* produto, int32_t terminal) {
    f().MovimentoCaixa(0, Movimento(idMov, "10"));
    f().AtualizarEstoque({"PRODUTO NORMAL", "0", "8", "5", "1", "-1", produto, "1", "1", "1", "Null", "1"});
    db::DataSet terminais("TERMINAL", {"TERM_ID", "TERM_EMPR_ID"});
    f().EmTransacao([&](db::Transaction& t) {
      // The condition is never true, so the query brings the columns but no rows, and the appended
      // row is the only one to apply.
      terminais.Open(t, "SELECT TERM_ID, TERM_EMPR_ID, TERM_SERIAL FROM TERMINAL WHERE 1 = 0");
      size_t row = terminais.Append();
      terminais.Set(row, "TERM_ID", terminal);
      terminais.Set(row, "TERM_EMPR_ID", 1);
      // A failing ASSERT leaves only this inner lambda. The operation goes on, but the test is
      // still marked as failed.
      ASSERT_TRUE(terminais.ApplyUpdates(t).Ok());
    });
  };
  {
    // The two scopes use different movement, product and terminal numbers, so each row found
    // afterwards can be traced to the one rolled back or the one committed.
    shared::OperationScope escopo(f());
    operacao(200, "901", 70);
    escopo.Rollback();
  }
  {
    shared::OperationScope escopo(f());
    operacao(201, "902", 71);
    escopo.Commit();
  }
  const std::string out = Isql(
      "SELECT 'MOV=' || CAMV_ID FROM CAIXA_MOV WHERE CAMV_ID IN (200, 201);\n"
      "SELECT 'KARD=' || KARD_PROD_ID || ':' || KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID IN (901, 902);\n"
      "SELECT 'TERM=' || TERM_ID FROM TERMINAL WHERE TERM_ID IN (70, 71);\n");
  for (const char* ausente : {"MOV=200", "KARD=901", "TERM=70"}) {
    EXPECT_EQ(out.find(ausente), std::string::npos) << ausente << "\n" << out;
  }
  // Product 902 had no stock row, so taking 1 from it gives -1.0000.
  for (const char* presente : {"MOV=201", "KARD=902:-1.0000", "TERM=71"}) {
    EXPECT_NE(out.find(presente), std::string::npos) << presente << "\n" << out;
  }
}

// Two workstations reverse the same payment at once. The second one read the
// payment while it was still paid; the first reverses it and pays the money
// out before the second writes. The second must then refuse, so the money
// leaves the till once.
class EstornoEntreEstacoesTest : public CashAndStockTest {
 protected:
  void SetUp() override {
    CashAndStockTest::SetUp();
    Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_SITUACAO, ACER_VALOR_DOC) VALUES (5, 1, 1, 30.0)");
    Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_STATUS, CREC_VALOR, CREC_VALOR_PAGO)"
            " VALUES (3, 1, 'F', 40, 40)");
    // PARADA_TESTE holds the one row that the halted connection waits for. CHEGADA_TESTE receives
    // a row once that connection has got there.
    Executa("CREATE TABLE PARADA_TESTE (ID INTEGER)");
    Executa("CREATE TABLE CHEGADA_TESTE (ID INTEGER)");
    Executa("INSERT INTO PARADA_TESTE (ID) VALUES (1)");
    // A connection whose session counter reaches zero at the start of a
    // transaction records that it got there, then waits on the row the test
    // holds: the reversal stops between its reading and its writing.
    db::Transaction t(host_.Conexao());
    // The counter lives in the session, so connections that never set it pass straight through. It
    // is stored before the halt, so later transactions find 0 and do not stop. The arrival needs
    // an autonomous transaction: written in the halted one, it would stay invisible to the test.
    // The UPDATE changes nothing and only waits for the row lock.
    t.ExecuteImmediate(
        "CREATE TRIGGER TR_PARADA_TESTE ACTIVE ON TRANSACTION START AS\n"
        "DECLARE N INTEGER;\n"
        "DECLARE R INTEGER;\n"
        "BEGIN\n"
        "  N = CAST(COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'PARAR_NA_TRANSACAO'), '0') AS INTEGER);\n"
        "  IF (N > 0) THEN\n"
        "  BEGIN\n"
        "    N = N - 1;\n"
        "    R = RDB$SET_CONTEXT('USER_SESSION', 'PARAR_NA_TRANSACAO', N);\n"
        "    IF (N = 0) THEN\n"
        "    BEGIN\n"
        "      IN AUTONOMOUS TRANSACTION DO INSERT INTO CHEGADA_TESTE (ID) VALUES (1);\n"
        "      IN AUTONOMOUS TRANSACTION DO UPDATE PARADA_TESTE SET ID = ID;\n"
        "    END\n"
        "  END\n"
        "END");
    t.Commit();
  }

  // Each call opens a new transaction, so an arrival committed since the previous call can be
  // seen.
  bool Chegou(const db::Connection& c) {
    db::Transaction t(c);
    db::Statement s(t, "SELECT COUNT(*) FROM CHEGADA_TESTE");
    s.Execute();
    return s.Fetch() && s.Get(0).AsInteger() > 0;
  }

  std::string Linhas(const std::string& sql) { return db::testing::Linhas(host_.Conexao(), sql); }
};

TEST_F(EstornoEntreEstacoesTest, TheSecondOfTwoSimultaneousReversalsRefusesAndTheMoneyLeavesOnce) {
  using Estorno = std::function<bool(TFuncoes&, double&, int32_t&, int32_t&, std::string&)>;
  struct Caso {
    const char* nome;
    Estorno estorna;
    int origem;           // the reversal movement's origin, as the service orders write it
    const char* mensagem;
    const char* linha;    // the reversed row afterwards
    const char* consulta;
  };
  // Both cases follow the same steps and differ in the reversal called, the origin of its cash
  // movement and the row left behind. The origins 2 and 4 are the numbers that
  // InsereExtornoCaixaMov converts.
  const std::vector<Caso> casos = {
      {"payment",
       [](TFuncoes& f, double& v, int32_t& a, int32_t& b, std::string& e) {
         return f.ExtornaAcertosServiceorders(5, 1, 10, v, a, b, e);
       },
       2,
       "O pagamento 5 foi alterado em outra estação enquanto era estornado; nada foi gravado. Consulte o pagamento "
       "de novo antes de estornar.",
       "2\n", "SELECT ACER_SITUACAO FROM ACERTOS WHERE ACER_ID = 5"},
      {"receivable",
       [](TFuncoes& f, double& v, int32_t& a, int32_t& b, std::string& e) {
         return f.ExtornaAcertosContasReceber(3, 1, 10, v, a, b, e);
       },
       4,
       "A conta a receber 3 foi alterada em outra estação enquanto era estornada; nada foi gravado. Consulte a conta "
       "de novo antes de estornar.",
       "A|0\n", "SELECT CREC_STATUS, CREC_VALOR_PAGO FROM CONTAS_RECEBER WHERE CREC_ID = 3"},
  };
  // A third connection holds the row and polls for the arrival, which leaves the connections of
  // both workstations free for the reversals.
  db::Connection trava = host_.Banco().Connect();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The arrival row of the previous case would end the waiting loop at once, before the other
    // workstation has read anything.
    Executa("DELETE FROM CHEGADA_TESTE");
    // The counter is set per connection, so the other workstation needs its own. It is declared
    // before the helper that keeps a pointer to it and is thus destroyed after it.
    db::Connection outraConexao = host_.Banco().Connect();
    TFuncoes outra;
    outra.SetConexao(&outraConexao);
    outra.SetEmp_ID(1);
    outra.SetUsr_ID(1);
    // The other workstation's reversal stops at its second transaction: after
    // reading the row, before writing it.
    db::ExecuteAutoCommit(outraConexao,
                          "EXECUTE BLOCK AS DECLARE R INTEGER; BEGIN R = RDB$SET_CONTEXT('USER_SESSION', "
                          "'PARAR_NA_TRANSACAO', 2); END");
    db::Transaction segura(trava);
    // The lock must be held before the thread starts, or the other workstation could run through
    // without stopping.
    segura.Execute("UPDATE PARADA_TESTE SET ID = ID");

    // The polling loop reads this flag while the thread runs, so it is atomic. The plain result
    // variables beside it are read only after join.
    std::atomic<bool> terminou{false};
    bool estornouOutra = false;
    std::string erroOutra;
    std::thread outraEstacao([&] {
      double valor = 0;
      int32_t primeiro = 0, segundo = 0;
      // An exception leaving the thread function would end the whole program. Caught here, its
      // text shows up in the comparison of messages instead.
      try {
        estornouOutra = caso.estorna(outra, valor, primeiro, segundo, erroOutra);
        if (estornouOutra) outra.InsereExtornoCaixaMov(10, segundo, primeiro, valor, 2, caso.origem, erroOutra);
      } catch (const std::exception& e) {
        erroOutra = e.what();
      }
      // Set on success and on failure alike, so the loop below also ends when the thread finishes
      // without reaching the trigger.
      terminou = true;
    });
    while (!terminou && !Chegou(trava)) std::this_thread::yield();

    // This workstation reverses the row meanwhile and pays the money out.
    double valor = 0;
    int32_t primeiro = 0, segundo = 0;
    std::string erro;
    // EXPECT and not ASSERT: returning from the test at this point would destroy a thread that has
    // not been joined, which terminates the program.
    EXPECT_TRUE(caso.estorna(f(), valor, primeiro, segundo, erro)) << erro;
    EXPECT_TRUE(f().InsereExtornoCaixaMov(10, segundo, primeiro, valor, 2, caso.origem, erro)) << erro;
    // Frees the row so that the other workstation can go on to its UPDATE. It has to come before
    // join, which would otherwise wait for a thread that is itself waiting for this lock.
    segura.Rollback();
    outraEstacao.join();

    // The other workstation had read state 1, or status F with 40 paid, and its UPDATE no longer
    // finds that. It must report the change and book no movement.
    EXPECT_FALSE(estornouOutra);
    EXPECT_EQ(erroOutra, caso.mensagem);
    EXPECT_EQ(Linhas(caso.consulta), caso.linha);
    const std::string origem = std::to_string(TFuncoes::OrigemLancamentoFinanceiroToInt(
        static_cast<TOrigemLancamentoFinanceiro>(caso.origem)));
    // One movement of -30 or -40 means that the money went out once; a second payout would give a
    // count of 2 and twice the sum. Filtering by origin keeps the first case's movement out of the
    // second.
    EXPECT_EQ(Linhas("SELECT COUNT(*), CAST(SUM(CAMV_VALOR) AS INTEGER) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 10 AND"
                     " CAMV_GENE_TGEN_ID_TAB_MOV = " + origem),
              std::string(caso.origem == 2 ? "1|-30\n" : "1|-40\n"));
  }
}

// A payment reversed, or a receivable settled, on another workstation
// after this one listed it is not set to another state over that change.
TEST_F(EstornoEntreEstacoesTest, ARowChangedMeanwhileKeepsTheOtherWorkstationsState) {
  Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_SITUACAO, ACER_VALOR_DOC) VALUES (6, 1, 1, 12.0)");
  Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_SITUACAO, ACER_VALOR_DOC) VALUES (7, 1, 1, 1.0)");
  // Open when this workstation lists it. The second case settles it with 25 before the
  // cancellation runs.
  Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_STATUS, CREC_VALOR) VALUES (8, 1, 'A', 25)");
  struct Caso {
    const char* nome;
    const char* alteracao;  // from another connection, after this workstation listed the row
    std::function<std::string()> acao;  // the error it reports ("" when none)
    const char* mensagem;
    const char* consulta;
    const char* linhas;  // afterwards
  };
  const std::vector<Caso> casos = {
      {"payment reversed meanwhile", "UPDATE ACERTOS SET ACER_SITUACAO = 2 WHERE ACER_ID = 6",
       [&]() -> std::string {
         try {
           // Payment 7 comes first on purpose: it is already updated when payment 6 throws. Its
           // state 1 in the expected rows proves that the change was undone.
           f().AtualizaSituacaoAcertosServiceorders("7, 6", "999", "1");
         } catch (const std::runtime_error& e) {
           return e.what();
         }
         return "";
       },
       "O pagamento 6 foi estornado em outra estação enquanto esta o alterava; nada foi gravado. Consulte o "
       "pagamento de novo.",
       "SELECT ACER_ID, ACER_SITUACAO FROM ACERTOS WHERE ACER_ID IN (6, 7) ORDER BY ACER_ID", "6|2\n7|1\n"},
      {"receivable settled meanwhile", "UPDATE CONTAS_RECEBER SET CREC_STATUS = 'F', CREC_VALOR_PAGO = 25 WHERE CREC_ID = 8",
       [&] {
         std::string erro;
         // The cancellation returns its refusal as text where the payment update throws. Both
         // cases turn that into a string, so one loop can compare them.
         EXPECT_FALSE(f().CancelaContasReceber(8, 1, erro));
         return erro;
       },
       "A conta a receber 8 foi quitada em outra estação enquanto era cancelada; nada foi gravado. Consulte a conta "
       "de novo antes de cancelar.",
       "SELECT CREC_STATUS, CREC_VALOR_PAGO FROM CONTAS_RECEBER WHERE CREC_ID = 8", "F|25\n"},
  };
  db::Connection outra = host_.Banco().Connect();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Committed from a second connection before the action starts. The action makes no reading of
    // its own beforehand, so the refusal has to come from the condition in its UPDATE.
    db::ExecuteAutoCommit(outra, caso.alteracao);
    EXPECT_EQ(caso.acao(), caso.mensagem);
    EXPECT_EQ(Linhas(caso.consulta), caso.linhas);
  }
}

}  // namespace
}  // namespace packages
