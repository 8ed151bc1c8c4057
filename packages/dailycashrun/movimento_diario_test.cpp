/*
 * Runs the daily movement against a database holding only the schema, and checks the rows it
 * leaves rather than the calls it makes. Tests write their scenario with SQL and the shared
 * scenario helper, run MovimentoDiario over the listed sessions, then compare tables as text or
 * counts. Fixture keys are low and, where a test must tell rows apart, generators start high, so
 * new rows are picked by key. Failures are provoked inside the database by temporary triggers,
 * which lets the tests see what a refused session leaves behind and what the next run posts. One
 * test adds a second connection and a thread to check the wait on the cash book.
 */
#include "packages/dailycashrun/movimento_diario.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "packages/common/testing/test_host.h"
#include "packages/dailycashrun/cenario_teste.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/espera_trava.h"
#include "platform/db/transaction.h"
#include "platform/ui/test_application.h"

namespace packages::dailycashrun {
namespace {

namespace db = platform::db;
using packages::testing::TestHost;

// Gives each test its own host, with a schema and no business rows, and a scenario writer on the
// same connection. Tests call c().Basico() first when they need the common rows; the interest test
// skips it because it needs nothing but the settings row.
class MovimentoDiarioTest : public ::testing::Test {
 protected:
  // The workstation's address is put in the environment before the host is built, and the host
  // before the scenario, which takes its connection. The last argument of setenv makes the value
  // replace one already set on the machine running the tests.
  MovimentoDiarioTest() {
    platform::ui::TestApplication();
    setenv("VAREJON_MAC_ADDRESS", testing::kTerminal, 1);
    host_ = std::make_unique<TestHost>(TestHost::Content::kSchema);
    c_ = std::make_unique<testing::Cenario>(host_->Conexao());
  }
  // The environment belongs to the whole process, so the address is removed here or it would reach
  // the tests that run afterwards.
  ~MovimentoDiarioTest() override { unsetenv("VAREJON_MAC_ADDRESS"); }
  TFuncoes& f() { return host_->Funcoes(); }
  testing::Cenario& c() { return *c_; }
  void x(const std::string& sql) { c_->x(sql); }
  // Gives a single value as text. No row and a null come back as two different markers, so an
  // expected "0" or "1" cannot be met by a query that found nothing.
  std::string Valor(const std::string& sql) {
    return platform::db::testing::PrimeiroTexto(host_->Conexao(), sql,
                                                {.semLinha = "<nenhuma linha>", .nulo = "<null>"});
  }
  // Every row of `sql`, columns as display text joined by "|", one row a line.
  std::string Linhas(const std::string& sql) { return db::testing::Linhas(host_->Conexao(), sql); }
  // Keys far from the rows the fixtures write by hand.
  void GeradoresAltos() {
    // The generator names end in the company number, so this moves the current company's only.
    // Queries below rely on it: a key above 1000 means the run wrote the row, while 500, 700 or
    // 900 is a fixture's.
    for (const char* g : {"CONTAS_RECEBER", "CONTAS_RECEBER_MOV", "ACERTOS_CONTAS_RECEBER", "CONTAS_PAGAR",
                          "CONTAS_PAGAR_MOV", "ACERTOS_CONTAS_PAGAR", "CAIXA_MOV", "LIVRO_CAIXA"}) {
      f().SetGenerator(std::string("GEN_") + g + "_" + std::to_string(f().Emp_ID()), 1000);
    }
  }
  // Session 10 of company 1 with deposits of `valores` into customer 7's
  // current account (cost centre 5); the cash book of cost centre 0 stands at 500.
  void Depositos(std::initializer_list<const char*> valores) {
    // The common rows go in first, as the rows written after them refer to company 1 and customer
    // 7. The customer reaches cost centre 5 through CLIENTE_FINANC, and account 90 lies in that
    // same cost centre; together they tie the movements below to the customer's current account.
    c().Basico();
    GeradoresAltos();
    x("INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_DESCRICAO) VALUES (5, 1, 'CONTA DO CLIENTE')");
    x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_TIPO)"
      " VALUES (90, 1, 5, 1, '20000', 'C')");
    x("INSERT INTO CLIENTE_FINANC (CLIF_CLIE_ID, CLIF_CLIE_EMPR_ID, CLIF_EMPR_ID, CLIF_CECU_ID) VALUES (7, 1, 1, 5)");
    // The balance that the deposits run on from: with "100" and "30" the cash book must go to 600
    // and then 630.
    x("INSERT INTO LIVRO_CAIXA (LCAI_ID, LCAI_EMPR_ID, LCAI_PLCT_CECU_ID, LCAI_PLCT_CECU_EMPR_ID, LCAI_SALDO)"
      " VALUES (1, 1, 0, 1, 500)");
    c().Sessao(10, "2024-03-15 08:00:00");
    // Movement keys count from 1 in the order of the list, and the cash-book rows carry them back
    // in LCAI_CAMPO1_TAB_MOV. That is how a test matches a posting to its deposit.
    int camv = 1;
    for (const char* valor : valores) {
      x(std::string("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_ID,"
                    " CAMV_PLCT_EMPR_ID, CAMV_PLCT_CECU_ID, CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR, CAMV_CAMPO1_TAB_MOV,"
                    " CAMV_DT_CADASTRO) VALUES (") +
        std::to_string(camv++) + ", 1, 10, 1, 90, 1, 5, 1, " + valor + ", 7, '2024-03-15 10:00:00')");
    }
  }
  // Uses a new data module each time, so nothing listed by an earlier run is carried over: what is
  // listed depends on the database alone. The list must be opened before GerarMovimento, which
  // works through the sessions listed.
  ResultadoMovimento Roda() {
    MovimentoDiario dm(f());
    dm.AbreCaixasNaoConciliados();
    return dm.GerarMovimento();
  }
  std::unique_ptr<TestHost> host_;
  // Works on host_'s connection and is declared after it, so it is destroyed first.
  std::unique_ptr<testing::Cenario> c_;
};

// The receivable and payable edge cases in one closed session (10), with
// this workstation's open session (20) taking the cash of reversals.
TEST_F(MovimentoDiarioTest, EdgeCasesPostTheExpectedRows) {
  c().Basico();
  GeradoresAltos();
  // These values differ from each other and from the 0.5 and 0.25 given to the invoice payments
  // below, so the compared rows show which source and which column an amount came from.
  x("INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_JURO, CSIS_MORA) VALUES (1, 1, 1.5, 2)");
  c().Sessao(10, "2024-03-15 08:00:00");
  // The last argument leaves session 20 open. It is therefore not listed for posting, but it is
  // there to take the cash handed back.
  c().Sessao(20, "2024-03-16 08:00:00", true);
  // Service orders: cash and type 12 give nothing; post-dated cheque open;
  // cheque due settled; cleared card cheque settled by 1010; a reversed one
  // left alone; a slip with a bank, document and order number.
  c().OrdemServico(1, 7, "OS-0001");
  // The second argument is the payment's key and the fourth its type. Due dates lie in 2020 or
  // 2099, far on either side of the current date, so which payments are due does not depend on the
  // day the test runs.
  c().AcertoOs(10, 1, 1, 1, "2020-01-10", "50");
  c().AcertoOs(10, 2, 1, 12, "2020-01-10", "60");
  c().AcertoOs(10, 3, 1, 2, "2099-12-31", "35");
  c().AcertoOs(10, 4, 1, 2, "2020-01-10", "40");
  // The final 1 is what settles this one: its due date is as far off as that of payment 3, which
  // stays open.
  c().AcertoOs(10, 5, 1, 3, "2099-12-31", "25", 1, 1);
  c().AcertoOs(10, 6, 1, 2, "2020-01-10", "45", 999);
  // The last two arguments are extra columns and their values, spliced into the insert. Both start
  // with a comma and must agree in number and order: nine columns, nine values.
  c().AcertoOs(10, 7, 1, 4, "2099-06-30", "12.34", 1, 0,
               ", ACER_ORDS_ID, ACER_GENE_EMPR_ID_BCO, ACER_GENE_TGEN_ID_BCO, ACER_GENE_ID_BCO, ACER_AGENCIA,"
               " ACER_NR_DOC, ACER_NOME_PROP_DOC, ACER_CPAG_ID, ACER_CPAG_EMPR_ID",
               ", 77, 0, 7, 5, '0001', 'DOC7', 'FULANO', 9, 1");
  // Receivable payments of receivable 500 (customer 8).
  x("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_STATUS, CREC_VALOR)"
    " VALUES (500, 1, 8, 1, 'F', 100)");
  // Writes a payment of receivable 500 and the till movement that brings it into session 10, tied
  // by the payment's key under code 16. Document value and movement value are separate arguments
  // because some cases below need them to differ in sign.
  auto acertoCr = [&](int id, int tipo, const char* vcto, const char* valor, int situacao, const char* movimento) {
    x(std::string("INSERT INTO ACERTOS_CONTAS_RECEBER (ACCR_ID, ACCR_EMPR_ID, ACCR_CREC_ID, ACCR_CREC_EMPR_ID,"
                  " ACCR_GENE_EMPR_ID_TIPO_PGTO, ACCR_GENE_TGEN_ID_TIPO_PGTO, ACCR_GENE_ID_TIPO_PGTO, ACCR_DTA_VCTO,"
                  " ACCR_VALOR_DOC, ACCR_SITUACAO, ACCR_CPAG_ID, ACCR_CPAG_EMPR_ID, ACCR_PLCT_ID, ACCR_PLCT_EMPR_ID,"
                  " ACCR_PLCT_CECU_ID, ACCR_PLCT_CECU_EMPR_ID) VALUES (") +
      std::to_string(id) + ", 1, 500, 1, 0, 6, " + std::to_string(tipo) + ", '" + vcto + "', " + valor + ", " +
      std::to_string(situacao) + ", 9, 1, 65, 1, 0, 1)");
    c().Movimento(10, 16, id, movimento);
  };
  acertoCr(11, 2, "2020-01-10", "30", 1, "30");
  acertoCr(12, 4, "2099-12-31", "20", 1, "20");
  // Payments 13 and 15 have opposite signs in document and movement: -10 against 10 here, 18
  // against -18 in payment 15. Each sign is thus tried apart from the other.
  acertoCr(13, 4, "2099-12-31", "-10", 1, "10");
  acertoCr(14, 4, "2099-12-31", "15", 999, "15");
  acertoCr(15, 4, "2099-12-31", "18", 1, "-18");
  // Sales order 300 (customer 7): a cheque due, and a reversed payment whose
  // settled receivable 700 had a cash settlement (50, gives cash back), a
  // cash settlement already reconciled (999, gives nothing) and a deposit
  // (type 5) that generated receivable 701 in turn.
  x("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_CLIE_ID, PDFT_CLIE_EMPR_ID) VALUES (300, 1, 7, 1)");
  // The same pairing for sales orders, under code 21, except that the document value also serves
  // as the movement's. The document number is built from the key (601 gives D601), so a title can
  // be traced to its payment.
  auto acertoPf = [&](int id, int tipo, const char* vcto, const char* valor, int situacao) {
    x(std::string("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID,"
                  " ACPF_GENE_EMPR_ID_TIPO_PGTO, ACPF_GENE_TGEN_ID_TIPO_PGTO, ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO,"
                  " ACPF_VALOR_DOC, ACPF_SITUACAO, ACPF_AGENCIA, ACPF_NR_DOC, ACPF_USER_ID, ACPF_PLCT_ID,"
                  " ACPF_PLCT_EMPR_ID, ACPF_PLCT_CECU_ID, ACPF_PLCT_CECU_EMPR_ID) VALUES (") +
      std::to_string(id) + ", 1, 300, 1, 0, 6, " + std::to_string(tipo) + ", '" + vcto + "', " + valor + ", " +
      std::to_string(situacao) + ", 'AG1', 'D" + std::to_string(id) + "', 4, 65, 1, 0, 1)");
    c().Movimento(10, 21, id, valor);
  };
  acertoPf(601, 2, "2020-01-10", "45", 1);
  acertoPf(602, 1, "2024-03-15", "50", 999);
  c().Movimento(10, 21, 602, "-50");  // the reversal's own movement lists the payment twice
  // Receivable 700 points back to its source through the TAB_MOV columns: code 21 and payment 602
  // of company 1. The reversal has to follow this link from the payment to the title, and from the
  // title to its settlements.
  x("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_STATUS, CREC_VALOR, CREC_GENE_EMPR_ID_TAB_MOV,"
    " CREC_GENE_TGEN_ID_TAB_MOV, CREC_GENE_ID_TAB_MOV, CREC_CAMPO1_TAB_MOV, CREC_CAMPO2_TAB_MOV)"
    " VALUES (700, 1, 'F', 70, 0, 21, 1, 602, 1)");
  // A second level of the same link: code 16 and key 801 name a settlement of receivable 700 as
  // the source of this title. Undoing payment 602 therefore reaches 700, then 801, then 701.
  x("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_STATUS, CREC_VALOR, CREC_GENE_EMPR_ID_TAB_MOV,"
    " CREC_GENE_TGEN_ID_TAB_MOV, CREC_GENE_ID_TAB_MOV, CREC_CAMPO1_TAB_MOV, CREC_CAMPO2_TAB_MOV)"
    " VALUES (701, 1, 'A', 20, 0, 16, 1, 801, 1)");
  // The values are key, company, receivable, company, payment type, amount and ACCR_CONCILIAR. The
  // 999 of row 802 stands in that last column, not in the ACCR_SITUACAO column that marks payment
  // 14 as reversed.
  for (const char* a : {"(800, 1, 700, 1, 1, 50, 0)", "(801, 1, 700, 1, 5, 20, 0)", "(802, 1, 700, 1, 1, 9, 999)"}) {
    x(std::string("INSERT INTO ACERTOS_CONTAS_RECEBER (ACCR_ID, ACCR_EMPR_ID, ACCR_CREC_ID, ACCR_CREC_EMPR_ID,"
                  " ACCR_GENE_ID_TIPO_PGTO, ACCR_VALOR_DOC, ACCR_CONCILIAR) VALUES ") + a);
  }
  // Payable 900 (supplier 3) paid in cash, by cheque, by card, and a card
  // payment whose movement brought money in (not listed).
  x("INSERT INTO CONTAS_PAGAR (CPAG_ID, CPAG_EMPR_ID, CPAG_FORN_ID, CPAG_STATUS, CPAG_VALOR)"
    " VALUES (900, 1, 3, 'F', 500)");
  // Document values are positive while the movement is normally negative, since paying a supplier
  // takes money out of the till. The movement's sign is passed on its own for the one case that
  // breaks this.
  auto acertoCp = [&](int id, int tipo, const char* vcto, const char* valor, const char* movimento) {
    x(std::string("INSERT INTO ACERTOS_CONTAS_PAGAR (ACPG_ID, ACPG_EMPR_ID, ACPG_CPAG_ID, ACPG_CPAG_EMPR_ID,"
                  " ACPG_GENE_EMPR_ID_TIPO_PGTO, ACPG_GENE_TGEN_ID_TIPO_PGTO, ACPG_GENE_ID_TIPO_PGTO, ACPG_DTA_VCTO,"
                  " ACPG_VALOR_DOC, ACPG_SITUACAO, ACPG_PLCT_ID, ACPG_PLCT_EMPR_ID, ACPG_PLCT_CECU_ID,"
                  " ACPG_PLCT_CECU_EMPR_ID) VALUES (") +
      std::to_string(id) + ", 1, 900, 1, 0, 6, " + std::to_string(tipo) + ", '" + vcto + "', " + valor +
      ", 1, 66, 1, 0, 1)");
    c().Movimento(10, 17, id, movimento);
  };
  acertoCp(21, 1, "2024-03-15", "20", "-20");
  acertoCp(22, 2, "2099-01-15", "200", "-200");
  acertoCp(23, 3, "2099-02-01", "70", "-70");
  // Same type and due date as payment 23; the positive movement is what keeps it off the list.
  acertoCp(24, 3, "2099-02-01", "10", "10");
  // Purchase invoice 40 (supplier 4): a cheque with a movement, a slip
  // registered on the session without one, and a reversed cash payment
  // whose payable 950 had a cash settlement of -30.
  x("INSERT INTO NF_ENTRADA (NFEN_ID, NFEN_EMPR_ID, NFEN_FORN_ID) VALUES (40, 1, 4)");
  // An invoice payment can reach a session in two ways: by the session key stored in its own row,
  // set to 10 here, or by a till movement under code 35. With comMovimento false only the first is
  // left, which is the case of slip 32.
  auto acertoNf = [&](int id, int tipo, const char* valor, int situacao, bool comMovimento) {
    x(std::string("INSERT INTO NF_ENTRADA_ACERTOS (NFAC_ID, NFAC_EMPR_ID, NFAC_NFEN_ID, NFAC_NFEN_EMPR_ID,"
                  " NFAC_CAIX_ID, NFAC_CAIX_EMPR_ID, NFAC_GENE_EMPR_ID_TP_PGTO, NFAC_GENE_TGEN_ID_TP_PGTO,"
                  " NFAC_GENE_ID_TP_PGTO, NFAC_DTA_VCTO, NFAC_VALOR, NFAC_VALOR_JUROS, NFAC_VALOR_MORA, NFAC_SITUACAO,"
                  " NFAC_USER_ID, NFAC_PLCT_ID, NFAC_PLCT_EMPR_ID, NFAC_PLCT_CECU_ID, NFAC_PLCT_CECU_EMPR_ID)"
                  " VALUES (") +
      std::to_string(id) + ", 1, 40, 1, 10, 1, 0, 6, " + std::to_string(tipo) + ", '2099-03-01', " + valor +
      ", 0.5, 0.25, " + std::to_string(situacao) + ", 5, 66, 1, 0, 1)");
    // The minus sign is put in front of the text, so valor must be passed unsigned.
    if (comMovimento) c().Movimento(10, 35, id, std::string("-") + valor);
  };
  acertoNf(31, 2, "80", 1, true);
  acertoNf(32, 4, "25", 1, false);
  acertoNf(33, 1, "30", 999, true);
  // Payable 950 is linked to the reversed payment 33 in the same way, with code 35 and the
  // payment's key in the TAB_MOV columns.
  x("INSERT INTO CONTAS_PAGAR (CPAG_ID, CPAG_EMPR_ID, CPAG_STATUS, CPAG_VALOR, CPAG_GENE_EMPR_ID_TAB_MOV,"
    " CPAG_GENE_TGEN_ID_TAB_MOV, CPAG_GENE_ID_TAB_MOV, CPAG_CAMPO1_TAB_MOV, CPAG_CAMPO2_TAB_MOV)"
    " VALUES (950, 1, 'A', 30, 0, 35, 1, 33, 1)");
  x("INSERT INTO ACERTOS_CONTAS_PAGAR (ACPG_ID, ACPG_EMPR_ID, ACPG_CPAG_ID, ACPG_CPAG_EMPR_ID,"
    " ACPG_GENE_ID_TIPO_PGTO, ACPG_VALOR_DOC, ACPG_CONCILIAR) VALUES (960, 1, 950, 1, 1, -30, 0)");

  // The lookup sees the reversal that gives cash back.
  MovimentoDiario dm(f());
  // One session, not two: 10 is closed and 20 is still open. The check and the run that follow
  // both use this list, so the check must leave it usable.
  ASSERT_EQ(dm.AbreCaixasNaoConciliados(), 1u);
  EXPECT_TRUE(dm.VerificaCaixaAberto());
  const ResultadoMovimento r = dm.GerarMovimento();
  ASSERT_TRUE(r.completo) << r.erro;
  EXPECT_EQ(r.conciliados, 1);

  // Each table is dumped under its own heading in key order, which makes the text the same from
  // run to run. The selected columns and their order are part of the expected file, so a change to
  // a query needs the file written again.
  std::string obtido;
  // Fixture titles 500, 700 and 701 are included on purpose, so what a reversal does to existing
  // rows is compared as well as the new titles. The issue date is reduced to present or absent,
  // which keeps the date itself out of the expected file.
  obtido += "# CONTAS_RECEBER\n" +
            Linhas("SELECT CREC_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_GENE_TGEN_ID_TAB_MOV, CREC_CAMPO1_TAB_MOV,"
                   " CREC_CAMPO2_TAB_MOV, CREC_CAMPO3_TAB_MOV, CREC_DTA_VCTO, CREC_VALOR, CREC_VALOR_JUROS,"
                   " CREC_VALOR_MORA, CREC_PLCT_ID, CREC_STATUS, CREC_DTA_PGTO, CREC_VALOR_PAGO, CREC_CPAG_ID,"
                   " CREC_BAIXA_CHEQUE, CREC_GENE_ID_TIPO_PGTO, CREC_GENE_ID_BCO, CREC_AGENCIA, CREC_NR_DOC,"
                   " CREC_NOME_PROP_DOC, CREC_NUMERO, CREC_DESCRICAO, CREC_USER_ID, CREC_CREC_ID,"
                   " CASE WHEN CREC_DTA_EMISSAO IS NULL THEN '-' ELSE 'emitido' END"
                   " FROM CONTAS_RECEBER ORDER BY CREC_ID");
  obtido += "# CONTAS_RECEBER_MOV\n" +
            Linhas("SELECT CRMV_ID, CRMV_CREC_ID, CRMV_VALOR, CRMV_GENE_TGEN_ID_MOVF, CRMV_GENE_ID_MOVF, CRMV_USER_ID"
                   " FROM CONTAS_RECEBER_MOV ORDER BY CRMV_ID");
  // Restricted to keys above 1000, because the test wrote settlements of its own into this table
  // and only those added by the run are wanted here.
  obtido += "# ACERTOS_CONTAS_RECEBER\n" +
            Linhas("SELECT ACCR_ID, ACCR_CREC_ID, ACCR_GENE_ID_TIPO_PGTO, ACCR_CONCILIAR, ACCR_PLCT_ID,"
                   " ACCR_VALOR_DOC, ACCR_DTA_VCTO, ACCR_AGENCIA, ACCR_NR_DOC, ACCR_SITUACAO"
                   " FROM ACERTOS_CONTAS_RECEBER WHERE ACCR_ID > 1000 ORDER BY ACCR_ID");
  obtido += "# CONTAS_PAGAR\n" +
            Linhas("SELECT CPAG_ID, CPAG_FORN_ID, CPAG_GENE_TGEN_ID_TAB_MOV, CPAG_CAMPO1_TAB_MOV, CPAG_DTA_VCTO,"
                   " CPAG_VALOR, CPAG_VALOR_JUROS, CPAG_VALOR_MORA, CPAG_PLCT_ID, CPAG_DTA_PGTO, CPAG_VALOR_PAGO,"
                   " CPAG_STATUS, CPAG_GENE_ID_TIPO_PGTO, CPAG_NUMERO, CPAG_DESCRICAO, CPAG_USER_ID"
                   " FROM CONTAS_PAGAR ORDER BY CPAG_ID");
  obtido += "# CONTAS_PAGAR_MOV\n" +
            Linhas("SELECT CPMV_ID, CPMV_CPAG_ID, CPMV_VALOR, CPMV_GENE_ID_MOVF, CPMV_USER_ID"
                   " FROM CONTAS_PAGAR_MOV ORDER BY CPMV_ID");
  obtido += "# ACERTOS_CONTAS_PAGAR\n" +
            Linhas("SELECT ACPG_ID, ACPG_CPAG_ID, ACPG_GENE_ID_TIPO_PGTO, ACPG_CONCILIAR, ACPG_PLCT_ID,"
                   " ACPG_VALOR_DOC, ACPG_SITUACAO FROM ACERTOS_CONTAS_PAGAR WHERE ACPG_ID > 1000 ORDER BY ACPG_ID");
  obtido += "# CAIXA_MOV\n" +
            Linhas("SELECT CAMV_ID, CAMV_CAIX_ID, CAMV_PLCT_ID, CAMV_PLCT_CECU_ID, CAMV_VALOR,"
                   " CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV"
                   " FROM CAIXA_MOV WHERE CAMV_ID > 1000 ORDER BY CAMV_ID");
  // Shows both sessions: whether 10 received its mark, and that the state of 20, which only took
  // cash, is compared too.
  obtido += "# CAIXA\n" + Linhas("SELECT CAIX_ID, CAIX_ESTADO, CAIX_CONCILIADO FROM CAIXA ORDER BY CAIX_ID");

  const std::string arquivo = std::string(VAREJON_DAILYCASHRUN_TESTDATA) + "/movimento_esperado.txt";
  // If the file cannot be opened, the expected text stays empty and the comparison fails, since
  // the dump has at least its headings.
  std::ifstream in(arquivo);
  std::stringstream esperado;
  esperado << in.rdbuf();
  // With the variable set to 1 the dump replaces the expected file. The old content was read
  // before this, so the run that records a change still fails, and the next one compares with the
  // new file. Read the difference before keeping it.
  if (const char* grava = std::getenv("VAREJON_GRAVA_ESPERADO"); grava != nullptr && *grava == '1') {
    std::ofstream(arquivo) << obtido;
  }
  EXPECT_EQ(obtido, esperado.str());

  // Run again: the session is reconciled, nothing more is written.
  const std::string receber = Valor("SELECT COUNT(*) FROM CONTAS_RECEBER");
  // Session 10 now carries its mark and 20 is still open, so nothing is listed. The count of
  // receivables is compared as well, to show that no title was added.
  const ResultadoMovimento r2 = Roda();
  EXPECT_TRUE(r2.semCaixas);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER"), receber);
}

// Deposits into a customer's current account made in a shop's session.
TEST_F(MovimentoDiarioTest, CurrentAccountDepositsRunTheCashBookBalance) {
  Depositos({"100", "30"});
  MovimentoDiario dm(f());
  dm.AbreCaixasNaoConciliados();
  // The key and company of the session, the pair that identifies it.
  dm.AbreListas({10, 1});
  ASSERT_EQ(dm.Conveniados().RowCount(), 2u);
  EXPECT_EQ(db::FormatValue(dm.Conveniados().Get(0, "ORIGEM")), "DEPOSITO/CREDITO CONTA");
  // A cash-book row the database refuses stops the run in the cash book's words.
  x("CREATE EXCEPTION E_RECUSADO 'linha recusada'");
  // The trigger body names the exception, so the exception has to be created first.
  x("CREATE TRIGGER T_RECUSA FOR LIVRO_CAIXA BEFORE INSERT AS BEGIN EXCEPTION E_RECUSADO; END");
  const ResultadoMovimento recusado = dm.GerarMovimento();
  x("DROP TRIGGER T_RECUSA");
  EXPECT_FALSE(recusado.completo);
  // rfind from position 0 is a "starts with" test: the message must begin with the cash book's
  // prefix and carry the database's own text further on.
  EXPECT_EQ(recusado.erro.rfind("cdsLivroCaixaReconcileError =>", 0), 0u) << recusado.erro;
  EXPECT_NE(recusado.erro.find("linha recusada"), std::string::npos) << recusado.erro;
  // The refused row came in the middle of the session's transaction, so the mark must not have
  // been set either.
  EXPECT_EQ(Valor("SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_ID = 10"), "0");
  // The same data module is used again after the failure, so this also shows that a failed run
  // leaves it able to list and post.
  dm.AbreCaixasNaoConciliados();
  dm.AbreListas({10, 1});
  const ResultadoMovimento r = dm.GerarMovimento();
  ASSERT_TRUE(r.completo) << r.erro;
  // Each balance builds on the row before: 500 + 100 = 600, then 600 + 30 = 630. Had the second
  // deposit started from the stored 500, it would show 530. The rows belong to cost centre 0, not
  // to the customer's 5, and carry the time of the movement, not that of the run.
  EXPECT_EQ(Linhas("SELECT LCAI_PLCT_ID, LCAI_PLCT_CECU_ID, LCAI_GENE_TGEN_ID_TAB_MOV, LCAI_GENE_ID_TAB_MOV,"
                   " LCAI_CAMPO1_TAB_MOV, LCAI_VALOR_LANCAMENTO, LCAI_SALDO, LCAI_DT_LANCAMENTO"
                   " FROM LIVRO_CAIXA WHERE LCAI_ID > 1 ORDER BY LCAI_ID"),
            "80|0|10|3|1|100|600|15/03/2024 10:00:00\n80|0|10|3|2|30|630|15/03/2024 10:00:00\n");
  // Starts as true so that the check below proves the call wrote to it.
  bool negativo = true;
  EXPECT_EQ(dm.SaldoCentroCusto(0, negativo).ToString(), "630.00");
  EXPECT_FALSE(negativo);
  int32_t centro = 0;
  EXPECT_TRUE(dm.NumeroCentroCusto(7, centro));
  EXPECT_EQ(centro, 5);
  // Customer 8 has no current account. The 5 left by the previous call must be replaced by -1, so
  // a caller that ignores the result cannot go on with another customer's cost centre.
  EXPECT_FALSE(dm.NumeroCentroCusto(8, centro));
  EXPECT_EQ(centro, -1);
}

// A till closing on another workstation is writing the cash book of cost
// centre 0 (it holds the cost centre, as closings do, and has written 700
// after the 500): the deposit waits for it and runs the balance on from 700.
TEST_F(MovimentoDiarioTest, ADepositWaitsForAClosingWritingTheSameCashBook) {
  Depositos({"100"});
  db::Connection outra = host_->Banco().Connect();
  db::Transaction fechamento(outra);
  {
    // WITH LOCK locks a row when it is fetched, not when the statement is executed. The loop with
    // the empty body is therefore what takes the lock.
    db::Statement lock(fechamento, "SELECT CECU_ID FROM CENTRO_CUSTO WHERE CECU_ID = 0 AND CECU_EMPR_ID = 1 WITH LOCK");
    lock.Execute();
    while (lock.Fetch()) {
    }
  }
  // Written but not yet committed, so the run cannot see the 700 until the commit below.
  db::Statement(fechamento,
                "INSERT INTO LIVRO_CAIXA (LCAI_ID, LCAI_EMPR_ID, LCAI_PLCT_CECU_ID, LCAI_PLCT_CECU_EMPR_ID, LCAI_SALDO)"
                " VALUES (2, 1, 0, 1, 700)")
      .Execute();
  // Written by the thread and read only after join, so it needs no lock of its own.
  ResultadoMovimento r;
  // While the thread runs, this side uses only the connection outra, leaving the host's connection
  // to the run. Put no ASSERT between here and the join: it would return early and destroy a
  // thread still joinable, which ends the whole program.
  std::thread movimento([&] { r = Roda(); });
  // Go on once the run waits on the cost centre (the engine shows its
  // statement running); a minute at most, which a loaded machine needs.
  (void)db::testing::EsperaOutraConexaoNaTrava(outra);
  // Must come before the join. The run waits for the lock this transaction holds, so joining first
  // would leave the two waiting for each other.
  fechamento.Commit();
  movimento.join();
  ASSERT_TRUE(r.completo) << r.erro;
  // 700 + 100 = 800. A balance read before the wait would have given 500 + 100 = 600.
  EXPECT_EQ(Linhas("SELECT LCAI_VALOR_LANCAMENTO, LCAI_SALDO FROM LIVRO_CAIXA WHERE LCAI_ID > 2 ORDER BY LCAI_ID"),
            "100|800\n");
}

// For runs over many sessions, each with a single payment, so that counts of sessions, payments
// and titles can be compared directly.
class MuitasSessoesTest : public MovimentoDiarioTest {
 protected:
  // Session i holds payment i, one type 3 payment of 10 due in 2099, which gives one receivable.
  // Because the two keys are equal, CREC_CAMPO1_TAB_MOV on a title also tells which session posted
  // it.
  void CriaSessoes(int quantas) {
    c().Basico();
    c().OrdemServico(1, 7, "OS-0001");
    for (int i = 1; i <= quantas; ++i) {
      c().Sessao(i, "2024-01-01 08:00:00");
      x("UPDATE CAIXA SET CAIX_DT_ABERTURA = CAIX_DT_ABERTURA + " + std::to_string(i) + " / 1440.0 WHERE CAIX_ID = " +
        std::to_string(i));
      c().AcertoOs(i, i, 1, 3, "2099-12-31", "10");
    }
  }
};

TEST_F(MuitasSessoesTest, TwoHundredFiftySessionsAreAllReconciled) {
  CriaSessoes(250);
  const ResultadoMovimento r = Roda();
  EXPECT_TRUE(r.completo) << r.erro;
  EXPECT_EQ(r.conciliados, 250);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CAIXA WHERE CAIX_CONCILIADO = 1"), "250");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER"), "250");
  // The total alone could hide one payment posted twice and another left out; 250 different
  // sources among 250 titles rules that out.
  EXPECT_EQ(Valor("SELECT COUNT(DISTINCT CREC_CAMPO1_TAB_MOV) FROM CONTAS_RECEBER"), "250");
  // No settings row for the company: no interest or fine on the new titles.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER WHERE CREC_VALOR_JUROS <> 0 OR CREC_VALOR_MORA <> 0"), "0");
  int aguarde = 0;
  // Counts the recorded wait messages, adding 1 for each that was shown with this text and
  // skipping entries whose mostrar is false.
  for (const auto& a : host_->Dialogs().Aguardes()) aguarde += a.mostrar && a.texto == "Aguarde...";
  EXPECT_EQ(aguarde, 2);  // after the 100th and the 200th session
}

TEST_F(MuitasSessoesTest, AtMostFiveHundredSessionsPerRun) {
  // One more than a single list can hold.
  CriaSessoes(501);
  const ResultadoMovimento r = Roda();
  // A run is complete when every listed session was posted, so this is true although session 501
  // has not been looked at.
  EXPECT_TRUE(r.completo) << r.erro;
  EXPECT_EQ(r.conciliados, 500);
  MovimentoDiario dm(f());
  // An assertion that stops the test, because the next line reads the first element and an empty
  // list has none.
  ASSERT_EQ(dm.AbreCaixasNaoConciliados(), 1u);
  EXPECT_EQ(dm.Sessoes()[0].id, 501);  // the newest is left for the next run
  EXPECT_TRUE(dm.GerarMovimento().completo);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CAIXA WHERE CAIX_CONCILIADO = 0"), "0");
}

TEST_F(MuitasSessoesTest, AFailingSessionStopsTheRunAndTheRerunPostsOnce) {
  CriaSessoes(5);
  x("CREATE EXCEPTION E_TITULO_RECUSADO 'titulo recusado'");
  // Refuses only the title made from payment 3, so sessions 1 and 2 post normally and the failure
  // falls in the third.
  x("CREATE TRIGGER T_TITULO_RECUSADO FOR CONTAS_RECEBER BEFORE INSERT AS BEGIN"
    " IF (NEW.CREC_CAMPO1_TAB_MOV = 3) THEN EXCEPTION E_TITULO_RECUSADO; END");
  const ResultadoMovimento r = Roda();
  EXPECT_FALSE(r.completo);
  EXPECT_EQ(r.conciliados, 2);
  EXPECT_NE(r.erro.find("titulo recusado"), std::string::npos) << r.erro;
  // The three outcomes side by side: 1 and 2 keep their marks, 3 is undone, and 4 and 5 were not
  // tried because the run stopped.
  EXPECT_EQ(Linhas("SELECT CAIX_ID, CAIX_CONCILIADO FROM CAIXA ORDER BY CAIX_ID"), "1|1\n2|1\n3|0\n4|0\n5|0\n");
  EXPECT_EQ(Linhas("SELECT CREC_CAMPO1_TAB_MOV FROM CONTAS_RECEBER ORDER BY 1"), "1\n2\n");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV"), "2");

  x("DROP TRIGGER T_TITULO_RECUSADO");
  const ResultadoMovimento r2 = Roda();
  EXPECT_TRUE(r2.completo) << r2.erro;
  // Only 3, 4 and 5 were left to list; the two sessions posted before the failure are not counted
  // again.
  EXPECT_EQ(r2.conciliados, 3);
  // One title per payment over both runs. A session posted again would show a count of 2.
  EXPECT_EQ(Linhas("SELECT CREC_CAMPO1_TAB_MOV, COUNT(*) FROM CONTAS_RECEBER GROUP BY 1 ORDER BY 1"),
            "1|1\n2|1\n3|1\n4|1\n5|1\n");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV"), "5");
}

// A reversal that must give cash back with no session open here: the whole
// session stays as it was and the run says why.
// A step that cannot be done leaves the session unposted: a reversal with no
// open session here, or a payable row the database refuses (the error names
// what was being written). The run after it posts the session once.
TEST_F(MovimentoDiarioTest, ReversalWithoutAnOpenSessionLeavesTheSessionUntouched) {
  c().Basico();
  GeradoresAltos();
  c().Sessao(10, "2024-03-15 08:00:00");
  c().OrdemServico(1, 7, "OS-0001");
  // These two ordinary payments give the session something to post besides the reversal, so the
  // counts below can show that nothing of them stays.
  c().AcertoOs(10, 1, 1, 3, "2099-12-31", "10");
  c().AcertoOs(10, 2, 1, 3, "2099-12-31", "15", 1, 1);  // a cheque settled at once
  x("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_CLIE_ID, PDFT_CLIE_EMPR_ID) VALUES (300, 1, 7, 1)");
  x("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID,"
    " ACPF_GENE_EMPR_ID_TIPO_PGTO, ACPF_GENE_TGEN_ID_TIPO_PGTO, ACPF_GENE_ID_TIPO_PGTO, ACPF_VALOR_DOC,"
    " ACPF_SITUACAO) VALUES (602, 1, 300, 1, 0, 6, 2, 50, 999)");
  c().Movimento(10, 21, 602, "-50");
  x("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_STATUS, CREC_VALOR, CREC_GENE_EMPR_ID_TAB_MOV,"
    " CREC_GENE_TGEN_ID_TAB_MOV, CREC_GENE_ID_TAB_MOV, CREC_CAMPO1_TAB_MOV, CREC_CAMPO2_TAB_MOV)"
    " VALUES (700, 1, 'F', 50, 0, 21, 1, 602, 1)");
  // This settlement is a type 2 payment not yet reconciled. Reversing payment 602 has to give its
  // 50 back, and that needs an open session.
  x("INSERT INTO ACERTOS_CONTAS_RECEBER (ACCR_ID, ACCR_EMPR_ID, ACCR_CREC_ID, ACCR_CREC_EMPR_ID,"
    " ACCR_GENE_ID_TIPO_PGTO, ACCR_VALOR_DOC, ACCR_CONCILIAR) VALUES (800, 1, 700, 1, 2, 50, 0)");
  const ResultadoMovimento r = Roda();
  EXPECT_FALSE(r.completo);
  EXPECT_EQ(r.erro, "Não foi encontrado um caixa em aberto no momento, não será possível concluir esta operação!");
  EXPECT_EQ(Valor("SELECT CREC_STATUS FROM CONTAS_RECEBER WHERE CREC_ID = 700"), "F");
  // The one receivable is fixture 700, still settled; no title from payments 1 and 2 survived.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER"), "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV"), "0");
  EXPECT_EQ(Valor("SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_ID = 10"), "0");

  // With this workstation's session open, the same run gives the 50 back
  // there; first the database refuses the rows of the service-order titles,
  // then those of a cheque paying payable 900.
  c().Sessao(20, "2024-03-16 08:00:00", true);
  x("INSERT INTO CONTAS_PAGAR (CPAG_ID, CPAG_EMPR_ID, CPAG_FORN_ID, CPAG_STATUS, CPAG_VALOR)"
    " VALUES (900, 1, 3, 'F', 200)");
  // A cheque paying payable 900 makes the run insert into all three payable tables, so a refusal
  // can be provoked in each of them.
  x("INSERT INTO ACERTOS_CONTAS_PAGAR (ACPG_ID, ACPG_EMPR_ID, ACPG_CPAG_ID, ACPG_CPAG_EMPR_ID,"
    " ACPG_GENE_EMPR_ID_TIPO_PGTO, ACPG_GENE_TGEN_ID_TIPO_PGTO, ACPG_GENE_ID_TIPO_PGTO, ACPG_DTA_VCTO,"
    " ACPG_VALOR_DOC, ACPG_SITUACAO, ACPG_PLCT_ID, ACPG_PLCT_EMPR_ID, ACPG_PLCT_CECU_ID, ACPG_PLCT_CECU_EMPR_ID)"
    " VALUES (22, 1, 900, 1, 0, 6, 2, '2099-01-15', 200, 1, 66, 1, 0, 1)");
  c().Movimento(10, 17, 22, "-200");
  x("CREATE EXCEPTION E_RECUSADO 'linha recusada'");
  // Each table is paired with the start of the message expected when its insert is refused; the
  // database's text follows the bracket. The order of the entries does not matter, since each
  // refused run must leave the same starting state for the next.
  const std::pair<const char*, const char*> recusas[] = {
      {"CONTAS_PAGAR", "Erro ao gravar contas a pagar.\r["},
      {"CONTAS_PAGAR_MOV", "Erro ao gravar movimentos do contas a pagar.\r["},
      {"ACERTOS_CONTAS_PAGAR", "Erro ao gravar os acertos do contas a pagar.\r["},
      {"CONTAS_RECEBER", "Erro na conciliação.\r["},
      {"CONTAS_RECEBER_MOV", "Erro na Movimentação do contas a receber.\r["},
      {"ACERTOS_CONTAS_RECEBER", "Erro ao gravar os cheques a vista.\r["},
  };
  for (const auto& [tabela, mensagem] : recusas) {
    // The checks are the same for all six tables, so this adds the table's name to a failure
    // message.
    SCOPED_TRACE(tabela);
    x(std::string("CREATE TRIGGER T_RECUSA FOR ") + tabela + " BEFORE INSERT AS BEGIN EXCEPTION E_RECUSADO; END");
    const ResultadoMovimento recusado = Roda();
    // Dropped straight after the run: the next turn creates a trigger with the same name, and the
    // final run must meet no refusal.
    x("DROP TRIGGER T_RECUSA");
    EXPECT_FALSE(recusado.completo);
    EXPECT_EQ(recusado.erro.rfind(mensagem, 0), 0u) << recusado.erro;
    EXPECT_NE(recusado.erro.find("linha recusada"), std::string::npos) << recusado.erro;
    // The fixture's own payable 900; likewise, the single receivable below is 700.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_PAGAR"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_PAGAR_MOV"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER"), "1");
    EXPECT_EQ(Valor("SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_ID = 10"), "0");
  }
  const ResultadoMovimento r2 = Roda();
  ASSERT_TRUE(r2.completo) << r2.erro;
  // A single cash row after seven failed attempts and one good one: -50 in open session 20, not in
  // session 10 being posted, and pointing to settlement 800 under code 16.
  EXPECT_EQ(Linhas("SELECT CAMV_CAIX_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV,"
                   " CAMV_GENE_ID_TAB_MOV, CAMV_PLCT_ID, CAMV_CAMPO1_TAB_MOV FROM CAIXA_MOV WHERE CAMV_ID > 1000"),
            "20|-50|0|16|1|79|800\n");
  // Payable 900 and the one title posted for cheque 22.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_PAGAR"), "2");
}

// Payments that reach the run from two sessions: a slip for purchase invoice
// 40 registered on session 1 without a movement and paid at the till in
// session 2, and a cheque paying payable 900 moved in both sessions. The
// supplier is owed each once: one payable, one history, one settlement.
TEST_F(MovimentoDiarioTest, APaymentListedByTwoSessionsIsPostedOnce) {
  c().Basico();
  GeradoresAltos();
  c().Sessao(1, "2024-03-15 08:00:00");
  c().Sessao(2, "2024-03-16 08:00:00");
  x("INSERT INTO NF_ENTRADA (NFEN_ID, NFEN_EMPR_ID, NFEN_FORN_ID) VALUES (40, 1, 4)");
  // Registered on session 1 through its own row, while its only movement is in session 2, so both
  // sessions list it.
  x("INSERT INTO NF_ENTRADA_ACERTOS (NFAC_ID, NFAC_EMPR_ID, NFAC_NFEN_ID, NFAC_NFEN_EMPR_ID, NFAC_CAIX_ID,"
    " NFAC_CAIX_EMPR_ID, NFAC_GENE_EMPR_ID_TP_PGTO, NFAC_GENE_TGEN_ID_TP_PGTO, NFAC_GENE_ID_TP_PGTO, NFAC_DTA_VCTO,"
    " NFAC_VALOR, NFAC_SITUACAO, NFAC_PLCT_ID, NFAC_PLCT_EMPR_ID, NFAC_PLCT_CECU_ID, NFAC_PLCT_CECU_EMPR_ID)"
    " VALUES (31, 1, 40, 1, 1, 1, 0, 6, 4, '2099-03-01', 25, 1, 66, 1, 0, 1)");
  c().Movimento(2, 35, 31, "-25");
  x("INSERT INTO CONTAS_PAGAR (CPAG_ID, CPAG_EMPR_ID, CPAG_FORN_ID, CPAG_STATUS, CPAG_VALOR)"
    " VALUES (900, 1, 3, 'F', 200)");
  x("INSERT INTO ACERTOS_CONTAS_PAGAR (ACPG_ID, ACPG_EMPR_ID, ACPG_CPAG_ID, ACPG_CPAG_EMPR_ID,"
    " ACPG_GENE_EMPR_ID_TIPO_PGTO, ACPG_GENE_TGEN_ID_TIPO_PGTO, ACPG_GENE_ID_TIPO_PGTO, ACPG_DTA_VCTO,"
    " ACPG_VALOR_DOC, ACPG_SITUACAO, ACPG_PLCT_ID, ACPG_PLCT_EMPR_ID, ACPG_PLCT_CECU_ID, ACPG_PLCT_CECU_EMPR_ID)"
    " VALUES (22, 1, 900, 1, 0, 6, 2, '2099-01-15', 200, 1, 66, 1, 0, 1)");
  c().Movimento(1, 17, 22, "-200");
  // The second movement of the same cheque, with the same key and amount; only the session
  // differs.
  c().Movimento(2, 17, 22, "-200");
  const ResultadoMovimento r = Roda();
  ASSERT_TRUE(r.completo) << r.erro;
  EXPECT_EQ(r.conciliados, 2);
  // Two sessions list each payment, yet each has one title: the cheque settled for 200 and the
  // slip open for 25.
  EXPECT_EQ(Linhas("SELECT CPAG_GENE_TGEN_ID_TAB_MOV, CPAG_CAMPO1_TAB_MOV, CPAG_STATUS, CPAG_VALOR FROM CONTAS_PAGAR"
                   " WHERE CPAG_ID > 1000 ORDER BY CPAG_ID"),
            "17|22|F|200\n35|31|A|25\n");
  // The second column is the kind of history entry, not a generated key, although the numbers look
  // alike. The settled cheque has two entries, 1001 and 1005, and the open slip just 1001. Posting
  // from both sessions would repeat them.
  EXPECT_EQ(Linhas("SELECT P.CPAG_CAMPO1_TAB_MOV, M.CPMV_GENE_ID_MOVF FROM CONTAS_PAGAR_MOV M"
                   " JOIN CONTAS_PAGAR P ON (P.CPAG_ID = M.CPMV_CPAG_ID AND P.CPAG_EMPR_ID = M.CPMV_CPAG_EMPR_ID)"
                   " ORDER BY M.CPMV_ID"),
            "22|1001\n22|1005\n31|1001\n");
  // The cheque's settlement; the slip is still open and has none.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ACERTOS_CONTAS_PAGAR WHERE ACPG_ID > 1000"), "1");
}

// Cheque data typed at the payment tables' limits (accented, 20-character
// agency, 29-character document) is longer than the receivable's columns:
// the session still posts, each text cut to what its column holds.
TEST_F(MovimentoDiarioTest, ChequeTextsLongerThanTheReceivableColumnsAreCut) {
  c().Basico();
  GeradoresAltos();
  c().Sessao(10, "2024-03-15 08:00:00");
  // The SQL quotes are part of these strings, because they are joined into the statements as they
  // stand.
  const std::string agencia = "'AGÊNCIA SÃO JOÃO 012'", documento = "'DOCUMENTO Nº ÇÃO 1234567890AB'";
  x("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_STATUS, CREC_VALOR)"
    " VALUES (500, 1, 8, 1, 'F', 100)");
  x("INSERT INTO ACERTOS_CONTAS_RECEBER (ACCR_ID, ACCR_EMPR_ID, ACCR_CREC_ID, ACCR_CREC_EMPR_ID,"
    " ACCR_GENE_EMPR_ID_TIPO_PGTO, ACCR_GENE_TGEN_ID_TIPO_PGTO, ACCR_GENE_ID_TIPO_PGTO, ACCR_DTA_VCTO,"
    " ACCR_VALOR_DOC, ACCR_SITUACAO, ACCR_AGENCIA, ACCR_NR_DOC, ACCR_NOME_PROP_DOC) VALUES (11, 1, 500, 1, 0, 6, 2,"
    " '2099-12-31', 30, 1, " + agencia + ", " + documento + ", 'JOÃO DA CONCEIÇÃO ARAÚJO')");
  c().Movimento(10, 16, 11, "30");
  x("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_CLIE_ID, PDFT_CLIE_EMPR_ID) VALUES (300, 1, 7, 1)");
  x("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID,"
    " ACPF_GENE_EMPR_ID_TIPO_PGTO, ACPF_GENE_TGEN_ID_TIPO_PGTO, ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO,"
    " ACPF_VALOR_DOC, ACPF_SITUACAO, ACPF_AGENCIA, ACPF_NR_DOC) VALUES (601, 1, 300, 1, 0, 6, 2, '2020-01-10', 45, 1, " +
    agencia + ", " + documento + ")");
  c().Movimento(10, 21, 601, "45");
  const ResultadoMovimento r = Roda();
  EXPECT_TRUE(r.completo) << r.erro;
  EXPECT_EQ(Valor("SELECT CAIX_CONCILIADO FROM CAIXA WHERE CAIX_ID = 10"), "1");
  // Cuts are counted in characters, not bytes: the agency keeps 15 of its 20 and the document 25
  // of its 29, accented letters counting as one. The 24-character name fits whole, and the
  // sales-order payment was given none, so its last column is empty.
  EXPECT_EQ(Linhas("SELECT CREC_GENE_TGEN_ID_TAB_MOV, CREC_STATUS, CREC_AGENCIA, CREC_NR_DOC, CREC_NOME_PROP_DOC"
                   " FROM CONTAS_RECEBER WHERE CREC_ID > 500 ORDER BY CREC_ID"),
            "16|A|AGÊNCIA SÃO JOÃ|DOCUMENTO Nº ÇÃO 12345678|JOÃO DA CONCEIÇÃO ARAÚJO\n"
            "21|F|AGÊNCIA SÃO JOÃ|DOCUMENTO Nº ÇÃO 12345678|\n");
  // The sales order's settlement repeats its receivable's cheque data.
  EXPECT_EQ(Linhas("SELECT ACCR_AGENCIA, ACCR_NR_DOC FROM ACERTOS_CONTAS_RECEBER WHERE ACCR_ID > 11"),
            "AGÊNCIA SÃO JOÃ|DOCUMENTO Nº ÇÃO 12345678\n");
}

TEST_F(MovimentoDiarioTest, InterestAndFineComeFromTheSettingsRowOrAreZero) {
  // One data module serves both halves, so the second call must replace the zeros it already
  // holds. The two stored values differ, which would reveal interest and fine being swapped.
  MovimentoDiario dm(f());
  dm.RetornaJuros();
  EXPECT_EQ(dm.Juros().juros.ToString(), "0.00");
  EXPECT_EQ(dm.Juros().mora.ToString(), "0.00");
  x("INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_JURO, CSIS_MORA) VALUES (1, 1, 0.33, 1.25)");
  dm.RetornaJuros();
  EXPECT_EQ(dm.Juros().juros.ToString(), "0.33");
  EXPECT_EQ(dm.Juros().mora.ToString(), "1.25");
}

}  // namespace
}  // namespace packages::dailycashrun
