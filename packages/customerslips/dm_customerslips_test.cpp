/*
 * Runs TdmCustomerslips against a test database and a fake bank-slip service that keeps slips,
 * records the request bodies it receives and can be told to refuse an operation. A typical test
 * writes receivables with Conta, stores their slips in the fake with Igual and Guarda, opens the
 * list with Abre, ticks rows with Marca and calls one operation. It then compares the returned
 * text, the recorded requests and the stored rows. That order matters: row states are derived
 * while the list opens, so later changes to a slip or a receivable stay unseen until the next
 * Abre, and ticking needs an open list.
 */
#include "packages/customerslips/dm_customerslips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "packages/common/testing/test_host.h"
#include "packages/customerslips/receivable_settle.h"
#include "packages/customerslips/testing/fake_boletos.h"
#include "platform/core/ini_file.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"
#include "shared/rest/json_values.h"

namespace packages::customerslips {
namespace {

namespace db = platform::db;
using packages::testing::TestHost;
using shared::rest::Json;

// The test framework builds a new fixture for each test, so a test starts with its own host,
// service, folder and data module, and no slips or failures carry over from the one before.
class CustomerslipsTest : public ::testing::Test {
 protected:
  CustomerslipsTest() {
    platform::ui::TestApplication();
    host_ = std::make_unique<TestHost>();
    // Conta names this user in CREC_USER_ID, so the user has to be there before a receivable is
    // written.
    Executa("INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_ATIVO) VALUES (1, 'TESTE', 1)");
    Cliente(101, "CLIENTE ÁGUA", "a@loja.com", 0);
    Cliente(102, "CLIENTE SEM EMAIL", "", 0);
    // The settings file has to be on disk before the data module is built below, because the
    // module's constructor reads it. Url points the client at the fake service, and Auth is the
    // credential whose absence from the log is checked later.
    platform::IniFile ini;
    ini.WriteString("VarejonBoletos", "Auth", fake_.Auth());
    ini.WriteString("VarejonBoletos", "Url", fake_.Url());
    ini.Save(pasta_ / "varejon.ini");
    dm_ = std::make_unique<TdmCustomerslips>(host_->Funcoes(), pasta_.Path(), shared::rest::RestTlsSettings{},
                                              [this](const std::string& l) { log_ += l + "\n"; });
  }

  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  // Returns the first text of the query's result. A query without rows gives "<nenhuma linha>",
  // which keeps a deleted row apart from one that holds an empty value.
  std::string Valor(const std::string& sql) {
    return platform::db::testing::PrimeiroTexto(host_->Conexao(), sql, {.semLinha = "<nenhuma linha>"});
  }
  // Adds a customer of company 1 with its financial row, which carries the slip discount
  // percentage. An empty `email` is stored as NULL, and the discount is written with a "." so that
  // it reads as an SQL number. `nome` goes between SQL quotes as it is, so a quote inside it must
  // come doubled.
  void Cliente(int id, const std::string& nome, const std::string& email, double desconto) {
    Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_EMAIL, CLIE_CNPJ) VALUES (" +
            std::to_string(id) + ", 1, '" + nome + "', " + (email.empty() ? "NULL" : "'" + email + "'") +
            ", '12.345.678/0001-90')");
    Executa("INSERT INTO CLIENTE_FINANC (CLIF_CLIE_ID, CLIF_CLIE_EMPR_ID, CLIF_EMPR_ID, CLIF_DESC_BOLETO) VALUES (" +
            std::to_string(id) + ", 1, 1, " + db::FormatValue(db::Value(desconto), {'.'}) + ")");
  }
  // Due dates follow the ids, so the list's order is the ids' order.
  static std::string Dia(int id) {
    // The remainder keeps the day between 1 and 28, so it exists in every month: 201 % 28 is 5,
    // which gives "06". Days rise with the ids only while the ids of one test do not pass a
    // multiple of 28: 223 gives 28, but 224 gives 01.
    const int dia = 1 + id % 28;
    return (dia < 10 ? "0" : "") + std::to_string(dia);
  }
  // A bank-slip receivable of 100 due in March 2025, with its BOLETO row.
  void Conta(int id, int cliente, const std::string& status, const std::string& mensagem = "LINHA 1",
             const std::string& valor = "100") {
    // The fine of 2.5 and the interest of 1.5 are both halves, so a slip made from this row shows
    // which way they are rounded. `valor` is placed unquoted as a number, while `status` and
    // `mensagem` go between quotes.
    Executa(
        "INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_DESCRICAO,"
        " CREC_STATUS, CREC_VALOR, CREC_VALOR_MORA, CREC_VALOR_JUROS, CREC_DTA_EMISSAO, CREC_DTA_VCTO,"
        " CREC_GENE_EMPR_ID_TIPO_PGTO, CREC_GENE_TGEN_ID_TIPO_PGTO, CREC_GENE_ID_TIPO_PGTO, CREC_USER_ID) VALUES (" +
        std::to_string(id) + ", 1, " + std::to_string(cliente) + ", 1, 'Parcela " + std::to_string(id) + "', '" +
        status + "', " + valor + ", 2.5, 1.5, '2025-02-01', '2025-03-" + Dia(id) + "', 0, 6, 6, 1)");
    // The list shows a receivable only when it has this row. The slip number, the daily interest
    // of 0.33 and the IID written here are repeated by Igual; changing one side alone makes
    // matching rows read as not synchronised.
    Executa(
        "INSERT INTO BOLETO (BOLT_ID, BOLT_EMPR_ID, BOLT_CREC_ID, BOLT_CREC_EMPR_ID, BOLT_NOSSO_NUMERO, BOLT_MENSAGEM,"
        " BOLT_JUROSDIA, BOLT_IID) VALUES (" +
        std::to_string(id) + ", 1, " + std::to_string(id) + ", 1, 'NN" + std::to_string(id) + "', '" + mensagem +
        "', 0.33, 'IID" + std::to_string(id) + "')");
  }
  // The slip that matches Conta(id, cliente, status) exactly.
  TBoleto Igual(int id, int cliente, const std::string& pago) {
    // Repeats, field by field, what Conta stores, with the date written day first. ValorCobrado is
    // fixed at 100 and so fits only a receivable with the default value. ValorPago is 100 even for
    // an unpaid slip, so `pago` alone decides whether the slip counts as paid.
    TBoleto b;
    b.CrecId = id;
    b.EmprId = 1;
    b.ClieId = cliente;
    b.Pago = pago;
    b.DataVencimento = Dia(id) + "/03/2025";
    b.Demostrativo1 = "Parcela " + std::to_string(id);
    b.NossoNumero = "NN" + std::to_string(id);
    b.JurosReal = 0.33;
    b.Iid = "IID" + std::to_string(id);
    b.ValorCobrado = 100;
    b.ValorPago = 100;
    return b;
  }
  // The empty default filter lists all the receivables that have a slip row. Opening again clears
  // the ticks, which is why tests call Marca again after a second Abre.
  void Abre(FiltroContas filtro = {}) { dm_->OpenCdsContasReceber(filtro); }
  // value() throws when the receivable is not listed, so a wrong setup fails the test at once
  // instead of going on with another row.
  size_t Linha(int id) { return dm_->LinhaDaConta(id).value(); }
  // Adds to the ticks already set; it does not clear the others.
  void Marca(std::initializer_list<int> ids) {
    for (int id : ids) dm_->SetSelecionada(Linha(id), true);
  }

  // Members are destroyed in reverse order, so the data module goes before the host whose TFuncoes
  // it points to, and before the service it talks to. Keep dm_ below both.
  testing::FakeBoletos fake_;
  platform::testing::TempDir pasta_{"customerslips"};
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<TdmCustomerslips> dm_;
  std::string log_;
};

// These are static functions, so the test needs neither the database nor the service and does
// without the fixture.
TEST(CustomerslipsTexts, SmallOperations) {
  // The padding applies to the number alone: "123" becomes "0000000123", and the prefix makes it
  // 11 characters. The 12 digits on the next line are already longer than 10 and are not cut.
  EXPECT_EQ(TdmCustomerslips::MontaNossoNumero("9", "123"), "90000000123");
  EXPECT_EQ(TdmCustomerslips::MontaNossoNumero("1", "123456789012"), "1123456789012");
  EXPECT_EQ(TdmCustomerslips::DateMySqlToLocal("2025-08-07"), "07/08/25");
  EXPECT_EQ(TdmCustomerslips::FormatFloatSQL(1234.5), "1234.5");
  EXPECT_EQ(TdmCustomerslips::FormatFloatSQL(100), "100");
  EXPECT_EQ(TdmCustomerslips::RetirarCaracteres(".-/", "01.234-567/8"), "012345678");
  EXPECT_EQ(TdmCustomerslips::RetirarCaracteres("a", "BanAna"), "Bnn");
  // Accented letters are characters of two bytes, in either case.
  EXPECT_EQ(TdmCustomerslips::RetirarCaracteres("é", "Café É bom"), "Caf  bom");
  // In UTF-8, "ã" and "é" begin with the same byte. Removing byte by byte would damage the "é" of
  // "Sé", so this passes only when whole characters are compared.
  EXPECT_EQ(TdmCustomerslips::RetirarCaracteres("ã", "Sé São"), "Sé So");
  // 2.345 lies halfway and goes to the even digit, 2.34; 2.355 goes up to 2.36 for the same
  // reason. 2.3451 is past the half and rounds up normally. Binary doubles hold none of these
  // exactly, so the tie has to be judged on the decimal value.
  EXPECT_EQ(TdmCustomerslips::RoundABNT(2.345, 2), 2.34);
  EXPECT_EQ(TdmCustomerslips::RoundABNT(2.355, 2), 2.36);
  EXPECT_EQ(TdmCustomerslips::RoundABNT(2.3451, 2), 2.35);
  // The text mixes CR LF with plain LF. Both must split a line without leaving a CR at its end,
  // and the fifth and sixth lines are dropped.
  const auto seis = TdmCustomerslips::LinhasInstrucao("L1\r\nL2\nL3\r\nL4\r\nL5\r\nL6");
  EXPECT_EQ(seis, (std::vector<std::string>{"L1", "L2", "L3", "L4"}));
  const auto duas = TdmCustomerslips::LinhasInstrucao("L1\r\nL2");
  EXPECT_EQ(duas, (std::vector<std::string>{"L1", "L2", "", ""}));
}

TEST_F(CustomerslipsTest, SlipStatesAndDiscountsFromTheServiceList) {
  // The three percentages are chosen for rounding half to even: 0.4 gives 0, 2.5 gives 2 and 3.5
  // gives 4, as checked further down.
  Cliente(103, "DESCONTO 04", "c@loja.com", 0.4);
  Cliente(104, "DESCONTO 25", "d@loja.com", 2.5);
  Cliente(105, "DESCONTO 35", "e@loja.com", 3.5);
  Conta(201, 101, "A");  // no slip
  Conta(202, 101, "F");  // received, slip "F" with other values differing
  Conta(203, 101, "A");  // open, slip paid
  Conta(204, 101, "A");  // daily interest one ulp off
  Conta(205, 103, "A");  // matches
  Conta(206, 104, "A");
  Conta(207, 105, "A");
  // Once both the receivable and its slip are "F", the remaining fields no longer count. The
  // charged value of 55 and the foreign description would make an open row differ, yet 202 reads
  // as synchronised.
  TBoleto recebido = Igual(202, 101, "F");
  recebido.ValorCobrado = 55;
  recebido.Demostrativo1 = "OUTRA";
  fake_.Guarda(recebido);
  fake_.Guarda(Igual(203, 101, "F"));
  TBoleto juros = Igual(204, 101, "A");
  // nextafter gives the closest double above 0.33. That smallest possible difference already makes
  // row 204 not synchronised, so the daily interest is compared exactly, without a tolerance.
  juros.JurosReal = std::nextafter(0.33, 1.0);
  fake_.Guarda(juros);
  fake_.Guarda(Igual(205, 103, "A"));
  fake_.Guarda(Igual(206, 104, "A"));
  fake_.Guarda(Igual(207, 105, "A"));
  // The customer's financial row of another company neither lists a
  // receivable twice nor gives its discount.
  Executa("INSERT INTO CLIENTE_FINANC (CLIF_CLIE_ID, CLIF_CLIE_EMPR_ID, CLIF_EMPR_ID, CLIF_DESC_BOLETO) VALUES (105, 1, 2, 9)");
  Abre();
  // Customer 105 has two financial rows by now. Joining them without regard to the company would
  // list receivable 207 twice and give eight rows.
  EXPECT_EQ(dm_->cdsContasReceber().RowCount(), 7u);

  struct Caso {
    int id;
    int sincronizado;
    bool pago;
    const char* estado;
  };
  // The word in brackets describes the slip, not the receivable: 203 and 204 are both open, but
  // the slip of 203 is paid and reads "Recebido", while that of 204 reads "Aberto".
  const Caso casos[] = {{201, 0, false, "Não Gerado"},
                        {202, 2, false, "Sincronizado"},
                        {203, 1, true, "Não Sincronizado (Recebido)"},
                        {204, 1, false, "Não Sincronizado (Aberto)"},
                        {205, 2, false, "Sincronizado"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(dm_->Sincronizado(Linha(c.id)), c.sincronizado);
    EXPECT_EQ(dm_->Pago(Linha(c.id)), c.pago);
    EXPECT_EQ(dm_->EstadoBoleto(Linha(c.id)), c.estado);
  }
  EXPECT_EQ(dm_->BoletoDaConta(205)->valorDesconto, 0);
  EXPECT_EQ(dm_->BoletoDaConta(206)->valorDesconto, 2);
  EXPECT_EQ(dm_->BoletoDaConta(207)->valorDesconto, 4);
  // The whole list is asked for in one request, with the ids joined by commas in list order. Row
  // 201 is included although it has no slip, since that is known only from the reply.
  EXPECT_EQ(Json::parse(fake_.Corpos("listar").at(0)).at("CrecIds"), "201,202,203,204,205,206,207");
  // A row without a slip shows no other receivable's instructions.
  EXPECT_EQ(dm_->Texto(Linha(201), "INSTRUCAO1"), "");
  EXPECT_EQ(log_.find(fake_.Auth()), std::string::npos);

  // A list the service refuses leaves every row without a slip, unsaid.
  fake_.Falha("listar", "fora do ar");
  // Counted before the failing opening, so that the comparison at the end shows that it raised no
  // alert.
  const size_t alertas = host_->Dialogs().Alertas().size();
  Abre();
  // The rows look the same as rows that have no slip. This flag is what tells an unanswered
  // listing from an empty one.
  EXPECT_FALSE(dm_->BoletosAbertos());
  for (const Caso& c : casos) EXPECT_EQ(dm_->EstadoBoleto(Linha(c.id)), "Não Gerado") << c.id;
  EXPECT_EQ(host_->Dialogs().Alertas().size(), alertas);
}

TEST_F(CustomerslipsTest, FiltersNeedBothDateBoundsAndAnEmptyListAsksNothing) {
  Conta(201, 101, "A");
  Conta(202, 101, "F");
  FiltroContas umLimite;
  // A lower bound in 2030 would exclude both receivables of March 2025 if it filtered on its own.
  // Both stay listed, because the upper bound is still 0.
  umLimite.vencimentoDe = platform::EncodeDateTime(2030, 1, 1);
  Abre(umLimite);
  EXPECT_EQ(dm_->cdsContasReceber().RowCount(), 2u);
  // "All" and no situation filter nothing; a receivable without its slip
  // row is never listed.
  Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_STATUS, CREC_VALOR,"
          " CREC_DTA_VCTO, CREC_GENE_EMPR_ID_TIPO_PGTO, CREC_GENE_TGEN_ID_TIPO_PGTO, CREC_GENE_ID_TIPO_PGTO,"
          " CREC_USER_ID) VALUES (203, 1, 101, 1, 'A', 10, '2025-03-10', 0, 6, 6, 1)");
  for (const char* todas : {"T", "t", ""}) {
    FiltroContas filtro;
    filtro.situacao = todas;
    Abre(filtro);
    EXPECT_EQ(dm_->cdsContasReceber().RowCount(), 2u) << todas;
    EXPECT_FALSE(dm_->LinhaDaConta(203).has_value());
  }
  // With both bounds set the range applies and nothing matches. The request count taken here then
  // shows that an empty list sends no listing request, and the slip list stays closed as well.
  FiltroContas faixa;
  faixa.vencimentoDe = platform::EncodeDateTime(2030, 1, 1);
  faixa.vencimentoAte = platform::EncodeDateTime(2030, 12, 31);
  const size_t listagens = fake_.Corpos("listar").size();
  Abre(faixa);
  EXPECT_EQ(dm_->cdsContasReceber().RowCount(), 0u);
  EXPECT_EQ(fake_.Corpos("listar").size(), listagens);
  EXPECT_FALSE(dm_->BoletosAbertos());
  FiltroContas situacao;
  situacao.situacao = "F";
  Abre(situacao);
  EXPECT_EQ(dm_->cdsContasReceber().RowCount(), 1u);
  FiltroContas quoted;
  // If this text were joined into the SQL as it stands, its OR would be true for every row and
  // both receivables would come back. The single open row shows that it acts as the situation "A".
  quoted.situacao = "A' OR 'x'='x";
  Abre(quoted);
  EXPECT_EQ(dm_->cdsContasReceber().RowCount(), 1u);
  EXPECT_EQ(dm_->Texto(0, "CREC_STATUS"), "A");
}

// Three ticked rows each break one condition for generation, and the fourth meets them all. Every
// row gets its own line in list order, so a refusal does not stop the rows after it. The recorded
// request then shows how each field of the slip is built.
TEST_F(CustomerslipsTest, GenerationRefusesThreeRowsAndRegistersTheFourth) {
  // The defaults are stored as INI text in one column, with line breaks made by ASCII_CHAR. The
  // test never loads them itself, so finding the subject and copy address in the slip proves that
  // the data module did.
  Executa(
      "UPDATE CONF_SISTEMA SET CSIS_MENSAGEM_BOLETO = '[MENSAGENS]' || ASCII_CHAR(13) || ASCII_CHAR(10) ||"
      " 'ASSUNTO=Seu boleto' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'EMAIL_COPIA=copia@loja.com' WHERE CSIS_EMPR_ID = 1");
  Conta(301, 102, "A");                      // no e-mail
  Conta(302, 101, "F");                      // not open
  Conta(303, 101, "A");                      // already generated
  // Conta puts this text between SQL quotes. Each piece closes the quote, joins a line break
  // through ASCII_CHAR and opens the quote again. The result has six lines with both kinds of line
  // break and a macro in each letter case.
  const std::string seis = "multa #m' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'juros #J' || ASCII_CHAR(10) || 'tres"
                           "' || ASCII_CHAR(10) || 'quatro ção' || ASCII_CHAR(10) || 'cinco' || ASCII_CHAR(10) || 'seis";
  Conta(304, 101, "A", seis);
  // The state comes first and the city below points to it through its PROP columns. The slip takes
  // "SP" from GENE_PAR1 and the names from GENE_DESCR; the blanks around CAMPINAS must not reach
  // it.
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) VALUES (0, 900, 1, 'SÃO PAULO', 'SP')");
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_GENE_EMPR_ID_PROP,"
          " GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (0, 901, 1, ' CAMPINAS ', 0, 900, 1)");
  // Address 7 has the lowest id but is of kind 3, so it is passed over. Of the two that qualify, 8
  // wins over 9 although it is inserted last, so insertion order does not decide.
  for (const char* endereco :
       {"(7, 101, 1, 3, 'RUA OUTRA', 1, NULL, NULL, '00000-000')", "(9, 101, 1, 2, ' RUA A ', 10, 'AP 1', 'CENTRO', '13.000-000')",
        "(8, 101, 1, 1, 'RUA B', 20, NULL, 'VILA', ' 13000-001 ')"}) {
    Executa(std::string("INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_GENE_ID_TP_END,"
                        " CLEN_ENDERECO, CLEN_NUMERO, CLEN_COMPLEMENTO, CLEN_BAIRRO, CLEN_CEP) VALUES ") + endereco);
  }
  // All three addresses get the same city, which leaves the street and the postal code to show
  // which one was chosen.
  Executa("UPDATE CLIENTE_END SET CLEN_GENE_EMPR_ID_CIDADE = 0, CLEN_GENE_TGEN_ID_CIDADE = 901, CLEN_GENE_ID_CIDADE = 1");
  fake_.Guarda(Igual(303, 101, "A"));
  // An e-mail kept with blanks and a line break around it passes the check
  // and goes as the address it is.
  Executa("UPDATE CLIENTES SET CLIE_EMAIL = '  a@loja.com ' || ASCII_CHAR(13) || ASCII_CHAR(10) WHERE CLIE_ID = 101");
  Abre();
  Marca({301, 302, 303, 304});
  const std::string resultado = dm_->GerarBoleto();
  EXPECT_EQ(resultado,
            "Cliente da conta 301 com nome: CLIENTE SEM EMAIL sem email cadastrado!\r"
            "Boleto da conta 302 com status diferente de aberta!\r"
            "Boleto da conta 303 já foi gerado!\r"
            "Gerado boleto da conta 304 com sucesso!\r");
  // The three refused rows must not reach the service at all, so a single registration is
  // recorded.
  ASSERT_EQ(fake_.Corpos("adicionar").size(), 1u);
  const Json slip = Json::parse(fake_.Corpos("adicionar")[0]);
  EXPECT_EQ(slip.at("CrecId"), 304);
  EXPECT_EQ(slip.at("Pago"), "A");
  EXPECT_EQ(slip.at("DataVencimento"), Dia(304) + "/03/2025");
  EXPECT_EQ(slip.at("DataEmissao"), "01/02/2025");
  EXPECT_EQ(slip.at("ValorCobrado"), 100.0);
  EXPECT_EQ(slip.at("Juros"), 2.0);  // 1.5 to even
  EXPECT_EQ(slip.at("Multa"), 2.0);  // 2.5 to even
  EXPECT_EQ(slip.at("Demostrativo1"), "PARCELA 304");
  // The macro takes the receivable's stored 2.5 in the regional format, not the rounded 2.0 that
  // goes in Multa. The line is then put in capitals, and the fourth one also loses its accents.
  EXPECT_EQ(slip.at("Instrucao1"), "MULTA 2,5");
  EXPECT_EQ(slip.at("Instrucao2"), "JUROS 1,5");
  EXPECT_EQ(slip.at("Instrucao4"), "QUATRO CAO");
  // At generation the subject and copy address go out as typed. AtualizaMensagens, tested further
  // down, sends them in capitals instead.
  EXPECT_EQ(slip.at("Assunto"), "Seu boleto");
  EXPECT_EQ(slip.at("Email_Copia"), "copia@loja.com");
  EXPECT_EQ(slip.at("Cnpj"), "12345678000190");
  EXPECT_EQ(slip.at("Email"), "a@loja.com");
  // The lowest address of kind 1 or 2, its city and state.
  EXPECT_EQ(slip.at("Endereco"), "RUA B 20  VILA");
  // The blanks around the postal code are trimmed but its hyphen stays here, while Cep carries the
  // digits alone. In the street line checked above, the missing complement leaves two blanks
  // between the number and the district.
  EXPECT_EQ(slip.at("CidadeUfCep"), "CAMPINAS SÃO PAULO-SP 13000-001");
  EXPECT_EQ(slip.at("Cidade"), "CAMPINAS");
  EXPECT_EQ(slip.at("Uf"), "SP");
  EXPECT_EQ(slip.at("Cep"), "13000001");
  // The row changes state as soon as the service accepts the slip, without the list being opened
  // again.
  EXPECT_EQ(dm_->Sincronizado(Linha(304)), kSincronizado);
  EXPECT_EQ(fake_.Quantos(), 2u);
}

TEST_F(CustomerslipsTest, DebugShowsOnlyTheLastReplyAndTheLinesAfterIt) {
  Conta(351, 101, "A");
  Conta(352, 101, "A");
  Abre();
  Marca({351, 352});
  dm_->SetDebug(true);
  // In debug mode each reply of the service replaces the text gathered so far. The reply and line
  // of 351 are overwritten when 352 is registered, so what remains is the reply of 352 followed by
  // its own line.
  EXPECT_EQ(dm_->GerarBoleto(), "detalhe boleto gerado\r\nboleto gerado" "Gerado boleto da conta 352 com sucesso!\r");
  EXPECT_EQ(log_.find(fake_.Auth()), std::string::npos);

  // A slip the service refuses is said with its reason and stays not generated.
  Conta(353, 101, "A");
  // Falha makes the named operation answer with this message until it is set again, and an empty
  // message lets it work once more.
  fake_.Falha("adicionar", "convênio inválido");
  dm_->SetDebug(false);
  Abre();
  Marca({353});
  EXPECT_EQ(dm_->GerarBoleto(), "Erro ao gerar boleto da conta: 353(convênio inválido)\r");
  EXPECT_EQ(dm_->Sincronizado(Linha(353)), kNaoGerado);
}

// The receivable's status selects the operation: "F" marks the slip as paid, "C" removes it and
// "D" is refused before anything is sent. An open receivable whose slip is already paid is left
// alone and pointed to the settlement.
TEST_F(CustomerslipsTest, SynchronisationUsesTheTypedOperationsAndNamesRefusedStatuses) {
  Conta(401, 101, "F");
  Conta(402, 101, "C");
  Conta(403, 101, "D");
  Conta(404, 101, "A");
  fake_.Guarda(Igual(401, 101, "A"));
  fake_.Guarda(Igual(402, 101, "A"));
  fake_.Guarda(Igual(403, 101, "A"));
  TBoleto paga = Igual(404, 101, "F");
  fake_.Guarda(paga);
  Abre();
  Marca({401, 402, 403, 404});
  const std::string resultado = dm_->Sincronizar();
  // The success lines come first as one block closed by "\r\n". Each line that failed or was left
  // alone then follows with its own "\r\n". With no success at all, the text therefore starts with
  // "\r\n", as in the next case.
  EXPECT_EQ(resultado,
            "Boleto da conta 401 sincronizado com sucesso!\r"
            "Boleto da conta 402 sincronizado com sucesso!\r\r\n"
            "Erro ao sincronizar boleto da conta: 403(situação \"D\" não é sincronizada com o serviço de boletos)\r\r\n"
            "Boleto da conta 404 já foi pago no banco e não foi sincronizado: baixe a conta com \"Efetuar Baixa\".\r"
            "\r\n");
  EXPECT_EQ(fake_.Boleto(401)->Pago, "F");
  EXPECT_FALSE(fake_.Boleto(402).has_value());
  EXPECT_EQ(fake_.Corpos("marcar-pago").size(), 1u);
  EXPECT_EQ(fake_.Corpos("excluir").size(), 1u);
  EXPECT_TRUE(fake_.Corpos("adicionar").empty());  // the paid slip of 404 was left alone

  // A service refusal carries the reply's own message.
  fake_.Falha("marcar-pago", "conta bloqueada");
  // The first synchronisation left this slip paid. Putting the unpaid one back and opening again
  // makes row 401 differ, so that it is sent once more and meets the refusal.
  fake_.Guarda(Igual(401, 101, "A"));
  Abre();
  Marca({401});
  EXPECT_EQ(dm_->Sincronizar(), "\r\nErro ao sincronizar boleto da conta: 401(conta bloqueada)\r\r\n");

  // Nothing ticked and the question answered No: nothing is sent.
  const size_t pedidos = fake_.Servidor().Requests().size();
  Abre();
  // Answers the question that Sincronizar asks when no row is ticked. The answer has to be queued
  // before the call, because the question is asked inside it.
  host_->Dialogs().QueueAnswer(platform::kMrNo);
  EXPECT_EQ(dm_->Sincronizar(), "");
  EXPECT_EQ(fake_.Servidor().Requests().size(), pedidos + 1);  // only the reload's listing

  // Yes: every row neither synchronised nor paid goes again in list order;
  // an open one is removed and registered anew, one without e-mail refused.
  Conta(405, 101, "A");
  // A slip registered with an old value of 50 against a receivable of 100. The replacement has to
  // carry 100, which is checked after the synchronisation.
  TBoleto velho = Igual(405, 101, "A");
  velho.ValorCobrado = 50;
  fake_.Guarda(velho);
  Conta(406, 102, "A");
  Abre();
  host_->Dialogs().QueueAnswer(platform::kMrYes);
  // Row 404 is missing because its slip is paid. Row 402 goes again, since its slip was removed in
  // the first pass and it now reads as not generated. Row 401 still meets the refusal set earlier
  // for "marcar-pago".
  EXPECT_EQ(dm_->Sincronizar(),
            "Boleto da conta 402 sincronizado com sucesso!\r"
            "Boleto da conta 405 sincronizado com sucesso!\r\r\n"
            "Erro ao sincronizar boleto da conta: 401(conta bloqueada)\r\r\n"
            "Erro ao sincronizar boleto da conta: 403(situação \"D\" não é sincronizada com o serviço de boletos)\r\r\n"
            "Cliente da conta 406 com nome: CLIENTE SEM EMAIL sem email cadastrado!\r\r\n");
  // Replacing an open slip uses "apagar" followed by a new registration. "excluir" belongs to
  // cancelled receivables, so the two are counted apart.
  ASSERT_EQ(fake_.Corpos("apagar").size(), 1u);
  EXPECT_EQ(Json::parse(fake_.Corpos("apagar")[0]).at("CrecId"), 405);
  EXPECT_EQ(fake_.Boleto(405)->ValorCobrado, 100);
  EXPECT_FALSE(fake_.Boleto(406).has_value());

  // Yes with nothing that differs, or over a list not loaded: an empty text,
  // nothing sent.
  Executa("DELETE FROM BOLETO WHERE BOLT_CREC_ID IN (401, 402, 403, 406)");
  Abre();
  // Deleting the BOLETO rows took those receivables off the list. What is left is 404, whose slip
  // is paid, and 405, which matches, so answering Yes finds nothing to send.
  ASSERT_EQ(dm_->EstadoBoleto(Linha(405)), "Sincronizado");
  const size_t pedidosAntes = fake_.Servidor().Requests().size();
  host_->Dialogs().QueueAnswer(platform::kMrYes);
  EXPECT_EQ(dm_->Sincronizar(), "");
  dm_->FechaLista();
  host_->Dialogs().QueueAnswer(platform::kMrYes);
  EXPECT_EQ(dm_->Sincronizar(), "");
  EXPECT_EQ(fake_.Servidor().Requests().size(), pedidosAntes);
}

TEST_F(CustomerslipsTest, SendingGoesOnlyForSynchronisedTickedRows) {
  Conta(501, 101, "A");
  Conta(502, 101, "A");
  Conta(503, 101, "A");
  fake_.Guarda(Igual(501, 101, "A"));
  fake_.Guarda(Igual(503, 101, "A"));
  Abre();
  EXPECT_EQ(dm_->EnviarBoleto(), "É necessário selecionar ao menos uma conta para enviar o boleto!");
  Marca({502});
  // A row is ticked, so the request to select one is not shown, but 502 has no slip. The result is
  // an empty text and no request.
  EXPECT_EQ(dm_->EnviarBoleto(), "");
  EXPECT_TRUE(fake_.Corpos("enviar").empty());
  // Row 502 is still ticked from before. It is silently left out, and the other two go together in
  // one request.
  Marca({501, 503});
  EXPECT_EQ(dm_->EnviarBoleto(), "E-mail(s) enviado(s) com sucesso!");
  EXPECT_EQ(Json::parse(fake_.Corpos("enviar").at(0)).at("CrecIds"), "501,503");
  fake_.Falha("enviar", "sem servidor de e-mail");
  EXPECT_EQ(dm_->EnviarBoleto(), "Não foi possível enviar o(s) e-mail(s).\r\nsem servidor de e-mail");
}

TEST_F(CustomerslipsTest, MessagesRoundTripAndUpdateTheTickedRows) {
  // Missing section: five empty defaults.
  Executa("UPDATE CONF_SISTEMA SET CSIS_MENSAGEM_BOLETO = '[OUTRA]' WHERE CSIS_EMPR_ID = 1");
  dm_->RetornaMensagensIni();
  // The texts are loaded even though the section is missing: the optional holds a value whose
  // members are empty, so the dialog has something to edit.
  EXPECT_EQ(dm_->cdsMensagens()->Assunto, "");
  EXPECT_EQ(dm_->cdsMensagens()->Demostrativo1, "");

  Executa(
      "UPDATE CONF_SISTEMA SET CSIS_MENSAGEM_BOLETO = '[OUTRA]' || ASCII_CHAR(10) || 'X=1' || ASCII_CHAR(10) ||"
      " '[MENSAGENS]' || ASCII_CHAR(10) || 'DEMOSTRATIVO1=Primeira' || ASCII_CHAR(10) || 'ASSUNTO=Antigo'"
      " WHERE CSIS_EMPR_ID = 1");
  dm_->RetornaMensagensIni();
  // Only the subject is changed. After saving, the first statement line must still be there, while
  // the foreign section with X=1 is gone.
  dm_->cdsMensagens()->Assunto = "Novo assunto";
  dm_->SalvaMensagemIni();
  EXPECT_FALSE(dm_->cdsMensagens().has_value());
  const platform::IniFile gravado =
      platform::IniFile::FromText(Valor("SELECT CSIS_MENSAGEM_BOLETO FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1"));
  EXPECT_EQ(gravado.ReadSections(), std::vector<std::string>{"MENSAGENS"});
  EXPECT_EQ(gravado.ReadString("MENSAGENS", "DEMOSTRATIVO1"), "Primeira");
  EXPECT_EQ(gravado.ReadString("MENSAGENS", "ASSUNTO"), "Novo assunto");

  Conta(601, 101, "A");
  Conta(602, 101, "A");
  Conta(603, 101, "A");
  fake_.Guarda(Igual(601, 101, "A"));
  fake_.Guarda(Igual(603, 101, "A"));
  Abre();
  Marca({601, 602, 603});
  // The edits go to the row in the list, as the messages dialog makes them. MensagemDaLinha then
  // gathers that row's texts, which are applied to all three ticked rows.
  dm_->SetTextoLinha(Linha(601), "DEMOSTRATIVO2", "Obrigado");
  dm_->SetTextoLinha(Linha(601), "EMAIL_COPIA", "copia@loja.com");
  const std::string resultado = dm_->AtualizaMensagens(dm_->MensagemDaLinha(Linha(601)));
  EXPECT_EQ(resultado,
            "Mensagem do boleto da conta 601 atualizado com sucesso!\r"
            "Mensagem do boleto da conta 602 atualizado com sucesso!\r"
            "Mensagem do boleto da conta 603 atualizado com sucesso!\r");
  EXPECT_EQ(fake_.Boleto(603)->Demostrativo2, "OBRIGADO");
  EXPECT_EQ(fake_.Boleto(603)->Email_Copia, "COPIA@LOJA.COM");
  EXPECT_EQ(dm_->Texto(Linha(602), "EMAIL_COPIA"), "copia@loja.com");  // no slip: as typed
  // Two changes for three rows: 602 has no slip, so its texts are stored in its own BOLETO row, in
  // the case they were typed. The slips of 601 and 603 receive them in capitals.
  EXPECT_EQ(fake_.Corpos("alterar").size(), 2u);
  EXPECT_EQ(dm_->GetMsgMacroSub(Linha(601), "M=#M J=#j"), "M=2,5 J=1,5");
  // The macro list names the fine first and the interest second; each entry
  // is replaced in either case.
  ASSERT_EQ(Macros.size(), 2u);
  EXPECT_EQ(Macros[0], "#m");
  EXPECT_EQ(Macros[1], "#j");
  // These follow the order of Macros, the fine before the interest. The size check above stops the
  // test if a macro is added without a value here.
  const char* const valores[] = {"2,5", "1,5"};
  for (size_t i = 0; i < Macros.size(); ++i) {
    SCOPED_TRACE(i);
    std::string maiusculo(Macros[i]);
    // Position 0 holds the "#", so the letter is at position 1. The subtraction turns a small
    // ASCII letter into its capital: "#m" becomes "#M".
    maiusculo[1] = static_cast<char>(maiusculo[1] - 'a' + 'A');
    EXPECT_EQ(dm_->GetMsgMacroSub(Linha(601), std::string(Macros[i]) + "/" + maiusculo),
              std::string(valores[i]) + "/" + valores[i]);
  }
}

// The texts typed once go to every ticked row, each text whole (a ";" in a
// subject or a copy list stays where it was typed), and every slip keeps its
// own first statement line: its receivable's description, which the dialog
// does not edit. A refusal is said per slip, the other rows go on, and the
// same texts sent again reach the slips.
TEST_F(CustomerslipsTest, MessagesKeepEachSlipsOwnFirstLineAndEveryTextWhole) {
  Conta(611, 101, "A");
  Conta(612, 101, "A");
  Conta(613, 101, "A");  // no slip
  fake_.Guarda(Igual(611, 101, "A"));
  fake_.Guarda(Igual(612, 101, "A"));
  Abre();
  Marca({611, 612, 613});
  // These texts come from row 611 and include its first statement line. If that line were applied
  // as well, the slip of 612 would read as parcel 611.
  MensagensBoleto textos = dm_->MensagemDaLinha(Linha(611));
  textos.Assunto = "Boleto; pague em dia";
  textos.Email_Copia = "a@loja.com;b@loja.com";
  textos.Demostrativo2 = "Obrigado";
  const std::string tudoCerto =
      "Mensagem do boleto da conta 611 atualizado com sucesso!\r"
      "Mensagem do boleto da conta 612 atualizado com sucesso!\r"
      "Mensagem do boleto da conta 613 atualizado com sucesso!\r";
  EXPECT_EQ(dm_->AtualizaMensagens(textos), tudoCerto);
  for (int id : {611, 612}) {
    SCOPED_TRACE(id);
    const std::optional<TBoleto> boleto = fake_.Boleto(id);
    ASSERT_TRUE(boleto.has_value());
    EXPECT_EQ(boleto->Demostrativo1, "PARCELA " + std::to_string(id));
    EXPECT_EQ(boleto->Demostrativo2, "OBRIGADO");
    EXPECT_EQ(boleto->Assunto, "BOLETO; PAGUE EM DIA");
    EXPECT_EQ(boleto->Email_Copia, "A@LOJA.COM;B@LOJA.COM");
  }
  EXPECT_EQ(dm_->Texto(Linha(613), "ASSUNTO"), "Boleto; pague em dia");
  EXPECT_EQ(dm_->Texto(Linha(613), "EMAIL_COPIA"), "a@loja.com;b@loja.com");
  // Reloaded, both slips still read as their receivables.
  Abre();
  // The service now holds the descriptions in capitals. The comparison with the receivable has to
  // allow for that, or both rows would read as different after any change of texts.
  EXPECT_EQ(dm_->EstadoBoleto(Linha(611)), "Sincronizado");
  EXPECT_EQ(dm_->EstadoBoleto(Linha(612)), "Sincronizado");

  Marca({611, 612, 613});
  textos.Assunto = "Segunda via";
  fake_.Falha("alterar", "convênio bloqueado");
  // Row 613 has no slip, so its texts are stored in the database and the service's refusal does
  // not touch it. The two refused slips keep their former texts, and the run goes on past them.
  EXPECT_EQ(dm_->AtualizaMensagens(textos),
            "Erro ao atualizar mensagem do boleto da conta: 611(convênio bloqueado)\r"
            "Erro ao atualizar mensagem do boleto da conta: 612(convênio bloqueado)\r"
            "Mensagem do boleto da conta 613 atualizado com sucesso!\r");
  EXPECT_EQ(fake_.Boleto(612)->Assunto, "BOLETO; PAGUE EM DIA");
  fake_.Falha("alterar", "");
  EXPECT_EQ(dm_->AtualizaMensagens(textos), tudoCerto);
  EXPECT_EQ(fake_.Boleto(612)->Assunto, "SEGUNDA VIA");
}

// A slip carries its receivable's description in capitals without accents:
// generated and listed again it reads "Sincronizado", so it is e-mailed;
// a description changed afterwards still reads as different.
TEST_F(CustomerslipsTest, AGeneratedSlipReadsSynchronisedAfterTheReloadAndIsSent) {
  // The descriptions cover accents with a slash, plain capitals, and outer blanks with an
  // apostrophe and "&". The doubled apostrophe is the SQL form of a single one.
  const struct {
    int id;
    const char* descricao;
  } casos[] = {{361, "Parcela 1/3 água"}, {362, "MENSALIDADE"}, {363, " Conserto d''água & peças "}};
  for (const auto& c : casos) {
    Conta(c.id, 101, "A");
    Executa("UPDATE CONTAS_RECEBER SET CREC_DESCRICAO = '" + std::string(c.descricao) +
            "' WHERE CREC_ID = " + std::to_string(c.id));
  }
  Abre();
  Marca({361, 362, 363});
  ASSERT_EQ(dm_->GerarBoleto(),
            "Gerado boleto da conta 361 com sucesso!\rGerado boleto da conta 362 com sucesso!\r"
            "Gerado boleto da conta 363 com sucesso!\r");
  // Generation already set the rows to synchronised. Opening again derives the state from what the
  // service returns, which is the comparison meant to be tested here.
  Abre();
  for (const auto& c : casos) EXPECT_EQ(dm_->EstadoBoleto(Linha(c.id)), "Sincronizado") << c.descricao;
  Marca({361, 362, 363});
  EXPECT_EQ(dm_->EnviarBoleto(), "E-mail(s) enviado(s) com sucesso!");
  EXPECT_EQ(Json::parse(fake_.Corpos("enviar").at(0)).at("CrecIds"), "361,362,363");

  // Changes the receivable alone, while the slip keeps "MENSALIDADE". The allowance for capitals
  // and accents must not hide a real difference in the words.
  Executa("UPDATE CONTAS_RECEBER SET CREC_DESCRICAO = 'MENSALIDADE MARÇO' WHERE CREC_ID = 362");
  Abre();
  EXPECT_EQ(dm_->EstadoBoleto(Linha(362)), "Não Sincronizado (Aberto)");
}

// Another station receives, cancels, changes or deletes a listed receivable
// before "Gerar Boleto": none of them gets a slip, each is said; the
// untouched one is registered. Synchronising one received meanwhile pushes
// nothing either.
TEST_F(CustomerslipsTest, AReceivableChangedAtAnotherStationSinceTheListingGetsNoSlip) {
  // The first three kinds of change are a new status, a new value and a new due date; the last
  // case removes the receivable. Its BOLETO row goes first because it refers to the receivable.
  const struct {
    int id;
    std::vector<std::string> mudanca;  // what the other station did after the listing
    const char* motivo;
  } casos[] = {
      {381, {"UPDATE CONTAS_RECEBER SET CREC_STATUS = 'F' WHERE CREC_ID = 381"},
       "a conta foi recebida depois que a lista foi lida."},
      {382, {"UPDATE CONTAS_RECEBER SET CREC_STATUS = 'C' WHERE CREC_ID = 382"},
       "a situação da conta mudou para \"C\" depois que a lista foi lida."},
      {383, {"UPDATE CONTAS_RECEBER SET CREC_VALOR = 120 WHERE CREC_ID = 383"},
       "a conta foi alterada depois que a lista foi lida; clique em \"Filtrar\" e tente de novo."},
      {384, {"UPDATE CONTAS_RECEBER SET CREC_DTA_VCTO = '2025-04-30' WHERE CREC_ID = 384"},
       "a conta foi alterada depois que a lista foi lida; clique em \"Filtrar\" e tente de novo."},
      {385, {"DELETE FROM BOLETO WHERE BOLT_CREC_ID = 385", "DELETE FROM CONTAS_RECEBER WHERE CREC_ID = 385"},
       "a conta não existe mais no banco de dados."},
  };
  for (const auto& c : casos) Conta(c.id, 101, "A");
  Conta(386, 101, "A");
  Abre();
  Marca({381, 382, 383, 384, 385, 386});
  // A second connection with the same parameters plays the other station. The open list keeps the
  // values it read, so GerarBoleto finds these changes only by reading each receivable again
  // before it registers a slip.
  db::Connection outraEstacao = db::Connection::Open(host_->Conexao().Params());
  for (const auto& c : casos) {
    for (const std::string& sql : c.mudanca) db::ExecuteAutoCommit(outraEstacao, sql);
  }
  std::string esperado;
  for (const auto& c : casos) esperado += "Boleto da conta " + std::to_string(c.id) + " não foi gerado: " + c.motivo + "\r";
  EXPECT_EQ(dm_->GerarBoleto(), esperado + "Gerado boleto da conta 386 com sucesso!\r");
  ASSERT_EQ(fake_.Corpos("adicionar").size(), 1u);
  EXPECT_EQ(Json::parse(fake_.Corpos("adicionar")[0]).at("CrecId"), 386);

  // Leaves 381 alone ticked. The list has not been opened again and still shows it as open, so
  // synchronising would otherwise delete and register its slip.
  for (int id : {382, 383, 384, 385, 386}) dm_->SetSelecionada(Linha(id), false);
  EXPECT_EQ(dm_->Sincronizar(),
            "\r\nBoleto da conta 381 não foi sincronizado: a conta foi recebida depois que a lista foi lida.\r\r\n");
  EXPECT_TRUE(fake_.Corpos("apagar").empty());
  EXPECT_EQ(fake_.Corpos("adicionar").size(), 1u);
}

// When the service's slips of the list could not be read, every row reads
// "Não Gerado" and none paid: generating or synchronising would register a
// paid slip again as open, and new texts would never reach a slip. All three
// are refused and say so (no question asked); with the listing back, they go
// on as usual.
TEST_F(CustomerslipsTest, WithTheServicesSlipsUnreadNothingIsRegisteredAgain) {
  Conta(371, 101, "A");
  Conta(372, 101, "A");  // no slip yet
  // A slip paid with 97 shows what is at stake: registering 371 again would replace it with an
  // open one and lose the paid amount.
  TBoleto pago = Igual(371, 101, "F");
  pago.ValorPago = 97;
  fake_.Guarda(pago);
  fake_.Falha("listar", "instável");
  Abre();
  ASSERT_EQ(dm_->EstadoBoleto(Linha(371)), "Não Gerado");
  Marca({371, 372});
  // The refusal is one text for the whole call and names no row. Even 372, which really has no
  // slip, is held back, because the two cannot be told apart.
  EXPECT_EQ(dm_->GerarBoleto(),
            "Nenhum boleto foi gerado: o serviço de boletos não informou os boletos que já tem para estas contas, "
            "e um boleto já gerado ou já pago seria registrado de novo.\r"
            "Clique em \"Filtrar\" para consultar o serviço de novo e gere os boletos em seguida.");
  const std::string naoSincroniza =
      "Nada foi sincronizado: o serviço de boletos não informou os boletos que já tem para estas contas, "
      "e um boleto já pago seria registrado de novo em aberto.\r"
      "Clique em \"Filtrar\" para consultar o serviço de novo e sincronize em seguida.";
  EXPECT_EQ(dm_->Sincronizar(), naoSincroniza);
  Abre();
  // The list was opened again with the failure still set, so no row is ticked and Sincronizar
  // would normally ask its question. An unchanged count shows that it refuses before asking.
  const size_t alertas = host_->Dialogs().Alertas().size();
  EXPECT_EQ(dm_->Sincronizar(), naoSincroniza);
  EXPECT_EQ(host_->Dialogs().Alertas().size(), alertas);
  // New texts are refused too: the slip of 371 would keep its old ones while
  // both rows were said updated.
  MensagensBoleto textos = dm_->MensagemDaLinha(Linha(371));
  textos.Assunto = "Novo assunto";
  EXPECT_EQ(dm_->AtualizaMensagens(textos),
            "Nenhuma mensagem foi alterada: o serviço de boletos não informou os boletos que já tem para estas "
            "contas, e as mensagens não chegariam aos boletos já gerados.\r"
            "Clique em \"Filtrar\" para consultar o serviço de novo e altere as mensagens em seguida.");
  EXPECT_TRUE(fake_.Corpos("alterar").empty());
  EXPECT_TRUE(fake_.Corpos("adicionar").empty());
  EXPECT_TRUE(fake_.Corpos("apagar").empty());
  EXPECT_EQ(fake_.Boleto(371)->Pago, "F");
  EXPECT_EQ(fake_.Boleto(371)->ValorPago, 97);

  fake_.Falha("listar", "");
  Abre();
  Marca({371, 372});
  // With the listing back, 371 is known to have a slip and is left out on its own, while 372 is
  // registered. The paid slip is still "F" afterwards.
  EXPECT_EQ(dm_->GerarBoleto(), "Boleto da conta 371 já foi gerado!\rGerado boleto da conta 372 com sucesso!\r");
  EXPECT_EQ(fake_.Boleto(371)->Pago, "F");
  EXPECT_EQ(dm_->AtualizaMensagens(textos),
            "Mensagem do boleto da conta 371 atualizado com sucesso!\r"
            "Mensagem do boleto da conta 372 atualizado com sucesso!\r");
  EXPECT_EQ(fake_.Boleto(371)->Assunto, "NOVO ASSUNTO");
}

// Adds three open receivables of 100 for the settlement: 701 has a slip paid with 95, 702 one paid
// in full, and 703 none. Tests may replace these slips in the fake before they open the list.
class CustomerslipsBaixaTest : public CustomerslipsTest {
 protected:
  CustomerslipsBaixaTest() {
    Conta(701, 101, "A");
    Conta(702, 101, "A");
    Conta(703, 101, "A");  // no slip
    TBoleto desconto = Igual(701, 101, "F");
    desconto.ValorPago = 95;
    fake_.Guarda(desconto);
    fake_.Guarda(Igual(702, 101, "F"));
    registro_ = pasta_ / "baixas.txt";
    // Tells the settlement routine where to write the text it is given, so a test can compare it.
    // The variable belongs to the whole process, and the destructor therefore removes it, along
    // with the one that makes the routine fail.
    setenv("VAREJON_BAIXA_REGISTRO", registro_.c_str(), 1);
  }
  ~CustomerslipsBaixaTest() override {
    unsetenv("VAREJON_BAIXA_REGISTRO");
    unsetenv("VAREJON_BAIXA_FALHA");
  }
  // Gives the whole record file, or an empty text when the settlement never wrote one.
  std::string Registro() {
    std::ifstream in(registro_);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
  }
  std::filesystem::path registro_;
};

TEST_F(CustomerslipsBaixaTest, DiscountThenSettlementTextThroughTheLibraryBesideUs) {
  // Neither a synchronised slip nor one the service holds unpaid is touched.
  Conta(704, 101, "A");
  // Both extra slips have 80 received but are not marked as paid. 704 matches its receivable; 705
  // also differs in the value charged.
  TBoleto sincronizado = Igual(704, 101, "A");
  sincronizado.ValorPago = 80;
  fake_.Guarda(sincronizado);
  Conta(705, 101, "A");
  TBoleto emAberto = Igual(705, 101, "A");
  emAberto.ValorCobrado = 90;
  emAberto.ValorPago = 80;
  fake_.Guarda(emAberto);
  Abre();
  Marca({701, 702, 703, 704, 705});
  const PreparoBaixa preparo = dm_->PrepararBaixa();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV WHERE CRMV_CREC_ID IN (704, 705)"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER WHERE CREC_ID IN (704, 705) AND CREC_VALOR = 100"), "2");
  // Each part is id, paid, charged and whether they differ. 701 still shows 100 as charged
  // although the receivable now holds 95. The unpaid slips go along because an amount was
  // received: 704 gives 80 of 100, and 705 gives 80 of the 90 its slip charges.
  EXPECT_EQ(preparo.texto, "701;95;100;1|702;100;100;0|704;80;100;1|705;80;90;1");
  EXPECT_EQ(preparo.avisos, "Conta 703 sem boleto no serviço de boletos: não foi baixada.\r");
  const ResultadoBaixa resultado = CarregarReceivablesettle(preparo.texto);
  EXPECT_TRUE(resultado.baixado) << resultado.mensagem;
  EXPECT_EQ(resultado.mensagem, "Boleto(s) baixado(s) com sucesso!");
  // The routine receives the prepared text unchanged. It is loaded and called through
  // CarregarReceivablesettle, so this covers the way across the library boundary too.
  EXPECT_EQ(Registro(), preparo.texto + "\n");

  // The host lets go of the database while isql opens the file, and reconnects before the queries
  // that follow. Reading with a separate tool shows that the rows were really committed.
  host_->Desconecta();
  const std::string isql = db::testing::RunIsql(
      host_->Banco().File(),
      "SET LIST ON;\nSELECT CRMV_CREC_ID, CRMV_VALOR, CRMV_CREC_EMPR_ID, CRMV_GENE_EMPR_ID_MOVF, CRMV_GENE_TGEN_ID_MOVF, CRMV_GENE_ID_MOVF,"
      " CRMV_ALT_CAMPO, CRMV_ALT_ANTES, CRMV_ALT_DEPOIS, CRMV_USER_ID FROM CONTAS_RECEBER_MOV WHERE CRMV_CREC_ID = 701;\n"
      "SELECT CREC_VALOR FROM CONTAS_RECEBER WHERE CREC_ID = 701;\n");
  host_->Reconecta();
  // SET LIST ON prints one column name and value per line. The blanks in these texts are its
  // column padding and have to match exactly. The history row holds the former value in both
  // CRMV_VALOR and CRMV_ALT_ANTES.
  for (const char* esperado : {"CRMV_VALOR                      100", "CRMV_CREC_EMPR_ID               1",
                               "CRMV_GENE_TGEN_ID_MOVF          12", "CRMV_GENE_ID_MOVF               1004",
                               "CRMV_ALT_CAMPO                  Valor", "CRMV_ALT_ANTES                  100",
                               "CRMV_ALT_DEPOIS                 95", "CREC_VALOR                      95"}) {
    EXPECT_NE(isql.find(esperado), std::string::npos) << esperado << "\n" << isql;
  }
  // A slip paid with exactly its value changes nothing and gets no history
  // row (one would be added again on every retry).
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV WHERE CRMV_CREC_ID = 702"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV WHERE CRMV_CREC_ID = 703"), "0");
}

TEST_F(CustomerslipsBaixaTest, ARejectedHistoryRowKeepsTheValueAndLeavesTheRowUnsent) {
  Executa("CREATE EXCEPTION E_SEM_HISTORICO 'historico recusado'");
  // The trigger refuses the history row of 701 alone, so 702 can show that one failure does not
  // hold back the others.
  Executa(
      "CREATE TRIGGER T_RECUSA_MOV FOR CONTAS_RECEBER_MOV BEFORE INSERT AS BEGIN"
      " IF (NEW.CRMV_CREC_ID = 701) THEN EXCEPTION E_SEM_HISTORICO; END");
  Abre();
  Marca({701, 702});
  const PreparoBaixa preparo = dm_->PrepararBaixa();
  EXPECT_EQ(preparo.texto, "702;100;100;0");
  EXPECT_NE(preparo.avisos.find("conta 701"), std::string::npos);
  EXPECT_NE(preparo.avisos.find("historico recusado"), std::string::npos);
  // The history row and the new value share one transaction. With the insert refused, the
  // receivable keeps its 100 and is left out of the settlement text.
  EXPECT_EQ(Valor("SELECT CREC_VALOR FROM CONTAS_RECEBER WHERE CREC_ID = 701"), "100");
}

// Receivable ids repeat from one company to the next: company 2's slip of
// its 701 is made beside company 1's, and company 1 settles its own 701
// with its own slip's amount, whatever the bank reported for the other.
TEST_F(CustomerslipsBaixaTest, AnotherCompanysSlipOfTheSameReceivableIdIsNeitherReplacedNorApplied) {
  Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_EMAIL) VALUES (101, 2, 'OUTRA', "
          "'b@loja.com')");
  Executa(
      "INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_DESCRICAO, CREC_STATUS,"
      " CREC_VALOR, CREC_DTA_EMISSAO, CREC_DTA_VCTO, CREC_GENE_EMPR_ID_TIPO_PGTO, CREC_GENE_TGEN_ID_TIPO_PGTO,"
      " CREC_GENE_ID_TIPO_PGTO, CREC_USER_ID) VALUES (701, 2, 101, 2, 'Outra 701', 'A', 300, '2025-02-01',"
      " '2025-04-01', 0, 6, 6, 1)");
  Executa("INSERT INTO BOLETO (BOLT_ID, BOLT_EMPR_ID, BOLT_CREC_ID, BOLT_CREC_EMPR_ID, BOLT_NOSSO_NUMERO) VALUES ("
          "801, 2, 701, 2, 'NN2-701')");
  // The company is switched before the second data module is built, because its constructor hands
  // the current company to the service client.
  host_->Funcoes().SetEmp_ID(2);
  {
    TdmCustomerslips outra(host_->Funcoes(), pasta_.Path());
    outra.OpenCdsContasReceber({});
    ASSERT_EQ(outra.cdsContasReceber().RowCount(), 1u);
    // The service already holds a slip of receivable 701, but it is company 1's. Matching by id
    // alone would show this row as having one.
    EXPECT_EQ(outra.EstadoBoleto(0), "Não Gerado");
    outra.SetSelecionada(0, true);
    EXPECT_EQ(outra.GerarBoleto(), "Gerado boleto da conta 701 com sucesso!\r");
  }
  host_->Funcoes().SetEmp_ID(1);
  ASSERT_TRUE(fake_.Boleto(701, 2).has_value());
  EXPECT_EQ(fake_.Boleto(701, 2)->ValorCobrado, 300);
  ASSERT_TRUE(fake_.Boleto(701, 1).has_value());
  EXPECT_EQ(fake_.Boleto(701, 1)->ValorPago, 95);
  // Company 2's slip is now paid with 280. If it were mistaken for company 1's, the settlement
  // below would use 280 instead of 95.
  TBoleto outraPaga = *fake_.Boleto(701, 2);
  outraPaga.Pago = "F";
  outraPaga.ValorPago = 280;
  fake_.Guarda(outraPaga);

  Abre();
  Marca({701});
  EXPECT_EQ(dm_->PrepararBaixa().texto, "701;95;100;1");
  EXPECT_EQ(Valor("SELECT CREC_VALOR FROM CONTAS_RECEBER WHERE CREC_ID = 701 AND CREC_EMPR_ID = 1"), "95");
  EXPECT_EQ(Valor("SELECT CREC_VALOR FROM CONTAS_RECEBER WHERE CREC_ID = 701 AND CREC_EMPR_ID = 2"), "300");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV WHERE CRMV_EMPR_ID = 2"), "0");
}

// A slip reported paid whose reply carries no paid amount: the receivable
// keeps its value, gets no history row and is left out of the settlement,
// said; the 95.5 paid on the other is written as such.
TEST_F(CustomerslipsBaixaTest, APaidSlipWithoutItsAmountIsLeftAsItIsAndAFractionalOneIsWrittenWhole) {
  Conta(706, 101, "A");
  TBoleto semValor = Igual(706, 101, "F");
  semValor.ValorPago = 0;
  fake_.Guarda(semValor);
  // Takes the place of the fixture's slip of 701, which was paid with 95. The fraction tells a
  // whole amount from one cut at the decimal separator.
  TBoleto fracao = Igual(701, 101, "F");
  fracao.ValorPago = 95.5;
  fake_.Guarda(fracao);
  Abre();
  Marca({701, 706});
  const PreparoBaixa preparo = dm_->PrepararBaixa();
  // The settlement text writes the amount with the regional comma. The history row further down
  // holds the same amount with a ".", as "95.5".
  EXPECT_EQ(preparo.texto, "701;95,5;100;1");
  EXPECT_EQ(preparo.avisos,
            "Boleto da conta 706 pago sem o valor pago informado pelo serviço de boletos: a conta não foi baixada.\r");
  EXPECT_EQ(Valor("SELECT CREC_VALOR FROM CONTAS_RECEBER WHERE CREC_ID = 706"), "100");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV WHERE CRMV_CREC_ID = 706"), "0");
  EXPECT_EQ(Valor("SELECT CRMV_ALT_ANTES || ' -> ' || CRMV_ALT_DEPOIS FROM CONTAS_RECEBER_MOV WHERE CRMV_CREC_ID = 701"),
            "100 -> 95.5");
  EXPECT_EQ(Valor("SELECT CREC_VALOR FROM CONTAS_RECEBER WHERE CREC_ID = 701"), "95,5");
}

// Another station changes, receives or deletes a listed receivable before
// this one settles it: none of them gets a history row or a new value, none
// goes to the settlement, each is said; the untouched one is discounted.
TEST_F(CustomerslipsBaixaTest, AReceivableChangedSinceTheListingIsNeitherDiscountedNorSettledAgain) {
  struct Caso {
    int id;
    const char* mudanca;     // what the other station did after the listing
    const char* motivo;      // the reason said
    const char* valorFinal;  // CREC_VALOR afterwards ("" when gone)
  };
  // Each change meets a slip paid with 90. The last column shows that the other station's result
  // stands: 707 keeps its 120 and is not set to 90, and 708 keeps 100.
  const Caso casos[] = {
      {707, "UPDATE CONTAS_RECEBER SET CREC_VALOR = 120 WHERE CREC_ID = 707", "mudou para 120,00", "120"},
      {708, "UPDATE CONTAS_RECEBER SET CREC_STATUS = 'F' WHERE CREC_ID = 708", "já foi recebida", "100"},
      {709, "DELETE FROM CONTAS_RECEBER WHERE CREC_ID = 709", "não existe mais", ""},
  };
  for (const Caso& c : casos) {
    Conta(c.id, 101, "A");
    TBoleto pago = Igual(c.id, 101, "F");
    pago.ValorPago = 90;
    fake_.Guarda(pago);
  }
  Abre();
  Marca({701, 707, 708, 709});
  // The slip row of 709 goes after the list was read and before its receivable is deleted in the
  // loop, so the row is still listed and ticked.
  Executa("DELETE FROM BOLETO WHERE BOLT_CREC_ID = 709");
  for (const Caso& c : casos) Executa(c.mudanca);
  const PreparoBaixa preparo = dm_->PrepararBaixa();
  EXPECT_EQ(preparo.texto, "701;95;100;1");
  EXPECT_EQ(Valor("SELECT CREC_VALOR FROM CONTAS_RECEBER WHERE CREC_ID = 701"), "95");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mudanca);
    const std::string id = std::to_string(c.id);
    EXPECT_NE(preparo.avisos.find("conta " + id + ": "), std::string::npos) << preparo.avisos;
    EXPECT_NE(preparo.avisos.find(c.motivo), std::string::npos) << preparo.avisos;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONTAS_RECEBER_MOV WHERE CRMV_CREC_ID = " + id), "0");
    // An empty expected value stands for a deleted receivable. The query then finds no row, and
    // Valor returns its marker for that.
    EXPECT_EQ(Valor("SELECT CREC_VALOR FROM CONTAS_RECEBER WHERE CREC_ID = " + id),
              *c.valorFinal ? c.valorFinal : "<nenhuma linha>");
  }
}

// Calls the settlement library without the fixture, since no database or service is involved.
// Every failure has to come back as a result with a message.
TEST(CustomerslipsSettleLibrary, RefusalsAndAMissingRoutineAreReported) {
  setenv("VAREJON_BAIXA_FALHA", "conta travada", 1);
  const ResultadoBaixa recusa = CarregarReceivablesettle("1;1;1;0");
  // Removed right after the call, before anything is checked, so that the variable cannot make a
  // later settlement in this process fail.
  unsetenv("VAREJON_BAIXA_FALHA");
  EXPECT_FALSE(recusa.baixado);
  EXPECT_EQ(recusa.tipo, 2);
  EXPECT_EQ(recusa.mensagem, "Não foi baixar os boletos!\r\rconta travada");

  // The second argument chooses the folder the library is loaded from. Here the library is there
  // but lacks the routine, and the message names the routine. In the next case the folder does not
  // exist, and the message names the library file instead.
  const ResultadoBaixa semRotina = CarregarReceivablesettle("1;1;1;0", PastaDoModulo() / "sem_rotina");
  EXPECT_FALSE(semRotina.baixado);
  EXPECT_NE(semRotina.mensagem.find("BaixarContasReceber"), std::string::npos);

  const ResultadoBaixa semPacote = CarregarReceivablesettle("1;1;1;0", PastaDoModulo() / "nao_existe");
  EXPECT_FALSE(semPacote.baixado);
  EXPECT_NE(semPacote.mensagem.find("receivablesettle.bpl"), std::string::npos);
}

}  // namespace
}  // namespace packages::customerslips
