// The NFC-e worker end to end: a fresh embedded database, the company's
// CONF_NFE row, a test certificate in the store folder named by its serial,
// a services table pointing at the fake tax authority on 127.0.0.1, and
// signed notes stored as the point of sale stores them.
#include "transmitter/workers/nfce/envia_nfce.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/testing/token_teste.h"
#include "nfe_component/security/pin_token.h"
#include "nfe_component/writer/nfe_w.h"
#include "platform/core/counters_file.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini_file.h"
#include "platform/core/link_free_open.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"
#include "platform/core/win1252.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/net/http_transfer.h"
#include "platform/testing/espera_ate.h"
#include "platform/testing/other_user.h"
#include "platform/testing/refused_address.h"
#include "platform/testing/run_tool.h"
#include "shared/xmlzip/xml_zip.h"
#include "platform/testing/source_tree.h"
#include "shared/funcoes/identidade_banco.h"
#include "transmitter/workers/arquivo_execucao.h"
#include "transmitter/workers/nfce/evento_guardado.h"
#include "transmitter/workers/regras_fila_banco.h"

namespace transmitter {
namespace {

using nfe::teste::Roteiro;
using nfe::teste::TestPki;
namespace fs = std::filesystem;

constexpr int32_t kEmpresa = 1;

struct Linha {
  int situacao = 0;
  std::string chave, protocolo, recibo, motivo, arquivo, validacao;
  int status = 0;
  std::string xml, xmlCancelamento;
  std::string protocoloCanc, chaveCanc, justificativaCanc;
  bool temDataCanc = false;
};

class NfceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = nfe::teste::PastaTemporaria("nfce");
    const fs::path store = fs::path(pasta_) / "Certificados" / "CurrentUser" / "My";
    fs::create_directories(store);
    fs::copy_file(TestPki().clientP12, store / "empresa.p12");
    std::ofstream(fs::path(pasta_) / "FiscalNFeServicos.ini") << fake_.TabelaServicos();
    conexao_ = db_.Connect();
    InserirConfNfe(kEmpresa, 1);
    Reiniciar();
  }

  // A new worker, as uplinker started again after a crash that left no kept
  // authorisation on disk (a run-time folder it could not write): only the
  // authority knows what it authorised.
  void ReiniciarSemAutorizacoesGuardadas() {
    worker_.reset();
    fs::remove_all(fs::path(pasta_) / "AutorizacoesNaoGravadas");
    Reiniciar();
  }

  // A new worker, as uplinker started again has: nothing kept in memory.
  void Reiniciar() {
    worker_.reset();
    worker_ = std::make_unique<TEnviaNFCE>(db_.Params(), platform::UiPoster{}, &dialogs_);
    worker_->SetPastaPrograma(pasta_);
    worker_->SetArquivoLog(fs::path(pasta_) / "log_nfce_zozerirorad.txt");
    worker_->SetArquivoContadores(fs::path(pasta_) / "status_zozerirorad.txt");
    worker_->SetArquivoCA(TestPki().caCert);
    worker_->SetArquivoRegrasFila(fs::path(pasta_) / "uplinker.ini");
  }

  void Executar(std::string_view sql, const platform::db::Params& params = {}) {
    platform::db::Transaction t(conexao_);
    t.Execute(sql, params);
    t.Commit();
  }

  void InserirConfNfe(int32_t empresa, int sslLib) {
    Executar(
        "INSERT INTO CONF_NFE (CNFE_ID, CNFE_EMPR_ID, CNFE_CNPJ, CNFE_CERTIFICADO_SERIE, CNFE_CERTIFICADO_SENHA,"
        " CNFE_UF_WS, CNFE_AMBIENTE, CNFE_VERSAO_PROTOCOLO, CNFE_PATH_SCHEMA, CNFE_NFCE_TOKEN, CNFE_NFCE_IDTOKEN,"
        " CNFE_SSL_LIB, CNFE_CRYPT_LIB, CNFE_HTTP_LIB, CNFE_XML_SIGN_LIB, CNFE_SSL_TYPE, CNFE_NFCE_FORMA_EMISSAO)"
        " VALUES (:ID, :EMPR, '12.345.678/0001-95', :SERIE, :SENHA, 'SP', 2, 1, :SCHEMAS,"
        " 'CSC0TESTE0VAREJON0123', '1', :SSL, :CRYPT, :HTTP, :SIGN, 5, 1)",
        {{"ID", empresa},
         {"EMPR", empresa},
         {"SERIE", TestPki().clientSerial},
         {"SENHA", TestPki().senha},
         {"SCHEMAS", platform::testing::SchemasDir()},
         {"SSL", sslLib},
         {"CRYPT", sslLib == 4 ? 3 : 1},
         {"HTTP", sslLib == 4 ? 2 : 3},
         {"SIGN", sslLib == 4 ? 2 : 4}});
  }

  // The signed note as the point of sale stores it.
  void ConfigurarAssinador(nfe::TFiscalNFe& assinador, int modelo) {
    nfe::teste::ConfigurarPastas(assinador, pasta_ + "/assinador");
    nfe::teste::ConfigurarCertificado(assinador);
    auto& c = assinador.Configuracoes();
    c.Geral().SetModeloDF(modelo == 55 ? nfe::moNFe : nfe::moNFCe);
    c.Geral().SetCSC("CSC0TESTE0VAREJON0123");
    c.Geral().SetIdCSC("1");
    c.WebServices().SetUF("SP");
    c.WebServices().SetAmbiente(nfe::taHomologacao);
    fake_.Configurar(assinador);
  }

  // `infCpl`: a note text of its own, as a corrected note differs from the
  // one that was refused (the key stays the same).
  std::string NotaAssinada(int numero, int modelo = 65, const std::string& infCpl = {}) {
    nfe::TFiscalNFe assinador;
    ConfigurarAssinador(assinador, modelo);
    nfe::TNFe nota;
    if (modelo == 55) {
      nfe::fixtures::NFe400SimplesNacional(nota);
    } else {
      nfe::fixtures::NFCe400(nota);
    }
    nota.emit.CNPJCPF = nfe::teste::kCnpjCertificado;
    nota.ide.tpAmb = nfe::taHomologacao;
    nota.ide.nNF = numero;
    if (!infCpl.empty()) nota.infAdic.infCpl = infCpl;
    nfe::TNFeW w(nota);
    w.GerarXml();
    EXPECT_TRUE(assinador.NotasFiscais().LoadFromString(w.Gerador().ArquivoFormatoXML(), true));
    assinador.NotasFiscais().Assinar();
    chaves_[numero] = assinador.NotasFiscais().Items(0).NumID();
    xmls_[numero] = assinador.NotasFiscais().Items(0).XMLOriginal();
    return xmls_[numero];
  }

  // Another till sends the same note first: the authority then knows it.
  void AutorizadaPorOutroCaixa(int numero) {
    nfe::TFiscalNFe outro;
    ConfigurarAssinador(outro, 65);
    ASSERT_TRUE(outro.NotasFiscais().LoadFromString(xmls_[numero], false));
    ASSERT_TRUE(outro.Enviar(1, false, true));
  }

  struct Semente {
    int32_t id = 1;
    int numero = 1;
    int situacao = 2;
    int statusPedido = 1;
    int modelo = 65;
    std::string arquivo{};  // default: "<key>-nfe.xml"
    std::string entrada{};  // the container's entry name; default: arquivo
    std::string outraEntrada{};  // a further entry holding another signed note
    std::string justificativa{};
    bool xmlDanificado = false;
    bool xmlCortado = false;  // the entry holds the note cut short, as a till that stopped writing leaves it
    double horasAtras = 1;
    int32_t empresa = kEmpresa;
  };

  void InserirNota(Semente s) {
    std::string xml = NotaAssinada(s.numero, s.modelo);
    if (s.xmlCortado) xml.resize(xml.size() / 2);
    if (s.arquivo.empty()) s.arquivo = chaves_[s.numero] + "-nfe.xml";
    std::vector<shared::XmlZipEntry> entradas = {{s.entrada.empty() ? s.arquivo : s.entrada, xml}};
    if (!s.outraEntrada.empty()) {
      const std::string outra = NotaAssinada(s.numero + 500, s.modelo);
      entradas.insert(entradas.begin(), {s.outraEntrada, outra});
    }
    std::string container = shared::ComprimirBytes(entradas);
    if (s.xmlDanificado) container = container.substr(0, container.size() / 2);
    Executar("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_STATUS_ID, PDFT_OMIE_STATUS_ID) VALUES (:ID, :EMPR, :ST, 0)",
             {{"ID", s.id * 10}, {"EMPR", s.empresa}, {"ST", s.statusPedido}});
    Executar(
        "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_XML,"
        " NTFI_ARQUIVO_XML, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA, NTFI_ORIGEM_NOTA,"
        " NTFI_DTA_CADASTRO, NTFI_DTA_EMISSAO, NTFI_CHAVE_ACESSO_NFE, NTFI_JUSTIFICATIVA_CANC)"
        " VALUES (:ID, :EMPR, 1, :SIT, :XML, :ARQ, :NUM, 1, :PED, :EMPR, 0,"
        " :QUANDO, :QUANDO, :CHAVE, :JUST)",
        {{"ID", s.id},
         {"EMPR", s.empresa},
         {"SIT", s.situacao},
         {"XML", platform::db::Binary{container}},
         {"ARQ", s.arquivo},
         {"NUM", s.numero},
         {"PED", s.id * 10},
         {"QUANDO", platform::db::Timestamp{shared::TFuncoes::DataServidor(conexao_, true) - s.horasAtras / 24.0}},
         {"CHAVE", chaves_[s.numero]},
         {"JUST", s.justificativa}});
  }

  Linha Ler(int32_t id, int32_t empresa = kEmpresa) {
    platform::db::Transaction t(conexao_);
    platform::db::Statement s(t,
                              "SELECT NTFI_SITUACAO_NFE, NTFI_CHAVE_ACESSO_NFE, NTFI_NUM_PROTOCOLO_NFE,"
                              " NTFI_NUM_RECIBO_NFE, NTFI_MOTIVO_NFE, NTFI_ARQUIVO_XML, NTFI_VALIDACAO,"
                              " NTFI_COD_STATUS, NTFI_XML, NTFI_XML_CANCELAMENTO, NTFI_NUM_PROTOCOLO_NFE_CANC,"
                              " NTFI_CHAVE_ACESSO_NFE_CANC, NTFI_JUSTIFICATIVA_CANC, NTFI_DTA_HORA_NFE_CANC"
                              " FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
    s.Set("ID", id);
    s.Set("EMPR", empresa);
    s.Execute();
    Linha l;
    EXPECT_TRUE(s.Fetch());
    l.situacao = s.GetInt(0).value_or(-1);
    l.chave = s.GetText(1).value_or("");
    l.protocolo = s.GetText(2).value_or("");
    l.recibo = s.GetText(3).value_or("");
    l.motivo = s.GetText(4).value_or("");
    l.arquivo = s.GetText(5).value_or("");
    l.validacao = s.GetText(6).value_or("");
    l.status = s.GetInt(7).value_or(0);
    l.xml = s.GetBinary(8).value_or("");
    l.xmlCancelamento = s.GetBinary(9).value_or("");
    l.protocoloCanc = s.GetText(10).value_or("");
    l.chaveCanc = s.GetText(11).value_or("");
    l.justificativaCanc = s.GetText(12).value_or("");
    l.temDataCanc = !s.IsNull(13);
    t.Commit();
    return l;
  }

  std::string LerLog() const {
    std::ifstream in(fs::path(pasta_) / "log_nfce_zozerirorad.txt", std::ios::binary);
    return platform::Win1252ToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  // The rules as a shop wrote them in the run-time ini before the database
  // kept them: the database holds none yet, and the holder's file seeds it.
  void Regras(const std::string& texto) {
    std::ofstream(fs::path(pasta_) / "uplinker.ini") << texto;
    Executar("DELETE FROM UPLINKER_REGRAS_FILA");
  }

  // A counter of today's section read by Python's configparser, as another
  // program would read the file.
  int ContadorPython(const std::string& chave) {
    const std::string script = pasta_ + "/contador.py";
    std::ofstream(script) << "import configparser,sys,datetime\n"
                             "c=configparser.ConfigParser()\nc.optionxform=str\n"
                             "c.read(sys.argv[1], encoding='latin-1')\n"
                             "d=datetime.datetime.now().strftime('%d/%m/%Y')\n"
                             "print(c.get(d, sys.argv[2], fallback='0'))\n";
    return std::stoi(nfe::teste::Executar(platform::testing::Python3() + " " + script + " " + pasta_ + "/status_zozerirorad.txt " + chave));
  }

  static std::string Entrada(const shared::XmlZipEntry& e) { return e.data; }

  // How many times the note went to the authorisation service.
  int Envios(int numero) const {
    int n = 0;
    for (const auto& p : fake_.Pedidos()) {
      if (p.servico == "NFeAutorizacao4" && p.mensagem.find("Id=\"NFe" + chaves_.at(numero)) != std::string::npos) ++n;
    }
    return n;
  }

  // The row's note signed again, as the point of sale stores a corrected note.
  void Reassinar(int32_t id, int numero, const std::string& infCpl) {
    const std::string xml = NotaAssinada(numero, 65, infCpl);
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = :ID",
             {{"XML", platform::db::Binary{shared::ComprimirBytes({{chaves_[numero] + "-nfe.xml", xml}})}},
              {"ID", id}});
  }

  // How many entries of the note log begin with `texto`.
  static int Entradas(const std::string& validacao, const std::string& texto) {
    int n = 0;
    const std::string marca = "] - Usuario: DORAZID\r\n" + texto;
    for (size_t pos = 0; (pos = validacao.find(marca, pos)) != std::string::npos; pos += marca.size()) ++n;
    return n;
  }

  static int Ocorrencias(const std::string& texto, const std::string& trecho) {
    int n = 0;
    for (size_t pos = 0; (pos = texto.find(trecho, pos)) != std::string::npos; pos += trecho.size()) ++n;
    return n;
  }

  platform::db::testing::TestDatabase db_;
  platform::db::Connection conexao_;
  nfe::teste::AutoridadeFiscalFake fake_;
  platform::ScriptedDialogs dialogs_;
  std::string pasta_;
  std::map<int, std::string> chaves_;
  std::map<int, std::string> xmls_;
  std::unique_ptr<TEnviaNFCE> worker_;
};

// ---- Send pass --------------------------------------------------------------------

// The text between `abre` and `fecha` (first occurrence); empty when absent.
std::string Trecho(const std::string& xml, const std::string& abre, const std::string& fecha) {
  const size_t a = xml.find(abre);
  if (a == std::string::npos) return {};
  const size_t f = xml.find(fecha, a + abre.size());
  return f == std::string::npos ? std::string() : xml.substr(a + abre.size(), f - a - abre.size());
}

class EnvioNfceTest : public NfceTest {};
class DuplicidadeNfceTest : public NfceTest {};
class ContainerNfceTest : public NfceTest {};

TEST_F(EnvioNfceTest, AuthorisedNoteIsStoredWithItsProtocolAndNfeProc) {
  InserirNota({.id = 1, .numero = 1});
  // A reason with an apostrophe is stored as it stands.
  Roteiro r;
  r.cStat = 100;
  r.xMotivo = "Autorizado o uso da NF-e d'agora";
  fake_.ProximaResposta("NFeAutorizacao4", r);
  worker_->RunOnePass();

  const Linha l = Ler(1);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada);
  EXPECT_EQ(l.chave, chaves_[1]);
  EXPECT_FALSE(l.protocolo.empty());
  EXPECT_EQ(l.status, 100);
  EXPECT_EQ(l.motivo, "Autorizado o uso da NF-e d'agora");
  EXPECT_EQ(l.arquivo, chaves_[1] + "-nfe.xml");
  EXPECT_EQ(l.validacao.find("] - Usuario: DORAZID\r\nNota transmitida com sucesso!\r\n" + std::string(108, '_')),
            20u)
      << l.validacao;
  // Told at the send and again at the store.
  EXPECT_EQ(Entradas(l.validacao, "Nota transmitida com sucesso!"), 2) << l.validacao;

  const auto entradas = shared::DescomprimirBytes(l.xml);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].name, l.arquivo);
  const std::string proc = pasta_ + "/proc.xml";
  std::ofstream(proc) << entradas[0].data;
  int rc = -1;
  const std::string saida = nfe::teste::Executar("xmllint --noout --schema " + platform::testing::SchemasDir() +
                                                     "procNFe_v4.00.xsd " + proc + " 2>&1",
                                                 &rc);
  EXPECT_EQ(rc, 0) << saida;
  const std::string verificacao = nfe::teste::Executar(
      "xmlsec1 --verify --id-attr:Id infNFe --trusted-pem " + TestPki().caCert + " " + proc + " 2>&1", &rc);
  EXPECT_EQ(rc, 0) << verificacao;
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO"), 1);
}

// The authorisation, its note-log entry and the counters go together: a
// store the database refuses leaves the row and the counters as they were
// (the note log only says that the authorisation could not be stored), and
// the store that succeeds writes all of them once; here after a restart, when
// the duplicate answer is settled by the key query.
TEST_F(EnvioNfceTest, AuthorisationItsLogEntryAndCountersAreWrittenTogetherOrNotAtAll) {
  InserirNota({.id = 5, .numero = 5});
  const std::string anterior = "[01/01/2026 10:00:00] - Usuario: DORAZID\r\nErro ao enviar a NFC-e\r\n"
                               "Rejeição: Emissor não habilitado\r\n" + std::string(108, '_') + "\r\n";
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_VALIDACAO = :V WHERE NTFI_ID = 5", {{"V", anterior}});
  platform::CountersFile contadores(fs::path(pasta_) / "status_zozerirorad.txt");
  ASSERT_TRUE(contadores.GravarContador(shared::TFuncoes::DataServidor(conexao_, true), "NFCE_SEFAZ_AGUARDANDO", 3));

  Executar("CREATE EXCEPTION E_AUTORIZACAO_RECUSADA 'autorizacao recusada'");
  Executar("CREATE TRIGGER T_RECUSA_AUTORIZACAO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
           "IF (NEW.NTFI_SITUACAO_NFE = 3) THEN EXCEPTION E_AUTORIZACAO_RECUSADA; END");
  worker_->EnviarNotas();
  Linha l = Ler(5);
  EXPECT_EQ(l.situacao, kSituacaoAssinada);
  EXPECT_TRUE(l.protocolo.empty());
  const std::string naoGravada = "NFC-e autorizada pela SEFAZ, mas não gravada\r\n";
  EXPECT_EQ(Entradas(l.validacao, naoGravada), 1) << l.validacao;
  ASSERT_GE(l.validacao.size(), anterior.size());
  EXPECT_EQ(l.validacao.substr(l.validacao.size() - anterior.size()), anterior);
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO"), 0);
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_AGUARDANDO"), 3);
  EXPECT_NE(LerLog().find("#exception# - "), std::string::npos);
  EXPECT_EQ(LerLog().find("#sucesso_envio:5#"), std::string::npos);

  // The authority authorised the note the first time: it now answers a
  // duplicate, which the shop's rule settles with the key query.
  Regras("[RETIRAR_FILA_SUCESSO]\n1=Duplicidade de\n");
  Executar("DROP TRIGGER T_RECUSA_AUTORIZACAO");
  Executar("DROP EXCEPTION E_AUTORIZACAO_RECUSADA");
  Reiniciar();
  worker_->EnviarNotas();
  l = Ler(5);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << LerLog();
  const std::string entrada = "] - Usuario: DORAZID\r\nNota transmitida com sucesso!\r\n" + std::string(108, '_') + "\r\n";
  ASSERT_EQ(l.validacao.find(entrada), 20u) << l.validacao;
  EXPECT_EQ(Entradas(l.validacao.substr(20 + entrada.size()), naoGravada), 1) << l.validacao;
  EXPECT_EQ(l.validacao.substr(l.validacao.size() - anterior.size()), anterior);
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO"), 1);
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_AGUARDANDO"), 2);
  const std::string log = LerLog();
  const size_t sucesso = log.find("#sucesso_envio:5#");
  ASSERT_NE(sucesso, std::string::npos);
  EXPECT_NE(log.find("#LogAguardando#", sucesso), std::string::npos);
}

// The worker's log tells each note's way through the pass, line by line,
// every line stamped on its own. A note's count and its lines come once its
// store is collected: when the next note is handed over, or at the pass's end.
TEST_F(EnvioNfceTest, EachSentNoteLeavesItsLogLinesInOrder) {
  for (int32_t id = 1; id <= 3; ++id) InserirNota({.id = id, .numero = id});
  const size_t antes = LerLog().size();
  worker_->EnviarNotas();
  for (int32_t id = 1; id <= 3; ++id) EXPECT_EQ(Ler(id).situacao, kSituacaoAutorizada) << id;
  const std::string log = LerLog().substr(antes);
  std::vector<std::string> linhas;
  for (size_t inicio = 0, fim; (fim = log.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2) {
    const std::string linha = log.substr(inicio, fim - inicio);
    const size_t carimbo = linha.find("]-");
    ASSERT_TRUE(linha.front() == '[' && carimbo != std::string::npos) << linha;
    linhas.push_back(linha.substr(carimbo + 2));
  }
  const std::vector<std::string> preparo = {"#AtualizaConfigFiscal#", "#PreparaConf#", "#UnLoadXML#"};
  const auto sucesso = [](int numero) {
    return std::vector<std::string>{"#sucesso_envio:" + std::to_string(numero) + "#", "#LogAguardando#"};
  };
  std::vector<std::string> esperadas = {"#AtualizaNotas#"};
  for (const auto& parte : {preparo, preparo, sucesso(1), preparo, sucesso(2), sucesso(3)}) {
    esperadas.insert(esperadas.end(), parte.begin(), parte.end());
  }
  EXPECT_EQ(linhas, esperadas) << log;
}

// A settled note is stored while the next one is sent: in one pass a store
// the database refuses, a rejection and authorisations around them each end
// as if the notes had gone one after the other.
TEST_F(EnvioNfceTest, EachNoteOfAPassIsStoredCountedAndLoggedAsItsOwn) {
  for (int32_t id = 21; id <= 25; ++id) InserirNota({.id = id, .numero = id});
  fake_.RejeitarNota(24, 203, "Rejeição: Emissor não habilitado");
  Executar("CREATE EXCEPTION E_AUTORIZACAO_RECUSADA 'autorizacao recusada'");
  Executar("CREATE TRIGGER T_RECUSA_AUTORIZACAO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
           "IF (NEW.NTFI_ID = 22 AND NEW.NTFI_SITUACAO_NFE = 3) THEN EXCEPTION E_AUTORIZACAO_RECUSADA; END");
  worker_->EnviarNotas();

  for (const int32_t id : {21, 23, 25}) {
    const Linha l = Ler(id);
    EXPECT_EQ(l.situacao, kSituacaoAutorizada) << id << l.validacao;
    EXPECT_FALSE(l.protocolo.empty()) << id;
    EXPECT_NE(l.validacao.find("Nota transmitida com sucesso!"), std::string::npos) << id;
  }
  for (const int32_t id : {22, 24}) {
    const Linha l = Ler(id);
    EXPECT_EQ(l.situacao, kSituacaoAssinada) << id;
    EXPECT_TRUE(l.protocolo.empty()) << id;
  }
  EXPECT_NE(Ler(24).validacao.find("Emissor não habilitado"), std::string::npos);
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO"), 3);
  EXPECT_EQ(worker_->ContadorExcecoes(), 1);

  // The refused store is logged once, after the note before it was counted
  // and before the rejection of the note after it.
  const std::string log = LerLog();
  const size_t s21 = log.find("#sucesso_envio:21#");
  const size_t excecao = log.find("#exception# - ");
  const size_t erro24 = log.find("#err_envio:24#");
  ASSERT_NE(s21, std::string::npos) << log;
  ASSERT_NE(excecao, std::string::npos) << log;
  ASSERT_NE(erro24, std::string::npos) << log;
  EXPECT_LT(s21, excecao);
  EXPECT_NE(log.find("autorizacao recusada", excecao), std::string::npos);
  EXPECT_EQ(log.find("#exception# - ", excecao + 1), std::string::npos) << log;
  EXPECT_LT(log.find("#sucesso_envio:23#"), erro24);
  EXPECT_NE(log.find("#sucesso_envio:25#", erro24), std::string::npos) << log;
  EXPECT_EQ(log.find("#sucesso_envio:22#"), std::string::npos);
}

TEST_F(EnvioNfceTest, RowNamedOtherwiseAndWinCryptPresetAreAuthorisedToo) {
  Executar("DELETE FROM CONF_NFE");
  InserirConfNfe(kEmpresa, 4);
  InserirNota({.id = 7, .numero = 7, .arquivo = "nota-do-caixa.xml"});
  worker_->RunOnePass();
  const Linha l = Ler(7);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_FALSE(l.protocolo.empty());
  const auto entradas = shared::DescomprimirBytes(l.xml);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_NE(entradas[0].data.find("<nfeProc"), std::string::npos) << "the stored note carries its protocol";
  EXPECT_NE(entradas[0].data.find(l.protocolo), std::string::npos);
  EXPECT_NE(LerLog().find("bibliotecas de segurança do Windows configuradas"), std::string::npos);
}

TEST_F(EnvioNfceTest, QueueRulesDecideWhatARejectionDoes) {
  struct Caso {
    const char* nome;
    std::string regras;
    int cStat;
    std::string motivo;
    int situacao;
  };
  const Caso casos[] = {
      {"error fragment removes", "[RETIRAR_FILA_ERRO]\n1=Rejeição: Emissor não habilitado\n", 203,
       "Rejeição: Emissor não habilitado", kSituacaoCancelada},
      {"no rule keeps it queued", "", 203, "Rejeição: Emissor não habilitado", kSituacaoAssinada},
      {"error wins over success", "[RETIRAR_FILA_ERRO]\n1=habilitado\n[RETIRAR_FILA_SUCESSO]\n1=Rejeição\n", 203,
       "Rejeição: Emissor não habilitado", kSituacaoCancelada},
      // A success fragment only sends the note to the key query: a rejection
      // it matches is never stored as an authorisation.
      {"success fragment, key query not confirming", "[RETIRAR_FILA_SUCESSO]\n1=Rejeição\n", 203,
       "Rejeição: Emissor não habilitado", kSituacaoAssinada},
  };
  int32_t id = 10;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Regras(caso.regras);
    InserirNota({.id = id, .numero = id});
    Roteiro r;
    r.cStat = caso.cStat;
    r.xMotivo = caso.motivo;
    fake_.ProximaResposta("NFeAutorizacao4", r);
    worker_->EnviarNotas();
    const Linha l = Ler(id);
    EXPECT_EQ(l.situacao, caso.situacao);
    EXPECT_TRUE(l.protocolo.empty());
    EXPECT_NE(l.validacao.find("Erro ao enviar a NFC-e\r\n"), std::string::npos) << l.validacao;
    EXPECT_NE(l.validacao.find(caso.motivo), std::string::npos);
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}});
    ++id;
  }
  EXPECT_NE(LerLog().find("#err_envio:11#"), std::string::npos);
  EXPECT_NE(LerLog().find("11/1- #err_ini#"), std::string::npos);
}

// The queue passes between the uplinkers of several OS users, each with its
// own run-time folder and uplinker.ini. The first holder's rules go to the
// database and every holder applies those: the same rejection takes the note
// out under each, whatever the other user's file says; rules saved in the
// database later count for every holder, over the files.
class RegrasFilaNfceTest : public NfceTest {
 protected:
  std::unique_ptr<TEnviaNFCE> Detentor(const std::string& usuario, const std::string& regras) {
    const fs::path execucao = fs::path(pasta_) / usuario;
    fs::create_directories(execucao);
    std::ofstream(execucao / "uplinker.ini") << regras;
    auto worker = std::make_unique<TEnviaNFCE>(db_.Params(), platform::UiPoster{}, &dialogs_);
    worker->SetPastaPrograma(pasta_);
    worker->SetPastaExecucao(execucao);
    worker->SetArquivoLog(execucao / "log_nfce_zozerirorad.txt");
    worker->SetArquivoContadores(execucao / "status_zozerirorad.txt");
    worker->SetArquivoCA(TestPki().caCert);
    worker->SetArquivoRegrasFila(execucao / "uplinker.ini");
    return worker;
  }

  // One note rejected as the authority rejects it under `worker`; its situation after the pass.
  int Recusar(TEnviaNFCE& worker, int32_t id) {
    InserirNota({.id = id, .numero = id});
    Roteiro r;
    r.cStat = 203;
    r.xMotivo = "Rejeição: Emissor não habilitado";
    fake_.ProximaResposta("NFeAutorizacao4", r);
    worker.EnviarNotas();
    const int situacao = Ler(id).situacao;
    // Out of the later passes' way, whatever became of it.
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}});
    return situacao;
  }

  // The log is written in WIN1252, the rule files as the test wrote them (UTF-8).
  static std::string LerArquivo(const fs::path& arquivo) { return platform::ReadTextFile(arquivo).value_or(""); }
};

TEST_F(RegrasFilaNfceTest, TwoHoldersWithDifferentIniRulesTreatTheSameRejectionAlike) {
  const std::string regrasA = "[RETIRAR_FILA_ERRO]\nERRO1=Emissor não habilitado\n";
  const struct {
    const char* nome;
    std::string regrasB;
  } casos[] = {
      {"the other user's file has no rules", ""},
      {"the other user's file has other rules", "[RETIRAR_FILA_ERRO]\nERRO1=Rejeição 999\n"},
      {"the other user's file makes it a success", "[RETIRAR_FILA_SUCESSO]\nSUCESSO1=Emissor não habilitado\n"},
  };
  int32_t id = 60;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Executar("DELETE FROM UPLINKER_REGRAS_FILA");
    std::unique_ptr<TEnviaNFCE> a = Detentor("usuario_a", regrasA);
    EXPECT_EQ(Recusar(*a, id++), kSituacaoCancelada);
    a.reset();
    // The queue passes to the other user's uplinker.
    std::unique_ptr<TEnviaNFCE> b = Detentor("usuario_b", caso.regrasB);
    EXPECT_EQ(Recusar(*b, id++), kSituacaoCancelada);
    b.reset();
    // And back: still the same rules.
    a = Detentor("usuario_a", regrasA);
    EXPECT_EQ(Recusar(*a, id++), kSituacaoCancelada);

    std::optional<std::string> noBanco = LerRegrasFilaDoBanco(conexao_);
    ASSERT_TRUE(noBanco.has_value());
    EXPECT_EQ(*noBanco, regrasA);
    EXPECT_NE(LerArquivo(fs::path(pasta_) / "usuario_a" / "log_nfce_zozerirorad.txt").find(kRegrasFilaImportadas),
              std::string::npos);
    // Nobody's file was rewritten.
    EXPECT_EQ(LerArquivo(fs::path(pasta_) / "usuario_b" / "uplinker.ini"), caso.regrasB);
  }

  // Rules saved in the database (the editor) count for every holder, over
  // what a holder's file still says.
  GravarRegrasFilaNoBanco(conexao_, "", "editor");
  for (const char* usuario : {"usuario_a", "usuario_b"}) {
    SCOPED_TRACE(usuario);
    std::unique_ptr<TEnviaNFCE> w = Detentor(usuario, regrasA);
    EXPECT_EQ(Recusar(*w, id++), kSituacaoAssinada);
  }
  // A database whose rules cannot be read takes no note out, whatever the
  // file says, and the holder's log says why.
  Executar("DROP TABLE UPLINKER_REGRAS_FILA");
  std::unique_ptr<TEnviaNFCE> c = Detentor("usuario_c", regrasA);
  EXPECT_EQ(Recusar(*c, id++), kSituacaoAssinada);
  EXPECT_NE(LerArquivo(fs::path(pasta_) / "usuario_c" / "log_nfce_zozerirorad.txt").find(kRegrasFilaNaoLidas),
            std::string::npos);
}

// A holder whose own file has rules other than the database's applies the
// database's and says so in its log once per start, so a user who edited the
// file by hand learns where the rules are kept. The same rules written with
// other line ends say nothing. Before, the file was ignored without a word.
TEST_F(RegrasFilaNfceTest, AHolderWhoseFileRulesDifferSaysOncePerStartThatTheDatabasesApply) {
  const std::string regras = "[RETIRAR_FILA_ERRO]\nERRO1=Emissor não habilitado\n";
  Executar("DELETE FROM UPLINKER_REGRAS_FILA");
  GravarRegrasFilaNoBanco(conexao_, regras, "editor");
  const auto avisos = [&](const std::string& usuario) {
    const std::string log = LerArquivo(fs::path(pasta_) / usuario / "log_nfce_zozerirorad.txt");
    size_t n = 0;
    for (size_t p = log.find(kRegrasFilaArquivoIgnorado); p != std::string::npos;
         p = log.find(kRegrasFilaArquivoIgnorado, p + 1))
      ++n;
    return n;
  };
  const struct {
    const char* usuario;
    std::string regrasDoArquivo;
    size_t avisos;
  } casos[] = {
      {"usuario_sem_regras", "", 0},
      {"usuario_mesmas_regras", "[RETIRAR_FILA_ERRO]\r\nERRO1=Emissor não habilitado\r\n", 0},
      {"usuario_outras_regras", "[RETIRAR_FILA_SUCESSO]\nSUCESSO1=Emissor não habilitado\n", 1},
  };
  int32_t id = 80;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.usuario);
    std::unique_ptr<TEnviaNFCE> w = Detentor(caso.usuario, caso.regrasDoArquivo);
    EXPECT_EQ(Recusar(*w, id++), kSituacaoCancelada);  // the database's rules, whatever the file says
    EXPECT_EQ(Recusar(*w, id++), kSituacaoCancelada);
    EXPECT_EQ(avisos(caso.usuario), caso.avisos);
  }
  // Started again, the holder says it again, once.
  std::unique_ptr<TEnviaNFCE> w = Detentor("usuario_outras_regras", casos[2].regrasDoArquivo);
  EXPECT_EQ(Recusar(*w, id++), kSituacaoCancelada);
  EXPECT_EQ(Recusar(*w, id++), kSituacaoCancelada);
  EXPECT_EQ(avisos("usuario_outras_regras"), 2u);
  const std::string log = LerArquivo(fs::path(pasta_) / "usuario_outras_regras" / "log_nfce_zozerirorad.txt");
  EXPECT_NE(log.find(std::string(kRegrasFilaArquivoIgnorado) +
                     (fs::path(pasta_) / "usuario_outras_regras" / "uplinker.ini").string()),
            std::string::npos)
      << log;
}

TEST_F(EnvioNfceTest, DuplicateWithSuccessRuleIsSettledByTheKeyQuery) {
  Regras("[RETIRAR_FILA_SUCESSO]\n1=Duplicidade de\n");
  InserirNota({.id = 20, .numero = 20});
  AutorizadaPorOutroCaixa(20);
  Roteiro dup;
  dup.cStat = 204;
  dup.xMotivo = "Rejeição: Duplicidade de NF-e";
  fake_.ProximaResposta("NFeAutorizacao4", dup);
  worker_->EnviarNotas();
  const Linha l = Ler(20);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_FALSE(l.protocolo.empty());
  EXPECT_EQ(l.status, 100);
  // Settled by the query, not sent: told once.
  EXPECT_EQ(Entradas(l.validacao, "Nota transmitida com sucesso!"), 1) << l.validacao;
  const auto entradas = shared::DescomprimirBytes(l.xml);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_NE(entradas[0].data.find(l.protocolo), std::string::npos);
}

// A duplicate whose key query answers 150 (authorised late) is authorised,
// as one answered 100 is: it must not stay waiting and drop out of the
// one-day window unrecorded.
TEST_F(DuplicidadeNfceTest, DuplicateTheQueryAnswersAuthorisedLateIsStoredAsAuthorised) {
  Regras("[RETIRAR_FILA_SUCESSO]\n1=Duplicidade de\n");
  InserirNota({.id = 22, .numero = 22});
  AutorizadaPorOutroCaixa(22);
  Roteiro dup;
  dup.cStat = 539;
  dup.xMotivo = "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso";
  fake_.ProximaResposta("NFeAutorizacao4", dup);
  Roteiro tardia;
  tardia.cStat = 150;
  tardia.xMotivo = "Autorizado o uso da NF-e, autorização fora de prazo";
  fake_.ProximaResposta("NFeConsultaProtocolo4", tardia);
  worker_->EnviarNotas();
  const Linha l = Ler(22);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_EQ(l.status, 150);
  EXPECT_EQ(l.motivo, "Autorizado o uso da NF-e, autorização fora de prazo");
  EXPECT_FALSE(l.protocolo.empty());
  const auto entradas = shared::DescomprimirBytes(l.xml);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_NE(entradas[0].data.find("<nfeProc"), std::string::npos);
  EXPECT_NE(entradas[0].data.find(l.protocolo), std::string::npos);
}

// The point of sale writes its containers from file systems that ignore
// letter case: the entry the row names in another case is the note it signed,
// and that note, not one rebuilt from the rows, is what goes out; an entry
// with the exact name wins over one that differs only in case.
TEST_F(ContainerNfceTest, TheEntryTheRowNamesInAnotherCaseIsTheNoteThePointOfSaleSent) {
  struct Caso {
    const char* nome;
    int32_t id;
    std::string (*entrada)(const std::string& chave);
    std::string (*outra)(const std::string& chave);
  };
  const Caso casos[] = {
      {"entry in another case", 40, [](const std::string& c) { return c + "-NFe.XML"; },
       [](const std::string&) { return std::string(); }},
      {"exact entry beside one in another case", 41, [](const std::string& c) { return c + "-nfe.xml"; },
       [](const std::string& c) { return c + "-NFE.xml"; }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NotaAssinada(c.id);
    const std::string chave = chaves_[c.id];
    InserirNota({.id = c.id, .numero = c.id, .entrada = c.entrada(chave), .outraEntrada = c.outra(chave)});
    ASSERT_EQ(chaves_[c.id], chave) << "the same note signed again keeps its key";
    const std::string assinaturaPdv = Trecho(xmls_[c.id], "<SignatureValue>", "</SignatureValue>");
    ASSERT_FALSE(assinaturaPdv.empty());
    worker_->EnviarNotas();
    const Linha l = Ler(c.id);
    EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
    EXPECT_EQ(LerLog().find("#err_envio:" + std::to_string(c.id) + "#"), std::string::npos) << LerLog();
    const auto entradas = shared::DescomprimirBytes(l.xml);
    ASSERT_EQ(entradas.size(), 1u);
    EXPECT_EQ(Trecho(entradas[0].data, "<SignatureValue>", "</SignatureValue>"), assinaturaPdv);
    EXPECT_NE(fake_.Pedidos().back().mensagem.find(assinaturaPdv), std::string::npos);
  }
}

TEST_F(EnvioNfceTest, DuplicateTheQueryDoesNotConfirmStaysQueued) {
  Regras("[RETIRAR_FILA_SUCESSO]\n1=Duplicidade de\n");
  InserirNota({.id = 21, .numero = 21});
  Roteiro dup;
  dup.cStat = 204;
  dup.xMotivo = "Rejeição: Duplicidade de NF-e";
  fake_.ProximaResposta("NFeAutorizacao4", dup);
  Roteiro naoConsta;
  naoConsta.cStat = 217;
  naoConsta.xMotivo = "Rejeição: NF-e não consta na base de dados da SEFAZ";
  fake_.ProximaResposta("NFeConsultaProtocolo4", naoConsta);
  worker_->EnviarNotas();
  const Linha l = Ler(21);
  EXPECT_EQ(l.situacao, kSituacaoAssinada);
  EXPECT_TRUE(l.protocolo.empty());
  EXPECT_NE(l.validacao.find("não confirmou a autorização"), std::string::npos) << l.validacao;
}

// An error rule takes out of the queue only a note still waiting there: a
// row another program settled while the note was at the authority keeps
// what that program wrote.
TEST_F(EnvioNfceTest, AnErrorRuleNeverTakesOutANoteAnotherProgramSettledMeanwhile) {
  Regras("[RETIRAR_FILA_ERRO]\n1=Rejeição: Emissor não habilitado\n");
  InserirNota({.id = 25, .numero = 25});
  fake_.AoReceber([&](const std::string& servico) {
    if (servico == "NFeAutorizacao4") {
      Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 3, NTFI_NUM_PROTOCOLO_NFE = '135000000000001'"
               " WHERE NTFI_ID = 25");
    }
  });
  Roteiro r;
  r.cStat = 203;
  r.xMotivo = "Rejeição: Emissor não habilitado";
  fake_.ProximaResposta("NFeAutorizacao4", r);
  worker_->EnviarNotas();
  fake_.AoReceber({});
  const Linha l = Ler(25);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao;
  EXPECT_EQ(l.protocolo, "135000000000001");
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO"), 0);
  EXPECT_NE(LerLog().find("#retirar_fila# - nota 25/1 não retirada da fila"), std::string::npos) << LerLog();
}

// One signed note stored in two rows is authorised once: the row the send
// authorised keeps the protocol, and the copy, answered as a duplicate, does
// not take it from the key query; it stays waiting and is told.
TEST_F(DuplicidadeNfceTest, TheSameNoteInTwoRowsIsAuthorisedInOneOnly) {
  InserirNota({.id = 26, .numero = 26});
  Executar("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_XML,"
           " NTFI_ARQUIVO_XML, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA, NTFI_ORIGEM_NOTA,"
           " NTFI_DTA_CADASTRO, NTFI_DTA_EMISSAO, NTFI_CHAVE_ACESSO_NFE)"
           " SELECT 27, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_XML, NTFI_ARQUIVO_XML, NTFI_NUMERO_NOTA,"
           " NTFI_SERIE_NOTA, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA, NTFI_ORIGEM_NOTA, NTFI_DTA_CADASTRO, NTFI_DTA_EMISSAO,"
           " NTFI_CHAVE_ACESSO_NFE FROM NOTAS_FISCAIS WHERE NTFI_ID = 26");
  for (const std::string& regras : {std::string(), std::string("[RETIRAR_FILA_SUCESSO]\n1=Duplicidade de\n")}) {
    SCOPED_TRACE(regras.empty() ? "without rules" : "with a success rule");
    Regras(regras);
    worker_->EnviarNotas();
    const Linha a = Ler(26);
    const Linha b = Ler(27);
    const std::string protocolo = fake_.ProtocoloEmitido(chaves_[26]);
    ASSERT_FALSE(protocolo.empty());
    EXPECT_EQ((a.situacao == kSituacaoAutorizada) + (b.situacao == kSituacaoAutorizada), 1)
        << a.validacao << b.validacao << LerLog();
    const Linha& autorizada = a.situacao == kSituacaoAutorizada ? a : b;
    const Linha& copia = a.situacao == kSituacaoAutorizada ? b : a;
    const int32_t idAutorizada = a.situacao == kSituacaoAutorizada ? 26 : 27;
    EXPECT_EQ(autorizada.protocolo, protocolo);
    EXPECT_EQ(copia.situacao, kSituacaoAssinada);
    EXPECT_TRUE(copia.protocolo.empty());
    EXPECT_NE(copia.validacao.find("já está autorizada na nota " + std::to_string(idAutorizada) + "/1 com o protocolo " +
                                   protocolo),
              std::string::npos)
        << copia.validacao;
    EXPECT_NE(worker_->Aviso().find("exclua a cópia"), std::string::npos) << worker_->Aviso();
    // uplinker started again meets the copy afresh, with nothing held back.
    Reiniciar();
  }
}

TEST_F(EnvioNfceTest, OutsideTheWindowOrOfACancelledOrderIsNotSent) {
  InserirNota({.id = 30, .numero = 30, .horasAtras = 25});
  worker_->EnviarNotas();
  EXPECT_EQ(Ler(30).situacao, kSituacaoAssinada);
  EXPECT_TRUE(fake_.Pedidos().empty());
}

TEST_F(EnvioNfceTest, FaultsNeverMarkANoteAuthorisedWithoutProtocol) {
  struct Caso {
    const char* nome;
    Roteiro roteiro;
  };
  Roteiro outraChave;
  outraChave.cStat = 100;
  outraChave.chNFe = "35260112345678000195650010000009991000009990";
  Roteiro soap;
  soap.falhaSoap = true;
  Roteiro malformado;
  malformado.corpoMalformado = true;
  const Caso casos[] = {{"protocol of another key", outraChave}, {"HTTP 500", soap}, {"malformed", malformado}};
  int32_t id = 40;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    InserirNota({.id = id, .numero = id});
    fake_.ProximaResposta("NFeAutorizacao4", caso.roteiro);
    worker_->EnviarNotas();
    const Linha l = Ler(id);
    EXPECT_EQ(l.situacao, kSituacaoAssinada) << l.validacao;
    EXPECT_TRUE(l.protocolo.empty());
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}});
    ++id;
  }
}

TEST_F(EnvioNfceTest, StallsAndCutConnectionsLeaveTheNoteQueuedAndTheWorkerGoesOn) {
  worker_->SetTimeOut(1000);
  InserirNota({.id = 45, .numero = 45});
  Roteiro lento;
  lento.atraso = std::chrono::seconds(120);  // far past the time-out; the fake's end cuts it short
  fake_.ProximaResposta("NFeAutorizacao4", lento);
  worker_->EnviarNotas();
  EXPECT_EQ(Ler(45).situacao, kSituacaoAssinada);
  EXPECT_TRUE(Ler(45).protocolo.empty());
  // The exchanges that are to succeed get time a loaded machine needs.
  worker_->SetTimeOut(60000);

  platform::testing::ScriptedReply corte;
  corte.dropConnection = true;
  // Both cut: the key query the stalled send calls for first, and the send.
  fake_.Servidor().QueueReply(corte);
  fake_.Servidor().QueueReply(corte);
  worker_->EnviarNotas();
  EXPECT_EQ(Ler(45).situacao, kSituacaoAssinada);

  // The database connection drops between passes: the next pass opens it
  // again and the note is authorised. The stalled send had reached the
  // authority, which authorised it and now answers a duplicate: the shop's
  // rule settles it with the key query.
  Regras("[RETIRAR_FILA_SUCESSO]\n1=Duplicidade de\n");
  worker_->Funcoes().Conexao()->Close();
  worker_->RunOnePass();
  const Linha l = Ler(45);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_FALSE(l.protocolo.empty());
}

// A send whose answer never came back (the transmitter stopped; here the
// answer comes after the time-out) leaves its record in the database, and
// whichever uplinker works the queue next (a new worker: nothing kept in
// memory nor on disk) asks the authority for the note's key first and stores
// the authorisation the authority holds, without sending the note again. A
// refusal takes the record away; so does the note's leaving the queue.
class EnvioMarcadoNfceTest : public NfceTest {
 protected:
  long long Marcas(int32_t id) {
    platform::db::Transaction t(conexao_);
    platform::db::Statement s(t, "SELECT COUNT(*) FROM NFCE_EM_ENVIO WHERE NFEE_NTFI_ID = :ID AND NFEE_NTFI_EMPR_ID = :EMPR");
    s.Set("ID", id);
    s.Set("EMPR", kEmpresa);
    s.Execute();
    EXPECT_TRUE(s.Fetch());
    const long long n = s.GetInt64(0).value_or(-1);
    s.CloseCursor();
    t.Commit();
    return n;
  }
  int Consultas(int numero) const {
    int n = 0;
    for (const auto& p : fake_.Pedidos()) {
      if (p.servico == "NFeConsultaProtocolo4" && p.mensagem.find(chaves_.at(numero)) != std::string::npos) ++n;
    }
    return n;
  }
};

TEST_F(EnvioMarcadoNfceTest, ANoteThatLeftUnansweredIsSettledByTheKeyQueryNotSentAgain) {
  worker_->SetTimeOut(1000);
  InserirNota({.id = 47, .numero = 47});
  Roteiro lento;
  lento.atraso = std::chrono::seconds(120);  // far past the time-out; the fake's end cuts it short
  fake_.ProximaResposta("NFeAutorizacao4", lento);
  worker_->EnviarNotas();
  ASSERT_EQ(Ler(47).situacao, kSituacaoAssinada);
  ASSERT_EQ(Envios(47), 1);
  const std::string protocolo = fake_.ProtocoloEmitido(chaves_[47]);
  ASSERT_FALSE(protocolo.empty()) << "the authority authorised it";
  EXPECT_EQ(Marcas(47), 1);

  ReiniciarSemAutorizacoesGuardadas();
  worker_->SetTimeOut(60000);
  worker_->EnviarNotas();
  const Linha l = Ler(47);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_EQ(l.protocolo, protocolo);
  EXPECT_EQ(l.status, 100);
  EXPECT_EQ(Envios(47), 1) << "sent again";
  EXPECT_EQ(Consultas(47), 1);
  EXPECT_EQ(Entradas(l.validacao, "Nota transmitida com sucesso!"), 1) << l.validacao;
  EXPECT_NE(LerLog().find("#consulta_antes_do_envio:47#"), std::string::npos);
  worker_->EnviarNotas();
  EXPECT_EQ(Marcas(47), 0) << "the note no longer waits";

  // Refused: the authority holds no authorisation of it, and the record goes.
  InserirNota({.id = 48, .numero = 48});
  Roteiro recusa;
  recusa.cStat = 203;
  recusa.xMotivo = "Rejeição: Emissor não habilitado";
  fake_.ProximaResposta("NFeAutorizacao4", recusa);
  worker_->EnviarNotas();
  EXPECT_EQ(Ler(48).situacao, kSituacaoAssinada);
  EXPECT_EQ(Marcas(48), 0);
  EXPECT_EQ(Consultas(48), 0);
}

// An authorisation whose row could not be stored is kept in the run-time
// folder of the user whose uplinker held the queue; the next holder (another
// user: none of those files) finds the note's record in the database and
// stores the authorisation from the key query, never sending the note again.
TEST_F(EnvioMarcadoNfceTest, AnAuthorisationKeptByTheFormerHolderIsStoredByTheNextWithoutAResend) {
  InserirNota({.id = 49, .numero = 49});
  Executar("CREATE EXCEPTION E_AUTORIZACAO_RECUSADA 'autorizacao recusada'");
  Executar("CREATE TRIGGER T_RECUSA_AUTORIZACAO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
           "IF (NEW.NTFI_SITUACAO_NFE = 3) THEN EXCEPTION E_AUTORIZACAO_RECUSADA; END");
  worker_->EnviarNotas();
  const std::string protocolo = fake_.ProtocoloEmitido(chaves_[49]);
  ASSERT_FALSE(protocolo.empty());
  ASSERT_EQ(Ler(49).situacao, kSituacaoAssinada);
  EXPECT_EQ(Marcas(49), 1);
  Executar("DROP TRIGGER T_RECUSA_AUTORIZACAO");
  Executar("DROP EXCEPTION E_AUTORIZACAO_RECUSADA");

  ReiniciarSemAutorizacoesGuardadas();
  worker_->EnviarNotas();
  const Linha l = Ler(49);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_EQ(l.protocolo, protocolo);
  EXPECT_EQ(Envios(49), 1) << "sent again";
  EXPECT_EQ(Consultas(49), 1);
}

// A stored XML that cannot be used, as a container that does not unpack or as
// an entry that holds no whole note, is rebuilt from the note's rows and sent.
TEST_F(EnvioNfceTest, UnusableStoredXmlIsRebuiltFromTheRowsAndSent) {
  struct Caso {
    int32_t id;
    Semente semente;
  };
  const Caso casos[] = {{50, {.id = 50, .numero = 50, .xmlDanificado = true}},
                        {51, {.id = 51, .numero = 51, .xmlCortado = true}}};
  Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES (0, 1, 1058, 'BRASIL', 1058)");
  Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1, GENE_NUMBER1,"
           " GENE_GENE_EMPR_ID_PROP, GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (0, 2, 35, 'SAO PAULO', 'SP', 35, 0, 1, 1058)");
  Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1,"
           " GENE_GENE_EMPR_ID_PROP, GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (0, 3, 3550308, 'SAO PAULO', 3550308, 0, 2, 35)");
  Executar("UPDATE CONF_NFE SET CNFE_REGIME_TRIBUTARIO = 1, CNFE_IE = '110.042.490.114', CNFE_RAZAO_SOCIAL = 'EMPRESA TESTE LTDA',"
           " CNFE_NOME_FANTASIA = 'LOJA', CNFE_ENDERECO = 'RUA DAS FLORES', CNFE_ENDERECO_NRO = '100',"
           " CNFE_BAIRRO = 'CENTRO', CNFE_CEP = '01001-000', CNFE_TELEFONE = '1133334444',"
           " CNFE_GENE_EMPR_ID_CIDADE = 0, CNFE_GENE_TGEN_ID_CIDADE = 3, CNFE_GENE_ID_CIDADE = 3550308");
  Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_PAR1, GENE_PAR3) VALUES (1, 534, 1, '61091000', '13.45')");
  for (const Caso& caso : casos) {
    InserirNota(caso.semente);
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_INFORMACAO_FISCAL = '[INFOADFISCO]' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'INFOADFISCO=Regime especial 12',"
             " NTFI_CFOP = '5102', NTFI_NATUREZA = 'VENDA', NTFI_VALOR_PRODUTOS = 12.5,"
             " NTFI_VALOR_NOTA = 12.5, NTFI_MODALIDADE_FRETE = 9, NTFI_DEST_OPERACAO = 1 WHERE NTFI_ID = :ID",
             {{"ID", caso.id}});
    Executar("INSERT INTO NOTAS_FISCAIS_ITENS (NTIT_ID, NTIT_EMPR_ID, NTIT_NTFI_ID, NTIT_NTFI_EMPR_ID, NTIT_PROD_CODIGO,"
             " NTIT_PROD_DESCRICAO, NTIT_PROD_UNIDADE, NTIT_PROD_COD_BARRAS, NTIT_PROD_NCM, NTIT_PROD_CFOP, NTIT_PROD_ORIGEM,"
             " NTIT_PROD_CST_ICMS, NTIT_PROD_CST_PIS, NTIT_PROD_CST_COFINS, NTIT_QTDE, NTIT_VALOR_UNITARIO, NTIT_VALOR_TOTAL)"
             " VALUES (:ID, 1, :ID, 1, 'P001', 'CAMISETA', 'UN ', '123', '61091000', '5102', 0, '102', '07', '07', 1.25, 10, 12.5)",
             {{"ID", caso.id}});
  }
  worker_->RunOnePass();
  const auto pedidos = fake_.Pedidos();
  ASSERT_EQ(pedidos.size(), 2u) << LerLog();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.semente.xmlCortado ? "entry cut short" : "container cut short");
    const Linha l = Ler(caso.id);
    EXPECT_NE(LerLog().find("#err_envio:" + std::to_string(caso.id) + "#"), std::string::npos);
    const auto pedido = std::find_if(pedidos.begin(), pedidos.end(), [&](const auto& p) {
      return p.mensagem.find("<nNF>" + std::to_string(caso.id) + "</nNF>") != std::string::npos;
    });
    ASSERT_NE(pedido, pedidos.end()) << LerLog();
    EXPECT_EQ(pedido->servico, "NFeAutorizacao4");
    EXPECT_EQ(pedido->erros, "") << "the rebuilt note passes the schema and its signature verifies";
    EXPECT_NE(pedido->mensagem.find("<cProd>P001</cProd>"), std::string::npos);
    EXPECT_NE(pedido->mensagem.find("<qCom>1.2500</qCom>"), std::string::npos);
    EXPECT_NE(pedido->mensagem.find("<infAdFisco>Regime especial 12</infAdFisco>"), std::string::npos);
    EXPECT_NE(pedido->mensagem.find("Valor aproximado tributos R$2,00 (13.45%) Fonte: IBPT"), std::string::npos)
        << pedido->mensagem;
    EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
    EXPECT_FALSE(l.protocolo.empty());
    EXPECT_EQ(l.arquivo, l.chave + "-nfe.xml");
  }
}

// A note whose rows cannot fill a document (here a rural producer's reference
// without its state code) is not sent half filled: nothing goes out, the note
// stays queued and its log says why.
TEST_F(EnvioNfceTest, ARebuildThatCannotBeFilledSendsNothingAndKeepsTheNoteQueued) {
  InserirNota({.id = 51, .numero = 51, .xmlDanificado = true});
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_PRODUTOR_UF = 'SP', NTFI_PRODUTOR_UF_CODIGO = NULL WHERE NTFI_ID = 51");
  worker_->RunOnePass();
  EXPECT_TRUE(fake_.Pedidos().empty());
  const Linha l = Ler(51);
  EXPECT_EQ(l.situacao, kSituacaoAssinada);
  EXPECT_NE(l.validacao.find("Não foi possível gerar a nota a partir do banco de dados: "), std::string::npos)
      << l.validacao;
}

// The note rebuilt from its rows, case by case: each row changes one note
// (its own, or its item) and names what the rebuilt XML holds for it.
class ReconstrucaoNfceTest : public NfceTest {
 protected:
  void SetUp() override {
    NfceTest::SetUp();
    Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES (0, 1, 1058, 'BRASIL', 1058)");
    Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1, GENE_NUMBER1,"
             " GENE_GENE_EMPR_ID_PROP, GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (0, 2, 35, 'SAO PAULO', 'SP', 35, 0, 1, 1058)");
    Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1,"
             " GENE_GENE_EMPR_ID_PROP, GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (0, 3, 3550308, 'SAO PAULO', 3550308, 0, 2, 35)");
    for (int32_t empresa : {kEmpresa, 2, 3}) {
      if (empresa != kEmpresa) InserirConfNfe(empresa, 1);
      Executar("UPDATE CONF_NFE SET CNFE_REGIME_TRIBUTARIO = 1, CNFE_IE = '110.042.490.114', CNFE_RAZAO_SOCIAL = 'EMPRESA TESTE LTDA',"
               " CNFE_NOME_FANTASIA = 'LOJA', CNFE_ENDERECO = 'RUA DAS FLORES', CNFE_ENDERECO_NRO = '100',"
               " CNFE_BAIRRO = 'CENTRO', CNFE_CEP = '01001-000', CNFE_TELEFONE = '1133334444',"
               " CNFE_GENE_EMPR_ID_CIDADE = 0, CNFE_GENE_TGEN_ID_CIDADE = 3, CNFE_GENE_ID_CIDADE = 3550308"
               " WHERE CNFE_EMPR_ID = :EMPR",
               {{"EMPR", empresa}});
      Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_PAR1, GENE_PAR3) VALUES (:EMPR, 534, 1, '61091000', '13.45')",
               {{"EMPR", empresa}});
      Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_PAR1, GENE_PAR3) VALUES (:EMPR, 534, 2, '61099000', 'isento')",
               {{"EMPR", empresa}});
    }
    // Company 2 issues layout 3.10; company 3 is under the normal tax regime.
    Executar("UPDATE CONF_NFE SET CNFE_VERSAO_PROTOCOLO = 0 WHERE CNFE_EMPR_ID = 2");
    Executar("UPDATE CONF_NFE SET CNFE_REGIME_TRIBUTARIO = 0 WHERE CNFE_EMPR_ID = 3");
    Executar("INSERT INTO PRODUTO_BAR (PRBA_ID, PRBA_PROD_ID, PRBA_PROD_EMPR_ID, PRBA_COD_BARRA, PRBA_COD_BARRA_INTERNO)"
             " VALUES (1, 1, 1, '7891000315507', '1')");
  }

  // Note `id` of `empresa` with one item, its columns set by `nota` and
  // `item` (SET clauses); rebuilt, the XML of the note.
  std::string Reconstruida(int32_t id, int32_t empresa, const std::string& nota, const std::string& item,
                           const std::vector<std::string>& outrasLinhas = {}) {
    InserirNota({.id = id, .numero = id, .xmlDanificado = true, .empresa = empresa});
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_CFOP = '5102', NTFI_NATUREZA = 'VENDA', NTFI_VALOR_PRODUTOS = 100,"
             " NTFI_VALOR_NOTA = 100, NTFI_MODALIDADE_FRETE = 9, NTFI_DEST_OPERACAO = 1" +
                 (nota.empty() ? std::string(", NTFI_TIPO_NOTA = 'S'") : nota) + " WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
             {{"ID", id}, {"EMPR", empresa}});
    Executar("INSERT INTO NOTAS_FISCAIS_ITENS (NTIT_ID, NTIT_EMPR_ID, NTIT_NTFI_ID, NTIT_NTFI_EMPR_ID, NTIT_PROD_CODIGO,"
             " NTIT_PROD_DESCRICAO, NTIT_PROD_UNIDADE, NTIT_PROD_NCM, NTIT_PROD_CFOP, NTIT_PROD_ORIGEM,"
             " NTIT_PROD_CST_ICMS, NTIT_PROD_CST_PIS, NTIT_PROD_CST_COFINS, NTIT_QTDE, NTIT_VALOR_UNITARIO,"
             " NTIT_VALOR_TOTAL) VALUES (:ID, :EMPR, :ID, :EMPR, 'P001', 'CAMISETA', 'UN', '61091000', '5102', 0,"
             " '102', '07', '07', 1, 100, 100)",
             {{"ID", id}, {"EMPR", empresa}});
    if (!item.empty()) {
      Executar("UPDATE NOTAS_FISCAIS_ITENS SET " + item + " WHERE NTIT_ID = :ID AND NTIT_EMPR_ID = :EMPR",
               {{"ID", id}, {"EMPR", empresa}});
    }
    // Further rows of the note (its payments, its order's settlements), with
    // :ID and :EMPR the note's.
    for (const std::string& sql : outrasLinhas) Executar(sql, {{"ID", id}, {"EMPR", empresa}});
    std::string erro;
    try {
      worker_->GerarNotaDoBanco(id, empresa, erro);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      return {};
    }
    return worker_->Componente().NotasFiscais().Items(0).XMLOriginal();
  }
};

TEST_F(ReconstrucaoNfceTest, EachRuleOfTheRebuildShowsInTheNote) {
  struct Caso {
    const char* nome;
    int32_t empresa;
    std::string nota, item;
    std::vector<std::string> tem, naoTem;
    std::string cstPis = {};  // the item's PIS CST in the document (the writer may leave PIS out of an NFC-e)
    std::vector<std::string> outrasLinhas = {};
  };
  // One installment of the note, and settlement `n` of the note's order.
  const std::string parcela =
      "INSERT INTO NOTAS_FISCAIS_ACERTOS (NFAC_ID, NFAC_NTFI_ID, NFAC_NTFI_EMPR_ID, NFAC_NUMERO, NFAC_DTA_VCTO,"
      " NFAC_VALOR) VALUES (:ID, :ID, :EMPR, '1/2', '2024-06-01', 50)";
  const auto acerto = [](int n, int tipo, const char* vencimento, const char* valor) {
    return "INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID,"
           " ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO, ACPF_VALOR_DOC) SELECT NTFI_PEDIDO * 10 + " + std::to_string(n) +
           ", NTFI_EMPR_ID, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA, " + std::to_string(tipo) + ", " + vencimento + ", " +
           valor + " FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR";
  };
  const std::vector<Caso> casos = {
      {"quantity and unit price truncated", kEmpresa, "", "NTIT_QTDE = 1.23456, NTIT_VALOR_UNITARIO = 9.999",
       {"<qCom>1.2340</qCom>", "<vUnCom>9.9900000000</vUnCom>"}, {}},
      {"a negative quantity is 0", kEmpresa, "", "NTIT_QTDE = -1", {"<qCom>0.0000</qCom>"}, {}},
      {"taxes of 13.45% on 100.00", kEmpresa, "", "", {"<vTotTrib>13.00</vTotTrib>", "(13.45%) Fonte: IBPT"}, {}},
      {"a rate that is no number", kEmpresa, "", "NTIT_PROD_NCM = '61099000'", {}, {"<vTotTrib>", "Fonte: IBPT"}},
      {"a return note pays 90 and bills nothing", kEmpresa,
       ", NTFI_TIPO_NOTA = 'D', NTFI_DEVOLUCAO_CHAVE_ACESSO_NFE = '35200112345678000195650010000000011000000014'", "",
       {"<finNFe>4</finNFe>", "<tPag>90</tPag>"}, {"<fat>", "<tPag>01</tPag>"}},
      {"no payments pay the note in cash", kEmpresa, "", "", {"<tPag>01</tPag>", "<vPag>100.00</vPag>"}, {"<fat>"}},
      {"layout 3.10 without payments", 2, "", "", {"<indPag>0</indPag>"}, {"<pag>", "<tPag>"}},
      {"a company without state registration is a final consumer", kEmpresa,
       ", NTFI_DEST_CNPJ = '11222333000181', NTFI_DEST_NOME = 'CLIENTE LTDA', NTFI_DEST_TP_IE = NULL,"
       " NTFI_DEST_ENDERECO = 'RUA A', NTFI_DEST_BAIRRO = 'CENTRO', NTFI_DEST_CEP = '01001000',"
       " NTFI_DEST_MUNICIPIO = 'SAO PAULO', NTFI_DEST_MUNICIPIO_CODIGO = '3550308', NTFI_DEST_UF = 'SP',"
       " NTFI_DEST_PAIS = 'BRASIL', NTFI_DEST_PAIS_CODIGO = '1058'",
       "",
       {"<CNPJ>11222333000181</CNPJ>", "<indFinal>1</indFinal>"}, {}},
      {"an internal bar code is SEM GTIN", kEmpresa, "", "NTIT_PROD_COD_BARRAS = '7891000315507'",
       {"<cEAN>SEM GTIN</cEAN>"}, {"7891000315507"}},
      {"PIS 67 is kept", kEmpresa, "", "NTIT_PROD_CST_PIS = '67'", {}, {}, "67"},
      {"PIS 05 keeps the default", kEmpresa, "", "NTIT_PROD_CST_PIS = '05'", {}, {"<CST>05</CST>"}, "01"},
      {"origin 5 keeps the default", kEmpresa, "", "NTIT_PROD_ORIGEM = 5", {"<orig>0</orig>"}, {"<orig>5</orig>"}},
      {"an order's note pays by the order's settlements, each billed in turn", kEmpresa, "", "",
       {"<detPag><tPag>04</tPag><vPag>60.00</vPag><card><tpIntegra>2</tpIntegra></card></detPag>",
        "<detPag><tPag>99</tPag><xPag>Pagamento a prazo - Cupom Fiscal</xPag><vPag>40.00</vPag></detPag>",
        "<fat><nFat>001</nFat><vOrig>100.00</vOrig><vDesc>0.00</vDesc><vLiq>100.00</vLiq></fat>",
        "<dup><nDup>001</nDup><dVenc>2024-05-10</dVenc><vDup>60.00</vDup></dup><dup><nDup>002</nDup><dVenc>"},
       {"<tPag>01</tPag>", "1/2"}, {}, {parcela, acerto(1, 3, "'2024-05-10'", "60"), acerto(2, 8, "NULL", "40")}},
      {"a note of another origin pays its installments later", kEmpresa, ", NTFI_ORIGEM_NOTA = 1", "",
       {"<tPag>99</tPag><xPag>Pagamento a prazo</xPag><vPag>50.00</vPag>",
        "<dup><nDup>1/2</nDup><dVenc>2024-06-01</dVenc><vDup>50.00</vDup></dup>", "<fat><nFat>001</nFat>"},
       {"<tPag>01</tPag>"}, {}, {parcela}},
      {"installments in layout 3.10: paid later and no invoice", 2, ", NTFI_ORIGEM_NOTA = 1", "",
       {"<indPag>1</indPag>", "<nDup>1/2</nDup>"}, {"<fat>"}, {}, {parcela}},
      {"volumes, freight by the buyer, an entry CFOP and a bare nature", kEmpresa,
       ", NTFI_TIPO_NOTA = 'S', NTFI_TRAN_QUANTIDADE = 2, NTFI_TRAN_ESPECIE = 'CAIXA', NTFI_TRAN_PESO_BRUTO = 1.5",
       "",
       {"<natOp>1102</natOp>", "<tpNF>0</tpNF>", "<modFrete>1</modFrete>",
        "<vol><qVol>2</qVol><esp>CAIXA</esp><pesoB>1.500</pesoB></vol>"},
       {}, {},
       {"UPDATE NOTAS_FISCAIS SET NTFI_CFOP = '1102', NTFI_NATUREZA = NULL, NTFI_MODALIDADE_FRETE = 1"
        " WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR"}},
      {"a consumer named by CPF alone, without address", kEmpresa,
       ", NTFI_TIPO_NOTA = 'S', NTFI_DEST_CNPJ = '12345678909', NTFI_DEST_NOME = 'JOSE DA SILVA'", "",
       {"<CPF>12345678909</CPF>"}, {"<enderDest>"}},
      {"a bar code internal only in another company's register", kEmpresa, "", "NTIT_PROD_COD_BARRAS = '7894900011517'",
       {"<cEAN>7894900011517</cEAN>"}, {"SEM GTIN"}, {},
       {"INSERT INTO PRODUTO_BAR (PRBA_ID, PRBA_PROD_ID, PRBA_PROD_EMPR_ID, PRBA_COD_BARRA, PRBA_COD_BARRA_INTERNO)"
        " VALUES (:ID, 5, :EMPR + 1, '7894900011517', '1')"}},
      {"a CPF stored with its punctuation is a person, a final consumer", kEmpresa,
       ", NTFI_TIPO_NOTA = 'S', NTFI_DEST_CNPJ = '123.456.789-09', NTFI_DEST_NOME = 'JOSE DA SILVA',"
       " NTFI_DEST_TP_IE = 1",
       "", {"<CPF>12345678909</CPF>", "<indFinal>1</indFinal>"}, {"<indFinal>0</indFinal>"}},
      {"a CNPJ stored with its punctuation is a company", kEmpresa,
       ", NTFI_TIPO_NOTA = 'S', NTFI_DEST_CNPJ = '11.222.333/0001-81', NTFI_DEST_NOME = 'CLIENTE LTDA',"
       " NTFI_DEST_TP_IE = 1, NTFI_DEST_IE = '110.042.490.114'",
       "", {"<CNPJ>11222333000181</CNPJ>", "<indFinal>0</indFinal>"}, {}},
      {"a fraction of a volume without weight is no volume", kEmpresa,
       ", NTFI_TIPO_NOTA = 'S', NTFI_TRAN_QUANTIDADE = 0.6", "", {}, {"<vol>"}},
      // The emission module rounds half a volume up to one; the rebuild keeps
      // the recorded quantity's own say.
      {"half a volume without weight is no volume either", kEmpresa,
       ", NTFI_TIPO_NOTA = 'S', NTFI_TRAN_QUANTIDADE = 0.5", "", {}, {"<vol>"}},
      {"a regime-normal item carries its ICMS", 3, "",
       "NTIT_PROD_CST_ICMS = '00', NTIT_BASE_ICMS = 100, NTIT_PROD_ALIQ_ICMS = 18, NTIT_VALOR_ICMS = 18",
       {"<CRT>3</CRT>",
        "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
        "<vICMS>18.00</vICMS></ICMS00>"},
       {"<CSOSN>"}},
      {"a freight mode out of range is 9", kEmpresa, "", "",
       {"<natOp>5102 - VENDA</natOp>", "<tpNF>1</tpNF>", "<modFrete>9</modFrete>"}, {"<vol>"}, {},
       {"UPDATE NOTAS_FISCAIS SET NTFI_MODALIDADE_FRETE = 7 WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR"}},
      // Company 0 has an order of the same number, paid by card: a note
      // that names no order company never pays by another company's order.
      {"an order named without its company is no other company's order", kEmpresa, ", NTFI_PEDIDO_EMPRESA = NULL", "",
       {}, {"<tPag>04</tPag>", "<vPag>33.00</vPag>"}, {},
       {parcela,
        "INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID, ACPF_GENE_ID_TIPO_PGTO,"
        " ACPF_DTA_VCTO, ACPF_VALOR_DOC) SELECT NTFI_PEDIDO * 10 + 9, 0, NTFI_PEDIDO, 0, 3, '2024-05-10', 33"
        " FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR"}},
      {"a quantity stored with more places is truncated, never rounded up first", kEmpresa, "",
       "NTIT_QTDE = 1.2349994", {"<qCom>1.2340</qCom>"}, {"<qCom>1.2350</qCom>"}},
  };
  int32_t id = 300;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string xml = Reconstruida(id++, c.empresa, c.nota, c.item, c.outrasLinhas);
    ASSERT_FALSE(xml.empty()) << LerLog();
    EXPECT_NE(xml.find("<verProc>" + platform::VersaoCompilada() + "</verProc>"), std::string::npos) << xml;
    for (const std::string& trecho : c.tem) EXPECT_NE(xml.find(trecho), std::string::npos) << trecho << "\n" << xml;
    for (const std::string& trecho : c.naoTem) EXPECT_EQ(xml.find(trecho), std::string::npos) << trecho << "\n" << xml;
    if (!c.cstPis.empty()) {
      EXPECT_EQ(nfe::CSTPISToStr(worker_->Componente().NotasFiscais().Items(0).NFe().det[0].imposto.PIS.CST), c.cstPis);
    }
  }
}

// A rebuilt note that does not pass its validation (here: no items) is
// told in the worker's log and still goes to the send step, where the
// component's own check refuses it before it leaves: nothing reaches the
// authority, and the note stays queued with the reason in its log.
TEST_F(ReconstrucaoNfceTest, ARebuiltNoteThatFailsValidationIsToldAndStaysQueued) {
  InserirNota({.id = 290, .numero = 290, .xmlDanificado = true});
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_CFOP = '5102', NTFI_NATUREZA = 'VENDA', NTFI_VALOR_PRODUTOS = 100,"
           " NTFI_VALOR_NOTA = 100, NTFI_MODALIDADE_FRETE = 9, NTFI_DEST_OPERACAO = 1, NTFI_TIPO_NOTA = 'S'"
           " WHERE NTFI_ID = 290");
  worker_->RunOnePass();
  const std::string log = LerLog();
  EXPECT_NE(log.find("NFe gerada e não validada\r\nFalha na validação dos dados da nota: 290"), std::string::npos)
      << log;
  EXPECT_TRUE(fake_.Pedidos().empty());
  const Linha l = Ler(290);
  EXPECT_EQ(l.situacao, kSituacaoAssinada);
  EXPECT_TRUE(l.protocolo.empty());
  EXPECT_NE(l.validacao.find("Erro ao enviar a NFC-e\r\nFalha na validação dos dados da nota: 290"),
            std::string::npos)
      << l.validacao;
}

// A note that states no nature of operation (neither CFOP nor nature) is
// not sent under a nature made up for it, a sale's or a return's: nothing
// goes out, the note stays queued and its log says what to fill in.
TEST_F(ReconstrucaoNfceTest, ANoteWithoutNatureIsNotSentAndSaysWhy) {
  struct Caso {
    const char* nome;
    std::string mudanca;
  };
  const Caso casos[] = {
      {"a sale", "NTFI_TIPO_NOTA = 'S', NTFI_CFOP = NULL, NTFI_NATUREZA = NULL"},
      {"a return, its columns blank",
       "NTFI_TIPO_NOTA = 'D', NTFI_DEVOLUCAO_CHAVE_ACESSO_NFE = '35200112345678000195650010000000011000000014',"
       " NTFI_CFOP = '', NTFI_NATUREZA = ' '"},
  };
  int32_t id = 291;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    InserirNota({.id = id, .numero = id, .xmlDanificado = true});
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_VALOR_PRODUTOS = 100, NTFI_VALOR_NOTA = 100, NTFI_MODALIDADE_FRETE = 9,"
             " NTFI_DEST_OPERACAO = 1, " + c.mudanca + " WHERE NTFI_ID = :ID",
             {{"ID", id}});
    Executar("INSERT INTO NOTAS_FISCAIS_ITENS (NTIT_ID, NTIT_EMPR_ID, NTIT_NTFI_ID, NTIT_NTFI_EMPR_ID, NTIT_PROD_CODIGO,"
             " NTIT_PROD_DESCRICAO, NTIT_PROD_UNIDADE, NTIT_PROD_NCM, NTIT_PROD_CFOP, NTIT_PROD_ORIGEM,"
             " NTIT_PROD_CST_ICMS, NTIT_PROD_CST_PIS, NTIT_PROD_CST_COFINS, NTIT_QTDE, NTIT_VALOR_UNITARIO,"
             " NTIT_VALOR_TOTAL) VALUES (:ID, 1, :ID, 1, 'P001', 'CAMISETA', 'UN', '61091000', '5102', 0,"
             " '102', '07', '07', 1, 100, 100)",
             {{"ID", id}});
    worker_->RunOnePass();
    const std::string numero = "<nNF>" + std::to_string(id) + "</nNF>";
    for (const auto& p : fake_.Pedidos()) EXPECT_EQ(p.mensagem.find(numero), std::string::npos) << p.mensagem;
    const Linha l = Ler(id);
    EXPECT_EQ(l.situacao, kSituacaoAssinada);
    EXPECT_NE(l.validacao.find("Não foi possível gerar a nota a partir do banco de dados: a nota não tem natureza da "
                               "operação: o CFOP e a natureza (NTFI_CFOP, NTFI_NATUREZA) estão vazios"),
              std::string::npos)
        << l.validacao << LerLog();
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}});
    ++id;
  }
}

TEST(TruncarTest, TruncatesToTheDecimalsAndRoundsToWholeNumbers) {
  struct Caso {
    int decimais;
    double valor;
    double esperado;
  };
  const Caso casos[] = {{3, 1.23456, 1.234}, {2, 9.999, 9.99}, {3, -1, 0}, {0, 13.45, 13}, {0, 13.5, 14},
                        {2, 30000000.0, 30000000.0}, {3, 3000000.1234, 3000000.123},
                        // Written once with twice the places, then cut: never
                        // first brought to four places and rounded up there.
                        {0, 13.49996, 13}, {3, 1.2349994, 1.234}, {2, 2.675, 2.67}, {0, 12.5, 13}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    EXPECT_DOUBLE_EQ(TEnviaNFCE::Truncar(c.decimais, c.valor), c.esperado);
  }
}

// ---- What the counters, the log and the store owe an authorised note ----------------------

class GravacaoNfceTest : public NfceTest {
 protected:
  // The file replaced by a link to a device that refuses every write as a full
  // disk does: refused at the door, never written through.
  static void Cheio(const fs::path& arquivo) {
    fs::remove(arquivo);
    fs::create_symlink("/dev/full", arquivo);
  }
  static void Livre(const fs::path& arquivo) { fs::remove(arquivo); }
};

// A counters or log file that cannot be written (a full disk) while a pass
// runs never costs a note the authority authorised its row: every such note
// is stored with its own protocol, the failure is recorded as an exception,
// and the notes that never reached the authority go out in a later pass.
TEST_F(GravacaoNfceTest, EveryAuthorisedNoteReachesItsRowWhenTheCountersOrTheLogCannotBeWritten) {
  const fs::path contadores = fs::path(pasta_) / "status_zozerirorad.txt";
  const fs::path log = fs::path(pasta_) / "log_nfce_zozerirorad.txt";
  struct Caso {
    const char* nome;
    fs::path arquivo;
    int aPartirDoEnvio;  // the send during which the file fills up (0: before the pass)
  };
  const Caso casos[] = {
      {"counters full before the pass", contadores, 0},
      {"counters full from the second note on", contadores, 2},
      {"log full from the second note on", log, 2},
  };
  int32_t id = 100;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i, ++id) {
      InserirNota({.id = id, .numero = id});
      ids.push_back(id);
    }
    const int excecoes = worker_->ContadorExcecoes();
    std::atomic<int> envios = 0;
    fake_.AoReceber([&](const std::string& servico) {
      if (servico == "NFeAutorizacao4" && ++envios == c.aPartirDoEnvio) Cheio(c.arquivo);
    });
    if (c.aPartirDoEnvio == 0) Cheio(c.arquivo);
    worker_->EnviarNotas();
    fake_.AoReceber({});
    Livre(c.arquivo);

    int autorizadas = 0;
    for (const int32_t n : ids) {
      const std::string emitido = fake_.ProtocoloEmitido(chaves_[n]);
      const Linha l = Ler(n);
      if (emitido.empty()) {
        EXPECT_EQ(l.situacao, kSituacaoAssinada) << n;
        EXPECT_EQ(Envios(n), 0) << n << ": refused by the authority, not only unstored";
        continue;
      }
      ++autorizadas;
      EXPECT_EQ(l.situacao, kSituacaoAutorizada) << n;
      EXPECT_EQ(l.protocolo, emitido) << n;
    }
    EXPECT_GE(autorizadas, 2);
    if (c.arquivo == log) {
      // The link is refused, never written through: the log's lines are
      // dropped and the refusal is told, naming the file.
      EXPECT_NE(platform::Recusas().find("\"" + log.string() + "\": no lugar dele há um link para \"/dev/full\""),
                std::string::npos);
    } else {
      EXPECT_GT(worker_->ContadorExcecoes(), excecoes);
    }

    // Files back: the notes that never went out go now.
    worker_->EnviarNotas();
    for (const int32_t n : ids) {
      const Linha l = Ler(n);
      EXPECT_EQ(l.situacao, kSituacaoAutorizada) << n;
      EXPECT_EQ(l.protocolo, fake_.ProtocoloEmitido(chaves_[n])) << n;
      EXPECT_EQ(Envios(n), 1) << n;
    }
  }
}

// A note the authority authorised but whose row could not be written, and
// whose worker was started again meanwhile with the authorisation it kept
// gone (not even in its file), is answered as a duplicate when it goes out
// again; a queue rule for "Duplicidade de" settles it by the key query with
// the first protocol.
TEST_F(GravacaoNfceTest, ANoteAuthorisedButNotStoredIsSettledByTheKeyQueryOnTheNextPass) {
  Regras("[RETIRAR_FILA_SUCESSO]\n1=Duplicidade de\n");
  InserirNota({.id = 120, .numero = 120});
  Executar("CREATE EXCEPTION E_AUTORIZACAO_RECUSADA 'autorizacao recusada'");
  Executar("CREATE TRIGGER T_RECUSA_AUTORIZACAO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
           "IF (NEW.NTFI_SITUACAO_NFE = 3) THEN EXCEPTION E_AUTORIZACAO_RECUSADA; END");
  worker_->EnviarNotas();
  const std::string primeiro = fake_.ProtocoloEmitido(chaves_[120]);
  ASSERT_FALSE(primeiro.empty());
  ASSERT_EQ(Ler(120).situacao, kSituacaoAssinada);

  Executar("DROP TRIGGER T_RECUSA_AUTORIZACAO");
  Executar("DROP EXCEPTION E_AUTORIZACAO_RECUSADA");
  ReiniciarSemAutorizacoesGuardadas();
  // As a send of an earlier version left it: no record of the send in the
  // database, so only the authority's duplicate answer tells.
  Executar("DELETE FROM NFCE_EM_ENVIO");
  worker_->EnviarNotas();
  const Linha l = Ler(120);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_EQ(l.protocolo, primeiro);
  EXPECT_EQ(l.status, 100);
  EXPECT_EQ(fake_.ProtocoloEmitido(chaves_[120]), primeiro) << "no second authorisation";
  const auto entradas = shared::DescomprimirBytes(l.xml);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_NE(entradas[0].data.find("<nProt>" + primeiro + "</nProt>"), std::string::npos);
  const auto pedidos = fake_.Pedidos();
  ASSERT_EQ(pedidos.size(), 3u);
  EXPECT_EQ(pedidos[1].servico, "NFeAutorizacao4");
  EXPECT_EQ(pedidos[2].servico, "NFeConsultaProtocolo4");
}

// The same road without a rules file, as an installation ships: after a
// restart that lost the kept authorisation, a note answered as a duplicate
// of its own key ("Duplicidade de NF-e", 204) is settled by the key query on
// the next pass, with the first protocol (one send and one query before the
// store); an error rule for the answer still takes the note out first.
class DuplicidadeSemRegrasNfceTest : public NfceTest {};

TEST_F(DuplicidadeSemRegrasNfceTest, ANoteAuthorisedButNotStoredIsSettledOnTheNextPassWithoutARulesFile) {
  struct Caso {
    const char* nome;
    const char* regras;  // null: no rules file
    int situacao;
  };
  const Caso casos[] = {
      {"no rules file", nullptr, kSituacaoAutorizada},
      {"rules with no fragment for it", "[RETIRAR_FILA_ERRO]\n1=Emissor não habilitado\n", kSituacaoAutorizada},
      {"an error rule for it", "[RETIRAR_FILA_ERRO]\n1=Duplicidade de NF-e\n", kSituacaoCancelada},
  };
  // The store of the notes listed in RECUSAR is refused.
  Executar("CREATE TABLE RECUSAR (ID INTEGER)");
  Executar("CREATE EXCEPTION E_AUTORIZACAO_RECUSADA 'autorizacao recusada'");
  Executar("CREATE TRIGGER T_RECUSA_AUTORIZACAO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
           "IF (NEW.NTFI_SITUACAO_NFE = 3 AND EXISTS (SELECT 1 FROM RECUSAR WHERE ID = NEW.NTFI_ID)) THEN "
           "EXCEPTION E_AUTORIZACAO_RECUSADA; END");
  int32_t id = 140;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove(fs::path(pasta_) / "uplinker.ini");
    Executar("DELETE FROM UPLINKER_REGRAS_FILA");
    if (c.regras != nullptr) Regras(c.regras);
    InserirNota({.id = id, .numero = id});
    Executar("INSERT INTO RECUSAR (ID) VALUES (:ID)", {{"ID", id}});
    worker_->EnviarNotas();
    const std::string primeiro = fake_.ProtocoloEmitido(chaves_[id]);
    ASSERT_FALSE(primeiro.empty());
    ASSERT_EQ(Ler(id).situacao, kSituacaoAssinada);
    Executar("DELETE FROM RECUSAR");
    ReiniciarSemAutorizacoesGuardadas();
    // As a send of an earlier version left it: no record of the send in the
    // database, so only the authority's duplicate answer tells.
    Executar("DELETE FROM NFCE_EM_ENVIO");

    const size_t antes = fake_.Pedidos().size();
    worker_->EnviarNotas();
    const Linha l = Ler(id);
    EXPECT_EQ(l.situacao, c.situacao) << l.validacao << LerLog();
    const auto pedidos = fake_.Pedidos();
    ASSERT_GE(pedidos.size(), antes + 1);
    EXPECT_EQ(pedidos[antes].servico, "NFeAutorizacao4");
    EXPECT_EQ(fake_.ProtocoloEmitido(chaves_[id]), primeiro) << "no second authorisation";
    if (c.situacao == kSituacaoAutorizada) {
      ASSERT_EQ(pedidos.size(), antes + 2);
      EXPECT_EQ(pedidos[antes + 1].servico, "NFeConsultaProtocolo4");
      EXPECT_EQ(l.protocolo, primeiro);
      EXPECT_EQ(l.status, 100);
      const auto entradas = shared::DescomprimirBytes(l.xml);
      ASSERT_EQ(entradas.size(), 1u);
      EXPECT_NE(entradas[0].data.find("<nProt>" + primeiro + "</nProt>"), std::string::npos);
      EXPECT_EQ(worker_->Aviso(), "");
    } else {
      EXPECT_EQ(pedidos.size(), antes + 1) << "taken out without a query";
      EXPECT_TRUE(l.protocolo.empty());
    }
    ++id;
  }
}

// ---- A refused note waits --------------------------------------------------------------

class EsperaRecusadaNfceTest : public NfceTest {
 protected:
  void SetUp() override {
    NfceTest::SetUp();
    worker_->SetRelogio([this] { return agora_; });
  }
  // One cycle of the worker, `passo` after the one before.
  void Ciclo(std::chrono::seconds passo = std::chrono::seconds(5)) {
    agora_ += passo;
    worker_->EnviarNotas();
  }
  EsperaRecusas::Relogio::time_point agora_{};
};

constexpr char kNcmInexistente[] = "Rejeição: Informado NCM inexistente";

TEST_F(EsperaRecusadaNfceTest, ARefusedNoteGoesOutABoundedNumberOfTimesOverAnHourOfCycles) {
  InserirNota({.id = 130, .numero = 130});
  fake_.RejeitarNota(130, 778, kNcmInexistente);
  for (int i = 0; i < 720; ++i) Ciclo();
  // 1, 2, 4 ... minutes apart, never more than 15: a handful of tries in
  // an hour, where every cycle would make 720.
  EXPECT_GE(Envios(130), 5);
  EXPECT_LE(Envios(130), 8);
  const Linha l = Ler(130);
  EXPECT_EQ(l.situacao, kSituacaoAssinada);
  EXPECT_EQ(Entradas(l.validacao, "Erro ao enviar a NFC-e\r\n" + std::string(kNcmInexistente)), 1) << l.validacao;
  EXPECT_EQ(Ocorrencias(LerLog(), "#err_envio:130#"), 1);
  const std::string aviso = worker_->Aviso();
  EXPECT_NE(aviso.find("A SEFAZ recusou a NFC-e 130"), std::string::npos) << aviso;
  EXPECT_NE(aviso.find(kNcmInexistente), std::string::npos) << aviso;
}

// The refusal is told again when its message changes; a note signed again
// goes out in the next cycle, without waiting; a new worker (a restart)
// tries a held note at once.
TEST_F(EsperaRecusadaNfceTest, ACorrectedNoteGoesOutInTheNextCycle) {
  InserirNota({.id = 131, .numero = 131});
  fake_.RejeitarNota(131, 778, kNcmInexistente);
  Ciclo();
  Ciclo();
  EXPECT_EQ(Envios(131), 1);

  // Signed again, refused for another reason: told again.
  fake_.RejeitarNota(131, 629, "Rejeição: Valor do Produto difere do produto Valor Unitário");
  Reassinar(131, 131, "Primeira correcao");
  Ciclo();
  EXPECT_EQ(Envios(131), 2);
  Ciclo();
  EXPECT_EQ(Envios(131), 2);
  std::string validacao = Ler(131).validacao;
  EXPECT_EQ(Entradas(validacao, "Erro ao enviar a NFC-e\r\n"), 2) << validacao;
  EXPECT_NE(validacao.find("Valor do Produto difere"), std::string::npos);

  // A restart tries it at once.
  worker_ = std::make_unique<TEnviaNFCE>(db_.Params(), platform::UiPoster{}, &dialogs_);
  worker_->SetPastaPrograma(pasta_);
  worker_->SetArquivoLog(fs::path(pasta_) / "log_nfce_zozerirorad.txt");
  worker_->SetArquivoContadores(fs::path(pasta_) / "status_zozerirorad.txt");
  worker_->SetArquivoCA(TestPki().caCert);
  worker_->SetRelogio([this] { return agora_; });
  Ciclo();
  EXPECT_EQ(Envios(131), 3);

  // Corrected: out in the next cycle and authorised.
  fake_.RejeitarNota(131, 100, {});
  Reassinar(131, 131, "Segunda correcao");
  Ciclo();
  EXPECT_EQ(Envios(131), 4);
  const Linha l = Ler(131);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_EQ(worker_->Aviso(), "");
}

// A certificate the worker cannot use never reaches the authority: the note
// is tried every cycle (the fix works at once) but told once, and the worker
// says where to fix it.
TEST_F(EsperaRecusadaNfceTest, AMissingCertificateIsToldOnceAndSaysWhereToFixIt) {
  const fs::path certificados = fs::path(pasta_) / "Certificados";
  const fs::path guardados = fs::path(pasta_) / "Certificados-guardados";
  fs::rename(certificados, guardados);
  InserirNota({.id = 132, .numero = 132});
  for (int i = 0; i < 3; ++i) Ciclo();
  EXPECT_TRUE(fake_.Pedidos().empty());
  const Linha l = Ler(132);
  EXPECT_EQ(Entradas(l.validacao, "Erro ao enviar a NFC-e\r\n"), 1) << l.validacao;
  EXPECT_EQ(Ocorrencias(LerLog(), "#err_envio:132#"), 1);
  const std::string aviso = worker_->Aviso();
  EXPECT_NE(aviso.find("As NFC-e não estão indo para a SEFAZ"), std::string::npos) << aviso;
  EXPECT_NE(aviso.find("Certificado"), std::string::npos) << aviso;
  EXPECT_NE(aviso.find("Configurações › 8.NF-e"), std::string::npos) << aviso;

  fs::rename(guardados, certificados);
  Ciclo();
  EXPECT_EQ(Ler(132).situacao, kSituacaoAutorizada) << LerLog();
  EXPECT_EQ(worker_->Aviso(), "");
}

// ---- An authorisation whose store fails ----------------------------------------------

// The authority authorised the note, but its row refuses the store (a
// trigger standing in for a full disk or another program's lock). The note
// is never sent again: the authorisation received is kept and only the
// store is tried, spaced as refusals are; the banner says so, and once the
// row takes the store the note is stored with the first protocol.
class AutorizacaoRetidaNfceTest : public EsperaRecusadaNfceTest {
 protected:
  void SetUp() override {
    EsperaRecusadaNfceTest::SetUp();
    // The store of the notes listed in RECUSAR is refused.
    Executar("CREATE TABLE RECUSAR (ID INTEGER)");
    Executar("CREATE EXCEPTION E_AUTORIZACAO_RECUSADA 'autorizacao recusada'");
    Executar("CREATE TRIGGER T_RECUSA_AUTORIZACAO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
             "IF (NEW.NTFI_SITUACAO_NFE = 3 AND EXISTS (SELECT 1 FROM RECUSAR WHERE ID = NEW.NTFI_ID)) THEN "
             "EXCEPTION E_AUTORIZACAO_RECUSADA; END");
  }
  void Recusar(int32_t id) { Executar("INSERT INTO RECUSAR (ID) VALUES (:ID)", {{"ID", id}}); }
  void Aceitar() { Executar("DELETE FROM RECUSAR"); }
  int Consultas(int numero) const {
    int n = 0;
    for (const auto& p : fake_.Pedidos()) {
      if (p.servico == "NFeConsultaProtocolo4" && p.mensagem.find(chaves_.at(numero)) != std::string::npos) ++n;
    }
    return n;
  }
  // Tries of the store: each one's failure is one exception line.
  int TentativasDeGravar() const {
    const std::string log = LerLog();
    return Ocorrencias(log, "#exception# - ") - Ocorrencias(log, "#exception# - reiniciando");
  }
};

TEST_F(AutorizacaoRetidaNfceTest, AnAuthorisedNoteWhoseStoreFailsIsNeverSentAgainAndIsStoredOnceItCanBe) {
  InserirNota({.id = 160, .numero = 160});
  Recusar(160);
  for (int i = 0; i < 720; ++i) Ciclo();  // an hour

  const std::string protocolo = fake_.ProtocoloEmitido(chaves_[160]);
  ASSERT_FALSE(protocolo.empty());
  EXPECT_EQ(Envios(160), 1);
  EXPECT_EQ(Consultas(160), 0);
  // 1, 2, 4 ... minutes apart, never more than 15: a handful of store tries.
  EXPECT_GE(TentativasDeGravar(), 5);
  EXPECT_LE(TentativasDeGravar(), 9);
  Linha l = Ler(160);
  EXPECT_EQ(l.situacao, kSituacaoAssinada);
  EXPECT_EQ(Entradas(l.validacao, "NFC-e autorizada pela SEFAZ, mas não gravada\r\nProtocolo: " + protocolo), 1)
      << l.validacao;
  const std::string aviso = worker_->Aviso();
  EXPECT_NE(aviso.find("NFC-e 160 autorizada pela SEFAZ (protocolo " + protocolo + ") mas não gravada"),
            std::string::npos)
      << aviso;
  EXPECT_NE(aviso.find("autorizacao recusada"), std::string::npos) << aviso;
  EXPECT_NE(aviso.find("O que fazer:"), std::string::npos) << aviso;

  Aceitar();
  Ciclo(std::chrono::minutes(15));
  l = Ler(160);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_EQ(l.protocolo, protocolo);
  EXPECT_EQ(l.status, 100);
  const auto entradas = shared::DescomprimirBytes(l.xml);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_NE(entradas[0].data.find("<nProt>" + protocolo + "</nProt>"), std::string::npos);
  EXPECT_EQ(Envios(160), 1);
  EXPECT_EQ(Consultas(160), 0);
  EXPECT_EQ(worker_->Aviso(), "");
}

// Another program holds the note's row locked (its edit of the row not yet
// committed) when the authorisation comes back: the store gives up after a
// short wait instead of holding the whole queue, the authorisation is kept
// and the next note goes on; once the lock is let go the note is stored,
// sent once.
class TravaDeOutroProgramaNfceTest : public AutorizacaoRetidaNfceTest {
 protected:
  // The note's record of a send that may be unanswered (NFCE_EM_ENVIO).
  long long Marcas(int32_t id) {
    platform::db::Transaction t(conexao_);
    platform::db::Statement s(t, "SELECT COUNT(*) FROM NFCE_EM_ENVIO WHERE NFEE_NTFI_ID = :ID AND NFEE_NTFI_EMPR_ID = :EMPR");
    s.Set("ID", id);
    s.Set("EMPR", kEmpresa);
    s.Execute();
    EXPECT_TRUE(s.Fetch());
    const long long n = s.GetInt64(0).value_or(-1);
    s.CloseCursor();
    t.Commit();
    return n;
  }
};

TEST_F(TravaDeOutroProgramaNfceTest, ARowLockedByAnotherProgramKeepsTheAuthorisationAndTheQueueGoesOn) {
  InserirNota({.id = 190, .numero = 190});
  InserirNota({.id = 191, .numero = 191});
  platform::db::Connection outroPrograma = db_.Connect();
  auto trava = std::make_unique<platform::db::Transaction>(outroPrograma);
  trava->Execute("UPDATE NOTAS_FISCAIS SET NTFI_ID = NTFI_ID WHERE NTFI_ID = 190 AND NTFI_EMPR_ID = :EMPR",
                 {{"EMPR", kEmpresa}});
  Ciclo();
  const std::string protocolo = fake_.ProtocoloEmitido(chaves_[190]);
  ASSERT_FALSE(protocolo.empty());
  EXPECT_EQ(Ler(190).situacao, kSituacaoAssinada);
  EXPECT_EQ(Ler(191).situacao, kSituacaoAutorizada) << LerLog();
  const std::string aviso = worker_->Aviso();
  EXPECT_NE(aviso.find("NFC-e 190 autorizada pela SEFAZ (protocolo " + protocolo + ") mas não gravada"),
            std::string::npos)
      << aviso;

  trava->Rollback();
  trava.reset();
  Ciclo(std::chrono::minutes(15));
  const Linha l = Ler(190);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
  EXPECT_EQ(l.protocolo, protocolo);
  EXPECT_EQ(Envios(190), 1);
  EXPECT_EQ(worker_->Aviso(), "");
}

// The pass that keeps an authorisation unstored says so where a run without
// a window is read (the worker's log, and what it hands the account): the
// note, its protocol, where it is kept and that the next pass or start
// stores it. A stored note's record of its send goes with the store; the
// kept one keeps it, since it guards against a resend.
TEST_F(TravaDeOutroProgramaNfceTest, TheKeptAuthorisationIsToldWithItsProtocolAndAStoredNoteLeavesNoSendRecord) {
  InserirNota({.id = 192, .numero = 192});
  InserirNota({.id = 193, .numero = 193});
  platform::db::Connection outroPrograma = db_.Connect();
  auto trava = std::make_unique<platform::db::Transaction>(outroPrograma);
  trava->Execute("UPDATE NOTAS_FISCAIS SET NTFI_ID = NTFI_ID WHERE NTFI_ID = 192 AND NTFI_EMPR_ID = :EMPR",
                 {{"EMPR", kEmpresa}});
  Ciclo();
  const std::string protocolo = fake_.ProtocoloEmitido(chaves_[192]);
  ASSERT_FALSE(protocolo.empty());
  ASSERT_EQ(Ler(192).situacao, kSituacaoAssinada);
  ASSERT_EQ(Ler(193).situacao, kSituacaoAutorizada) << LerLog();
  const std::string log = LerLog();
  EXPECT_NE(log.find("#autorizacao_guardada# - NFC-e 192 autorizada pela SEFAZ (protocolo " + protocolo +
                     "), mas não gravada no banco de dados: "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("e será gravada na próxima passagem ou no próximo início do uplinker, sem enviar a nota de novo."),
            std::string::npos)
      << log;
  const auto naoGravadas = worker_->AutorizacoesNaoGravadas();
  ASSERT_EQ(naoGravadas.size(), 1u);
  EXPECT_EQ(naoGravadas[0].id, 192);
  EXPECT_EQ(naoGravadas[0].empresa, kEmpresa);
  EXPECT_NE(naoGravadas[0].texto.find("(protocolo " + protocolo + ")"), std::string::npos) << naoGravadas[0].texto;
  EXPECT_NE(naoGravadas[0].texto.find("a autorização ficou guardada em \""), std::string::npos)
      << naoGravadas[0].texto;
  EXPECT_EQ(Marcas(192), 1);
  EXPECT_EQ(Marcas(193), 0);

  trava->Rollback();
  trava.reset();
  Ciclo(std::chrono::minutes(15));
  ASSERT_EQ(Ler(192).situacao, kSituacaoAutorizada) << LerLog();
  EXPECT_EQ(Marcas(192), 0);
  EXPECT_TRUE(worker_->AutorizacoesNaoGravadas().empty());
  EXPECT_EQ(Envios(192), 1);
}

// The worker's log warns from the 11th unexpected error of its life on, at
// each one: here twelve authorised notes whose stores all fail in one pass.
TEST_F(AutorizacaoRetidaNfceTest, FromTheEleventhUnexpectedErrorOnTheLogWarnsOfARestart) {
  for (int32_t id = 170; id < 182; ++id) {
    InserirNota({.id = id, .numero = id});
    Recusar(id);
  }
  worker_->EnviarNotas();
  const std::string log = LerLog();
  ASSERT_EQ(TentativasDeGravar(), 12) << log;
  const std::string aviso = "#exception# - reiniciando a aplicação a qualquer momento...";
  EXPECT_EQ(Ocorrencias(log, aviso), 2) << log;
  // None before the 11th error's own line.
  size_t decima = 0;
  for (int i = 0; i < 10; ++i) {
    decima = log.find("#exception# - ", decima + 1);
    ASSERT_NE(decima, std::string::npos) << log;
  }
  EXPECT_GT(log.find(aviso), log.find("#exception# - ", decima + 1)) << log;
}

// The kept authorisation belongs to the row's document at situation 2: it
// outlives the send window, and goes when the note is signed again or
// leaves situation 2.
TEST_F(AutorizacaoRetidaNfceTest, TheKeptAuthorisationOutlivesTheWindowButNotAChangedNote) {
  struct Caso {
    const char* nome;
    std::function<void(int32_t id)> mudar;
    int envios;      // sends of the note in all
    int situacao;    // after the store is accepted
  };
  const Caso casos[] = {
      {"recorded over a day ago",
       [&](int32_t id) {
         Executar("UPDATE NOTAS_FISCAIS SET NTFI_DTA_CADASTRO = NTFI_DTA_CADASTRO - 2 WHERE NTFI_ID = :ID",
                  {{"ID", id}});
       },
       1, kSituacaoAutorizada},
      {"signed again", [&](int32_t id) { Reassinar(id, id, "Nota corrigida"); }, 2, kSituacaoAssinada},
      {"out of situation 2",
       [&](int32_t id) { Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}}); },
       1, 9},
  };
  int32_t id = 170;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    InserirNota({.id = id, .numero = id});
    Recusar(id);
    Ciclo();
    const std::string protocolo = fake_.ProtocoloEmitido(chaves_[id]);
    ASSERT_FALSE(protocolo.empty());
    ASSERT_EQ(Ler(id).situacao, kSituacaoAssinada);
    c.mudar(id);
    Aceitar();
    Ciclo(std::chrono::minutes(15));
    const Linha l = Ler(id);
    EXPECT_EQ(Envios(id), c.envios) << LerLog();
    EXPECT_EQ(l.situacao, c.situacao) << l.validacao << LerLog();
    if (c.situacao == kSituacaoAutorizada) {
      EXPECT_EQ(l.protocolo, protocolo);
    }
    EXPECT_EQ(worker_->Aviso().find("NFC-e " + std::to_string(id) + " autorizada pela SEFAZ"), std::string::npos)
        << worker_->Aviso();
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}});
    ++id;
  }
}

// Another program changes the row while its note is at the authority (takes
// it out of the queue): the store changes nothing then, which is no store.
// The authorisation is told as not stored, in the banner and once in the
// note log, never counted; and once the row has left situation 2 it is no
// longer kept.
TEST_F(AutorizacaoRetidaNfceTest, ARowChangedBetweenTheReadAndTheStoreIsNeverOverwritten) {
  InserirNota({.id = 180, .numero = 180});
  fake_.AoReceber([&](const std::string& servico) {
    if (servico == "NFeAutorizacao4") {
      Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4, NTFI_MOTIVO_NFE = 'retirada da fila' WHERE NTFI_ID = 180");
    }
  });
  Ciclo();
  fake_.AoReceber({});
  const std::string protocolo = fake_.ProtocoloEmitido(chaves_[180]);
  ASSERT_FALSE(protocolo.empty());
  Linha l = Ler(180);
  EXPECT_EQ(l.situacao, kSituacaoCancelada);
  EXPECT_EQ(l.motivo, "retirada da fila");
  EXPECT_TRUE(l.protocolo.empty());
  EXPECT_EQ(Entradas(l.validacao, "NFC-e autorizada pela SEFAZ, mas não gravada\r\nProtocolo: " + protocolo), 1)
      << l.validacao;
  EXPECT_EQ(Entradas(l.validacao, "Nota transmitida com sucesso!"), 0) << l.validacao;
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO"), 0);
  EXPECT_EQ(LerLog().find("#sucesso_envio:180#"), std::string::npos);
  const std::string aviso = worker_->Aviso();
  EXPECT_NE(aviso.find("NFC-e 180 autorizada pela SEFAZ (protocolo " + protocolo + ") mas não gravada"),
            std::string::npos)
      << aviso;
  EXPECT_NE(aviso.find("outro programa mudou a situação dela"), std::string::npos) << aviso;

  Ciclo(std::chrono::minutes(1));
  EXPECT_EQ(Ler(180).situacao, kSituacaoCancelada);
  EXPECT_EQ(worker_->Aviso(), "");
  EXPECT_EQ(Envios(180), 1);
  EXPECT_FALSE(fs::exists(fs::path(pasta_) / "AutorizacoesNaoGravadas" / "NFCe-1-180.Zip"));
}

// Files under the kept authorisations' names that are not one (another
// program's, cut short, a link) are told in the worker's log and never
// taken for an authorisation: the note goes out as any other.
TEST_F(AutorizacaoRetidaNfceTest, AFileThatIsNoKeptAuthorisationIsToldAndNeverTaken) {
  const fs::path pasta = fs::path(pasta_) / "AutorizacoesNaoGravadas";
  fs::create_directories(pasta);
  std::ofstream(pasta / "NFCe-1-190.Zip") << "não é um container";
  std::ofstream(fs::path(pasta_) / "outro.txt") << "de outro programa";
  fs::create_symlink(fs::path(pasta_) / "outro.txt", pasta / "NFCe-1-191.Zip");
  AutorizacaoGuardada alheia;
  alheia.id = 192;
  alheia.empresa = kEmpresa;
  alheia.arquivo = "alheia-nfe.xml";
  alheia.aut.chave = "1";
  alheia.aut.protocolo = "1";
  alheia.aut.nfeProc = "<nfeProc/>";
  std::ofstream(pasta / "NFCe-1-193.Zip", std::ios::binary) << BytesAutorizacaoGuardada(alheia);
  for (int32_t id : {190, 191, 192, 193}) InserirNota({.id = id, .numero = id});
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  Ciclo();
  for (int32_t id : {190, 191, 192, 193}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Ler(id).situacao, kSituacaoAutorizada);
    EXPECT_EQ(Envios(id), 1);
  }
  const std::string log = LerLog();
  for (const char* arquivo : {"NFCe-1-190.Zip", "NFCe-1-191.Zip", "NFCe-1-193.Zip"}) {
    EXPECT_NE(log.find(arquivo + std::string("\" não foi lido: ")), std::string::npos) << arquivo << log;
    // Set aside and said, never deleted: the shop sees what was there.
    EXPECT_FALSE(fs::is_symlink(pasta / arquivo) || fs::exists(pasta / arquivo)) << arquivo;
    EXPECT_TRUE(fs::is_symlink(pasta / (arquivo + std::string(".recusado"))) ||
                fs::exists(pasta / (arquivo + std::string(".recusado"))))
        << arquivo;
    EXPECT_NE(worker_->Aviso().find("O arquivo de autorização guardada \"" + (pasta / arquivo).string()),
              std::string::npos)
        << worker_->Aviso();
  }
  EXPECT_TRUE(fs::exists(fs::path(pasta_) / "outro.txt"));
}

// ---- Kept files proved before they are applied ---------------------------------------

// Files planted in the folder of kept authorisations, as another database's
// uplinker, a restored backup or a hand leaves them: each is stored only when
// the row proves it (this database, the row's key, the row's own signed note
// in the nfeProc, an authorisation protocol whose digest is that note's) and
// the key query says the authority authorised that note, whose answer is
// what is stored; any other is set aside, said in the log and the banner,
// and the note goes to the authority as any other.
class GuardadaConferidaNfceTest : public AutorizacaoRetidaNfceTest {
 protected:
  // An nfeProc of the stored note `numero` with a protocol of `chave`,
  // number `protocolo` and digest `digest`.
  std::string NfeProc(int numero, const std::string& chave, const std::string& protocolo, const std::string& digest) {
    std::string nfe = xmls_.at(numero);
    if (nfe.starts_with("<?xml")) nfe = nfe.substr(nfe.find("?>") + 2);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
           nfe +
           "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>" +
           chave + "</chNFe><dhRecbto>2024-03-16T10:00:00-03:00</dhRecbto><nProt>" + protocolo + "</nProt><digVal>" +
           digest + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
           "</nfeProc>";
  }
  std::string Digest(int numero) { return Trecho(xmls_.at(numero), "<DigestValue>", "</DigestValue>"); }
  fs::path Pasta() const { return fs::path(pasta_) / "AutorizacoesNaoGravadas"; }
  void Plantar(const AutorizacaoGuardada& a) {
    fs::create_directories(Pasta());
    std::ofstream(Pasta() / ("NFCe-" + std::to_string(a.empresa) + "-" + std::to_string(a.id) + ".Zip"),
                  std::ios::binary)
        << BytesAutorizacaoGuardada(a);
  }
  AutorizacaoGuardada Guardada(int32_t id, int numero, const std::string& nfeProc, const std::string& chave,
                               const std::string& protocolo) {
    AutorizacaoGuardada a;
    a.id = id;
    a.empresa = kEmpresa;
    a.numero = numero;
    a.arquivo = chaves_.at(numero) + "-nfe.xml";
    a.aut.chave = chave;
    a.aut.protocolo = protocolo;
    a.aut.status = 100;
    a.aut.motivo = "Autorizado o uso da NF-e";
    a.aut.nfeProc = nfeProc;
    return a;
  }
};

TEST_F(GuardadaConferidaNfceTest, AKeptAuthorisationIsStoredOnlyWhenTheRowProvesIt) {
  const std::string banco = shared::IdentidadeDoBanco(conexao_).value_or("");
  ASSERT_EQ(banco.size(), 32u);
  struct Caso {
    const char* nome;
    int32_t id;
    std::function<AutorizacaoGuardada(int32_t id)> arquivo;
    bool aplicada;
    const char* motivo;
  };
  const std::string falsa = "135240000009999";
  const std::vector<Caso> casos = {
      {"a false key, protocol and XML with no stored document (the fault as met)", 300,
       [&](int32_t id) {
         return Guardada(id, id, "<nfeProc><protNFe><infProt><nProt>" + falsa + "</nProt></infProt></protNFe></nfeProc>",
                         "35240312345678000195650010000099991000099990", falsa);
       },
       false, "a chave da autorização"},
      {"the row's key and note with a protocol of another digest", 301,
       [&](int32_t id) { return Guardada(id, id, NfeProc(id, chaves_[id], falsa, "b3V0cm8gZGlnZXN0IGRhIG5vdGE="), chaves_[id], falsa); },
       false, "o digest não confere"},
      {"another note's authorisation", 302,
       [&](int32_t id) { return Guardada(id, id, NfeProc(id + 1, chaves_[id + 1], falsa, Digest(id + 1)), chaves_[id], falsa); },
       false, "não traz a nota assinada que o banco de dados guarda"},
      {"a proven authorisation of another database", 304,
       [&](int32_t id) {
         AutorizacaoGuardada a = Guardada(id, id, NfeProc(id, chaves_[id], falsa, Digest(id)), chaves_[id], falsa);
         a.banco = "0123456789abcdef0123456789abcdef";
         return a;
       },
       false, "é de outro banco de dados"},
      {"a note no longer waiting", 305,
       [&](int32_t id) {
         Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}});
         return Guardada(id, id, NfeProc(id, chaves_[id], falsa, Digest(id)), chaves_[id], falsa);
       },
       false, "não aguarda autorização neste banco de dados (situação 9)"},
      {"a proven authorisation of this database", 306,
       [&](int32_t id) {
         AutorizadaPorOutroCaixa(id);
         const std::string protocolo = fake_.ProtocoloEmitido(chaves_[id]);
         AutorizacaoGuardada a =
             Guardada(id, id, NfeProc(id, chaves_[id], protocolo, Digest(id)), chaves_[id], protocolo);
         a.banco = banco;
         return a;
       },
       true, ""},
      {"a proven authorisation an earlier version kept (no database named)", 307,
       [&](int32_t id) {
         AutorizadaPorOutroCaixa(id);
         const std::string protocolo = fake_.ProtocoloEmitido(chaves_[id]);
         return Guardada(id, id, NfeProc(id, chaves_[id], protocolo, Digest(id)), chaves_[id], protocolo);
       },
       true, ""},
      // The row's signed note and its digest are in the database for any
      // program to copy: a file made from them, with a protocol number the
      // authority never gave, is no authorisation of a note never sent.
      {"the row's note and digest with a made-up protocol, the note never sent", 308,
       [&](int32_t id) {
         AutorizacaoGuardada a = Guardada(id, id, NfeProc(id, chaves_[id], falsa, Digest(id)), chaves_[id], falsa);
         a.banco = banco;
         return a;
       },
       false, "não informa a NFC-e 308 (id 308, empresa 1) como autorizada pela SEFAZ (217 - "},
      // The authority authorised the note under another number: its answer
      // is what is stored.
      {"the row's note and digest with a made-up protocol, the note authorised", 309,
       [&](int32_t id) {
         AutorizadaPorOutroCaixa(id);
         AutorizacaoGuardada a = Guardada(id, id, NfeProc(id, chaves_[id], falsa, Digest(id)), chaves_[id], falsa);
         a.banco = banco;
         return a;
       },
       true, ""},
  };
  for (const Caso& c : casos) InserirNota({.id = c.id, .numero = c.id});
  InserirNota({.id = 303, .numero = 303});
  std::map<int32_t, int> enviosAntes;
  for (const Caso& c : casos) {
    Plantar(c.arquivo(c.id));
    enviosAntes[c.id] = Envios(c.id);
  }
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  Ciclo();
  const std::string aviso = worker_->Aviso();
  const std::string log = LerLog();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Linha l = Ler(c.id);
    const fs::path arquivo = Pasta() / ("NFCe-1-" + std::to_string(c.id) + ".Zip");
    if (c.aplicada) {
      // The authority's protocol, confirmed by the key query; the worker
      // never sent the note.
      EXPECT_EQ(l.situacao, kSituacaoAutorizada);
      EXPECT_EQ(l.protocolo, fake_.ProtocoloEmitido(chaves_[c.id]));
      EXPECT_FALSE(l.protocolo.empty());
      EXPECT_EQ(Envios(c.id), enviosAntes[c.id]);
      EXPECT_FALSE(fs::exists(arquivo));
      EXPECT_EQ(aviso.find(arquivo.string()), std::string::npos) << aviso;
      continue;
    }
    EXPECT_NE(l.protocolo, falsa);
    EXPECT_FALSE(fs::exists(arquivo));
    EXPECT_TRUE(fs::exists(arquivo.string() + ".recusado"));
    EXPECT_NE(aviso.find("O arquivo de autorização guardada \"" + arquivo.string() + "\" não foi aplicado: "),
              std::string::npos)
        << aviso;
    EXPECT_NE(aviso.find(c.motivo), std::string::npos) << aviso;
    EXPECT_NE(log.find("#autorizacao_guardada# - \"" + arquivo.string() + "\" não foi aplicado: "), std::string::npos)
        << log;
    if (c.id != 305) {
      // Sent as any other note, and authorised with the authority's protocol.
      EXPECT_EQ(Envios(c.id), 1);
      EXPECT_EQ(l.situacao, kSituacaoAutorizada);
      EXPECT_EQ(l.protocolo, fake_.ProtocoloEmitido(chaves_[c.id]));
    }
  }
}

// The worker's own kept authorisation, written when the store failed, names
// its database and is applied after a restart: the proof holds for what the
// authority really sent.
TEST_F(GuardadaConferidaNfceTest, TheWorkersOwnKeptAuthorisationNamesItsDatabaseAndIsAppliedAfterARestart) {
  InserirNota({.id = 310, .numero = 310});
  Recusar(310);
  Ciclo();
  const std::string protocolo = fake_.ProtocoloEmitido(chaves_[310]);
  ASSERT_FALSE(protocolo.empty());
  std::string motivo;
  const std::optional<std::string> bytes =
      LerArquivoDeExecucao(Pasta() / "NFCe-1-310.Zip", 4u * 1024 * 1024, motivo);
  ASSERT_TRUE(bytes) << motivo;
  const std::optional<AutorizacaoGuardada> guardada = LerAutorizacaoGuardada(*bytes);
  ASSERT_TRUE(guardada);
  EXPECT_EQ(guardada->banco, shared::IdentidadeDoBanco(conexao_).value_or("?"));
  Aceitar();
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  Ciclo();
  const Linha l = Ler(310);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada);
  EXPECT_EQ(l.protocolo, protocolo);
  EXPECT_EQ(Envios(310), 1);
  EXPECT_FALSE(fs::exists(Pasta() / "NFCe-1-310.Zip"));
  EXPECT_EQ(worker_->Aviso(), "");
}

// A kept file that cannot be set aside (a hundred set-aside names already
// taken) while another waits for a key query the authority does not answer:
// the folder is read again at every pass for the waiting one, and the file
// that could not be set aside is said once, neither taken nor said again
// at every pass.
TEST_F(GuardadaConferidaNfceTest, AFileThatCannotBeSetAsideIsSaidOnceWhileAnotherWaitsForTheKeyQuery) {
  InserirNota({.id = 320, .numero = 320});
  Recusar(320);
  Ciclo();
  ASSERT_TRUE(fs::exists(Pasta() / "NFCe-1-320.Zip"));
  InserirNota({.id = 321, .numero = 321});
  AutorizacaoGuardada alheia =
      Guardada(321, 321, NfeProc(321, chaves_[321], "135240000009999", Digest(321)), chaves_[321], "135240000009999");
  alheia.banco = "0123456789abcdef0123456789abcdef";
  Plantar(alheia);
  for (int n = 1; n <= 100; ++n) {
    std::ofstream(Pasta() / ("NFCe-1-321.Zip.recusado" + (n == 1 ? std::string() : "-" + std::to_string(n))));
  }
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  for (int i = 0; i < 60; ++i) {
    Roteiro sem;
    sem.derrubarConexao = true;
    fake_.ProximaResposta("NFeConsultaProtocolo4", sem);
  }
  for (int i = 0; i < 3; ++i) Ciclo();
  const std::string dito = "O arquivo de autorização guardada \"" + (Pasta() / "NFCe-1-321.Zip").string() + "\"";
  EXPECT_EQ(Ocorrencias(worker_->Aviso(), dito), 1) << worker_->Aviso();
  EXPECT_NE(worker_->Aviso().find("é de outro banco de dados"), std::string::npos) << worker_->Aviso();
  EXPECT_EQ(Ocorrencias(LerLog(), "NFCe-1-321.Zip\" não foi aplicado"), 1) << LerLog();
  EXPECT_TRUE(fs::exists(Pasta() / "NFCe-1-321.Zip"));
  EXPECT_NE(Ler(321).protocolo, "135240000009999");
}

// A kept file whose key query the authority does not answer waits, and is
// asked again after a minute, then less and less often: the worker checks
// for work every few seconds, and asking the same key at every check is the
// excessive use the authority answers by blocking the shop. Two minutes of
// checks ask a handful of times, not one each.
TEST_F(GuardadaConferidaNfceTest, AKeptFileWaitingForTheKeyQueryIsNotAskedAtEveryCheck) {
  InserirNota({.id = 330, .numero = 330});
  Recusar(330);
  Ciclo();
  ASSERT_TRUE(fs::exists(Pasta() / "NFCe-1-330.Zip"));
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  for (int i = 0; i < 200; ++i) {
    Roteiro sem;
    sem.derrubarConexao = true;
    fake_.ProximaResposta("NFeConsultaProtocolo4", sem);
  }
  const int antes = Consultas(330);
  for (int i = 0; i < 24; ++i) {
    agora_ += std::chrono::seconds(5);
    worker_->HaTrabalho();
  }
  EXPECT_GE(Consultas(330) - antes, 2);
  EXPECT_LE(Consultas(330) - antes, 4);
  EXPECT_TRUE(fs::exists(Pasta() / "NFCe-1-330.Zip"));
  EXPECT_EQ(Ler(330).situacao, kSituacaoAssinada);
  EXPECT_EQ(Ocorrencias(LerLog(), "NFCe-1-330.Zip\" espera a consulta da chave"), 1) << LerLog();
}

// ---- An authorisation of another version ----------------------------------------------

class OutraVersaoNfceTest : public EsperaRecusadaNfceTest {};

// The authority holds the note's key authorised, but not for the note the
// row holds: another version was authorised (the note corrected and signed
// again under the same key after the first answer was lost), or the query
// brings a protocol without a digest. Without a rules file the duplicate
// goes to the key query; the protocol is never stored as the note's; the key
// and protocol are kept in the note log and the user is told, once, what
// happened and what can be done.
TEST_F(OutraVersaoNfceTest, AnAuthorisationOfAnotherVersionIsNeverStoredAndIsSaid) {
  struct Caso {
    const char* nome;
    bool corrigida;  // the row holds a version signed again after the authorised one
    const char* aviso;
    int ciclos;
  };
  const Caso casos[] = {
      {"another version authorised", true, "A SEFAZ autorizou outra versão da NFC-e ", 60},
      {"protocol without digest", false, "autorizada, mas sem dizer qual versão", 1},
  };
  int32_t id = 150;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    InserirNota({.id = id, .numero = id});
    AutorizadaPorOutroCaixa(id);
    const std::string chave = chaves_[id];
    const std::string protocolo = fake_.ProtocoloEmitido(chave);
    ASSERT_FALSE(protocolo.empty());
    if (c.corrigida) {
      Reassinar(id, id, "Descricao corrigida");
      ASSERT_EQ(chaves_[id], chave) << "signed again under the same key";
    } else {
      Roteiro semDigest;
      semDigest.semDigVal = true;
      fake_.ProximaResposta("NFeConsultaProtocolo4", semDigest);
    }
    const std::string guardado = Ler(id).xml;
    for (int i = 0; i < c.ciclos; ++i) Ciclo();

    const Linha l = Ler(id);
    EXPECT_EQ(l.situacao, kSituacaoAssinada) << l.validacao << LerLog();
    EXPECT_TRUE(l.protocolo.empty());
    EXPECT_EQ(l.xml, guardado) << "the row keeps the note it holds";
    const int envios = Envios(id) - 1;  // the other till's send not counted
    EXPECT_GE(envios, c.corrigida ? 2 : 1);
    int consultas = 0;
    for (const auto& p : fake_.Pedidos()) {
      if (p.servico == "NFeConsultaProtocolo4" && p.mensagem.find(chave) != std::string::npos) ++consultas;
    }
    EXPECT_EQ(consultas, envios) << "every duplicate answer goes to the key query";
    EXPECT_EQ(Entradas(l.validacao, "Erro ao enviar a NFC-e\r\n"), 1) << l.validacao;
    EXPECT_NE(l.validacao.find("Chave: " + chave), std::string::npos) << l.validacao;
    EXPECT_NE(l.validacao.find("Protocolo: " + protocolo), std::string::npos) << l.validacao;
    EXPECT_NE(l.validacao.find("não foi marcada como autorizada"), std::string::npos) << l.validacao;
    EXPECT_EQ(Ocorrencias(LerLog(), "#err_envio:" + std::to_string(id) + "#"), 1);
    const std::string aviso = worker_->Aviso();
    EXPECT_NE(aviso.find(c.aviso + (c.corrigida ? std::to_string(id) : std::string())), std::string::npos) << aviso;
    EXPECT_NE(aviso.find(protocolo), std::string::npos) << aviso;
    EXPECT_NE(aviso.find("O que fazer: consulte essa chave no portal da SEFAZ"), std::string::npos) << aviso;
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}});
    ++id;
  }
}

// Each path an authorisation takes to a note, with the digest of the note
// signed here, another one, or none. The reply to the worker's own send
// answers that very note: the same digest or none is the note's, another is
// refused. The key query after a duplicate may meet another version the
// authority holds under the key: only the same digest is stored; another
// one, or none, leaves the note unauthorised, and the words say which (no
// digest is not told as another version).
class DigestPorCaminhoNfceTest : public EsperaRecusadaNfceTest {};

TEST_F(DigestPorCaminhoNfceTest, EachPathStoresOnlyAnAuthorisationThatVouchesForTheNote) {
  enum Caminho { kEnvio, kConsultaChave };
  Roteiro mesmo;
  Roteiro outro;
  outro.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  Roteiro sem;
  sem.semDigVal = true;
  struct Caso {
    const char* nome;
    Caminho caminho;
    Roteiro roteiro;
    bool autoriza;
    const char* palavras;  // in the banner when not stored
    const char* nuncaDito;
  };
  const Caso casos[] = {
      {"own send, same digest", kEnvio, mesmo, true, "", ""},
      {"own send, other digest", kEnvio, outro, false, "não confere", ""},
      {"own send, no digest", kEnvio, sem, true, "", ""},
      {"key query, same digest", kConsultaChave, mesmo, true, "", ""},
      {"key query, other digest", kConsultaChave, outro, false, "A SEFAZ autorizou outra versão da NFC-e ",
       "sem dizer qual versão"},
      {"key query, no digest", kConsultaChave, sem, false, "autorizada, mas sem dizer qual versão",
       "autorizou outra versão"},
  };
  int32_t id = 170;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    InserirNota({.id = id, .numero = id});
    const std::string chave = chaves_[id];
    if (c.caminho == kConsultaChave) {
      AutorizadaPorOutroCaixa(id);
      fake_.ProximaResposta("NFeConsultaProtocolo4", c.roteiro);
    } else {
      fake_.ProximaResposta("NFeAutorizacao4", c.roteiro);
    }
    Ciclo();

    const Linha l = Ler(id);
    const std::string aviso = worker_->Aviso();
    if (c.autoriza) {
      EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao << LerLog();
      EXPECT_EQ(l.protocolo, fake_.ProtocoloEmitido(chave));
      EXPECT_FALSE(l.protocolo.empty());
    } else {
      EXPECT_EQ(l.situacao, kSituacaoAssinada) << l.validacao << LerLog();
      EXPECT_TRUE(l.protocolo.empty());
      EXPECT_NE(aviso.find(c.palavras), std::string::npos) << aviso;
      if (*c.nuncaDito) {
        EXPECT_EQ(aviso.find(c.nuncaDito), std::string::npos) << aviso;
      }
    }
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}});
    ++id;
  }
}

// ---- Configuration ------------------------------------------------------------------

// The company's CONF_NFE row as the component gets it. A column out of its
// range keeps what the company configured before left; a company already
// configured is not read again.
class ConfiguracaoNfceTest : public NfceTest {};

TEST_F(ConfiguracaoNfceTest, TheCompanysRowConfiguresTheComponentOncePerCompany) {
  InserirConfNfe(2, 1);
  struct Caso {
    const char* nome;
    int versao, forma, ambiente, visualiza;  // the row's columns
    nfe::TpcnVersaoDF versaoDF;
    nfe::TpcnTipoEmissao formaEmissao;
    nfe::TpcnTipoAmbiente tipoAmbiente;
    bool visualizar;
  };
  const Caso casos[] = {
      {"4.00, offline, production, shown", 1, 9, 1, 1, nfe::ve400, nfe::teOffLine, nfe::taProducao, true},
      {"3.10, 0 is normal, homologation, 2 is not shown", 0, 0, 2, 2, nfe::ve310, nfe::teNormal,
       nfe::taHomologacao, false},
      // Company 1's row: 4.00, normal emission, homologation.
      {"out of range: the company before's", 2, 12, 0, 0, nfe::ve400, nfe::teNormal, nfe::taHomologacao, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Executar("UPDATE CONF_NFE SET CNFE_VERSAO_PROTOCOLO = :V, CNFE_NFCE_FORMA_EMISSAO = :F, CNFE_AMBIENTE = :A,"
             " CNFE_VISUALIZA_WS = :W WHERE CNFE_EMPR_ID = 2",
             {{"V", c.versao}, {"F", c.forma}, {"A", c.ambiente}, {"W", c.visualiza}});
    worker_->AtualizaConfigFiscal(kEmpresa);
    worker_->AtualizaConfigFiscal(2);
    const auto& conf = worker_->Componente().Configuracoes();
    EXPECT_EQ(conf.Geral().VersaoDF(), c.versaoDF);
    EXPECT_EQ(conf.Geral().FormaEmissao(), c.formaEmissao);
    EXPECT_EQ(conf.WebServices().Ambiente(), c.tipoAmbiente);
    EXPECT_EQ(conf.WebServices().Visualizar(), c.visualizar);
    EXPECT_EQ(conf.Geral().CSC(), "CSC0TESTE0VAREJON0123");
    EXPECT_EQ(conf.WebServices().UF(), "SP");
  }
  // Configured already: the row is not read again until the company changes.
  Executar("UPDATE CONF_NFE SET CNFE_AMBIENTE = 1 WHERE CNFE_EMPR_ID = 2");
  worker_->AtualizaConfigFiscal(2);
  EXPECT_EQ(worker_->Componente().Configuracoes().WebServices().Ambiente(), nfe::taHomologacao);
  worker_->AtualizaConfigFiscal(kEmpresa);
  worker_->AtualizaConfigFiscal(2);
  EXPECT_EQ(worker_->Componente().Configuracoes().WebServices().Ambiente(), nfe::taProducao);

  // The rest of the row, and what every company gets alike.
  Executar("UPDATE CONF_NFE SET CNFE_PROXY_HOST = 'proxy.loja', CNFE_PROXY_PORTA = '3128',"
           " CNFE_PROXY_USUARIO = 'caixa', CNFE_PROXY_SENHA = 'segredo', CNFE_SSL_TYPE = 6,"
           " CNFE_NFCE_FORMA_EMISSAO = 2 WHERE CNFE_EMPR_ID = 2");
  worker_->AtualizaConfigFiscal(kEmpresa);
  worker_->AtualizaConfigFiscal(2);
  const auto& conf = worker_->Componente().Configuracoes();
  const auto& ws = conf.WebServices();
  EXPECT_EQ(conf.Geral().ModeloDF(), nfe::moNFCe);
  EXPECT_EQ(conf.Geral().IdCSC(), "000001");  // the QR code's six digits
  EXPECT_EQ(conf.Geral().VersaoQRCode(), nfe::veqr200);
  EXPECT_EQ(conf.Geral().FormaEmissao(), nfe::teContingencia);
  EXPECT_FALSE(conf.Geral().Salvar());
  EXPECT_EQ(worker_->Componente().SSL().SSLType(), nfe::TSSLType::LT_TLSv1_3);
  EXPECT_EQ(conf.Certificados().NumeroSerie(), TestPki().clientSerial);
  EXPECT_EQ(conf.Certificados().Senha(), TestPki().senha);
  EXPECT_EQ(conf.Arquivos().IniServicos(), (std::filesystem::path(pasta_) / "FiscalNFeServicos.ini").string());
  EXPECT_TRUE(ws.AjustaAguardaConsultaRet());
  EXPECT_EQ(ws.TimeOut(), 15000);
  EXPECT_EQ(ws.Tentativas(), 10);
  EXPECT_EQ(ws.AguardarConsultaRet(), 5000u);
  EXPECT_EQ(ws.IntervaloTentativas(), 3000u);
  EXPECT_TRUE(ws.Salvar());
  EXPECT_EQ(ws.ProxyHost(), "proxy.loja");
  EXPECT_EQ(ws.ProxyPort(), "3128");
  EXPECT_EQ(ws.ProxyUser(), "caixa");
  EXPECT_EQ(ws.ProxyPass(), "segredo");
}

TEST_F(ConfiguracaoNfceTest, ACompanyWhoseRowNamesNoStateNeverGoesToTheStateOfTheCompanyBefore) {
  const char* const casos[] = {
      "UPDATE CONF_NFE SET CNFE_UF_WS = NULL WHERE CNFE_EMPR_ID = 2",
      "UPDATE CONF_NFE SET CNFE_UF_WS = 'mg' WHERE CNFE_EMPR_ID = 2",
      "DELETE FROM CONF_NFE WHERE CNFE_EMPR_ID = 2",
  };
  for (const char* sql : casos) {
    SCOPED_TRACE(sql);
    Executar("DELETE FROM CONF_NFE WHERE CNFE_EMPR_ID = 2");
    InserirConfNfe(2, 1);
    Executar(sql);
    worker_->AtualizaConfigFiscal(kEmpresa);
    ASSERT_EQ(worker_->Componente().Configuracoes().WebServices().UF(), "SP");
    worker_->AtualizaConfigFiscal(2);
    EXPECT_EQ(worker_->Componente().Configuracoes().WebServices().UF(), "");
    EXPECT_EQ(worker_->Componente().Configuracoes().WebServices().UFCodigo(), 0);
  }
  EXPECT_NE(LerLog().find("Empresa 2: UF do web service \"\" inválida"), std::string::npos);

  // Voided numbers go to the configured state: company 2's number is voided
  // at no authority until its row names a state, and stays queued.
  Executar("DELETE FROM CONF_NFE WHERE CNFE_EMPR_ID = 2");
  InserirConfNfe(2, 1);
  Executar("UPDATE CONF_NFE SET CNFE_UF_WS = NULL WHERE CNFE_EMPR_ID = 2");
  InserirNota({.id = 1, .numero = 1, .statusPedido = 4});
  InserirNota({.id = 2, .numero = 2, .statusPedido = 4, .empresa = 2});
  worker_->EnviarInutilizacoes();
  EXPECT_EQ(Ler(1).situacao, kSituacaoInutilizada);
  EXPECT_EQ(Ler(2, 2).situacao, kSituacaoAssinada);
  EXPECT_EQ(fake_.Pedidos().size(), 1u);
  EXPECT_NE(LerLog().find("UF não pode ser vazia"), std::string::npos);
}

// An SSL type the security layer does not know never keeps the one of the
// company configured before: the layer's default, and the log says why.
TEST_F(ConfiguracaoNfceTest, AnSslTypeOutOfRangeNeverKeepsTheTypeOfTheCompanyBefore) {
  InserirConfNfe(2, 1);
  Executar("UPDATE CONF_NFE SET CNFE_SSL_TYPE = 6 WHERE CNFE_EMPR_ID = 1");
  for (const int tipo : {8, -1}) {
    SCOPED_TRACE(tipo);
    Executar("UPDATE CONF_NFE SET CNFE_SSL_TYPE = :T WHERE CNFE_EMPR_ID = 2", {{"T", tipo}});
    worker_->AtualizaConfigFiscal(kEmpresa);
    ASSERT_EQ(worker_->Componente().SSL().SSLType(), nfe::TSSLType::LT_TLSv1_3);
    worker_->AtualizaConfigFiscal(2);
    EXPECT_EQ(worker_->Componente().SSL().SSLType(), nfe::kSSLTypePadrao);
    EXPECT_NE(LerLog().find("Empresa 2: tipo de SSL " + std::to_string(tipo) + " inválido"), std::string::npos);
  }
}

// Before any company the component's own defaults stand for a column out of
// its range, and the version flag is off.
TEST_F(ConfiguracaoNfceTest, TheFirstCompanysColumnsOutOfRangeLeaveTheComponentsDefaults) {
  const nfe::TFiscalNFe novo;
  Executar("UPDATE CONF_NFE SET CNFE_VERSAO_PROTOCOLO = 2, CNFE_NFCE_FORMA_EMISSAO = 12, CNFE_AMBIENTE = 0"
           " WHERE CNFE_EMPR_ID = 1");
  worker_->AtualizaConfigFiscal(kEmpresa);
  const auto& conf = worker_->Componente().Configuracoes();
  EXPECT_EQ(conf.Geral().VersaoDF(), nfe::ve310);
  EXPECT_EQ(conf.Geral().FormaEmissao(), novo.Configuracoes().Geral().FormaEmissao());
  EXPECT_EQ(conf.WebServices().Ambiente(), novo.Configuracoes().WebServices().Ambiente());
}

// The certificate serial and the schema folder as people type or paste them:
// blanks and line breaks at either end, with and without the closing "/".
TEST_F(ConfiguracaoNfceTest, SerialAndSchemaFolderWithBlanksOrASlashAtTheirEndsStillSend) {
  std::string pasta = platform::testing::SchemasDir();
  while (!pasta.empty() && pasta.back() == '/') pasta.pop_back();
  const std::string serie = TestPki().clientSerial;
  const struct {
    std::string serie, pastaSchemas;
  } casos[] = {
      {" " + serie + "\r\n", pasta},
      {"\r\n" + serie + " ", pasta + "/"},
      {serie, pasta + "/ "},
      {serie, " " + pasta + "\r\n"},
      {serie, "\r\n" + pasta + "/"},
  };
  int id = 100;
  for (const auto& c : casos) {
    SCOPED_TRACE("[" + c.serie + "] [" + c.pastaSchemas + "]");
    Executar("UPDATE CONF_NFE SET CNFE_CERTIFICADO_SERIE = :S, CNFE_PATH_SCHEMA = :P WHERE CNFE_EMPR_ID = 1",
             {{"S", c.serie}, {"P", c.pastaSchemas}});
    Reiniciar();
    InserirNota({.id = id, .numero = id});
    worker_->EnviarNotas();
    const Linha l = Ler(id);
    EXPECT_EQ(l.situacao, kSituacaoAutorizada) << l.validacao;
    ++id;
  }
}

// A row changed while the worker runs takes effect at its next cycle, for the
// company it configured in the cycle before: no restart.
TEST_F(ConfiguracaoNfceTest, ARowChangedWhileTheWorkerRunsTakesEffectAtTheNextCycle) {
  const auto autorizada = [this](int id) {
    return platform::testing::EsperaAte([&] { return Ler(id).situacao == kSituacaoAutorizada; },
                                        std::chrono::seconds(60), std::chrono::milliseconds(50));
  };
  worker_->SetIntervaloChecagem(std::chrono::milliseconds(100));
  worker_->Start();
  InserirNota({.id = 90, .numero = 90});
  const bool primeira = autorizada(90);
  Executar("UPDATE CONF_NFE SET CNFE_NFCE_TOKEN = 'CSC0NOVO0VAREJON0999', CNFE_PROXY_HOST = 'proxy.novo'"
           " WHERE CNFE_EMPR_ID = 1");
  InserirNota({.id = 91, .numero = 91});
  const bool segunda = autorizada(91);
  worker_->Terminate();
  worker_->WaitFor();
  ASSERT_TRUE(primeira);
  ASSERT_TRUE(segunda);
  EXPECT_EQ(worker_->Componente().Configuracoes().Geral().CSC(), "CSC0NOVO0VAREJON0999");
  EXPECT_EQ(worker_->Componente().Configuracoes().WebServices().ProxyHost(), "proxy.novo");
}

// ---- Voiding pass -------------------------------------------------------------------

class InutilizacaoNfceTest : public NfceTest {};

TEST_F(InutilizacaoNfceTest, SignedNoteOfACancelledOrderIsVoidedNotSent) {
  InserirNota({.id = 60, .numero = 60, .statusPedido = 4});
  EXPECT_EQ(worker_->ContarNotas(), 1) << "it counts as waiting";
  worker_->RunOnePass();
  const auto pedidos = fake_.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].servico, "NFeInutilizacao4");
  EXPECT_EQ(Ler(60).situacao, kSituacaoInutilizada);

  platform::db::Transaction t(conexao_);
  platform::db::Statement s(t,
                            "SELECT INUT_EMPR_ID, INUT_CNPJ, INUT_MODELO, INUT_NUMERO_INICIAL, INUT_NUMERO_FINAL,"
                            " INUT_COD_STATUS, INUT_NUM_PROTOCOLO, INUT_MOTIVO FROM INUTILIZACAO_NFE");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt(0), kEmpresa);
  EXPECT_EQ(s.GetText(1), "12345678000195");
  EXPECT_EQ(s.GetInt(2), 65);
  EXPECT_EQ(s.GetInt(3), 60);
  EXPECT_EQ(s.GetInt(4), 60);
  EXPECT_EQ(s.GetText(5), "102");
  EXPECT_FALSE(s.GetText(6).value_or("").empty());
  EXPECT_EQ(s.GetText(7), "PEDIDO N.600 FOI CANCELADO ANTES DA TRANSMISSAO PARA SEFAZ");
  EXPECT_FALSE(s.Fetch());
  platform::db::Statement p(t, "SELECT PDFT_OMIE_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = 600");
  p.Execute();
  ASSERT_TRUE(p.Fetch());
  EXPECT_EQ(p.GetInt(0), 2);
  t.Commit();
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO_INUTILIZACAO"), 1);
}

// The number is voided while another program cancels the note: the voiding
// is recorded, and the situation that program wrote stays.
TEST_F(InutilizacaoNfceTest, AVoidingNeverOverwritesASituationAnotherProgramWroteMeanwhile) {
  InserirNota({.id = 61, .numero = 61, .statusPedido = 4});
  fake_.AoReceber([&](const std::string& servico) {
    if (servico == "NFeInutilizacao4") Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4 WHERE NTFI_ID = 61");
  });
  worker_->RunOnePass();
  fake_.AoReceber({});
  EXPECT_EQ(Ler(61).situacao, kSituacaoCancelada);
  platform::db::Transaction t(conexao_);
  platform::db::Statement s(t, "SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_NUMERO_INICIAL = 61");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt(0), 1);
  t.Commit();
  EXPECT_NE(LerLog().find("#inutilizacao# - nota 61/1: número inutilizado e registrado; a situação da nota não foi "
                          "alterada"),
            std::string::npos)
      << LerLog();
}

// The note's order is the one of the note's order company: an order of the
// same number in the note's own company is another sale, left as it was.
TEST_F(InutilizacaoNfceTest, TheVoidedNotesOrderIsMarkedInTheOrdersOwnCompany) {
  InserirNota({.id = 70, .numero = 70, .statusPedido = 1});
  Executar("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_STATUS_ID, PDFT_OMIE_STATUS_ID) VALUES (700, 2, 4, 0)");
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_PEDIDO_EMPRESA = 2 WHERE NTFI_ID = 70");
  worker_->EnviarInutilizacoes();
  EXPECT_EQ(Ler(70).situacao, kSituacaoInutilizada) << LerLog();
  platform::db::Transaction t(conexao_);
  platform::db::Statement p(t, "SELECT PDFT_EMPR_ID, PDFT_OMIE_STATUS_ID FROM PEDIDO_FAT WHERE PDFT_ID = 700"
                               " ORDER BY PDFT_EMPR_ID");
  p.Execute();
  ASSERT_TRUE(p.Fetch());
  EXPECT_EQ(p.GetInt(1), 0) << "the other sale of company 1";
  ASSERT_TRUE(p.Fetch());
  EXPECT_EQ(p.GetInt(1), 2) << "the note's own order";
  t.Commit();
}

// Notes of two companies in one voiding pass: the component is configured
// when the company changes between rows, once for two notes of the same
// one. An answer that the range was voided before (its reply lost) is a
// voiding done: the record, situation 6 and the counters.
TEST_F(InutilizacaoNfceTest, CompaniesConfigureOnceEachAndARangeVoidedBeforeCountsAsDone) {
  InserirConfNfe(2, 1);
  InserirNota({.id = 62, .numero = 62, .statusPedido = 4});
  InserirNota({.id = 63, .numero = 63, .statusPedido = 4});
  InserirNota({.id = 64, .numero = 64, .statusPedido = 4, .empresa = 2});
  Roteiro jaFeita;
  jaFeita.cStat = 563;
  jaFeita.xMotivo = "Rejeição: Já existe pedido de Inutilização com mesma faixa de inutilização";
  fake_.ProximaResposta("NFeInutilizacao4", jaFeita);
  const size_t antes = LerLog().size();
  worker_->EnviarInutilizacoes();
  for (int32_t id : {62, 63}) EXPECT_EQ(Ler(id).situacao, kSituacaoInutilizada) << id;
  EXPECT_EQ(Ler(64, 2).situacao, kSituacaoInutilizada);
  EXPECT_EQ(Ocorrencias(LerLog().substr(antes), "#AtualizaConfigFiscal#"), 2);
  platform::db::Transaction t(conexao_);
  platform::db::Statement s(t, "SELECT COUNT(*) FROM INUTILIZACAO_NFE");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt(0), 3);
  t.Commit();
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO_INUTILIZACAO"), 3);
}

// The voiding record and the note's situation go together: a store the
// database refuses leaves neither, is told in the note log, and holds back
// no other note's sending; the next try, which the authority answers with
// the range voided before, records the voiding once.
TEST_F(InutilizacaoNfceTest, AVoidingWhoseStoreIsRefusedIsRecordedOnceOnTheRetry) {
  InserirNota({.id = 65, .numero = 65, .statusPedido = 4});
  InserirNota({.id = 66, .numero = 66});
  Executar("CREATE EXCEPTION E_INUTILIZACAO_RECUSADA 'inutilizacao recusada'");
  Executar("CREATE TRIGGER T_RECUSA_INUTILIZACAO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
           "IF (NEW.NTFI_SITUACAO_NFE = 6) THEN EXCEPTION E_INUTILIZACAO_RECUSADA; END");
  const auto registros = [this] {
    platform::db::Transaction t(conexao_);
    platform::db::Statement s(t, "SELECT COUNT(*) FROM INUTILIZACAO_NFE");
    s.Execute();
    EXPECT_TRUE(s.Fetch());
    const int n = s.GetInt(0).value_or(-1);
    t.Commit();
    return n;
  };
  worker_->RunOnePass();
  EXPECT_EQ(Ler(66).situacao, kSituacaoAutorizada) << LerLog();
  const Linha l = Ler(65);
  EXPECT_EQ(l.situacao, kSituacaoAssinada);
  EXPECT_NE(l.validacao.find("Inutilização do número feita na SEFAZ, mas não gravada\r\n"), std::string::npos)
      << l.validacao;
  EXPECT_EQ(registros(), 0);
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO_INUTILIZACAO"), 0);

  Executar("DROP TRIGGER T_RECUSA_INUTILIZACAO");
  Executar("DROP EXCEPTION E_INUTILIZACAO_RECUSADA");
  Reiniciar();
  Roteiro jaFeita;
  jaFeita.cStat = 563;
  jaFeita.xMotivo = "Rejeição: Já existe pedido de Inutilização com mesma faixa de inutilização";
  fake_.ProximaResposta("NFeInutilizacao4", jaFeita);
  worker_->EnviarInutilizacoes();
  EXPECT_EQ(Ler(65).situacao, kSituacaoInutilizada) << LerLog();
  EXPECT_EQ(registros(), 1);
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO_INUTILIZACAO"), 1);
}

// The authority answers that the number is used, and the key query does not
// find this note authorised (another document took the number): the note
// stays queued, told once in the note log and on the NFC-e tile with what
// the authority holds and what to do, and waits before its next try.
TEST_F(InutilizacaoNfceTest, RefusedVoidingKeepsTheNoteQueued) {
  EsperaRecusas::Relogio::time_point agora{};
  worker_->SetRelogio([&agora] { return agora; });
  InserirNota({.id = 61, .numero = 61, .statusPedido = 4});
  Roteiro recusa;
  recusa.cStat = 241;
  recusa.xMotivo = "Rejeição: Um número da faixa já foi utilizado";
  fake_.ProximaResposta("NFeInutilizacao4", recusa);
  worker_->EnviarInutilizacoes();
  EXPECT_EQ(Ler(61).situacao, kSituacaoAssinada);
  EXPECT_NE(LerLog().find("Um número da faixa já foi utilizado"), std::string::npos);

  const Linha l = Ler(61);
  EXPECT_EQ(Entradas(l.validacao, "Inutilização do número não feita\r\n"), 1) << l.validacao;
  EXPECT_NE(l.validacao.find("não a mostra autorizada (217"), std::string::npos) << l.validacao;
  const std::string aviso = worker_->Aviso();
  EXPECT_NE(aviso.find("A venda da NFC-e 61 foi cancelada antes do envio"), std::string::npos) << aviso;
  EXPECT_NE(aviso.find("O que fazer: consulte no portal da SEFAZ do estado as NFC-e de número 61"), std::string::npos)
      << aviso;
  EXPECT_NE(aviso.find("Nova tentativa às "), std::string::npos) << aviso;

  // Within the wait nothing goes out, and the wait has no work for it.
  const size_t pedidos = fake_.Pedidos().size();
  agora += std::chrono::seconds(5);
  EXPECT_FALSE(worker_->HaTrabalho());
  worker_->EnviarInutilizacoes();
  EXPECT_EQ(fake_.Pedidos().size(), pedidos);
  agora += std::chrono::minutes(1);
  EXPECT_TRUE(worker_->HaTrabalho());
}

// ---- Cycles as the thread runs them --------------------------------------------------

// The wait checks every 5 seconds and runs a pass when it finds work; the
// clock the waits run on is the test's.
class CicloNfceTest : public EsperaRecusadaNfceTest {
 protected:
  void SetUp() override {
    EsperaRecusadaNfceTest::SetUp();
    // The notes' issuer, as the authority knows the numbers it authorised.
    Executar("UPDATE CONF_NFE SET CNFE_CNPJ = :CNPJ", {{"CNPJ", std::string(nfe::teste::kCnpjCertificado)}});
  }
  // One check, `passo` after the one before; a pass when it finds work.
  // True when it ran one.
  bool Checagem(std::chrono::seconds passo = std::chrono::seconds(5)) {
    agora_ += passo;
    if (!worker_->HaTrabalho()) return false;
    worker_->RunOnePass();
    return true;
  }
  // `minutos` of checks; how many ran a pass.
  int Minutos(int minutos) {
    int passagens = 0;
    for (int i = 0; i < minutos * 12; ++i) passagens += Checagem();
    return passagens;
  }
  int UmaHora() { return Minutos(60); }
  int Pedidos(const std::string& servico, const std::string& trecho) const {
    int n = 0;
    for (const auto& p : fake_.Pedidos()) n += p.servico == servico && p.mensagem.find(trecho) != std::string::npos;
    return n;
  }
  int Inutilizacoes(int numero) const {
    return Pedidos("NFeInutilizacao4", "<nNFIni>" + std::to_string(numero) + "</nNFIni>");
  }
  void CancelarVenda(int32_t id) {
    Executar("UPDATE PEDIDO_FAT SET PDFT_STATUS_ID = 4 WHERE PDFT_ID = :P", {{"P", id * 10}});
  }
  // The store of the authorisation or the cancellation of the notes listed
  // in RECUSAR is refused (their note log is still written). Made before a
  // worker prepares its statements.
  void RecusarGravacoes() {
    Executar("CREATE TABLE RECUSAR (ID INTEGER)");
    Executar("CREATE EXCEPTION E_AUTORIZACAO_RECUSADA 'autorizacao recusada'");
    Executar("CREATE TRIGGER T_RECUSA_AUTORIZACAO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
             "IF (NEW.NTFI_SITUACAO_NFE IN (3, 4) AND NEW.NTFI_SITUACAO_NFE IS DISTINCT FROM OLD.NTFI_SITUACAO_NFE "
             "AND EXISTS (SELECT 1 FROM RECUSAR WHERE ID = NEW.NTFI_ID)) THEN EXCEPTION E_AUTORIZACAO_RECUSADA; END");
  }
};

// A sale cancelled after its NFC-e was authorised while the row still waits
// at situation 2 is no number to void: the authority refuses the voiding
// as a number used. Road (a): the authorisation's answer was lost; the key
// query finds the note authorised with its digest, the protocol is stored,
// and the cancellation pass cancels it at the authority. Road (b): the
// authorisation was received but its store refused, and uplinker restarted:
// the authorisation kept in its file is never taken for a number to void;
// it is stored once the row takes it, and the note is cancelled. An hour of
// checks sends a handful of requests at most, never one every 5 seconds.
TEST_F(CicloNfceTest, ASaleCancelledAfterItsNoteWasAuthorisedEndsCancelledNotVoided) {
  RecusarGravacoes();
  // Road (a).
  InserirNota({.id = 200, .numero = 200});
  AutorizadaPorOutroCaixa(200);
  CancelarVenda(200);
  EXPECT_LE(UmaHora(), 8);
  EXPECT_LE(Inutilizacoes(200), 8);
  EXPECT_EQ(Inutilizacoes(200), 1);
  Linha l = Ler(200);
  EXPECT_EQ(l.situacao, kSituacaoCancelada) << l.validacao << LerLog();
  EXPECT_EQ(l.protocolo, fake_.ProtocoloEmitido(chaves_[200]));
  EXPECT_FALSE(l.protocoloCanc.empty());
  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4", chaves_[200]), 1);
  EXPECT_NE(l.validacao.find("esta NFC-e já estava autorizada (protocolo " + l.protocolo + ")"), std::string::npos)
      << l.validacao;
  EXPECT_EQ(worker_->Aviso(), "");
  EXPECT_EQ(worker_->AvisoCancelamentos(), "");

  // Road (b).
  InserirNota({.id = 201, .numero = 201});
  Executar("INSERT INTO RECUSAR (ID) VALUES (201)");
  Checagem();
  const std::string protocolo = fake_.ProtocoloEmitido(chaves_[201]);
  ASSERT_FALSE(protocolo.empty());
  ASSERT_EQ(Ler(201).situacao, kSituacaoAssinada);
  CancelarVenda(201);
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  EXPECT_LE(UmaHora(), 8);
  EXPECT_EQ(Inutilizacoes(201), 0);
  EXPECT_EQ(Envios(201), 1);
  EXPECT_EQ(Ler(201).situacao, kSituacaoAssinada);
  const std::string aviso = worker_->Aviso();
  EXPECT_NE(aviso.find("NFC-e 201 autorizada pela SEFAZ (protocolo " + protocolo + ") mas não gravada"),
            std::string::npos)
      << aviso;
  EXPECT_NE(aviso.find("a autorização fica guardada"), std::string::npos) << aviso;

  Executar("DELETE FROM RECUSAR");
  Checagem(std::chrono::minutes(15));
  l = Ler(201);
  EXPECT_EQ(l.situacao, kSituacaoCancelada) << l.validacao << LerLog();
  EXPECT_EQ(l.protocolo, protocolo);
  EXPECT_EQ(Inutilizacoes(201), 0);
  EXPECT_EQ(Envios(201), 1);
  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4", chaves_[201]), 1);
  EXPECT_EQ(worker_->Aviso(), "");
  EXPECT_TRUE(fs::is_empty(fs::path(pasta_) / "AutorizacoesNaoGravadas"));
}

// What waits out a back-off is no work for the wait: a refused send, a
// refused voiding and a refused cancellation each go out a handful of times
// in half an hour (1, 2, 4, 8 minutes apart), and the passes the checks
// start are as few.
TEST_F(CicloNfceTest, ANoteWaitingOutItsBackOffStartsNoPass) {
  struct Caso {
    const char* nome;
    std::function<void(int32_t id)> preparar;
    std::function<int(int32_t id)> pedidos;
  };
  const Caso casos[] = {
      {"a refused send",
       [&](int32_t id) {
         InserirNota({.id = id, .numero = id});
         fake_.RejeitarNota(id, 778, kNcmInexistente);
       },
       [&](int32_t id) { return Envios(id); }},
      {"a refused voiding",
       [&](int32_t id) {
         InserirNota({.id = id, .numero = id, .statusPedido = 4});
         for (int i = 0; i < 10; ++i) {
           Roteiro recusa;
           recusa.cStat = 656;
           recusa.xMotivo = "Rejeição: Consumo Indevido";
           fake_.ProximaResposta("NFeInutilizacao4", recusa);
         }
       },
       [&](int32_t id) { return Inutilizacoes(id); }},
      {"a refused cancellation",
       [&](int32_t id) {
         InserirNota({.id = id, .numero = id, .justificativa = "Cliente desistiu da compra no caixa"});
         Checagem();
         ASSERT_EQ(Ler(id).situacao, kSituacaoAutorizada);
         CancelarVenda(id);
         for (int i = 0; i < 10; ++i) {
           Roteiro recusa;
           recusa.cStat = 501;
           recusa.xMotivo = "Rejeição: Prazo de cancelamento superior ao previsto na Legislação";
           fake_.ProximaResposta("NFeRecepcaoEvento4", recusa);
         }
       },
       [&](int32_t id) { return Pedidos("NFeRecepcaoEvento4", chaves_.at(id)); }},
  };
  int32_t id = 210;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.preparar(id);
    const int passagens = Minutos(30);
    EXPECT_GE(c.pedidos(id), 4);
    EXPECT_LE(c.pedidos(id), 6);
    EXPECT_LE(passagens, 6);
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 9 WHERE NTFI_ID = :ID", {{"ID", id}});
    ++id;
  }
}

// A note whose sale was cancelled and which stays authorised is told on the
// Cancelados tile also after the window in which the worker cancels it,
// until its row changes. Such notes are looked for at the first check and
// then every quarter of an hour, never at every check; and they start no pass.
TEST_F(CicloNfceTest, AnAuthorisedNoteOfACancelledSaleIsToldAfterTheWindowUntilItsRowChanges) {
  InserirNota({.id = 220, .numero = 220, .justificativa = "Cliente desistiu da compra no caixa"});
  Checagem();
  ASSERT_EQ(Ler(220).situacao, kSituacaoAutorizada);
  CancelarVenda(220);
  Roteiro recusa;
  recusa.cStat = 501;
  recusa.xMotivo = "Rejeição: Prazo de cancelamento superior ao previsto na Legislação";
  fake_.ProximaResposta("NFeRecepcaoEvento4", recusa);
  EXPECT_TRUE(Checagem());
  EXPECT_NE(worker_->AvisoCancelamentos().find("501 - Rejeição: Prazo de cancelamento"), std::string::npos)
      << worker_->AvisoCancelamentos();

  // The note leaves the window, still authorised.
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_DTA_EMISSAO = NTFI_DTA_EMISSAO - 1.1 WHERE NTFI_ID = 220");
  const size_t eventos = fake_.Pedidos().size();
  const std::string antes = LerLog();
  EXPECT_EQ(UmaHora(), 0);
  EXPECT_EQ(fake_.Pedidos().size(), eventos);
  const std::string aviso = worker_->AvisoCancelamentos();
  EXPECT_NE(aviso.find("A venda da NFC-e 220 foi cancelada, mas a nota continua autorizada na SEFAZ, e passou o "
                       "prazo em que o uplinker a cancela"),
            std::string::npos)
      << aviso;
  EXPECT_NE(aviso.find("O que fazer: cancele a NFC-e no portal da SEFAZ do estado"), std::string::npos) << aviso;
  const int buscas = Ocorrencias(LerLog().substr(antes.size()), "#AtualizaNotasCanceladasVencidas#");
  EXPECT_GE(buscas, 4);
  EXPECT_LE(buscas, 6);

  // A restart finds it at its first check.
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  EXPECT_FALSE(Checagem());
  EXPECT_NE(worker_->AvisoCancelamentos().find("A venda da NFC-e 220 foi cancelada"), std::string::npos);

  // Cancelled from the NF-e module: the words go at the next check.
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4 WHERE NTFI_ID = 220");
  Checagem();
  EXPECT_EQ(worker_->AvisoCancelamentos(), "");
}

// Where a failed cancellation stopped decides what follows. One that never
// left this machine (no network, no certificate, no XML) is tried again at
// the next check; one sent without an answer (given up while the answer was
// awaited, as a time-out does) goes to the key query first, which finds the
// event the authority registered and stores it; one the authority refused
// waits out the back-off. Each is told once in the note log.
TEST_F(CicloNfceTest, WhatFollowsAFailedCancellationDependsOnWhereItStopped) {
  const platform::testing::RefusedAddress semRede;
  const std::string tabela = fake_.TabelaServicos();
  const auto servicos = [&](const std::string& texto) {
    std::ofstream(fs::path(pasta_) / "FiscalNFeServicos.ini", std::ios::trunc) << texto;
  };
  const auto reiniciar = [&] {
    Reiniciar();
    worker_->SetRelogio([this] { return agora_; });
  };
  const fs::path certificados = fs::path(pasta_) / "Certificados";
  const fs::path guardados = fs::path(pasta_) / "Certificados-guardados";
  std::string xml;
  struct Caso {
    const char* nome;
    std::function<void(int32_t id)> falhar;
    std::function<void(int32_t id)> consertar;
    int eventos;      // event requests of the failed try
    int consultas;    // key queries it made
    bool logo;        // tried again at the next check
    bool cancelada;   // settled by the failed try itself
    std::string dito = {};  // what the note log says of the failure
  };
  const Caso casos[] = {
      {"no network",
       [&](int32_t) {
         std::string semServico = tabela;
         const std::string porta = ":" + std::to_string(fake_.Servidor().Port());
         for (size_t p = 0; (p = semServico.find(porta, p)) != std::string::npos; p += porta.size()) {
           semServico.replace(p, porta.size(), ":" + std::to_string(semRede.Port()));
         }
         servicos(semServico);
         reiniciar();
       },
       [&](int32_t) {
         servicos(tabela);
         reiniciar();
       },
       0, 0, true, false},
      {"no certificate",
       [&](int32_t) {
         fs::rename(certificados, guardados);
         reiniciar();
       },
       [&](int32_t) { fs::rename(guardados, certificados); }, 0, 0, true, false},
      {"no XML",
       [&](int32_t id) {
         xml = Ler(id).xml;
         Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = NULL WHERE NTFI_ID = :ID", {{"ID", id}});
       },
       [&](int32_t id) {
         Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = :ID",
                  {{"XML", platform::db::Binary{xml}}, {"ID", id}});
       },
       0, 0, true, false},
      {"given up after sending",
       [&](int32_t) {
         // The authority registers the event; its answer never comes, and
         // the sender gives up once the event is registered.
         Roteiro semResposta;
         semResposta.atraso = std::chrono::hours(1);
         fake_.ProximaResposta("NFeRecepcaoEvento4", semResposta);
         fake_.AoRegistrar([this](const std::string& servico) {
           if (servico == "NFeRecepcaoEvento4") worker_->Componente().SSL().SSLHttpClass().Abortar();
         });
       },
       [&](int32_t) { fake_.AoRegistrar({}); }, 1, 1, false, true},
      {"refused",
       [&](int32_t) {
         Roteiro recusa;
         recusa.cStat = 501;
         recusa.xMotivo = "Rejeição: Prazo de cancelamento superior ao previsto na Legislação";
         fake_.ProximaResposta("NFeRecepcaoEvento4", recusa);
       },
       [](int32_t) {}, 1, 0, false, false},
      {"the company's settings not readable",
       [&](int32_t) {
         worker_.reset();
         Executar("ALTER TABLE CONF_NFE ALTER CNFE_VERSAO_PROTOCOLO TYPE VARCHAR(20)");
         Executar("UPDATE CONF_NFE SET CNFE_VERSAO_PROTOCOLO = 'quatro' WHERE CNFE_EMPR_ID = :EMPR",
                  {{"EMPR", kEmpresa}});
         reiniciar();
       },
       [&](int32_t) {
         Executar("UPDATE CONF_NFE SET CNFE_VERSAO_PROTOCOLO = '1' WHERE CNFE_EMPR_ID = :EMPR", {{"EMPR", kEmpresa}});
       },
       0, 0, true, false,
       "Nfe não pode ser cancelada\r\nConfiguração da NF-e da empresa " + std::to_string(kEmpresa) +
           " não aplicada: "},
      {"processed without this note's result",
       [&](int32_t) {
         // The batch's only result names another note.
         Roteiro outraNota;
         outraNota.chNFe = "35240112345678000195650010000009991000009990";
         fake_.ProximaResposta("NFeRecepcaoEvento4", outraNota);
       },
       [](int32_t) {}, 1, 0, false, false,
       "Código: 128\r\nMotivo: Lote de evento processado\r\nA resposta da SEFAZ não traz o resultado do "
       "cancelamento desta nota"},
      {"the only result names this note but another kind of event",
       [&](int32_t) {
         // The authority registers the cancellation, but its answer reads as
         // a correction letter's result: nothing in it is this cancellation's.
         // The next try is told "duplicate", and the key query settles it.
         nfe::teste::TrocarNaRespostaDeEvento(worker_->Componente(), "<tpEvento>110111</tpEvento>",
                                              "<tpEvento>110110</tpEvento>");
       },
       [&](int32_t) {
         worker_->Componente().OnTransmit = nullptr;
         Roteiro duplicado;
         duplicado.cStat = 573;
         duplicado.xMotivo = "Rejeição: Duplicidade de evento";
         fake_.ProximaResposta("NFeRecepcaoEvento4", duplicado);
       },
       1, 0, false, false,
       "A resposta da SEFAZ não traz o resultado do cancelamento desta nota"},
  };
  int32_t id = 230;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    InserirNota({.id = id, .numero = id, .justificativa = "Cliente desistiu da compra no caixa"});
    Checagem();
    ASSERT_EQ(Ler(id).situacao, kSituacaoAutorizada) << LerLog();
    CancelarVenda(id);
    c.falhar(id);
    const int eventosAntes = Pedidos("NFeRecepcaoEvento4", chaves_[id]);
    const int consultasAntes = Pedidos("NFeConsultaProtocolo4", chaves_[id]);
    EXPECT_TRUE(Checagem());
    EXPECT_EQ(Pedidos("NFeRecepcaoEvento4", chaves_[id]) - eventosAntes, c.eventos);
    EXPECT_EQ(Pedidos("NFeConsultaProtocolo4", chaves_[id]) - consultasAntes, c.consultas);
    if (c.cancelada) {
      EXPECT_EQ(Ler(id).situacao, kSituacaoCancelada) << Ler(id).validacao << LerLog();
      EXPECT_EQ(worker_->AvisoCancelamentos(), "");
      c.consertar(id);
      ++id;
      continue;
    }
    EXPECT_EQ(Ler(id).situacao, kSituacaoAutorizada);
    EXPECT_NE(worker_->AvisoCancelamentos().find("A venda da NFC-e " + std::to_string(id)), std::string::npos);
    // The next check: tried again only when it never reached the authority.
    EXPECT_EQ(Checagem(), c.logo);
    EXPECT_EQ(Checagem(), c.logo);
    const Linha l = Ler(id);
    EXPECT_EQ(Entradas(l.validacao, "Nfe não pode ser cancelada") +
                  Entradas(l.validacao, "Ocorreu o seguinte erro ao cancelar"),
              1)
        << l.validacao;
    if (!c.dito.empty()) { EXPECT_NE(l.validacao.find(c.dito), std::string::npos) << l.validacao; }
    c.consertar(id);
    Checagem(c.logo ? std::chrono::seconds(5) : std::chrono::minutes(1));
    EXPECT_EQ(Ler(id).situacao, kSituacaoCancelada) << Ler(id).validacao << LerLog();
    EXPECT_EQ(worker_->AvisoCancelamentos(), "");
    ++id;
  }
}

// A cancellation the authority registered whose store fails is kept in its
// side copy, written through the file gate into the user's own run-time
// folder: every later try stores it from there and never sends it
// again, also after a restart; the tile says it was cancelled at the
// authority but not stored. A side copy another user left for the same note
// is stored the same way; a stale one not open to the worker, or a folder it
// cannot make, never stands between the cancellation and its store.
class ReservaCancelamentoNfceTest : public CicloNfceTest {};

TEST_F(ReservaCancelamentoNfceTest, ACancellationTheAuthorityRegisteredIsStoredFromItsSideCopyNeverSentAgain) {
  const fs::path execucao = fs::path(pasta_) / "execucao";
  fs::create_directory(execucao);
  ASSERT_EQ(::chmod(execucao.c_str(), 0700), 0);
  const auto reiniciar = [&] {
    Reiniciar();
    worker_->SetRelogio([this] { return agora_; });
    worker_->SetPastaExecucao(execucao);
  };
  RecusarGravacoes();
  reiniciar();
  const auto reserva = [&](int32_t id) { return execucao / "EventosNaoGravados" / (chaves_[id] + "-nfe_Cancelamento.xml"); };

  // An hour with the store refused, a restart in the middle.
  InserirNota({.id = 240, .numero = 240, .justificativa = "Cliente desistiu da compra no caixa"});
  Checagem();
  ASSERT_EQ(Ler(240).situacao, kSituacaoAutorizada);
  CancelarVenda(240);
  Executar("INSERT INTO RECUSAR (ID) VALUES (240)");
  for (int i = 0; i < 360; ++i) Checagem();
  reiniciar();
  for (int i = 0; i < 360; ++i) Checagem();
  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4", chaves_[240]), 1);
  Linha l = Ler(240);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada);
  EXPECT_EQ(Entradas(l.validacao, "Nfe cancelada na SEFAZ, mas o cancelamento não pôde ser gravado"), 2)
      << "told once by each worker: " << l.validacao;
  const std::string aviso = worker_->AvisoCancelamentos();
  EXPECT_NE(aviso.find("A NFC-e 240 foi cancelada na SEFAZ, mas não gravada no banco de dados"), std::string::npos)
      << aviso;
  EXPECT_NE(aviso.find("sem ir de novo à SEFAZ"), std::string::npos) << aviso;
  struct stat st {};
  ASSERT_EQ(::stat(reserva(240).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0022, 0u) << "written by this user alone";
  EXPECT_EQ(st.st_uid, ::geteuid());
  ASSERT_EQ(::stat(reserva(240).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_mode & S_ISGID, 0u);

  Executar("DELETE FROM RECUSAR");
  Checagem(std::chrono::minutes(15));
  l = Ler(240);
  EXPECT_EQ(l.situacao, kSituacaoCancelada) << l.validacao << LerLog();
  EXPECT_FALSE(l.protocoloCanc.empty());
  EXPECT_EQ(shared::DescomprimirBytes(l.xmlCancelamento).size(), 1u);
  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4", chaves_[240]), 1);
  EXPECT_FALSE(fs::exists(reserva(240)));
  EXPECT_EQ(worker_->AvisoCancelamentos(), "");

  struct Caso {
    const char* nome;
    std::function<void(int32_t id)> preparar;
    int eventos;
    bool posta = false;  // the copy is set aside
  };
  const Caso casos[] = {
      {"another user's side copy of this cancellation",
       [&](int32_t id) {
         // Cancelled by another user's uplinker, whose store failed.
         Executar("INSERT INTO RECUSAR (ID) VALUES (:ID)", {{"ID", id}});
         Checagem();
         ASSERT_TRUE(fs::exists(reserva(id)));
         Executar("DELETE FROM RECUSAR");
         ASSERT_EQ(::chown(reserva(id).c_str(), platform::testing::kUsuarioB, platform::testing::kGrupoCompartilhado), 0);
         ASSERT_EQ(::chmod(reserva(id).c_str(), 0664), 0);
         reiniciar();
       },
       1},
      {"a stale side copy another user left, not open to the group",
       [&](int32_t id) {
         fs::create_directories(reserva(id).parent_path());
         std::ofstream(reserva(id)) << "<procEventoNFe/>";
         ASSERT_EQ(::chown(reserva(id).c_str(), platform::testing::kUsuarioB, platform::testing::kUsuarioB), 0);
         ASSERT_EQ(::chmod(reserva(id).c_str(), 0644), 0);
       },
       1, true},
      {"a side copy that cannot be made",
       [&](int32_t) {
         fs::remove_all(execucao / "EventosNaoGravados");
         std::ofstream(execucao / "EventosNaoGravados") << "um arquivo no lugar da pasta";
       },
       1},
  };
  int32_t id = 241;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    InserirNota({.id = id, .numero = id, .justificativa = "Cliente desistiu da compra no caixa"});
    Checagem();
    ASSERT_EQ(Ler(id).situacao, kSituacaoAutorizada);
    CancelarVenda(id);
    c.preparar(id);
    {
      // As a shop user would: the file permissions hold for the worker too.
      const platform::testing::SemPassarPermissoes comoUsuario;
      Checagem();
    }
    l = Ler(id);
    EXPECT_EQ(l.situacao, kSituacaoCancelada) << l.validacao << LerLog();
    EXPECT_EQ(Pedidos("NFeRecepcaoEvento4", chaves_[id]), c.eventos);
    // A stale copy that is no cancellation of this note is set aside and
    // said, never applied.
    if (c.posta) {
      EXPECT_NE(worker_->AvisoCancelamentos().find("O arquivo de cancelamento guardado \"" +
                                                   reserva(id).string() + "\""),
                std::string::npos)
          << worker_->AvisoCancelamentos();
    } else {
      EXPECT_EQ(worker_->AvisoCancelamentos(), "");
    }
    ++id;
  }
}

// A cancellation's side copy is stored only after the key query says the
// note is cancelled under its protocol, and only when it names this
// database (or none: an earlier version's copy). A planted copy of a
// cancellation the authority never registered, or another database's copy,
// is set aside and said, and the cancellation goes its way through the
// authority.
class EventoConferidoNfceTest : public CicloNfceTest {
 protected:
  fs::path Reserva(int32_t id) { return fs::path(pasta_) / "EventosNaoGravados" / (chaves_[id] + "-nfe_Cancelamento.xml"); }
  static void Trocar(std::string& texto, const std::string& de, const std::string& para) {
    for (size_t pos = 0; (pos = texto.find(de, pos)) != std::string::npos; pos += para.size()) texto.replace(pos, de.size(), para);
  }
};

TEST_F(EventoConferidoNfceTest, AKeptCancellationIsStoredOnlyAfterTheKeyQuerySaysSo) {
  RecusarGravacoes();
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  const std::string justificativa = "Cliente desistiu da compra no caixa";
  // Note 400 cancelled at the authority, its store refused: the side copy.
  InserirNota({.id = 400, .numero = 400, .justificativa = justificativa});
  InserirNota({.id = 401, .numero = 401, .justificativa = justificativa});
  InserirNota({.id = 402, .numero = 402, .justificativa = justificativa});
  Checagem();
  for (int32_t id : {400, 401, 402}) ASSERT_EQ(Ler(id).situacao, kSituacaoAutorizada);
  CancelarVenda(400);
  Executar("INSERT INTO RECUSAR (ID) VALUES (400)");
  Checagem();
  ASSERT_EQ(Ler(400).situacao, kSituacaoAutorizada);
  std::string motivo;
  const std::optional<std::string> bytes = LerArquivoDeExecucao(Reserva(400), 1024 * 1024, motivo);
  ASSERT_TRUE(bytes) << motivo;
  const std::optional<EventoGuardado> genuino = LerEventoGuardado(*bytes);
  ASSERT_TRUE(genuino);
  // The copy names its database.
  EXPECT_EQ(genuino->banco, shared::IdentidadeDoBanco(conexao_).value_or("?"));
  const std::string protocolo400 = Trecho(genuino->xml, "<nProt>", "</nProt>");
  ASSERT_FALSE(protocolo400.empty());

  // Planted for 401 (never cancelled at the authority), in an earlier
  // version's bare form: 400's event made over to 401's key.
  std::string falso = genuino->xml;
  Trocar(falso, chaves_[400], chaves_[401]);
  Trocar(falso, protocolo400, "135249999999999");
  fs::create_directories(Reserva(401).parent_path());
  std::ofstream(Reserva(401), std::ios::binary) << falso;
  // Planted for 402: 401's false event again, naming this database.
  std::string falso402 = genuino->xml;
  Trocar(falso402, chaves_[400], chaves_[402]);
  Trocar(falso402, protocolo400, "135249999999998");
  std::ofstream(Reserva(402), std::ios::binary)
      << BytesEventoGuardado({shared::IdentidadeDoBanco(conexao_).value_or(""), falso402});
  // 400's genuine copy, made another database's.
  std::ofstream(Reserva(400), std::ios::binary)
      << BytesEventoGuardado({"0123456789abcdef0123456789abcdef", genuino->xml});
  Executar("DELETE FROM RECUSAR");
  for (int32_t id : {401, 402}) CancelarVenda(id);
  // Past 400's back-off.
  Checagem(std::chrono::minutes(15));

  const std::string aviso = worker_->AvisoCancelamentos();
  struct Caso {
    int32_t id;
    const char* motivo;
    int eventos;  // cancellation events sent to the authority in all
    std::string falso;
  };
  for (const Caso& c : {Caso{401, "a consulta da chave não informa a nota como cancelada", 1, "135249999999999"},
                        Caso{402, "a consulta da chave não informa a nota como cancelada", 1, "135249999999998"},
                        Caso{400, "é de outro banco de dados", 2, ""}}) {
    SCOPED_TRACE(c.id);
    const Linha l = Ler(c.id);
    EXPECT_EQ(l.situacao, kSituacaoCancelada) << l.validacao << LerLog();
    EXPECT_EQ(Pedidos("NFeRecepcaoEvento4", chaves_[c.id]), c.eventos);
    if (!c.falso.empty()) {
      EXPECT_NE(l.protocoloCanc, c.falso);
    }
    EXPECT_FALSE(fs::exists(Reserva(c.id)));
    EXPECT_TRUE(fs::exists(Reserva(c.id).string() + ".recusado"));
    EXPECT_NE(aviso.find("O arquivo de cancelamento guardado \"" + Reserva(c.id).string() +
                         "\" não foi aplicado: " + c.motivo),
              std::string::npos)
        << aviso;
  }
  EXPECT_NE(LerLog().find("#evento_guardado# - \"" + Reserva(401).string() + "\" não foi aplicado: "),
            std::string::npos);
}

// An authority whose key query says the note is cancelled without naming
// the cancellation event gives the note's authorisation protocol, which the
// database holds for any program to copy: a planted copy under that number
// is no cancellation the authority registered. It is set aside and said;
// its text never becomes the note's stored event.
TEST_F(EventoConferidoNfceTest, AKeptCancellationUnderTheNotesAuthorisationProtocolIsSetAside) {
  RecusarGravacoes();
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  InserirNota({.id = 410, .numero = 410, .justificativa = "Cliente desistiu da compra no caixa"});
  InserirNota({.id = 411, .numero = 411, .justificativa = "Cliente desistiu da compra no caixa"});
  Checagem();
  for (int32_t id : {410, 411}) ASSERT_EQ(Ler(id).situacao, kSituacaoAutorizada);
  // 410's genuine copy, its store refused, to make the planted one from.
  CancelarVenda(410);
  Executar("INSERT INTO RECUSAR (ID) VALUES (410)");
  Checagem();
  std::string motivo;
  const std::optional<std::string> bytes = LerArquivoDeExecucao(Reserva(410), 1024 * 1024, motivo);
  ASSERT_TRUE(bytes) << motivo;
  const std::optional<EventoGuardado> genuino = LerEventoGuardado(*bytes);
  ASSERT_TRUE(genuino);
  const std::string autorizacao411 = fake_.ProtocoloEmitido(chaves_[411]);
  ASSERT_FALSE(autorizacao411.empty());
  // The event names the authorisation's protocol, its answer the
  // cancellation's (the last one): both become 411's authorisation's.
  std::string falso = genuino->xml;
  const size_t ultimo = falso.rfind("<nProt>") + 7;
  const std::string cancelamento410 = falso.substr(ultimo, falso.find("</nProt>", ultimo) - ultimo);
  Trocar(falso, chaves_[410], chaves_[411]);
  Trocar(falso, cancelamento410, autorizacao411);
  Trocar(falso, fake_.ProtocoloEmitido(chaves_[410]), autorizacao411);
  Trocar(falso, "Cliente desistiu da compra no caixa", "Texto plantado por outro programa");
  std::ofstream(Reserva(411), std::ios::binary)
      << BytesEventoGuardado({shared::IdentidadeDoBanco(conexao_).value_or(""), falso});
  // The authority says 411 is cancelled, naming no event.
  Roteiro cancelada;
  cancelada.cStat = 101;
  cancelada.xMotivo = "Cancelamento de NF-e homologado";
  fake_.ProximaResposta("NFeConsultaProtocolo4", cancelada);
  CancelarVenda(411);
  Checagem();
  const Linha l = Ler(411);
  if (!l.xmlCancelamento.empty()) {
    for (const auto& entrada : shared::DescomprimirBytes(l.xmlCancelamento)) {
      EXPECT_EQ(entrada.data.find("Texto plantado"), std::string::npos) << entrada.data;
    }
  }
  EXPECT_NE(l.justificativaCanc, "Texto plantado por outro programa");
  EXPECT_TRUE(fs::exists(Reserva(411).string() + ".recusado"));
  EXPECT_NE(worker_->AvisoCancelamentos().find("O arquivo de cancelamento guardado \"" + Reserva(411).string() +
                                               "\" não foi aplicado: o protocolo " + autorizacao411),
            std::string::npos)
      << worker_->AvisoCancelamentos();
}

// A key query the authority answers with its service paralysed or with a
// block for excessive use says nothing of the note: a genuine copy of its
// cancellation is treated as when the query does not answer (the
// cancellation goes its way), never set aside nor said as refused.
TEST_F(EventoConferidoNfceTest, AGenuineCopyIsNotRefusedWhileTheKeyQueryIsRefusedForAWhile) {
  RecusarGravacoes();
  Reiniciar();
  worker_->SetRelogio([this] { return agora_; });
  struct Caso {
    int32_t id;
    int cStat;
    const char* xMotivo;
  };
  for (const Caso& c : {Caso{420, 656, "Rejeição: Consumo Indevido"},
                        Caso{421, 108, "Serviço Paralisado Momentaneamente (curto prazo)"}}) {
    SCOPED_TRACE(c.cStat);
    InserirNota({.id = c.id, .numero = c.id, .justificativa = "Cliente desistiu da compra no caixa"});
    Checagem();
    ASSERT_EQ(Ler(c.id).situacao, kSituacaoAutorizada);
    CancelarVenda(c.id);
    Executar("INSERT INTO RECUSAR (ID) VALUES (:ID)", {{"ID", c.id}});
    Checagem();
    ASSERT_TRUE(fs::exists(Reserva(c.id)));
    Executar("DELETE FROM RECUSAR");
    Roteiro bloqueio;
    bloqueio.cStat = c.cStat;
    bloqueio.xMotivo = c.xMotivo;
    fake_.ProximaResposta("NFeConsultaProtocolo4", bloqueio);
    Minutos(30);
    EXPECT_EQ(Ler(c.id).situacao, kSituacaoCancelada) << LerLog();
    EXPECT_FALSE(fs::exists(Reserva(c.id).string() + ".recusado"));
    EXPECT_EQ(worker_->AvisoCancelamentos().find("não foi aplicado"), std::string::npos)
        << worker_->AvisoCancelamentos();
    EXPECT_NE(LerLog().find(Reserva(c.id).string() + "\" espera a consulta da chave: " + std::to_string(c.cStat)),
              std::string::npos);
  }
}

// The counters file is the windows' record of the day, never a condition of
// the send: one too large to be a counters file (a 64 GB sparse file took
// every check down with it) is refused without being read, and one that
// cannot be written at all (a folder in its place) leaves the notes going
// out; the windows say why.
class ContadoresNfceTest : public CicloNfceTest {};

TEST_F(ContadoresNfceTest, ACountersFileThatCannotBeReadOrWrittenNeverStopsASend) {
  const fs::path contadores = fs::path(pasta_) / "status_zozerirorad.txt";
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    const char* motivo;
  };
  const Caso casos[] = {
      {"a sparse file of 64 GB",
       [&] {
         std::ofstream(contadores).close();
         fs::resize_file(contadores, uintmax_t{64} << 30);
       },
       "bytes, mais do que um arquivo de contadores pode ter"},
      {"a file just over the bound",
       [&] {
         fs::remove(contadores);
         std::ofstream(contadores).close();
         fs::resize_file(contadores, (uintmax_t{8} << 20) + 1);
       },
       "bytes, mais do que um arquivo de contadores pode ter"},
      {"a folder in the file's place",
       [&] {
         fs::remove(contadores);
         fs::create_directories(contadores / "x");
       },
       "O administrador deve remover"},
      // Under the byte bound, but each line costs the reading its hundred
      // bytes: at 8 MiB of them, a gigabyte and half a minute at every read.
      {"a file of more short lines than a counters file holds",
       [&] {
         fs::remove_all(contadores);
         std::string linhas;
         for (int i = 0; i < 300000; ++i) linhas += "a\r\n";
         std::ofstream(contadores, std::ios::binary) << linhas;
       },
       "300000 linhas, mais do que um arquivo de contadores pode ter"},
  };
  int32_t id = 420;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.preparar();
    const uintmax_t antes = fs::is_regular_file(contadores) ? fs::file_size(contadores) : 0;
    InserirNota({.id = id, .numero = id});
    EXPECT_TRUE(Checagem());
    EXPECT_EQ(Ler(id).situacao, kSituacaoAutorizada) << LerLog();
    EXPECT_EQ(Envios(id), 1);
    if (fs::is_regular_file(contadores)) {
      EXPECT_EQ(fs::file_size(contadores), antes);
    }
    std::string motivo;
    EXPECT_FALSE(platform::CountersFile(contadores).LerContadorOuMotivo(platform::Now(), "NFCE_SEFAZ_SUCESSO", &motivo));
    EXPECT_NE(motivo.find(c.motivo), std::string::npos) << motivo;
    if (std::string_view(c.motivo).find(", mais do que") != std::string_view::npos) {
      EXPECT_NE(motivo.find(platform::kArquivoContadoresGrande), std::string::npos) << motivo;
    }
    ++id;
  }
  // Each note whose count could not be written is recorded as such, after its row.
  const std::string log = LerLog();
  EXPECT_EQ(log.find("bad_alloc"), std::string::npos) << log;
  EXPECT_NE(log.find("#exception# - nota 422 gravada; a contagem não foi registrada: "), std::string::npos) << log;
}

// ---- Cancellation pass ------------------------------------------------------------------

class CancelamentoNfceTest : public NfceTest {
 protected:
  // An authorised note of a cancelled order, authorised through the worker.
  void Autorizada(int32_t id, int modelo = 65, std::string justificativa = "") {
    InserirNota({.id = id, .numero = id, .modelo = modelo, .justificativa = std::move(justificativa)});
    worker_->EnviarNotas();
    ASSERT_EQ(Ler(id).situacao, kSituacaoAutorizada) << Ler(id).validacao << LerLog();
    Executar("UPDATE PEDIDO_FAT SET PDFT_STATUS_ID = 4 WHERE PDFT_ID = :P", {{"P", id * 10}});
  }
};

TEST_F(CancelamentoNfceTest, AnsweredWith135OrWith155TheNoteEndsCancelled) {
  for (int cStat : {135, 155}) {
    SCOPED_TRACE(cStat);
    const int32_t id = cStat / 2;
    Autorizada(id, 65, "Cliente desistiu da compra no caixa");
    Roteiro r;
    r.cStat = cStat;
    fake_.ProximaResposta("NFeRecepcaoEvento4", r);
    worker_->EnviarCancelamentos();
    const Linha l = Ler(id);
    EXPECT_EQ(l.situacao, kSituacaoCancelada) << l.validacao << LerLog();
    EXPECT_FALSE(l.protocoloCanc.empty());
    EXPECT_EQ(l.chaveCanc, chaves_[id]);
    EXPECT_TRUE(l.temDataCanc);
    EXPECT_EQ(l.justificativaCanc, "Cliente desistiu da compra no caixa");
    const auto entradas = shared::DescomprimirBytes(l.xmlCancelamento);
    ASSERT_EQ(entradas.size(), 1u);
    EXPECT_EQ(entradas[0].name, chaves_[id] + "-nfe_Cancelamento.xml");
    const std::string arquivo = pasta_ + "/canc.xml";
    std::ofstream(arquivo) << entradas[0].data;
    int rc = -1;
    const std::string saida = nfe::teste::Executar("xmllint --noout --schema " + platform::testing::SchemasDir() +
                                                       "procEventoNFe_v1.00.xsd " + arquivo + " 2>&1",
                                                   &rc);
    EXPECT_EQ(rc, 0) << saida;
  }
  EXPECT_EQ(ContadorPython("NFCE_SEFAZ_SUCESSO_CANCELADOS"), 2);
}

std::string Repetido(const std::string& texto, int vezes) {
  std::string r;
  for (int i = 0; i < vezes; ++i) r += texto;
  return r;
}

// The justification is counted in characters without the blanks and line
// breaks at its ends, which never reach the event; one longer than the event
// takes (255 characters) is cut; the one sent is stored.
TEST_F(CancelamentoNfceTest, ShortJustificationIsReplaced) {
  struct Caso {
    int32_t id;
    std::string justificativa, gravada;
  };
  const Caso casos[] = {
      {80, "12345678901234567890", "ERRO DE PROCESSAMENTO"},
      {84, "Devolução à clientes", "ERRO DE PROCESSAMENTO"},
      {85, "curto                      ", "ERRO DE PROCESSAMENTO"},
      {86, "  Cliente desistiu da compra no caixa\r\n", "Cliente desistiu da compra no caixa"},
      {87, Repetido("Cancelação ", 30), Repetido("Cancelação ", 23) + "Ca"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    Autorizada(c.id, 65, c.justificativa);
    worker_->EnviarCancelamentos();
    const Linha l = Ler(c.id);
    EXPECT_EQ(l.situacao, kSituacaoCancelada) << l.validacao;
    EXPECT_EQ(l.justificativaCanc, c.gravada);
    // The event goes out without accents: as many letters as stored.
    const std::string enviada = Trecho(fake_.Pedidos().back().mensagem, "<xJust>", "</xJust>");
    size_t letras = 0;
    for (unsigned char ch : c.gravada) letras += (ch & 0xC0) != 0x80;
    EXPECT_EQ(enviada.size(), letras) << enviada;
    EXPECT_EQ(enviada.substr(0, 5), c.gravada.substr(0, 5));
  }
}

TEST_F(CancelamentoNfceTest, DuplicateEventIsRecordedOnlyWhenTheQuerySaysCancelled) {
  Autorizada(81, 65, "Cliente desistiu da compra no caixa");
  Roteiro duplicado;
  duplicado.cStat = 573;
  duplicado.xMotivo = "Rejeição: Duplicidade de evento";
  fake_.ProximaResposta("NFeRecepcaoEvento4", duplicado);
  worker_->EnviarCancelamentos();
  Linha l = Ler(81);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada) << "the query still reports the note authorised";
  EXPECT_NE(l.validacao.find("Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo: 573"),
            std::string::npos)
      << l.validacao;

  // A failed cancellation waits before its next try: the clock moves past it.
  EsperaRecusas::Relogio::time_point agora = EsperaRecusas::Relogio::now();
  worker_->SetRelogio([&agora] { return agora; });
  // The event there already (580) or a duplicate (573), the query saying
  // cancelled in each of its ways, or not found (217).
  struct Caso {
    int evento, consulta, situacao;
  };
  // A query saying the note is authorised (100) is no cancellation either.
  for (const Caso& c : {Caso{580, 217, kSituacaoAutorizada}, {580, 100, kSituacaoAutorizada},
                        {573, 101, kSituacaoCancelada},
                        {580, 135, kSituacaoCancelada}, {573, 151, kSituacaoCancelada},
                        {580, 155, kSituacaoCancelada}}) {
    SCOPED_TRACE(std::to_string(c.evento) + "/" + std::to_string(c.consulta));
    agora += std::chrono::minutes(15);
    Executar("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 3, NTFI_NUM_PROTOCOLO_NFE_CANC = NULL WHERE NTFI_ID = 81");
    duplicado.cStat = c.evento;
    fake_.ProximaResposta("NFeRecepcaoEvento4", duplicado);
    Roteiro cancelada;
    cancelada.cStat = c.consulta;
    fake_.ProximaResposta("NFeConsultaProtocolo4", cancelada);
    worker_->EnviarCancelamentos();
    l = Ler(81);
    EXPECT_EQ(l.situacao, c.situacao) << l.validacao;
    // Cancelled (101): the query's protocol is the cancellation's.
    if (c.consulta == 101 || c.consulta == 217 || c.consulta == 100) {
      EXPECT_EQ(l.protocoloCanc.empty(), c.consulta != 101) << l.validacao;
    }
  }
}

TEST_F(CancelamentoNfceTest, ModelFiftyFiveNoteGoesThroughTheNFeEventService) {
  Autorizada(82, 55, "Cliente desistiu da compra no caixa");
  worker_->EnviarCancelamentos();
  EXPECT_EQ(Ler(82).situacao, kSituacaoCancelada) << Ler(82).validacao;
  const auto pedidos = fake_.Pedidos();
  ASSERT_FALSE(pedidos.empty());
  EXPECT_EQ(pedidos.back().servico, "NFeRecepcaoEvento4");
  EXPECT_NE(pedidos.back().mensagem.find("<chNFe>" + chaves_[82] + "</chNFe>"), std::string::npos);
  EXPECT_NE(chaves_[82].substr(20, 2), "65");
}

// A company whose settings cannot be read (here a column the worker reads
// as a number holds a word) holds back no other company's cancellation in
// the same pass: its own note stays queued, and the note log and the
// worker's log say why.
TEST_F(CancelamentoNfceTest, ACompanyWhoseSettingsCannotBeReadHoldsBackNoOtherCompanysNote) {
  InserirConfNfe(2, 1);
  const std::string justificativa = "Cliente desistiu da compra no caixa";
  InserirNota({.id = 70, .numero = 70, .justificativa = justificativa, .empresa = 2});
  InserirNota({.id = 71, .numero = 71, .justificativa = justificativa});
  worker_->EnviarNotas();
  ASSERT_EQ(Ler(70, 2).situacao, kSituacaoAutorizada) << LerLog();
  ASSERT_EQ(Ler(71).situacao, kSituacaoAutorizada) << LerLog();
  Executar("UPDATE PEDIDO_FAT SET PDFT_STATUS_ID = 4");
  worker_.reset();
  Executar("ALTER TABLE CONF_NFE ALTER CNFE_VERSAO_PROTOCOLO TYPE VARCHAR(20)");
  Executar("UPDATE CONF_NFE SET CNFE_VERSAO_PROTOCOLO = 'quatro' WHERE CNFE_EMPR_ID = 2");
  Reiniciar();
  const size_t antes = LerLog().size();
  EXPECT_NO_THROW(worker_->EnviarCancelamentos());
  EXPECT_EQ(Ler(71).situacao, kSituacaoCancelada) << Ler(71).validacao << LerLog();
  const Linha l = Ler(70, 2);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada);
  const std::string dito = "Configuração da NF-e da empresa 2 não aplicada: ";
  EXPECT_EQ(Entradas(l.validacao, "Nfe não pode ser cancelada\r\n" + dito), 1) << l.validacao;
  EXPECT_NE(LerLog().substr(antes).find(dito), std::string::npos) << LerLog().substr(antes);
  EXPECT_NE(worker_->AvisoCancelamentos().find("A venda da NFC-e 70 foi cancelada"), std::string::npos)
      << worker_->AvisoCancelamentos();

  // The row set right, the next pass cancels the note.
  Executar("UPDATE CONF_NFE SET CNFE_VERSAO_PROTOCOLO = '1' WHERE CNFE_EMPR_ID = 2");
  worker_->EnviarCancelamentos();
  EXPECT_EQ(Ler(70, 2).situacao, kSituacaoCancelada) << Ler(70, 2).validacao << LerLog();
}

TEST_F(CancelamentoNfceTest, RefusedBatchLogsAndKeepsTheNoteAuthorised) {
  Autorizada(83, 65, "Cliente desistiu da compra no caixa");
  Roteiro soap;
  soap.falhaSoap = true;
  fake_.ProximaResposta("NFeRecepcaoEvento4", soap);
  worker_->EnviarCancelamentos();
  const Linha l = Ler(83);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada);
  EXPECT_NE(l.validacao.find("Nfe não pode ser cancelada\r\n"), std::string::npos) << l.validacao;
}

// A cancellation that cannot leave (here: the note's authorised XML is not
// in the row) is said on the Cancelados tile with the note, the reason and
// what to do, goes to the note log once, and is tried again spaced as
// refusals are; once the XML is back the note is cancelled and the words go.
class CancelamentoRetidoNfceTest : public CancelamentoNfceTest {
 protected:
  void SetUp() override {
    CancelamentoNfceTest::SetUp();
    worker_->SetRelogio([this] { return agora_; });
  }
  void Ciclo(std::chrono::seconds passo = std::chrono::seconds(5)) {
    agora_ += passo;
    worker_->EnviarCancelamentos();
  }
  int Eventos() const {
    int n = 0;
    for (const auto& p : fake_.Pedidos()) n += p.servico == "NFeRecepcaoEvento4";
    return n;
  }
  EsperaRecusas::Relogio::time_point agora_{};
};

TEST_F(CancelamentoRetidoNfceTest, ACancellationHeldBackIsSaidOnceWithItsReasonAndWaits) {
  Autorizada(90, 65, "Cliente desistiu da compra no caixa");
  const std::string guardado = Ler(90).xml;
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = NULL WHERE NTFI_ID = 90");
  for (int i = 0; i < 720; ++i) Ciclo();  // an hour
  Linha l = Ler(90);
  EXPECT_EQ(l.situacao, kSituacaoAutorizada);
  EXPECT_EQ(Entradas(l.validacao, "Nfe não pode ser cancelada\r\n"), 1) << l.validacao;
  EXPECT_EQ(Eventos(), 0);
  const std::string aviso = worker_->AvisoCancelamentos();
  EXPECT_NE(aviso.find("A venda da NFC-e 90 foi cancelada, mas a nota continua autorizada na SEFAZ"),
            std::string::npos)
      << aviso;
  EXPECT_NE(aviso.find("Motivo: "), std::string::npos) << aviso;
  EXPECT_NE(aviso.find("O que fazer: o cancelamento precisa do XML autorizado"), std::string::npos) << aviso;
  EXPECT_NE(aviso.find("Nova tentativa às "), std::string::npos) << aviso;
  EXPECT_EQ(worker_->Aviso(), "") << "the send banner is the sends' own";

  // Refused by the authority: told again, with the authority's words.
  Executar("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 90", {{"XML", platform::db::Binary{guardado}}});
  Roteiro recusa;
  recusa.cStat = 501;
  recusa.xMotivo = "Rejeição: Prazo de cancelamento superior ao previsto na Legislação";
  fake_.ProximaResposta("NFeRecepcaoEvento4", recusa);
  for (int i = 0; i < 3; ++i) Ciclo();
  EXPECT_EQ(Eventos(), 1);
  l = Ler(90);
  EXPECT_EQ(Entradas(l.validacao, "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo: 501"), 1)
      << l.validacao;
  EXPECT_NE(worker_->AvisoCancelamentos().find("501 - Rejeição: Prazo de cancelamento"), std::string::npos)
      << worker_->AvisoCancelamentos();

  // The wait over, the next try is answered 135.
  Ciclo(std::chrono::minutes(15));
  EXPECT_EQ(Ler(90).situacao, kSituacaoCancelada) << Ler(90).validacao << LerLog();
  EXPECT_EQ(worker_->AvisoCancelamentos(), "");
}

// ---- The thread ---------------------------------------------------------------------

// The shop's certificate on a hardware token: no store folder, varejon.ini
// names the token's module, the row names the certificate's serial and no
// password; the PIN is asked once and the worker's connections to the
// authority present the token's certificate.
class TokenNfceTest : public NfceTest {
 protected:
  void SetUp() override {
    NfceTest::SetUp();
    nfe::EsquecerTodosOsPins();
    fs::remove_all(fs::path(pasta_) / "Certificados");
    std::ofstream(fs::path(pasta_) / "varejon.ini") << "[NFe]\r\nModuloPKCS11=" << nfe::teste::TokenSoftHsm().modulo
                                                    << "\r\n";
    Executar("UPDATE CONF_NFE SET CNFE_CERTIFICADO_SENHA = NULL");
  }
  void TearDown() override { nfe::DefinirPerguntaPinToken({}); }
};

TEST_F(TokenNfceTest, NotesAreAuthorisedOverTheTokensCertificateWithThePinAskedOnce) {
  ASSERT_EQ(nfe::teste::TokenSoftHsm().serieComChave, TestPki().clientSerial);
  int perguntas = 0;
  nfe::DefinirPerguntaPinToken([&](const nfe::PedidoPinToken&) -> std::optional<std::string> {
    ++perguntas;
    return nfe::teste::TokenSoftHsm().pin;
  });
  InserirNota({.id = 61, .numero = 61});
  worker_->RunOnePass();
  InserirNota({.id = 62, .numero = 62});
  worker_->RunOnePass();
  EXPECT_EQ(Ler(61).situacao, kSituacaoAutorizada) << Ler(61).validacao << LerLog();
  EXPECT_EQ(Ler(62).situacao, kSituacaoAutorizada) << Ler(62).validacao << LerLog();
  EXPECT_EQ(perguntas, 1);
  EXPECT_EQ(LerLog().find(nfe::teste::TokenSoftHsm().pin + "\r"), std::string::npos);
}

TEST_F(TokenNfceTest, NobodyToAskLeavesTheNoteQueuedAndSaysWhatToSet) {
  InserirNota({.id = 63, .numero = 63});
  worker_->RunOnePass();
  const Linha l = Ler(63);
  EXPECT_NE(l.situacao, kSituacaoAutorizada);
  EXPECT_TRUE(fake_.Pedidos().empty());
  EXPECT_NE((l.validacao + LerLog()).find("não informado"), std::string::npos) << l.validacao << LerLog();
}

class EsperaNfceTest : public NfceTest {};

TEST_F(EsperaNfceTest, IdleWorkerPicksUpANewNoteWithinOneCheckAndEndsOnTermination) {
  worker_->SetIntervaloChecagem(std::chrono::milliseconds(100));
  worker_->Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(fake_.Pedidos().empty());
  InserirNota({.id = 90, .numero = 90});
  (void)platform::testing::EsperaAte([&] { return Ler(90).situacao == kSituacaoAutorizada; }, std::chrono::seconds(30),
                                     std::chrono::milliseconds(50));
  EXPECT_EQ(Ler(90).situacao, kSituacaoAutorizada);
  worker_->Terminate();
  worker_->WaitFor();
  const std::string log = LerLog();
  EXPECT_EQ(log.find("Iniciando envio de nota para SEFAZ..."), log.find("]-") + 2);
  EXPECT_NE(log.rfind("Encerrando Envio SEFAZ..."), std::string::npos);
  EXPECT_GT(log.rfind("Encerrando Envio SEFAZ..."), log.rfind("#AtualizaNotasCanceladas#"))
      << "the passes of the cycle whose wait ended by termination ran";
}

TEST_F(EsperaNfceTest, UnhandledErrorIsLoggedAndShownThenTheLoopGoesOn) {
  dialogs_.QueueAnswer(1);
  // The voiding queue fails on a dropped column: the error reaches the loop.
  InserirNota({.id = 91, .numero = 91, .statusPedido = 4});
  Executar("ALTER TABLE PEDIDO_FAT DROP PDFT_STATUS_ID");
  worker_->SetIntervaloChecagem(std::chrono::milliseconds(50));
  worker_->Start();
  (void)platform::testing::EsperaAte([&] { return !dialogs_.Alertas().empty(); }, std::chrono::seconds(30),
                                     std::chrono::milliseconds(50));
  worker_->Terminate();
  worker_->WaitFor();
  ASSERT_FALSE(dialogs_.Alertas().empty());
  EXPECT_EQ(dialogs_.Alertas()[0].mensagem.rfind("TEnviaNFCE->Erro não tratado!!!!\r", 0), 0u);
  EXPECT_NE(LerLog().find("TEnviaNFCE->Erro não tratado!!!!"), std::string::npos);
}

// ---- The pass's end -----------------------------------------------------------------

// Several users' uplinkers share the queue through a lease. A holder whose
// close is asked for mid-pass ends it after the note in hand, so the next one
// takes the queue at once; a holder that lost the queue while it was stopped
// ends the pass it had begun without writing into rows the new holder may
// have settled meanwhile.
class FimPassagemNfceTest : public EnvioMarcadoNfceTest {
 protected:
  void TearDown() override { platform::net::DefinirConfirmacaoAntesDoEnvio({}); }

  int EnviosAoTodo(const std::string& servico = "NFeAutorizacao4") const {
    int n = 0;
    for (const auto& p : fake_.Pedidos()) n += p.servico == servico ? 1 : 0;
    return n;
  }
};

TEST_F(FimPassagemNfceTest, ACloseAskedMidPassEndsItAfterTheNoteInHandAndTheRestStaysQueued) {
  for (int i = 1; i <= 4; ++i) InserirNota({.id = 60 + i, .numero = 60 + i});
  fake_.AoReceber([&](const std::string& servico) {
    if (servico == "NFeAutorizacao4") worker_->Terminate();
  });
  worker_->EnviarNotas();
  fake_.AoReceber({});
  EXPECT_EQ(EnviosAoTodo(), 1) << LerLog();
  int autorizadas = 0;
  for (int i = 1; i <= 4; ++i) {
    const Linha l = Ler(60 + i);
    if (l.situacao == kSituacaoAutorizada) {
      ++autorizadas;
      continue;
    }
    EXPECT_EQ(l.situacao, kSituacaoAssinada);
    EXPECT_TRUE(l.validacao.empty()) << "the note not reached says nothing: " << l.validacao;
    EXPECT_EQ(Marcas(60 + i), 0);
  }
  EXPECT_EQ(autorizadas, 1) << "the note in hand ends as it would have";
  EXPECT_EQ(Ocorrencias(LerLog(), "#encerrando#"), 1) << LerLog();

  // A close asked for during the wait still lets that cycle run whole.
  worker_->RunOnePass();
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Ler(60 + i).situacao, kSituacaoAutorizada) << i;
  EXPECT_EQ(EnviosAoTodo(), 4);
}

TEST_F(FimPassagemNfceTest, AHolderThatLostTheQueueMidPassWritesNothingIntoTheNotes) {
  for (int i = 1; i <= 3; ++i) InserirNota({.id = 70 + i, .numero = 70 + i});
  std::atomic<bool> perdida{false};
  const auto confirma = [&] { return !perdida.load(); };
  worker_->SetConfirmaPosse(confirma);
  platform::net::DefinirConfirmacaoAntesDoEnvio(confirma);
  const std::string registroDoNovo = "Nota transmitida com sucesso! (pelo uplinker que tomou a fila)";
  // While the first note's request is in flight this holder is stopped past
  // the bound: another takes the queue and settles every note.
  fake_.AoReceber([&](const std::string& servico) {
    if (servico != "NFeAutorizacao4" || perdida.exchange(true)) return;
    platform::db::Connection outro = db_.Connect();
    platform::db::Transaction t(outro);
    t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 3, NTFI_VALIDACAO = :LOG WHERE NTFI_ID BETWEEN 71 AND 73",
              {{"LOG", registroDoNovo}});
    t.Commit();
  });
  worker_->EnviarNotas();
  fake_.AoReceber({});
  EXPECT_EQ(EnviosAoTodo(), 1) << LerLog();
  for (int i = 1; i <= 3; ++i) {
    const Linha l = Ler(70 + i);
    EXPECT_EQ(l.situacao, kSituacaoAutorizada);
    EXPECT_EQ(l.validacao, registroDoNovo) << "note " << 70 + i << " written by a holder without the queue";
  }
  EXPECT_EQ(Marcas(72) + Marcas(73), 0) << "notes not reached were marked as sent";
  EXPECT_EQ(Ocorrencias(LerLog(), "#fila_perdida#"), 1) << LerLog();
  EXPECT_FALSE(fs::exists(fs::path(pasta_) / "AutorizacoesNaoGravadas") &&
               !fs::is_empty(fs::path(pasta_) / "AutorizacoesNaoGravadas"))
      << "an authorisation the new holder stored was kept to be stored again";
}

TEST_F(FimPassagemNfceTest, TheVoidingAndCancellationPassesOfAHolderThatLostTheQueueWriteNothingIntoTheNotes) {
  std::atomic<bool> perdida{false};
  const auto confirma = [&] { return !perdida.load(); };
  worker_->SetConfirmaPosse(confirma);
  platform::net::DefinirConfirmacaoAntesDoEnvio(confirma);
  for (int i = 1; i <= 3; ++i) InserirNota({.id = 80 + i, .numero = 80 + i, .statusPedido = 4});
  for (int i = 1; i <= 3; ++i) InserirNota({.id = 90 + i, .numero = 90 + i});
  worker_->EnviarNotas();
  std::map<int, std::string> registros;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(Ler(90 + i).situacao, kSituacaoAutorizada);
    registros[90 + i] = Ler(90 + i).validacao;
    Executar("UPDATE PEDIDO_FAT SET PDFT_STATUS_ID = 4 WHERE PDFT_ID = :P", {{"P", (90 + i) * 10}});
  }
  struct Caso {
    const char* servico;
    std::function<void()> passagem;
    int primeira;
  };
  const Caso casos[] = {{"NFeInutilizacao4", [&] { worker_->EnviarInutilizacoes(); }, 81},
                        {"NFeRecepcaoEvento4", [&] { worker_->EnviarCancelamentos(); }, 91}};
  int vezes = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.servico);
    perdida = false;
    fake_.AoReceber([&](const std::string& servico) {
      if (servico == c.servico) perdida = true;
    });
    c.passagem();
    fake_.AoReceber({});
    EXPECT_EQ(EnviosAoTodo(c.servico), 1) << LerLog();
    for (int id = c.primeira + 1; id <= c.primeira + 2; ++id) {
      const Linha l = Ler(id);
      EXPECT_EQ(l.validacao, registros[id]) << "note " << id << " written by a holder without the queue";
    }
    EXPECT_EQ(Ocorrencias(LerLog(), "#fila_perdida#"), ++vezes) << LerLog();
  }
}

}  // namespace
}  // namespace transmitter
