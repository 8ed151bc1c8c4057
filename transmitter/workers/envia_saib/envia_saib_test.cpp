/*
 * Runs the SaibWeb sender against a scratch database and a fake HTTP server, then judges it by the
 * requests received, the status column, the log and the counters file. The fixture inserts orders
 * and notes through its own connection, scripts the server's replies and hands the worker a client
 * aimed at that server. Most tests drive passes directly with RunOnePass on the test's thread; two
 * start the worker's thread and poll until the effect shows. Replies and hooks must be set before
 * the pass that meets them, and the client must be configured before the worker is built, because
 * the worker copies it.
 */
#include "transmitter/workers/envia_saib/envia_saib.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include <QByteArray>
#include <atomic>
#include <thread>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/core/counters_file.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/net/http_transfer.h"
#include "platform/testing/espera_ate.h"
#include "platform/testing/fake_server.h"
#include "platform/testing/temp_dir.h"
#include "shared/xmlzip/xml_zip.h"
#include "platform/testing/source_tree.h"

namespace transmitter {
namespace {

namespace db = platform::db;
using platform::testing::FakeServer;
using platform::testing::RecordedRequest;
using platform::testing::ScriptedReply;

// The cancellation path begins with the coupon path, so the fixture and the tests compare whole
// paths; a prefix test would take a cancellation for a coupon.
constexpr char kCupom[] = "/v4/cuponsfiscais/inserircupomfiscal";
constexpr char kCancelado[] = "/v4/cuponsfiscais/inserircupomfiscal/cancelado";
constexpr char kAceito[] = R"({"sucesso":true,"mensagem":"ok","erro":null,"dados":{}})";

// Builds a distinct 44-digit access key for each n from 0 to 899: 31 fixed digits, then 100 + n,
// then '7' up to 44. Chave(14) is the prefix, "114" and ten sevens. Adding 100 keeps the middle
// part three digits wide, so no two orders share a key. No check digit is computed.
std::string Chave(int n) {
  std::string chave = "3524011234567800019565001000000" + std::to_string(100 + n);
  chave.resize(44, '7');
  return chave;
}

// The key sits in the Id attribute behind "NFe", which is where a key missing from the note's row
// can still be found. The accented name makes a wrong text conversion on the way to the server
// show up as a difference in the bytes.
std::string NotaXml(const std::string& chave) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe "
         "versao=\"4.00\" Id=\"NFe" +
         chave + "\"><dest><xNome>JOSÉ DA CONCEIÇÃO</xNome></dest></infNFe></NFe>";
}

// Counts occurrences, overlapping ones included, since the search resumes one character after each
// hit: "aa" is found twice in "aaa". `parte` is expected to be non-empty; an empty one would match
// at each position and give the length plus one.
size_t Ocorrencias(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (auto pos = texto.find(parte); pos != std::string::npos; pos = texto.find(parte, pos + 1)) ++n;
  return n;
}

// Qt's default decoding skips characters outside the Base64 alphabet instead of failing, so a
// damaged payload appears as different text in the comparison, not as an error here.
std::string Decodificar(const std::string& base64) {
  const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(base64));
  return bytes.toStdString();
}

// Shared ground for the tests: a fresh schema, two companies on one account, one seller, and a
// server that accepts whatever has no scripted reply. Tests change it through Executar, Pedido and
// Caixa, and read results back through Status, Envios and Log.
class EnviaSaibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<db::testing::TestDatabase>(db::testing::TestDatabase::Content::kSchema);
    conn_ = db_->Connect();
    // Company 2 works on the same SaibWeb account as company 1, the chosen one.
    Executar("INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_FLG_INT_ATIVA, CSWE_SINCRONIZA_CAIXA, CSWE_TOKEN, "
             "CSWE_BASEURL) VALUES (1, 1, '1', 1, 'token-secreto', 'https://saib.exemplo')");
    // The blanks around the token and the address are deliberate: company 2 must still be
    // recognised as sharing company 1's account. Order 17 in the first test and order 101 in the
    // account test depend on it.
    Executar("INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_FLG_INT_ATIVA, CSWE_TOKEN, CSWE_BASEURL) "
             "VALUES (1, 2, '1', ' token-secreto', 'https://saib.exemplo ')");
    // Pedido gives this seller to each order it inserts, so the route expected in the requests is
    // "15", the digits of 'R-15'.
    Executar("INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME, VEND_OMIE_ID) VALUES (3, 1, 'ANA', 'R-15')");
    // Runs on the server's side while a request is being answered. The hook goes first, so what it
    // changes is committed before the worker sees the reply; it runs with mutex_ held and must not
    // lock it again.
    servidor_.SetHandler([this](const RecordedRequest& pedido) {
      std::lock_guard trava(mutex_);
      if (aoReceber_) aoReceber_(pedido.Path());
      ScriptedReply resposta;
      resposta.body = kAceito;
      // A scripted reply is used once, oldest first, and then the default acceptance returns. One
      // scripted refusal therefore means "refused now, accepted on the next try".
      if (pedido.Path() == kCancelado && !respostasCancelamento_.empty()) {
        resposta.body = respostasCancelamento_.front();
        respostasCancelamento_.erase(respostasCancelamento_.begin());
      } else if (pedido.Path() == kCupom && !respostasCupom_.empty()) {
        resposta.body = respostasCupom_.front();
        respostasCupom_.erase(respostasCupom_.begin());
      }
      return resposta;
    });
    // The client calls the fake server, whose address is in no CONF_SAIBWEB row. Which companies
    // share the account thus has to come from comparing the rows with company 1's row, not with
    // the client's own address.
    shared::saibweb::TSaibWebConfig config;
    config.id = 1;
    config.emprId = 1;
    config.token = "token-secreto";
    config.baseUrl = servidor_.BaseUrl();
    cliente_.SetConfig(config);
  }

  // Commits each statement by itself, so the worker's separate connection can see the rows, and a
  // table or exception created here can be used by the next statement.
  void Executar(const std::string& sql, const db::Params& params = {}) { db::ExecuteAutoCommit(conn_, sql, params); }

  // One order of type 0/20/3 with its note; `saib` null leaves the status empty.
  void Pedido(int id, int empresa, int status, std::optional<int> saib, int situacao, const std::string& chave,
              const std::string& arquivo, const std::optional<std::string>& xml,
              const std::optional<std::string>& cancelamento = std::nullopt, int tipo = 3) {
    // The order and its note get the same number and company, which lets tests address the note by
    // the order's id. An empty `saib` is stored as NULL, which differs from 0 for the sender:
    // order 11 has NULL and is never picked up.
    Executar("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_STATUS_ID, PDFT_GENE_EMPR_ID_TIPO_PED, "
             "PDFT_GENE_TGEN_ID_TIPO_PED, PDFT_GENE_ID_TIPO_PED, PDFT_VEND_ID, PDFT_VEND_EMPR_ID, PDFT_SAIB_STATUS_ID) "
             "VALUES (:ID, :EMPR, :ST, 0, 20, :TIPO, 3, 1, :SAIB)",
             {{"ID", id}, {"EMPR", empresa}, {"ST", status}, {"TIPO", tipo}, {"SAIB", saib}});
    // Both stay empty when the caller passes no document, which is how a note without stored XML
    // is made. Below, a name without a backslash is kept whole, because npos + 1 wraps to 0.
    db::Value blob, blobCanc;
    // The point of sale stores the file under its name without folder.
    const std::string nome = arquivo.substr(arquivo.find_last_of('\\') + 1);
    if (xml) blob = db::Binary{shared::ComprimirBytes({{nome, *xml}})};
    if (cancelamento) {
      // The cancellation's entry replaces the last four characters of the note's name: "X-nfe.xml"
      // gives "X-nfe_Cancelamento.xml". `arquivo` must therefore end in ".xml"; a test that needs
      // an empty or folder-only name updates the row after calling Pedido.
      blobCanc = db::Binary{shared::ComprimirBytes({{nome.substr(0, nome.size() - 4) + "_Cancelamento.xml",
                                                     *cancelamento}})};
    }
    Executar("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA, "
             "NTFI_NUMERO_NOTA, NTFI_CHAVE_ACESSO_NFE, NTFI_ARQUIVO_XML, NTFI_XML, NTFI_XML_CANCELAMENTO) "
             "VALUES (:ID, :EMPR, :SIT, :ID, :EMPR, :NUM, :CHAVE, :ARQ, :XML, :CANC)",
             {{"ID", id},
              {"EMPR", empresa},
              {"SIT", situacao},
              {"NUM", 1000 + id},
              {"CHAVE", chave},
              {"ARQ", arquivo},
              {"XML", blob},
              {"CANC", blobCanc}});
  }
  // A payment of the order moved through cash register `caixa`.
  void Caixa(int pedido, int caixa) {
    // Company 1 is fixed in both rows and the order number doubles as their id, so the helper fits
    // orders of company 1, with one payment per order.
    Executar("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID) "
             "VALUES (:ID, 1, :ID, 1)",
             {{"ID", pedido}});
    // The movement points back to the payment through its two CAMPO columns (payment id and
    // company) and the 0/21/1 table code. Without that link the register could not be reached from
    // the order.
    Executar("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_CAMPO1_TAB_MOV, "
             "CAMV_CAMPO2_TAB_MOV, CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV) "
             "VALUES (:ID, 1, :CX, 1, :ID, 1, 0, 21, 1)",
             {{"ID", pedido}, {"CX", caixa}});
  }
  // Opens a new connection and transaction on each call, so it reads what has been committed and
  // not an older view, and can be polled while the worker runs on its own thread. An empty column
  // comes back as nullopt, distinct from 0.
  std::optional<int32_t> Status(int id, int empresa = 1) {
    db::Connection outra = db_->Connect();
    db::Transaction t(outra);
    db::Statement s(t, "SELECT PDFT_SAIB_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = :ID AND PDFT_EMPR_ID = :EMPR");
    s.Set("ID", id);
    s.Set("EMPR", empresa);
    s.Execute();
    EXPECT_TRUE(s.Fetch());
    return s.GetInt(0);
  }
  // Connects here because most tests call RunOnePass without Start. The client is copied at this
  // point: a SetConfig on cliente_ afterwards does not reach the worker. Log and counters go to
  // the temporary folder, so each test begins with neither.
  std::unique_ptr<TEnviaSAIB> Worker() {
    auto worker = std::make_unique<TEnviaSAIB>(db_->Params(), cliente_);
    worker->SetPastaPrograma(pasta_.Path());
    worker->SetArquivoLog(pasta_ / "log_sincronismo_saibweb.txt");
    worker->SetArquivoContadores(pasta_ / "status_zozerirorad.txt");
    EXPECT_TRUE(worker->Conectar());
    return worker;
  }
  // (path, numeroChaveNf, decoded xmlNf, body) of every coupon request.
  struct Envio {
    std::string caminho;
    nlohmann::json corpo;
    std::string xml;
  };
  // Covers the requests in the order the server received them, on either path. A body that is not
  // JSON, or one without a text xmlNf, throws and fails the test.
  std::vector<Envio> Envios() {
    std::vector<Envio> envios;
    for (const RecordedRequest& r : servidor_.Requests()) {
      Envio e{r.Path(), nlohmann::json::parse(r.body), ""};
      e.xml = Decodificar(e.corpo["xmlNf"].get<std::string>());
      envios.push_back(std::move(e));
    }
    return envios;
  }
  // A log not written yet reads as empty text, so polling conditions can call it before the
  // worker's first line.
  std::string Log() { return platform::ReadTextFile(pasta_ / "log_sincronismo_saibweb.txt").value_or(""); }

  // Declared before conn_, so it is destroyed after it: the connection closes while its database
  // still exists.
  std::unique_ptr<db::testing::TestDatabase> db_;
  db::Connection conn_;
  platform::testing::TempDir pasta_{"envia-saib"};
  FakeServer servidor_;
  std::mutex mutex_;
  // Reply bodies still to be given, one list per path. Tests fill them before the pass starts;
  // afterwards the server's handler takes from them under mutex_.
  std::vector<std::string> respostasCupom_;
  std::vector<std::string> respostasCancelamento_;
  // Run by the server before it answers a request to the path it is given
  // (what another program does meanwhile); on its own connection.
  std::function<void(const std::string&)> aoReceber_;
  shared::saibweb::TSaibWebInterface cliente_;
};

TEST_F(EnviaSaibTest, SendsExactlyTheSendableOrdersAndRepairsAMissingKeyForTheNextPass) {
  // Read in binary so the signed bytes reach the database exactly as they are on disk; the
  // comparison with the sent XML would mean nothing if the reading itself had altered them.
  std::ifstream assinada(platform::testing::SourceDir() + "/fuzz/corpus/validar_assinatura/nfce_assinada.xml",
                         std::ios::binary);
  std::stringstream bytes;
  bytes << assinada.rdbuf();
  const std::string notaAssinada = bytes.str();
  ASSERT_FALSE(notaAssinada.empty());
  const std::string chaveAssinada = "35240112345678000195650010000000011123456780";

  Pedido(10, 1, 3, 0, 3, chaveAssinada, chaveAssinada + "-nfe.xml", notaAssinada);
  Caixa(10, 4);
  // Orders 11, 12, 15 and 16 each miss one condition and must stay out: an empty SaibWeb status,
  // order type 2, already marked 2, and a note in situation 1. Order 12 otherwise looks like order
  // 10, which is sent.
  Pedido(11, 1, 3, std::nullopt, 3, Chave(11), Chave(11) + "-nfe.xml", NotaXml(Chave(11)));
  Pedido(12, 1, 3, 0, 3, Chave(12), Chave(12) + "-nfe.xml", NotaXml(Chave(12)), std::nullopt, 2);
  // Stored with blanks around the documents: they go without them.
  Pedido(13, 1, 4, 0, 4, " " + Chave(13).substr(0, 10) + "." + Chave(13).substr(10), Chave(13) + "-nfe.xml",
         NotaXml(Chave(13)) + "\r\n", " \r\n<procEventoNFe>cancelamento ção</procEventoNFe>\n");
  // No key and a file name with a folder: the first pass can only repair this note, taking the key
  // from the XML, and the second pass sends it.
  Pedido(14, 1, 3, 0, 3, "", "C:\\Notas\\antigo.xml", NotaXml(Chave(14)));
  Pedido(15, 1, 3, 2, 3, Chave(15), Chave(15) + "-nfe.xml", NotaXml(Chave(15)));
  Pedido(16, 2, 3, 0, 1, Chave(16), Chave(16) + "-nfe.xml", NotaXml(Chave(16)));
  Pedido(17, 2, 3, 0, 3, Chave(17), Chave(17) + "-nfe.xml", std::nullopt);

  // The user's own run-time folder, apart from the program folder: what the
  // sender keeps goes there.
  const std::filesystem::path execucao = pasta_ / "execucao";
  // create_directory leaves the permissions to the umask, so the next step sets them explicitly to
  // owner-only.
  std::filesystem::create_directory(execucao);
  ASSERT_EQ(::chmod(execucao.c_str(), 0700), 0);
  auto worker = Worker();
  worker->SetPastaExecucao(execucao);
  // Order 17 is counted although it has no XML to send: pending means owed, not sendable. It is
  // still the one waiting when the counters are read at the end.
  EXPECT_EQ(worker->ContarCupons(), 4);  // 10, 13, 14 and 17
  worker->RunOnePass();
  EXPECT_EQ(Status(10), 2);
  EXPECT_EQ(Status(13), 2);
  EXPECT_EQ(Status(14), 0);
  // Orders 10 and 13 are marked by now, so this pass sends order 14 alone and meets order 17 again
  // without sending anything for it.
  worker->RunOnePass();
  EXPECT_EQ(Status(14), 2);
  EXPECT_EQ(Status(11), std::nullopt);
  EXPECT_EQ(Status(12), 0);
  EXPECT_EQ(Status(15), 2);
  EXPECT_EQ(Status(16, 2), 0);
  EXPECT_EQ(Status(17, 2), 0);

  const std::vector<Envio> envios = Envios();
  // Four requests for three sales: the coupon of 10, the coupon and cancellation of 13, then the
  // coupon of 14 from the second pass. The indexes below rely on that order, coupon before
  // cancellation.
  ASSERT_EQ(envios.size(), 4u);
  EXPECT_EQ(envios[0].caminho, kCupom);
  EXPECT_EQ(envios[0].corpo["codigoOriginal"], "10");
  EXPECT_EQ(envios[0].corpo["numeroChaveNf"], chaveAssinada);
  EXPECT_EQ(envios[0].corpo["rotaId"], "15");
  EXPECT_EQ(envios[0].corpo["caixaId"], "4");
  // Empty because the fixture's client configuration sets no online stock; the register "4" above
  // comes from the movement inserted for this order.
  EXPECT_EQ(envios[0].corpo["estoqueId"], "");
  EXPECT_EQ(envios[0].xml, notaAssinada) << "the signed bytes must travel unchanged";
  EXPECT_EQ(envios[1].caminho, kCupom);
  // The stored key had a leading blank and a dot after its tenth character; the request must carry
  // the bare 44 digits.
  EXPECT_EQ(envios[1].corpo["numeroChaveNf"], Chave(13));
  EXPECT_EQ(envios[1].xml, NotaXml(Chave(13)));
  EXPECT_EQ(envios[2].caminho, kCancelado);
  EXPECT_EQ(envios[2].xml, "<procEventoNFe>cancelamento ção</procEventoNFe>");
  EXPECT_EQ(envios[3].caminho, kCupom);
  EXPECT_EQ(envios[3].corpo["numeroChaveNf"], Chave(14));
  EXPECT_EQ(envios[3].xml, NotaXml(Chave(14)));

  // The repaired row names the file its own container holds.
  db::Connection outra = db_->Connect();
  // Read through a new connection, so the repair is seen as committed. File name, key and
  // container entry have to change together: a row naming a file its container lacks would break
  // the lookup by name.
  db::Transaction t(outra);
  db::Statement s(t, "SELECT NTFI_ARQUIVO_XML, NTFI_CHAVE_ACESSO_NFE, NTFI_XML FROM NOTAS_FISCAIS WHERE NTFI_ID = 14");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetText(0), Chave(14) + "-nfe.xml");
  EXPECT_EQ(s.GetText(1), Chave(14));
  const auto entradas = shared::DescomprimirBytes(s.GetBinary(2).value());
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].name, Chave(14) + "-nfe.xml");
  EXPECT_EQ(entradas[0].data, NotaXml(Chave(14)));
  const std::filesystem::path copia = execucao / "Notas" / (Chave(14) + "-nfe.xml");
  EXPECT_EQ(platform::ReadTextFile(copia, platform::TextEncoding::kAsIs), NotaXml(Chave(14)));
  struct stat st {};
  ASSERT_EQ(::stat(copia.c_str(), &st), 0);
  // 0022 covers the write bits of group and others, so neither may change the copy. The same mask
  // is applied to the folder below.
  EXPECT_EQ(st.st_mode & 0022, 0u) << "written by this user alone";
  ASSERT_EQ(::stat(copia.parent_path().c_str(), &st), 0);
  // A set-group-ID folder would hand its own group to each file created in it.
  EXPECT_EQ(st.st_mode & S_ISGID, 0u);
  EXPECT_EQ(st.st_mode & 0022, 0u);

  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  // Three successes for orders 10, 13 and 14: the cancelled sale counts once although it took two
  // requests. The one still waiting is order 17.
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kSaibSucesso), 3);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kSaibAguardando), 1);
  const std::string log = Log();
  EXPECT_NE(log.find("Pedido 17: nota sem XML armazenado; fica pendente."), std::string::npos) << log;
  EXPECT_EQ(log.find("token-secreto"), std::string::npos);
}

TEST_F(EnviaSaibTest, ARefusedCancellationIsRememberedAndOnlyItIsSentAgain) {
  // The order is cancelled (4) while its note is still in situation 3. The order's status alone is
  // enough to make the sale owe a cancellation.
  Pedido(20, 1, 4, 0, 3, Chave(20), Chave(20) + "-nfe.xml", NotaXml(Chave(20)), "<cancelamento/>");
  respostasCancelamento_ = {R"({"sucesso":false,"mensagem":"fora do ar","erro":{"message":"tente depois","status":503}})"};
  auto worker = Worker();
  // The coupon is accepted and the cancellation refused, so the order must stay unmarked while the
  // accepted half is remembered. The second pass then sends the cancellation alone, and the third
  // finds nothing left to do.
  worker->RunOnePass();
  EXPECT_EQ(Status(20), 0);
  worker->RunOnePass();
  EXPECT_EQ(Status(20), 2);
  worker->RunOnePass();
  std::vector<std::string> caminhos;
  for (const Envio& e : Envios()) caminhos.push_back(e.caminho);
  EXPECT_EQ(caminhos, (std::vector<std::string>{kCupom, kCancelado, kCancelado}));
  const std::string log = Log();
  // The log names the cancellation XML where it was unpacked for its send.
  const std::filesystem::path unpacked =
      std::filesystem::path(platform::GetTempDirectory()) / (Chave(20) + "-nfe_Cancelamento.xml");
  // Searching for the line with its full path and line ending gives a position from which the two
  // refusal messages are sought, proving they follow this send.
  const size_t cancelamento = log.find("]-Enviando cancelamento da nota..." + unpacked.string() + "\r\n");
  ASSERT_NE(cancelamento, std::string::npos) << log;
  EXPECT_EQ(platform::ReadTextFile(unpacked, platform::TextEncoding::kAsIs), "<cancelamento/>");
  EXPECT_NE(log.find("]-fora do ar\r\n", cancelamento), std::string::npos) << log;
  EXPECT_NE(log.find("]-tente depois\r\n", cancelamento), std::string::npos) << log;
  // Entries are keyed by company and order, "1_20" here. Once the order is marked, nothing may
  // remain under that key in the file.
  EXPECT_FALSE(platform::IniFile::Load(worker->ArquivoCancelamentosPendentes()).ValueExists("ACEITOS_SAIBWEB", "1_20"));
}

// The sale is cancelled at the till while SaibWeb receives its coupon: the
// order is not marked received, and the next pass sends the cancellation
// (and only it) before marking it.
TEST_F(EnviaSaibTest, ASaleCancelledWhileItsCouponIsSentIsMarkedOnlyAfterItsCancellationGoes) {
  // The cancellation XML is stored from the start while order and note still say authorised (3).
  // Its presence alone must not cause a cancellation to be sent.
  Pedido(21, 1, 3, 0, 3, Chave(21), Chave(21) + "-nfe.xml", NotaXml(Chave(21)), "<cancelamento/>");
  // Runs on the server's side, hence a connection of its own instead of conn_. Both updates are
  // committed before the coupon's acceptance is returned, so the worker tries to mark a sale that
  // has already changed.
  aoReceber_ = [this](const std::string& caminho) {
    if (caminho != kCupom) return;
    db::Connection outra = db_->Connect();
    db::ExecuteAutoCommit(outra, "UPDATE PEDIDO_FAT SET PDFT_STATUS_ID = 4 WHERE PDFT_ID = 21");
    db::ExecuteAutoCommit(outra, "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4 WHERE NTFI_ID = 21");
  };
  auto worker = Worker();
  // The coupon goes, but the status stays 0: marking it 2 now would take the sale out of the queue
  // with its cancellation never sent.
  worker->RunOnePass();
  EXPECT_EQ(Status(21), 0);
  worker->RunOnePass();
  EXPECT_EQ(Status(21), 2);
  std::vector<std::string> caminhos;
  for (const Envio& e : Envios()) caminhos.push_back(e.caminho);
  EXPECT_EQ(caminhos, (std::vector<std::string>{kCupom, kCancelado}));
  EXPECT_NE(Log().find("Pedido 21: a venda ou a nota mudou depois que foi lida"), std::string::npos) << Log();
}

// What SaibWeb accepted lives in the database: the uplinker of another OS
// user (a run-time folder of its own) that works the queue next sends only
// what is still owed, never the coupon again; once the order is marked the
// record goes.
class EnviaSaibOutroUsuarioTest : public EnviaSaibTest {};

TEST_F(EnviaSaibOutroUsuarioTest, WhatSaibWebAcceptedIsFoundByTheNextHolderOfTheQueue) {
  Pedido(20, 1, 4, 0, 3, Chave(20), Chave(20) + "-nfe.xml", NotaXml(Chave(20)), "<cancelamento/>");
  respostasCancelamento_ = {R"({"sucesso":false,"mensagem":"fora do ar","erro":{"message":"tente depois","status":503}})"};
  // Counts the database records for order 20 on the fixture's connection. The cursor is closed and
  // the transaction committed, so each call starts a new one and sees what the worker committed in
  // between.
  const auto registros = [this] {
    db::Transaction t(conn_);
    db::Statement s(t, "SELECT COUNT(*) FROM SAIBWEB_ACEITO WHERE SWAC_PDFT_ID = 20 AND SWAC_PDFT_EMPR_ID = 1");
    s.Execute();
    EXPECT_TRUE(s.Fetch());
    const int n = s.GetInt(0).value_or(-1);
    s.CloseCursor();
    t.Commit();
    return n;
  };
  for (const char* usuario : {"maria", "joao"}) {
    std::filesystem::create_directory(pasta_ / usuario);
    ASSERT_EQ(::chmod((pasta_ / usuario).c_str(), 0700), 0);
  }
  {
    // The first worker is destroyed at the end of this block, with its connection and whatever it
    // held in memory. The second has another run-time folder, so the database is what the two have
    // in common.
    auto maria = Worker();
    maria->SetPastaExecucao(pasta_ / "maria");
    maria->RunOnePass();
  }
  EXPECT_EQ(Status(20), 0);
  EXPECT_EQ(registros(), 1);
  auto joao = Worker();
  joao->SetPastaExecucao(pasta_ / "joao");
  joao->RunOnePass();
  EXPECT_EQ(Status(20), 2);
  // One coupon over both users: the second one sends just the cancellation that was refused to the
  // first. A second kCupom here would mean the record was not found.
  std::vector<std::string> caminhos;
  for (const Envio& e : Envios()) caminhos.push_back(e.caminho);
  EXPECT_EQ(caminhos, (std::vector<std::string>{kCupom, kCancelado, kCancelado}));
  EXPECT_EQ(registros(), 0);
}

// What SaibWeb accepted is never sent again: a mark refused once (a trigger)
// is only tried again, and the sale counted once. A remembered entry counts
// only for the note whose access key it names: one left by another database
// for the same order number holds nothing back.
TEST_F(EnviaSaibTest, WhatSaibWebAcceptedIsNotSentAgainAndOnlyItsOwnNoteCounts) {
  // Lists the orders whose updates the trigger refuses. Deleting the rows later lifts the block
  // without touching the trigger.
  Executar("CREATE TABLE MARCA_BLOQUEADA (PEDIDO INTEGER)");
  Executar("INSERT INTO MARCA_BLOQUEADA VALUES (80)");
  Executar("INSERT INTO MARCA_BLOQUEADA VALUES (81)");
  Executar("CREATE EXCEPTION E_MARCA_BLOQUEADA 'pedido em uso'");
  // Created after the table and the exception, since its body names both. It refuses the marking
  // of 80 and 81 after their documents have been accepted, the moment at which forgetting would
  // cause a repeat.
  Executar("CREATE TRIGGER TG_MARCA_BLOQUEADA FOR PEDIDO_FAT BEFORE UPDATE AS BEGIN "
           "IF (EXISTS(SELECT 1 FROM MARCA_BLOQUEADA WHERE PEDIDO = NEW.PDFT_ID)) THEN EXCEPTION E_MARCA_BLOQUEADA; END");
  Pedido(80, 1, 3, 0, 3, Chave(80), Chave(80) + "-nfe.xml", NotaXml(Chave(80)));
  Pedido(81, 1, 4, 0, 4, Chave(81), Chave(81) + "-nfe.xml", NotaXml(Chave(81)), "<cancelamento81/>");
  Pedido(82, 1, 4, 0, 4, Chave(82), Chave(82) + "-nfe.xml", NotaXml(Chave(82)), "<cancelamento82/>");
  Pedido(83, 1, 3, 0, 3, Chave(83), Chave(83) + "-nfe.xml", NotaXml(Chave(83)));
  auto worker = Worker();
  platform::IniFile outroBanco;
  // An entry holds the note's key, with ";CANCELAMENTO" added when the cancellation was accepted
  // too. These carry the keys of notes 99 and 98; if the order number alone were matched, the
  // coupons of 82 and 83 would be held back.
  outroBanco.WriteString("ACEITOS_SAIBWEB", "1_82", Chave(99));
  outroBanco.WriteString("ACEITOS_SAIBWEB", "1_83", Chave(98) + ";CANCELAMENTO");
  platform::WriteTextFile(worker->ArquivoCancelamentosPendentes(), outroBanco.ToText());

  worker->RunOnePass();
  EXPECT_EQ(Status(80), 0);
  EXPECT_EQ(Status(81), 0);
  Executar("DELETE FROM MARCA_BLOQUEADA");
  // With the block gone, the first of these passes marks 80 and 81 without sending anything, and
  // the second shows that nothing more happens once all four are marked.
  worker->RunOnePass();
  worker->RunOnePass();

  // Grouped by key, so each sale's own sequence can be checked without fixing how the four sales
  // interleave.
  std::map<std::string, std::vector<std::string>> porChave;
  for (const Envio& e : Envios()) porChave[e.corpo["numeroChaveNf"].get<std::string>()].push_back(e.caminho);
  struct Linha {
    int pedido;
    std::vector<std::string> caminhos;
  } linhas[] = {{80, {kCupom}}, {81, {kCupom, kCancelado}}, {82, {kCupom, kCancelado}}, {83, {kCupom}}};
  for (const Linha& linha : linhas) {
    SCOPED_TRACE("pedido " + std::to_string(linha.pedido));
    EXPECT_EQ(porChave[Chave(linha.pedido)], linha.caminhos);
    EXPECT_EQ(Status(linha.pedido), 2);
  }
  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  // One success per sale. Orders 80 and 81 needed two passes to be marked and must not be counted
  // in both.
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kSaibSucesso), 4);
  const platform::IniFile restantes = platform::IniFile::Load(worker->ArquivoCancelamentosPendentes());
  for (const char* pedido : {"1_80", "1_81", "1_82", "1_83"}) {
    EXPECT_FALSE(restantes.ValueExists("ACEITOS_SAIBWEB", pedido)) << pedido;
  }
  EXPECT_NE(Log().find("E_MARCA_BLOQUEADA"), std::string::npos);
}

// Another program holds a sale's row locked (its edit not yet committed)
// when SaibWeb has taken the coupon: the mark gives up after a short wait
// instead of holding the worker, the next sale is marked in the same pass,
// and once the lock is let go the sale is marked without its coupon going
// a second time.
class TravaDeOutroProgramaSaibTest : public EnviaSaibTest {};

TEST_F(TravaDeOutroProgramaSaibTest, ASaleLockedByAnotherProgramIsMarkedLaterAndTheOthersGoOn) {
  Pedido(84, 1, 3, 0, 3, Chave(84), Chave(84) + "-nfe.xml", NotaXml(Chave(84)));
  Pedido(85, 1, 3, 0, 3, Chave(85), Chave(85) + "-nfe.xml", NotaXml(Chave(85)));
  auto worker = Worker();
  // A separate connection plays the other program. Its transaction is kept in a pointer so the
  // test decides when the lock ends.
  platform::db::Connection outroPrograma = db_->Connect();
  auto trava = std::make_unique<platform::db::Transaction>(outroPrograma);
  // Assigning the column to itself changes no data, yet the update locks the row until its
  // transaction ends.
  trava->Execute("UPDATE PEDIDO_FAT SET PDFT_ID = PDFT_ID WHERE PDFT_ID = 84 AND PDFT_EMPR_ID = 1");
  worker->RunOnePass();
  EXPECT_EQ(Status(84), 0);
  EXPECT_EQ(Status(85), 2);
  // The lock must be gone before the second pass, or order 84 could not be marked then either.
  trava->Rollback();
  trava.reset();
  worker->RunOnePass();
  EXPECT_EQ(Status(84), 2);
  std::map<std::string, int> cupons;
  for (const Envio& e : Envios()) ++cupons[e.corpo["numeroChaveNf"].get<std::string>()];
  // Exactly one coupon each, although 84 was handled in two passes: the second pass relied on the
  // remembered acceptance.
  EXPECT_EQ(cupons[Chave(84)], 1);
  EXPECT_EQ(cupons[Chave(85)], 1);
}

// Only the companies whose active SaibWeb settings name the chosen company's
// account have their sales sent there: the account as the client calls it,
// so a final "/" on the address or a pasted line break or tab around the
// token or address still names the same one.
TEST_F(EnviaSaibTest, AnotherCompanysSalesGoOnlyToTheAccountItsSettingsName) {
  // Each row varies one point: 3 has another token, 5 is inactive, 6 ends its address in "/", 7
  // has a line break after the token, 8 has a tab, slash and line break around the address, and 9
  // has another address. Company 4 is left without settings.
  struct Conta {
    int empresa;
    const char* ativa;
    std::string token;
    std::string endereco;
  } contas[] = {{3, "1", "token-da-loja-3", "https://saib.exemplo"},
                {5, "0", "token-secreto", "https://saib.exemplo"},
                {6, "1", "token-secreto", "https://saib.exemplo/"},
                {7, "1", "token-secreto\r\n", "https://saib.exemplo"},
                {8, "1", "token-secreto", "\thttps://saib.exemplo/\r\n"},
                {9, "1", "token-secreto", "https://outra.exemplo"}};
  for (const Conta& conta : contas) {
    Executar("INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_FLG_INT_ATIVA, CSWE_TOKEN, CSWE_BASEURL) "
             "VALUES (1, :EMPR, :ATIVA, :TOKEN, :URL)",
             {{"EMPR", conta.empresa}, {"ATIVA", std::string(conta.ativa)}, {"TOKEN", conta.token},
              {"URL", conta.endereco}});
  }
  struct Linha {
    int pedido;
    int empresa;
    bool enviado;
  } linhas[] = {{100, 1, true},  {101, 2, true},  {102, 3, false}, {103, 4, false}, {104, 5, false},
                {105, 6, true},  {106, 7, true},  {107, 8, true},  {108, 9, false}};
  for (const Linha& linha : linhas) {
    Pedido(linha.pedido, linha.empresa, 3, 0, 3, Chave(linha.pedido), Chave(linha.pedido) + "-nfe.xml",
           NotaXml(Chave(linha.pedido)));
  }
  auto worker = Worker();
  // Orders 100, 101, 105, 106 and 107, of companies 1, 2, 6, 7 and 8. Counting and sending must
  // choose the same companies, or the pending number would include sales that never leave.
  EXPECT_EQ(worker->ContarCupons(), 5);
  worker->RunOnePass();
  std::set<std::string> enviadas;
  for (const Envio& e : Envios()) enviadas.insert(e.corpo["numeroChaveNf"].get<std::string>());
  for (const Linha& linha : linhas) {
    SCOPED_TRACE("empresa " + std::to_string(linha.empresa));
    // The sales of the other companies must be neither sent nor marked, so they stay available to
    // a sender working for their own account.
    EXPECT_EQ(enviadas.count(Chave(linha.pedido)), linha.enviado ? 1u : 0u);
    EXPECT_EQ(Status(linha.pedido, linha.empresa), linha.enviado ? 2 : 0);
  }
}

// The point of sale may leave the file name empty, or name only a folder: the
// note's own container still holds its XML, and the sale is sent from it.
TEST_F(EnviaSaibTest, ANoteWithoutAUsableFileNameIsSentFromItsContainer) {
  Pedido(110, 1, 3, 0, 3, Chave(110), Chave(110) + "-nfe.xml", NotaXml(Chave(110)));
  Pedido(111, 1, 4, 0, 4, Chave(111), Chave(111) + "-nfe.xml", NotaXml(Chave(111)), "<cancelamento111/>");
  // Changed after insertion because Pedido names the container's entries from the file name. The
  // entries keep their proper names while the row's column becomes empty here and folder-only on
  // the next line.
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = NULL WHERE NTFI_ID = 110");
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_ARQUIVO_XML = 'C:\\Notas\\' WHERE NTFI_ID = 111");
  auto worker = Worker();
  worker->RunOnePass();
  const std::vector<Envio> envios = Envios();
  // The coupon of 110, then the coupon and the cancellation of 111: the cancellation too must be
  // found without help from the row's file name.
  ASSERT_EQ(envios.size(), 3u);
  EXPECT_EQ(envios[0].xml, NotaXml(Chave(110)));
  EXPECT_EQ(envios[1].xml, NotaXml(Chave(111)));
  EXPECT_EQ(envios[2].caminho, kCancelado);
  EXPECT_EQ(envios[2].xml, "<cancelamento111/>");
  EXPECT_EQ(Status(110), 2);
  EXPECT_EQ(Status(111), 2);
}

TEST_F(EnviaSaibTest, ARefusedCouponStaysPendingWithMessageThenErrorLogged) {
  // Insertion gives the note number 1000 + 30, the 1030 expected in the log line; without a cash
  // movement nothing is expected after "Caixa:".
  Pedido(30, 1, 3, 0, 3, Chave(30), Chave(30) + "-nfe.xml", NotaXml(Chave(30)));
  respostasCupom_ = {R"({"sucesso":false,"mensagem":"Cupom inválido","erro":{"message":"chave duplicada","status":422}})"};
  auto worker = Worker();
  worker->RunOnePass();
  EXPECT_EQ(Status(30), 0);
  const std::string log = Log();
  // The sale's line, then the service's message, then its error.
  const auto venda = log.find("ChaveNFE:" + Chave(30) + "|NumeroNfe:1030|Rota:15|Caixa:");
  const auto mensagem = log.find("]-Cupom inválido\r\n");
  const auto erro = log.find("]-chave duplicada\r\n");
  ASSERT_NE(venda, std::string::npos) << log;
  // npos is the largest position, so this comparison also holds when the message is missing; the
  // assertion after it is what rules that out.
  EXPECT_LT(venda, mensagem);
  ASSERT_NE(mensagem, std::string::npos) << log;
  ASSERT_NE(erro, std::string::npos) << log;
  EXPECT_LT(mensagem, erro);
  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kSaibSucesso), 0);
}

// A token SaibWeb refuses (HTTP 401) leaves the sale owed, and its log says
// why rather than two empty lines.
TEST_F(EnviaSaibTest, ARefusedTokenIsLoggedWithItsCause) {
  Pedido(31, 1, 3, 0, 3, Chave(31), Chave(31) + "-nfe.xml", NotaXml(Chave(31)));
  // Replaces the fixture's handler completely, so scripted replies and hooks play no part in this
  // test.
  servidor_.SetHandler([](const RecordedRequest&) {
    ScriptedReply resposta;
    resposta.status = 401;
    resposta.body = R"({"message":"token inválido"})";
    return resposta;
  });
  auto worker = Worker();
  worker->RunOnePass();
  EXPECT_EQ(Status(31), 0);
  // One refused coupon means one request in the pass: it is not repeated at once.
  EXPECT_EQ(servidor_.Requests().size(), 1u);
  const std::string log = Log();
  EXPECT_NE(log.find("]-Não foi possível enviar o cupom fiscal ao SaibWeb [HTTP/1.1 401"), std::string::npos) << log;
  EXPECT_EQ(log.find("token-secreto"), std::string::npos) << log;
}

TEST_F(EnviaSaibTest, StockPlaceFollowsTheOnlineStockSettingAndCashRegisterTheCompanySetting) {
  // Applies to both companies' rows. The register setting is changed in the database, while the
  // stock setting below is changed in the client's configuration.
  Executar("UPDATE CONF_SAIBWEB SET CSWE_SINCRONIZA_CAIXA = 0");
  Pedido(40, 1, 3, 0, 3, Chave(40), Chave(40) + "-nfe.xml", NotaXml(Chave(40)));
  // The order does have a movement through register 9, so the empty caixaId expected below is due
  // to the setting and not to missing data.
  Caixa(40, 9);
  shared::saibweb::TSaibWebConfig config = cliente_.Config();
  config.flgEstOnline = 1;
  config.genIdEstOnline = 7;
  // Has to come before Worker(), which takes its copy of the client.
  cliente_.SetConfig(config);
  auto worker = Worker();
  worker->RunOnePass();
  const auto envios = Envios();
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_EQ(envios[0].corpo["estoqueId"], "7");
  EXPECT_EQ(envios[0].corpo["caixaId"], "");
}

// An order whose repair the database refuses is that order's failure: logged
// once, and the order behind it is sent in the same pass.
TEST_F(EnviaSaibTest, AnOrderThatFailsDoesNotStopThePassAndIsLoggedOnce) {
  Executar("CREATE EXCEPTION E_NOTA_BLOQUEADA 'nota bloqueada'");
  // Refuses updates of note 60 alone. That note has no key, so the pass must update it for the
  // repair and fails there, before anything is sent; order 61 needs no such update.
  Executar("CREATE TRIGGER TG_NOTA_BLOQUEADA FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
           "IF (NEW.NTFI_ID = 60) THEN EXCEPTION E_NOTA_BLOQUEADA; END");
  Pedido(60, 1, 3, 0, 3, "", "antigo.xml", NotaXml(Chave(60)));
  Pedido(61, 1, 3, 0, 3, Chave(61), Chave(61) + "-nfe.xml", NotaXml(Chave(61)));
  auto worker = Worker();
  EXPECT_NO_THROW(worker->RunOnePass());
  EXPECT_EQ(Status(61), 2);
  EXPECT_EQ(Status(60), 0);
  const std::string log = Log();
  const size_t falha = log.find("Pedido 60: ");
  ASSERT_NE(falha, std::string::npos) << log;
  EXPECT_NE(log.find("E_NOTA_BLOQUEADA", falha), std::string::npos) << log;
  // Searching again from just past the first hit finds a second line if there is one.
  EXPECT_EQ(log.find("Pedido 60: ", falha + 1), std::string::npos) << log;
  // That text marks an error that escaped the whole pass, as in the next test. Here the failure
  // has to be contained within its order.
  EXPECT_EQ(log.find("Erro não tratado"), std::string::npos) << log;
}

// A pass that an error escapes is followed by a pause (an eighth of the
// recount interval at first, longer for each error in a row, never above the
// interval), and the order still waiting is sent after it.
TEST_F(EnviaSaibTest, AfterAnUnhandledErrorTheWorkerWaitsAndThenSendsTheNextOrder) {
  using std::chrono::milliseconds;
  struct Caso {
    int erros;
    // With an interval of 5000 ms the first pause is 5000 / 8 = 625, and each further error
    // doubles it: 1250, 2500, 5000. From the fourth on it stays at 5000; 1000 errors check that
    // the doubling neither overflows nor passes the limit.
    long esperado;
  } casos[] = {{0, 0}, {1, 625}, {2, 1250}, {3, 2500}, {4, 5000}, {9, 5000}, {1000, 5000}};
  for (const Caso& c : casos) {
    EXPECT_EQ(DbServiceWorker::EsperaAposErros(c.erros, milliseconds(5000)).count(), c.esperado) << c.erros;
  }

  // The first pass fails as a lost database would make it fail.
  class FalhaUmaVez : public TEnviaSAIB {
   public:
    using TEnviaSAIB::TEnviaSAIB;
    // Throws before the real pass begins, so the first attempt sends nothing and order 70 is still
    // waiting after the pause. The counter is used by the worker's thread alone.
    void RunOnePass() override {
      if (passes_++ == 0) throw std::runtime_error("conexão perdida");
      TEnviaSAIB::RunOnePass();
    }

   private:
    int passes_ = 0;
  };
  Pedido(70, 1, 3, 0, 3, Chave(70), Chave(70) + "-nfe.xml", NotaXml(Chave(70)));
  // Set up by hand since Worker() builds the plain class. Conectar is not called here: Start has
  // to lead to the connection by itself.
  FalhaUmaVez worker(db_->Params(), cliente_);
  worker.SetPastaPrograma(pasta_.Path());
  worker.SetArquivoLog(pasta_ / "log_sincronismo_saibweb.txt");
  worker.SetArquivoContadores(pasta_ / "status_zozerirorad.txt");
  // An eighth of 400 ms is the 50 ms pause looked for in the log.
  worker.SetIntervaloRecontagem(milliseconds(400));
  worker.Start();
  (void)platform::testing::EsperaAte([&] { return Status(70) == 2; });
  // The thread is ended and joined before the final checks, so the log is complete when read. If
  // the polling above ran out of time, the status check that follows reports it.
  worker.Terminate();
  worker.WaitFor();
  EXPECT_EQ(Status(70), 2);
  const std::string log = Log();
  const size_t erro = log.find("TEnviaSAIB->Erro não tratado!!!!\rconexão perdida");
  ASSERT_NE(erro, std::string::npos) << log;
  const size_t espera = log.find("#Esperar após erro:50ms#", erro);
  ASSERT_NE(espera, std::string::npos) << log;
  // Nothing ran between the error and its pause.
  EXPECT_EQ(log.find("#IncluirNFCE#", erro), log.find("#IncluirNFCE#", espera)) << log;
  EXPECT_LT(espera, log.find("#sucesso_envio pedido número:70#")) << log;
  EXPECT_EQ(log.find("Erro não tratado", espera), std::string::npos) << log;
}

TEST_F(EnviaSaibTest, IdleWaitRecountsTrimsMemoryWakesForANewSaleAndEndsAtTermination) {
  auto worker = Worker();
  // Atomic because the worker's thread increments it while the test's thread polls it.
  std::atomic<int> aparas{0};
  worker->SetIntervaloRecontagem(std::chrono::milliseconds(20));
  worker->SetAparaMemoria([&] { ++aparas; });
  worker->Start();
  // Two trims show that the wait goes round repeatedly on its short interval, with an empty queue,
  // before the sale is inserted.
  EXPECT_TRUE(platform::testing::EsperaAte([&] { return aparas.load() >= 2; }));
  Pedido(50, 1, 3, 0, 3, Chave(50), Chave(50) + "-nfe.xml", NotaXml(Chave(50)));
  EXPECT_TRUE(servidor_.WaitForRequests(1, std::chrono::minutes(2)));
  EXPECT_TRUE(platform::testing::EsperaAte([&] { return Status(50) == 2; }));
  // Switched off while it waits, the sender ends without another pass.
  EXPECT_TRUE(platform::testing::EsperaAte([&] {
    // The log is read once per attempt, so both searches look at the same text. The condition
    // holds when a wait begins after the sale's success line, which puts the coming Terminate
    // inside a wait.
    const std::string log = Log();
    const size_t enviado = log.find("#sucesso_envio pedido número:50#");
    return enviado != std::string::npos && log.find("#Esperar#", enviado) != std::string::npos;
  }));
  // Taken before Terminate and compared after the thread has ended: an equal count means that
  // stopping did not set off another pass.
  const size_t passesAntes = Ocorrencias(Log(), "#IncluirNFCE#");
  worker->Terminate();
  worker->WaitFor();
  const std::string log = Log();
  EXPECT_EQ(Ocorrencias(log, "#IncluirNFCE#"), passesAntes) << log;
  // The first start message must directly follow the "]-" that closes a log line's prefix; the 2
  // is the length of those characters.
  EXPECT_EQ(log.find("Iniciando envio SAIBWEB..."), log.find("]-Iniciando") + 2) << log;
  EXPECT_NE(log.find("#Esperar#"), std::string::npos);
  EXPECT_NE(log.find("#ContarCupons#"), std::string::npos);
  EXPECT_NE(log.find("Encerrando envio Saibweb..."), std::string::npos);
}

// Several users' uplinkers share the queue through a lease. A holder stopped
// past its bound while sending (another took the queue meanwhile) ends the
// pass it had begun once it runs again: the orders behind stay, untouched,
// for the holder.
class EnviaSaibPosseTest : public EnviaSaibTest {
 protected:
  // The confirmation is set for the whole process and captures a local of the test by reference.
  // Clearing it here, which also happens after a failed assertion, keeps later tests from calling
  // it once that local is gone.
  void TearDown() override { platform::net::DefinirConfirmacaoAntesDoEnvio({}); }
};

TEST_F(EnviaSaibPosseTest, AHolderThatLostTheQueueMidPassLeavesTheOrdersBehindUntouched) {
  Pedido(80, 1, 3, 0, 3, Chave(80), Chave(80) + "-nfe.xml", NotaXml(Chave(80)));
  Pedido(81, 1, 3, 0, 3, Chave(81), Chave(81) + "-nfe.xml", NotaXml(Chave(81)));
  Pedido(82, 1, 3, 0, 3, "", "antigo.xml", NotaXml(Chave(82)));
  // Set on the server's side and read by the worker's checks, hence atomic. The same function
  // serves the check before a send and the worker's own check, so both lose the queue at one
  // moment.
  std::atomic<bool> perdida{false};
  const auto confirma = [&] { return !perdida.load(); };
  platform::net::DefinirConfirmacaoAntesDoEnvio(confirma);
  // The queue is lost while the coupon of order 80 is already at the server, so that request
  // cannot be taken back; what matters is what the worker does next.
  aoReceber_ = [&](const std::string& caminho) {
    if (caminho == kCupom) perdida = true;
  };
  auto worker = Worker();
  worker->SetConfirmaPosse(confirma);
  worker->RunOnePass();
  // Order 80's coupon alone. Order 81 would have been a second send and order 82 a repair of its
  // row, so the two cover both kinds of work that must stop.
  EXPECT_EQ(servidor_.Requests().size(), 1u);
  EXPECT_EQ(Status(81), 0);
  EXPECT_EQ(Status(82), 0);
  db::Connection outra = db_->Connect();
  db::Transaction t(outra);
  db::Statement s(t, "SELECT NTFI_CHAVE_ACESSO_NFE, NTFI_ARQUIVO_XML FROM NOTAS_FISCAIS WHERE NTFI_ID = 82");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetText(0).value_or(""), "") << "a holder without the queue repaired the note's row";
  EXPECT_EQ(s.GetText(1).value_or(""), "antigo.xml");
  t.Commit();
  const std::string log = Log();
  // One coupon did go out, so the log must not say that nothing was sent; it has to give the
  // unconfirmed queue as the reason instead.
  EXPECT_EQ(log.find("Nada foi enviado"), std::string::npos) << log;
  EXPECT_NE(log.find("A fila de transmissão não está confirmada com este programa"), std::string::npos) << log;
}

}  // namespace
}  // namespace transmitter
