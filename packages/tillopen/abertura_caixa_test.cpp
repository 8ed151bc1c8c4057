/*
 * Exercises the opening of a cash session through AberturaCaixa and checks the rows it leaves in
 * the database as well as its answer. Fixtures seed a database prepared by TestHost, set this
 * workstation's identity through an environment variable, and then call the opening with or
 * without a SaibWeb or Omie client. Local HTTP fakes play those two services, so a test can script
 * a refusal and count the requests. Refusal tests compare row counts before and after, because a
 * failed opening must leave no session, movement or cash-book entry behind.
 */
#include "packages/tillopen/abertura_caixa.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/testing/fake_server.h"
#include "platform/ui/test_application.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/testing/fake_omie.h"
#include "shared/saibweb/saib_web_interface.h"
#include "platform/db/testing/consulta.h"

namespace packages::tillopen {
namespace {

namespace db = platform::db;
using testing::TestHost;

// Some tests repeat this text literally in their SQL as CAIX_LOCAL or TERM_SERIAL, so a change
// here must be made there too.
constexpr char kTerminal[] = "AA-BB-CC-00-11-22";

// Shared ground of the fixtures: one host per test, with the terminal's identity fixed before the
// host is built.
class TillOpenBase : public ::testing::Test {
 protected:
  // The last argument of setenv overwrites a value already present, so the developer's own
  // environment cannot change which terminal the tests run as.
  explicit TillOpenBase(TestHost::Content content) {
    platform::ui::TestApplication();
    setenv("VAREJON_MAC_ADDRESS", kTerminal, 1);
    host_ = std::make_unique<TestHost>(content);
  }
  // The variable belongs to the whole process; removing it keeps the identity, including one
  // changed by a test, from reaching the next test.
  ~TillOpenBase() override { unsetenv("VAREJON_MAC_ADDRESS"); }

  // Each statement commits on its own, so the opening's separate transaction and a second
  // connection can see the seeded rows.
  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  // The host gives up its connection while isql works on the database file and gets it back
  // afterwards. Only committed data shows in the returned text.
  std::string Isql(const std::string& sql) {
    host_->Desconecta();
    std::string out = db::testing::RunIsql(host_->Banco().File(), sql);
    host_->Reconecta();
    return out;
  }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_->Conexao(), sql); }
  TFuncoes& f() { return host_->Funcoes(); }

  // Being a base member, it is built before the derived fixtures' members that refer to f() and
  // destroyed after them.
  std::unique_ptr<TestHost> host_;
};

// Omie off (no CONF_OMIE), cost centre 0 with a balance of 500.
class TillOpenTest : public TillOpenBase {
 protected:
  // CECU_SALDO_NEGATIVO is left unset here, so a fund above the balance is refused until a test
  // sets it to 1.
  TillOpenTest() : TillOpenBase(TestHost::Content::kSchema) {
    Executa("INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_DESCRICAO) VALUES (0, 1, 'GERAL')");
    Executa("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO,"
            " PLCT_DESCRICAO) VALUES (61, 1, 0, 1, '10006', 'FUNDO DE CAIXA')");
    Executa("INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO) VALUES (1, 'OPERADORA UM')");
    // Row 7 is the last balance that an opening carries on from. Later queries exclude it by its
    // id to find the entry the opening wrote.
    Executa("INSERT INTO LIVRO_CAIXA (LCAI_ID, LCAI_EMPR_ID, LCAI_PLCT_CECU_ID, LCAI_PLCT_CECU_EMPR_ID,"
            " LCAI_VALOR_LANCAMENTO, LCAI_SALDO) VALUES (7, 1, 0, 1, 500, 500)");
  }
  // No outside services are passed. The object is built before the constructor body inserts the
  // rows above, so the tests depend on it reading them when it is called.
  AberturaCaixa dm_{f(), {}};
};

// Session 41 has no opening user, so it is the terminal alone that causes the refusal. The counts
// afterwards are just the seeded rows: one session, no movement, one cash-book entry.
TEST_F(TillOpenTest, ExportRefusesTerminalWithOpenSessionAndWritesNothing) {
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO) VALUES (41, 1, 'AA-BB-CC-00-11-22', 1)");
  std::string mensagem;
  EXPECT_FALSE(dm_.AbrirCaixaExterno(100, mensagem));
  EXPECT_NE(mensagem.find("Caixa Nrº 41"), std::string::npos) << mensagem;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA"), 1);
}

TEST_F(TillOpenTest, FundAfterBalanceWritesSessionMovementAndCashBookTogether) {
  EXPECT_EQ(dm_.NomeUsuario(), "OPERADORA UM");
  std::string mensagem;
  ASSERT_TRUE(dm_.AbrirCaixaExterno(100, mensagem)) << mensagem;
  EXPECT_EQ(mensagem, "");
  // The first element is the id of the terminal's session as text; the movement and the cash-book
  // entry below must both carry it.
  std::vector<std::string> estado = f().EstadoCaixa(kTerminal, 1);
  ASSERT_FALSE(estado[0].empty());
  const std::string id = estado[0];
  // Each SELECT begins with a two-letter mark, so its row can be found again in isql's single
  // block of text.
  const std::string out = Isql(
      "SELECT 'CX', CAIX_ESTADO, CAIX_CONCILIADO, CAIX_LOCAL, CAIX_VALOR_ABERTURA, CAIX_USER_ID_ABERTURA FROM CAIXA;\n"
      "SELECT 'MV', CAMV_CAIX_ID, CAMV_PLCT_ID, CAMV_PLCT_CECU_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV,"
      " CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV FROM CAIXA_MOV;\n"
      "SELECT 'LC', LCAI_PLCT_ID, LCAI_VALOR_LANCAMENTO, LCAI_SALDO, LCAI_GENE_TGEN_ID_TAB_MOV, LCAI_CAMPO1_TAB_MOV,"
      " LCAI_CAMPO2_TAB_MOV FROM LIVRO_CAIXA WHERE LCAI_ID <> 7;\n");
  // Cuts from the mark to the end of that line. A missing row gives an empty string, so the
  // comparison below fails with the whole output shown instead of substr throwing.
  auto linha = [&](const std::string& marca) {
    size_t p = out.find(marca + " ");
    return p == std::string::npos ? std::string() : out.substr(p, out.find('\n', p) - p);
  };
  // isql pads its columns with blanks, so the row is split on whitespace. This works only while no
  // selected value contains a blank.
  auto campos = [](const std::string& l) {
    std::vector<std::string> v;
    std::istringstream in(l);
    for (std::string c; in >> c;) v.push_back(c);
    return v;
  };
  EXPECT_EQ(campos(linha("CX")), (std::vector<std::string>{"CX", "1", "0", kTerminal, "100.00", "1"})) << out;
  EXPECT_EQ(campos(linha("MV")), (std::vector<std::string>{"MV", id, "61", "0", "100.00", "0", "18", "1"})) << out;
  // The fund leaves the cash book as it enters the drawer: the movement is +100, this entry is
  // -100, and the balance goes from 500 to 400. The session id in the entry ties it back to the
  // opening.
  EXPECT_EQ(campos(linha("LC")), (std::vector<std::string>{"LC", "61", "-100.00", "400.00", "10", id, "1"})) << out;
}

// With Omie off the cash book gets its row even for a fund of 0, and the balance stays 500. With
// Omie on, the same opening writes no cash-book row.
TEST_F(TillOpenTest, ZeroFundWritesNoMovementAndACashBookRowOfZero) {
  std::string mensagem;
  ASSERT_TRUE(dm_.AbrirCaixaExterno(0, mensagem)) << mensagem;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA WHERE LCAI_ID <> 7 AND LCAI_VALOR_LANCAMENTO = 0"
                  " AND LCAI_SALDO = 500"),
            1);
}

TEST_F(TillOpenTest, BalanceRulesOfTheExport) {
  std::string mensagem;
  // A negative fund is refused before anything is read or written: it would
  // book money into the cash book that the drawer never had.
  EXPECT_FALSE(dm_.AbrirCaixaExterno(-5, mensagem));
  EXPECT_EQ(mensagem, "O valor de abertura do caixa não pode ser um valor negativo.");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA"), 1);
  // 600 exceeds the balance of 500 and the cost centre may not go negative yet, so the balance
  // check refuses it.
  EXPECT_FALSE(dm_.AbrirCaixaExterno(600, mensagem));
  EXPECT_EQ(mensagem, "Saldo no livro caixa insuficiente!\rNão é possivel abrir o caixa com este valor!");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 0);
  // A cost centre that may go negative lets it through without asking.
  Executa("UPDATE CENTRO_CUSTO SET CECU_SALDO_NEGATIVO = 1 WHERE CECU_ID = 0");
  ASSERT_TRUE(dm_.AbrirCaixaExterno(600, mensagem)) << mensagem;
  // 500 - 600 = -100, so the negative balance is stored as it is and not cut off at 0.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA WHERE LCAI_SALDO = -100"), 1);
  // An outside program gets its reasons through the message alone; neither the refusals nor the
  // accepted opening may raise a dialog.
  EXPECT_TRUE(host_->Dialogs().Alertas().empty());
}

// The trigger rejects only the cash-book insert. Zero rows in the other two tables then show that
// the three writes share one transaction and are rolled back together.
TEST_F(TillOpenTest, RejectedCashBookRowLeavesNoSessionNorMovement) {
  Executa("CREATE EXCEPTION E_LIVRO_FECHADO 'livro caixa fechado'");
  Executa("CREATE TRIGGER T_LIVRO_FECHADO FOR LIVRO_CAIXA BEFORE INSERT AS BEGIN EXCEPTION E_LIVRO_FECHADO; END");
  std::string mensagem;
  EXPECT_FALSE(dm_.AbrirCaixaExterno(100, mensagem));
  // Searching with rfind from position 0 can match only at the very start, so this checks a
  // prefix. The database's own words follow it.
  EXPECT_EQ(mensagem.rfind("Erro ao abrir o Caixa\r", 0), 0u) << mensagem;
  EXPECT_NE(mensagem.find("livro caixa fechado"), std::string::npos) << mensagem;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV"), 0);
}

// Another till is closing into cost centre 0: it holds the cost centre and
// has written its cash-book entry, not yet committed. This opening waits for
// it and carries on from the balance it leaves: 500, +300 = 800, -100 = 700.
TEST_F(TillOpenTest, AnOpeningBesideAClosingOfTheSameCashBookWaitsForIt) {
  // A second connection is needed because the lock must be held by a transaction that is not the
  // opening's.
  db::Connection outra = db::Connection::Open(host_->Conexao().Params());
  db::Transaction fechamento(outra);
  {
    // WITH LOCK takes the row as it is fetched, which is why the empty loop has to run. The lock
    // lasts until the transaction ends, and the inner block closes the statement before that.
    db::Statement s(fechamento, "SELECT CECU_ID FROM CENTRO_CUSTO WHERE CECU_ID = 0 AND CECU_EMPR_ID = 1 WITH LOCK");
    s.Execute();
    while (s.Fetch()) {
    }
  }
  fechamento.Execute("INSERT INTO LIVRO_CAIXA (LCAI_ID, LCAI_EMPR_ID, LCAI_PLCT_CECU_ID, LCAI_PLCT_CECU_EMPR_ID,"
                     " LCAI_VALOR_LANCAMENTO, LCAI_SALDO) VALUES (8, 1, 0, 1, 300, 800)");
  std::string mensagem;
  // Runs on a thread of its own because the call blocks until the commit below. It is given the
  // stale balance of 500, which must not become the base of the entry: that would give 400. Until
  // get() returns, this thread must leave the host's connection and the message alone.
  auto abertura = std::async(std::launch::async, [&] { return dm_.AbrirCaixa(100, 500, mensagem); });
  // Time for the opening to run through if nothing holds it back.
  abertura.wait_for(std::chrono::seconds(2));
  // Ends the lock and makes the balance of 800 visible, so the waiting opening can go on.
  fechamento.Commit();
  ASSERT_TRUE(abertura.get()) << mensagem;
  // Leaving out rows 7 and 8 selects the opening's own entry; the cast hands Conta a whole number.
  EXPECT_EQ(Conta("SELECT CAST(LCAI_SALDO AS INTEGER) FROM LIVRO_CAIXA WHERE LCAI_ID NOT IN (7, 8)"), 700);
}

// Session 5 is open on OUTRO for user 1. It counts for that user only, and after the move the same
// id is found on this terminal, so the session was moved and not reopened.
TEST_F(TillOpenTest, SessionOfThisUserOnAnotherTerminalMovesHere) {
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_USER_ID_ABERTURA)"
          " VALUES (5, 1, 'OUTRO', 1, 1)");
  EXPECT_TRUE(dm_.JaTemUmCaixa(1, 1, kTerminal));
  EXPECT_FALSE(dm_.JaTemUmCaixa(2, 1, kTerminal));
  // A terminal name with a quote is a value, not SQL.
  EXPECT_TRUE(dm_.JaTemUmCaixa(1, 1, "X' OR '1'='1"));
  ASSERT_TRUE(dm_.AbreCaixaAqui(1, 1, kTerminal));
  EXPECT_EQ(f().EstadoCaixa(kTerminal, 1)[0], "5");
  EXPECT_FALSE(dm_.JaTemUmCaixa(1, 1, kTerminal));
}

// The same object answers 1 and then 7 once the row exists, so the number is looked up on each
// call and must not be cached.
TEST_F(TillOpenTest, TerminalNumberFromItsSerial) {
  EXPECT_EQ(dm_.GetIdTerminal(), 1);
  Executa("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (7, 'AA-BB-CC-00-11-22')");
  EXPECT_EQ(dm_.GetIdTerminal(), 7);
}

// SaibWeb configured with cash synchronisation, on a peer that keeps failing.
TEST_F(TillOpenTest, SaibWebRefusalWritesNothing) {
  // Only the token check gets a good reply, so the client counts as online and the opening request
  // itself is what fails.
  platform::testing::FakeServer saib;
  platform::testing::ScriptedReply online;
  online.body = R"({"sucesso":true,"mensagem":"ok"})";
  saib.SetReply("/v1/accounts/validartoken", online);
  platform::testing::ScriptedReply vazia;  // unreadable: the client tries 3 times
  saib.SetDefaultReply(vazia);
  // The last value, CSWE_SINCRONIZA_CAIXA = 1, is what makes the opening depend on SaibWeb.
  Executa("INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_TOKEN, CSWE_BASEURL, CSWE_SINCRONIZA_CAIXA)"
          " VALUES (1, 1, 'tk', '" + saib.BaseUrl() + "', 1)");
  shared::saibweb::TSaibWebInterface cliente;
  SaibWebCaixaCliente<shared::saibweb::TSaibWebInterface> saibWeb(cliente);
  // Services are passed as plain pointers and stay owned by the test, so the client and its
  // wrapper are declared first and outlive this object.
  AberturaCaixa dm(f(), {nullptr, &saibWeb});
  std::string mensagem;
  EXPECT_FALSE(dm.AbrirCaixaExterno(100, mensagem));
  EXPECT_EQ(mensagem, "Não foi possível abrir o caixa no Saib.");
  size_t aberturas = 0;
  // Each comparison adds 0 or 1, so this counts the opening requests and leaves out the token
  // check.
  for (const auto& r : saib.Requests()) aberturas += r.target.find("/v1/caixas/abrir") != std::string::npos;
  EXPECT_EQ(aberturas, 3u);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 0);
  // Without a token the settings row counts as not configured.
  Executa("UPDATE CONF_SAIBWEB SET CSWE_TOKEN = ''");
  EXPECT_FALSE(dm.GetSaibWebAtivo());
  // The peer is still failing, yet the opening succeeds: with SaibWeb not configured it is written
  // to the local database without asking.
  ASSERT_TRUE(dm.AbrirCaixaExterno(100, mensagem)) << mensagem;
}

// The company's SaibWeb settings reach the client as stored, fractions of
// a percent included.
TEST_F(TillOpenTest, SaibWebSettingsReachTheClientAsStored) {
  // Stands in for the client and keeps the settings last given to it; its other answers are fixed
  // to success.
  struct Espiao : SaibWebCaixa {
    shared::saibweb::TSaibWebConfig config;
    void SetConfig(const shared::saibweb::TSaibWebConfig& c) override { config = c; }
    bool Online() override { return true; }
    bool AbrirCaixa(const std::string&) override { return true; }
    bool FecharCaixa(const std::string&) override { return true; }
  } espiao;
  // The four discount percentages all differ, so two swapped columns would show. 0.0125 needs four
  // decimals: rounded to two it would arrive as 0.01.
  Executa("INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_CSIS_ID, CSWE_CSIS_EMPR_ID, CSWE_TOKEN, CSWE_BASEURL,"
          " CSWE_FLG_PERC_AUTO, CSWE_PERC_DESC_FINAL, CSWE_PERC_DESC_MINIMO, CSWE_PERC_DESC_ESPECIAL,"
          " CSWE_PERC_DESC_ATACADO, CSWE_FLG_ARREDONDA_PRECO, CSWE_SINCRONIZA_CAIXA)"
          " VALUES (3, 1, 4, 1, 'tk', 'http://saib', 1, 1.5, 2.25, 10, 0.0125, 1, 1)");
  AberturaCaixa dm(f(), {nullptr, &espiao});
  // This call alone both reads the row and hands it to the client; no session is opened in this
  // test.
  ASSERT_TRUE(dm.GetSaibWebAtivo());
  const shared::saibweb::TSaibWebConfig& c = espiao.config;
  EXPECT_EQ(std::vector<int32_t>({c.id, c.emprId, c.csisId, c.csisEmprId, c.flgArredondaPreco, c.sincronizaCaixa}),
            std::vector<int32_t>({3, 1, 4, 1, 1, 1}));
  EXPECT_EQ(c.token, "tk");
  EXPECT_EQ(c.baseUrl, "http://saib");
  EXPECT_EQ(std::vector<double>({c.flgPercAuto, c.percDescFinal, c.percDescMinimo, c.percDescEspecial,
                                 c.percDescAtacado}),
            std::vector<double>({1, 1.5, 2.25, 10, 0.0125}));
}

// Omie on (the demo company 1 has key and secret) against the fake peer.
class TillOpenOmieTest : public TillOpenBase {
 protected:
  // With the generators at 100 the next session is number 101, which the tests below expect in
  // messages, Omie texts and rows.
  TillOpenOmieTest() : TillOpenBase(TestHost::Content::kSchemaAndDemoData) {
    // Past the demo rows' keys.
    f().SetGenerator("GEN_CAIXA_1", 100);
    f().SetGenerator("GEN_CAIXA_MOV_1", 100);
    f().SetGenerator("GEN_LIVRO_CAIXA_1", 100);
    Executa("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO,"
            " PLCT_DESCRICAO) VALUES (61, 1, 0, 1, '10006', 'FUNDO DE CAIXA')");
    // The client is pointed at the fake before it is initialised, so its requests go there.
    omie_.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
    omie_.Inicializar(f(), false, "");
  }
  shared::omie::testing::FakeOmie fake_;
  shared::omie::TOmieInterface omie_;
  // Built from omie_, so it has to stay declared after it.
  CaixinhaOmieCliente<shared::omie::TOmieInterface> caixinha_{omie_};
};

TEST_F(TillOpenOmieTest, FundIsWithdrawnFromPettyCashAndTheCashBookIsLeftAlone) {
  // Guards the test itself: with Omie off the opening would follow the cash-book path and the
  // checks below would mean something else.
  ASSERT_TRUE(f().GetAtivoOmie());
  fake_.respostas["ListarExtrato"] =
      "<eccListarExtratoResponse><nCodCC>1001</nCodCC><nSaldoAnterior>0</nSaldoAnterior><nSaldoAtual>300"
      "</nSaldoAtual><listaMovimentos/></eccListarExtratoResponse>";
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><nCodLanc>55</nCodLanc><cCodStatus>0</cCodStatus>"
                                     "<cDesStatus>ok</cDesStatus></lanccIncluirResponse>";
  AberturaCaixa dm(f(), {&caixinha_, nullptr});
  // The demo data may already hold entries, so the test compares with this count and not with 0.
  const int64_t livro = Conta("SELECT COUNT(*) FROM LIVRO_CAIXA");
  std::string mensagem;
  ASSERT_TRUE(dm.AbrirCaixaExterno(100, mensagem)) << mensagem;
  const std::string pedido = fake_.UltimoPedido("IncluirLancCC");
  EXPECT_NE(pedido.find("DIN"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("Suprimento de Abertura do Caixa Nº 101 no PDV 1"), std::string::npos) << pedido;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA"), livro);
  // The session's movement is still written with Omie on; only the cash-book entry gives way to
  // the withdrawal.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 101 AND CAMV_VALOR = 100"), 1);
  // Above the petty-cash balance is refused: Omie never lets the cash book go negative.
  unsetenv("VAREJON_MAC_ADDRESS");
  // The first terminal now has session 101 open and would be refused for that reason. Another
  // identity lets the second call get as far as the balance check, where 301 is one above the 300
  // available.
  setenv("VAREJON_MAC_ADDRESS", "OUTRO-TERMINAL", 1);
  EXPECT_FALSE(dm.AbrirCaixaExterno(301, mensagem));
  EXPECT_EQ(mensagem, "Saldo no livro caixa insuficiente!\rNão é possivel abrir o caixa com este valor!");
}

// Walks through the failures in the order the opening meets them: first no reply is scripted for
// the balance, then the balance is known but the withdrawal comes back with status 3, and last
// there is no client at all. The session count stays the same throughout.
TEST_F(TillOpenOmieTest, FailingBalanceOrWithdrawalRefusesAndWritesNothing) {
  AberturaCaixa dm(f(), {&caixinha_, nullptr});
  const int64_t caixas = Conta("SELECT COUNT(*) FROM CAIXA");
  std::string mensagem;
  EXPECT_FALSE(dm.AbrirCaixaExterno(100, mensagem));
  EXPECT_EQ(mensagem.rfind("Não é possível abrir o Caixa com saldo sem conexão com Omie.\r\r", 0), 0u) << mensagem;
  fake_.respostas["ListarExtrato"] =
      "<eccListarExtratoResponse><nCodCC>1001</nCodCC><nSaldoAtual>300</nSaldoAtual><listaMovimentos/>"
      "</eccListarExtratoResponse>";
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><cCodStatus>3</cCodStatus><cDesStatus>recusado"
                                     "</cDesStatus></lanccIncluirResponse>";
  EXPECT_FALSE(dm.AbrirCaixaExterno(100, mensagem));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), caixas);
  // Omie without a client on this host refuses as well.
  AberturaCaixa semOmie(f(), {});
  EXPECT_FALSE(semOmie.AbrirCaixaExterno(100, mensagem));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), caixas);
  // A fund of 0 asks Omie nothing (its balance is the cash book's) and
  // writes neither a movement nor a cash-book entry.
  const size_t chamadas = fake_.TotalChamadas();
  const int64_t livro = Conta("SELECT COUNT(*) FROM LIVRO_CAIXA");
  const int64_t movimentos = Conta("SELECT COUNT(*) FROM CAIXA_MOV");
  ASSERT_TRUE(dm.AbrirCaixaExterno(0, mensagem)) << mensagem;
  EXPECT_EQ(fake_.TotalChamadas(), chamadas);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), caixas + 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA"), livro);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV"), movimentos);
}

// The host's Omie client serves every package: a refusal met by the opening
// names this package, whichever one used the client before.
TEST_F(TillOpenOmieTest, OmieRefusalNamesThisPackage) {
  fake_.respostas["ListarExtrato"] =
      "<eccListarExtratoResponse><nCodCC>1001</nCodCC><nSaldoAtual>300</nSaldoAtual><listaMovimentos/>"
      "</eccListarExtratoResponse>";
  fake_.faltas["IncluirLancCC"] = "Categoria não cadastrada";
  // Gives the shared client another package's name first. The refusal must carry the name set on
  // f() instead, reduced to the file name without its folder.
  omie_.SetBplAtiva("C:\\Varejon\\bpl\\configuracoes.bpl");
  f().SetBplAtiva("C:\\Varejon\\bpl\\tillopen.bpl");
  AberturaCaixa dm(f(), {&caixinha_, nullptr});
  const int64_t caixas = Conta("SELECT COUNT(*) FROM CAIXA");
  std::string mensagem;
  EXPECT_FALSE(dm.AbrirCaixaExterno(100, mensagem));
  EXPECT_EQ(mensagem.rfind("[Bpl: tillopen.bpl / Procedure: SaqueContaCorrente / Error: ", 0), 0u) << mensagem;
  EXPECT_NE(mensagem.find("Categoria não cadastrada"), std::string::npos) << mensagem;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), caixas);
}

// A session the database refuses after Omie gave the fund: the fund goes
// back to the petty cash, so trying again (once the refusal is lifted) leaves
// the account paying the fund once.
TEST_F(TillOpenOmieTest, AFundWithdrawnForASessionThatIsNotWrittenGoesBackToOmie) {
  fake_.respostas["ListarExtrato"] =
      "<eccListarExtratoResponse><nCodCC>1001</nCodCC><nSaldoAtual>300</nSaldoAtual><listaMovimentos/>"
      "</eccListarExtratoResponse>";
  Executa("CREATE EXCEPTION E_CAIXA_FECHADO 'caixa recusado'");
  // Rejects the session row, which is written after Omie has already paid out. No database
  // rollback can undo that payment, so a second Omie entry has to.
  Executa("CREATE TRIGGER T_CAIXA_FECHADO FOR CAIXA BEFORE INSERT AS BEGIN EXCEPTION E_CAIXA_FECHADO; END");
  AberturaCaixa dm(f(), {&caixinha_, nullptr});
  const int64_t caixas = Conta("SELECT COUNT(*) FROM CAIXA");
  std::string mensagem;
  EXPECT_FALSE(dm.AbrirCaixaExterno(100, mensagem));
  EXPECT_NE(mensagem.find("caixa recusado"), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("Caixa Nº 101 no PDV 1 retirado do Omie foi devolvido lá."), std::string::npos) << mensagem;
  auto lancamentos = fake_.Lancamentos();
  // One entry for the withdrawal and one for its return. They carry different categories and the
  // same amount, so together they leave the petty cash as it was.
  ASSERT_EQ(lancamentos.size(), 2u);
  EXPECT_EQ(lancamentos[0].cCodCateg, "1.01.01");
  EXPECT_EQ(lancamentos[1].cCodCateg, "2.01.01");
  EXPECT_EQ(lancamentos[1].nValorLanc, lancamentos[0].nValorLanc);
  EXPECT_NE(lancamentos[1].cObs.find("Estorno do Suprimento de Abertura do Caixa Nº 101 no PDV 1"), std::string::npos)
      << lancamentos[1].cObs;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), caixas);

  Executa("DROP TRIGGER T_CAIXA_FECHADO");
  ASSERT_TRUE(dm.AbrirCaixaExterno(100, mensagem)) << mensagem;
  lancamentos = fake_.Lancamentos();
  // Withdrawal, return and new withdrawal: of three entries of 100, two cancel out and the fund is
  // paid once.
  ASSERT_EQ(lancamentos.size(), 3u);
  EXPECT_EQ(lancamentos[2].cCodCateg, "1.01.01");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), caixas + 1);
}

// A database restored from an older backup hands the movement numbers out
// again while Omie still holds movements under them: the till opens with its
// fund all the same, at the first try, and no till id is lost.
class FundoAposRestauracaoTest : public TillOpenOmieTest {};

TEST_F(FundoAposRestauracaoTest, ATillOpensWithAFundAlthoughOmieHoldsTheRestoredNumbers) {
  fake_.respostas["ListarExtrato"] =
      "<eccListarExtratoResponse><nCodCC>1001</nCodCC><nSaldoAtual>300</nSaldoAtual><listaMovimentos/>"
      "</eccListarExtratoResponse>";
  // Puts entries with the codes "1" to "5" in account 1001, as if left from before the restore. An
  // opening that used its small restored movement number as the code would collide with one of
  // them.
  for (int i = 1; i <= 5; ++i) {
    fake_.AdicionarLancamento({800 + i, std::to_string(i), 1001, "01/02/2020", "100", "1.01.01", "Abertura antiga"});
  }
  AberturaCaixa dm(f(), {&caixinha_, nullptr});
  const int64_t caixas = Conta("SELECT COUNT(*) FROM CAIXA");
  std::string mensagem;
  ASSERT_TRUE(dm.AbrirCaixaExterno(100, mensagem)) << mensagem;
  // A single call shows that the first code was accepted, not that a collision was met and tried
  // again.
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 1u);
  const auto lancamentos = fake_.Lancamentos();
  ASSERT_EQ(lancamentos.size(), 6u);
  EXPECT_NE(lancamentos.back().cObs.find("Suprimento de Abertura do Caixa Nº 101 no PDV 1"), std::string::npos)
      << lancamentos.back().cObs;
  // The code that keeps numbers apart must still fit in 20 characters.
  EXPECT_LE(lancamentos.back().cCodIntLanc.size(), 20u) << lancamentos.back().cCodIntLanc;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), caixas + 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA WHERE CAIX_ID = 101 AND CAIX_VALOR_ABERTURA = 100"), 1);
}

// A fund needs the company's account "10006" of cost centre 0: without it
// nothing is opened, SaibWeb and Omie are never called, and the words say
// which account is missing and where it goes. A fund of 0 opens as before.
class FundoSemContaTest : public TillOpenOmieTest {};
// Builds on the fixture with Omie off, so the zero fund is checked on the cash-book path.
class FundoZeroSemContaTest : public TillOpenTest {};

TEST_F(FundoSemContaTest, FundWithoutItsAccountOpensNothingAndCallsNoOutsideService) {
  platform::testing::FakeServer saib;
  Executa("INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_TOKEN, CSWE_BASEURL, CSWE_SINCRONIZA_CAIXA)"
          " VALUES (91, 1, 'tk', '" + saib.BaseUrl() + "', 1)");
  // Leaves row 91 as the company's only settings, so an opening that did call SaibWeb would reach
  // this fake and be seen.
  Executa("DELETE FROM CONF_SAIBWEB WHERE CSWE_EMPR_ID = 1 AND CSWE_ID <> 91");
  Executa("DELETE FROM PLANO_CONTAS WHERE PLCT_CODIGO = '10006'");
  // The account in another cost centre or of another company does not count.
  Executa("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO,"
          " PLCT_DESCRICAO) VALUES (70, 1, 1, 1, '10006', 'FUNDO CC1')");
  Executa("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO,"
          " PLCT_DESCRICAO) VALUES (71, 2, 0, 2, '10006', 'FUNDO EMPRESA 2')");
  shared::saibweb::TSaibWebInterface cliente;
  SaibWebCaixaCliente<shared::saibweb::TSaibWebInterface> saibWeb(cliente);
  AberturaCaixa dm(f(), {&caixinha_, &saibWeb});
  const int64_t caixas = Conta("SELECT COUNT(*) FROM CAIXA");
  const int64_t movimentos = Conta("SELECT COUNT(*) FROM CAIXA_MOV");
  const int64_t livro = Conta("SELECT COUNT(*) FROM LIVRO_CAIXA");
  // GEN_ID with a step of 0 reads the generator without advancing it. Generators are not rolled
  // back, so a number taken by a refused opening would still show at the end.
  const int64_t proximo = Conta("SELECT GEN_ID(GEN_CAIXA_1, 0) FROM RDB$DATABASE");
  // Both entry points are tried because AbrirCaixa can be called directly with a balance the
  // caller has checked; it has to look for the account itself.
  for (bool externo : {true, false}) {
    std::string mensagem;
    EXPECT_FALSE(externo ? dm.AbrirCaixaExterno(150, mensagem) : dm.AbrirCaixa(150, 1000, mensagem));
    EXPECT_NE(mensagem.find("Falta no plano de contas da empresa 1 a conta \"10006\" (fundo de caixa) do centro de "
                            "custo 0"),
              std::string::npos)
        << mensagem;
    EXPECT_NE(mensagem.find("db/contas_caixa.sql"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("sem fundo (0,00)"), std::string::npos) << mensagem;
  }
  // Not even the balance was asked for, so the account is checked before any contact with Omie.
  EXPECT_EQ(fake_.TotalChamadas(), 0u);
  EXPECT_TRUE(saib.Requests().empty());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), caixas);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV"), movimentos);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM LIVRO_CAIXA"), livro);
  EXPECT_EQ(Conta("SELECT GEN_ID(GEN_CAIXA_1, 0) FROM RDB$DATABASE"), proximo);
}

TEST_F(FundoZeroSemContaTest, ZeroFundOpensWithoutTheFundsAccount) {
  // Removes every account, so the refusal of 100 and the success of 0 differ only in the fund.
  Executa("DELETE FROM PLANO_CONTAS");
  std::string mensagem;
  EXPECT_FALSE(dm_.AbrirCaixaExterno(100, mensagem));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 0);
  ASSERT_TRUE(dm_.AbrirCaixaExterno(0, mensagem)) << mensagem;
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA WHERE CAIX_VALOR_ABERTURA = 0"), 1);
}

}  // namespace
}  // namespace packages::tillopen
