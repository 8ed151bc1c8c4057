/*
 * Answers a tax authority's NF-e web services over a local HTTPS server that requires a client
 * certificate, so tests can run the real component end to end. A request goes from the server's
 * handler to Atender and Responder, which logs it, takes the service's next queued script, checks
 * schema and signatures, and builds the SOAP reply. Authorised notes, batches, cancellations and
 * the protocol counter live in Estado, so a later query, resend or voiding request sees what
 * earlier calls did. Tests queue scripts, rejections and hooks before the call they should affect.
 * One mutex guards that state, and the hooks run outside it.
 */
#include "nfe_component/testing/autoridade_fiscal_fake.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/webservices/distribuicao_dfe.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "platform/core/date_time.h"
#include "platform/testing/source_tree.h"

namespace nfe::teste {

namespace {

using platform::testing::RecordedRequest;
using platform::testing::ScriptedReply;

// Also the base of the per-service namespaces that Envelope builds by appending "/wsdl/" and the
// service name.
constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

// Skips whitespace and comments between tags, which libxml2 also keeps as child nodes. A null node
// gives null, so calls can be chained on a lookup that found nothing.
const TFiscalXmlNode* PrimeiroElemento(const TFiscalXmlNode* no) {
  if (no == nullptr) return nullptr;
  for (const auto& filho : no->Children()) {
    if (filho->XmlNode()->type == XML_ELEMENT_NODE) return filho.get();
  }
  return nullptr;
}

// A plain text search, not a parse: it returns the first match in the whole string and finds a tag
// only when it is written without attributes or prefix. For "<a><mod>55</mod></a>" and "mod", i is
// 3 and f is 10, so the result is the 2 characters from position 8, "55". An absent element and an
// empty one both give an empty string, and entities stay escaped.
std::string Campo(const std::string& xml, const std::string& tag) {
  const std::string abre = "<" + tag + ">";
  const size_t i = xml.find(abre);
  if (i == std::string::npos) return {};
  const size_t f = xml.find("</" + tag + ">", i);
  return f == std::string::npos ? std::string() : xml.substr(i + abre.size(), f - i - abre.size());
}

// True when one of the authorised keys names a number of the voiding request
// `m`: the same issuer, model and series, within the range.
bool NumeroAutorizado(const std::map<std::string, std::string>& protocolos, const std::string& m) {
  // from_chars leaves valor untouched when the text does not start with a number, so a missing
  // field becomes -1 instead of throwing. Leading zeros are harmless: "000000123" gives 123.
  const auto numero = [](const std::string& texto) {
    long long valor = -1;
    std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return valor;
  };
  const long long inicial = numero(Campo(m, "nNFIni"));
  const long long final = numero(Campo(m, "nNFFin"));
  const std::string emitente = Campo(m, "CNPJ").empty() ? Campo(m, "CPF") : Campo(m, "CNPJ");
  for (const auto& [chave, protocolo] : protocolos) {
    // The substr calls below use fixed positions of the 44-digit key; a shorter key, which a
    // script can introduce, would make them throw or read the wrong digits.
    if (chave.size() != 44) continue;
    const long long nNF = numero(chave.substr(25, 9));
    // The key's issuer field has 14 digits, so ends_with matches a whole CNPJ as well as an
    // 11-digit CPF padded on the left. An empty issuer must be ruled out first because every
    // string ends with the empty one. The series is compared as a number, so "001" in the key
    // equals "1" in the request.
    if (!emitente.empty() && chave.substr(6, 14).ends_with(emitente) &&
        chave.substr(20, 2) == Campo(m, "mod") && numero(chave.substr(22, 3)) == numero(Campo(m, "serie")) &&
        nNF >= inicial && nNF <= final) {
      return true;
    }
  }
  return false;
}

// Minutes are "nn" in this format, since "mm" is the month. The offset is appended as text; the
// clock value is not converted to it here.
std::string Agora() {
  return platform::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", platform::Now()) + "-03:00";
}

// Wraps a reply body in the SOAP 1.2 envelope and in the result element the service's client looks
// for. The namespace is derived from the service name, so servico must be the last segment of the
// request path, exactly as TabelaServicos writes it.
std::string Envelope(const std::string& servico, const std::string& corpo) {
  const std::string ns = std::string(kNs) + "/wsdl/" + servico;
  std::string resposta;
  if (servico == "NFeDistribuicaoDFe") {
    // The national distribution service answers as its WSDL's operation
    // response, one level deeper than the 4.00 services.
    resposta = "<nfeDistDFeInteresseResponse xmlns=\"" + ns + "\"><nfeDistDFeInteresseResult>" + corpo +
               "</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse>";
  } else {
    const std::string resultado = servico == "CscNFCe" ? "admCscNFCeResult" : "nfeResultMsg";
    resposta = "<" + resultado + " xmlns=\"" + ns + "\">" + corpo + "</" + resultado + ">";
  }
  return std::string("<soap:Envelope xmlns:soap=\"") + kSoap12 + "\"><soap:Body>" + resposta +
         "</soap:Body></soap:Envelope>";
}

// The fields a script sets, by name.
std::vector<std::string> CamposDefinidos(const Roteiro& r) {
  // An optional counts as set even when it holds 0, while texts and lists count only when they are
  // not empty. ProximaResposta compares this list with CamposHonrados, so a new Roteiro field has
  // to be added here too, or a script using it on the wrong service would go unnoticed.
  std::vector<std::string> campos;
  if (r.cStatLote) campos.push_back("cStatLote");
  if (r.cStat) campos.push_back("cStat");
  if (!r.xMotivo.empty()) campos.push_back("xMotivo");
  if (!r.chNFe.empty()) campos.push_back("chNFe");
  if (!r.digVal.empty()) campos.push_back("digVal");
  if (r.semDigVal) campos.push_back("semDigVal");
  if (r.falhaSoap) campos.push_back("falhaSoap");
  if (r.corpoMalformado) campos.push_back("corpoMalformado");
  if (r.atraso.count() != 0) campos.push_back("atraso");
  if (!r.cStatNotas.empty()) campos.push_back("cStatNotas");
  if (!r.docZips.empty()) campos.push_back("docZips");
  if (!r.ultNSU.empty()) campos.push_back("ultNSU");
  if (r.derrubarConexao) campos.push_back("derrubarConexao");
  if (r.perderResposta) campos.push_back("perderResposta");
  if (!r.eventos.empty()) campos.push_back("eventos");
  return campos;
}

// The fields each service's reply honours. A reply that replaces the answer
// (a fault, a malformed body, a dropped connection) honours only the delay.
std::set<std::string> CamposHonrados(const std::string& servico, const Roteiro& r) {
  // perderResposta is accepted along with these because Responder reads it from the script before
  // it picks the replacement answer.
  if (r.falhaSoap || r.corpoMalformado || r.derrubarConexao) {
    return {"falhaSoap", "corpoMalformado", "derrubarConexao", "atraso", "perderResposta"};
  }
  static const std::map<std::string, std::set<std::string>> porServico = {
      {"NFeStatusServico4", {"cStat", "xMotivo"}},
      {"NFeAutorizacao4", {"cStatLote", "cStat", "xMotivo", "chNFe", "digVal", "semDigVal"}},
      {"NFeRetAutorizacao4", {"cStat", "xMotivo", "chNFe", "digVal", "semDigVal", "cStatNotas"}},
      {"NFeConsultaProtocolo4", {"cStat", "xMotivo", "chNFe", "digVal", "semDigVal", "eventos"}},
      {"NFeInutilizacao4", {"cStat", "xMotivo"}},
      {"CadConsultaCadastro4", {"cStat", "xMotivo"}},
      {"CscNFCe", {"cStat", "xMotivo"}},
      {"NFeDistribuicaoDFe", {"cStat", "xMotivo", "docZips", "ultNSU"}},
      {"NFeRecepcaoEvento4", {"cStatLote", "cStat", "xMotivo", "chNFe"}},
  };
  const auto achado = porServico.find(servico);
  // The empty set means "unknown service" to ProximaResposta. Known services have at least the two
  // fields inserted below, so the two cases cannot be confused.
  if (achado == porServico.end()) return {};
  std::set<std::string> campos = achado->second;
  campos.insert("atraso");
  campos.insert("perderResposta");
  return campos;
}

// A script the fake cannot honour at request time is a broken test: it stops
// the program rather than answer something the test did not ask for.
[[noreturn]] void RoteiroImpossivel(const std::string& motivo) {
  // abort() need not flush open streams, so the message is flushed first or it could be lost.
  std::fprintf(stderr, "AutoridadeFiscalFake: %s\n", motivo.c_str());
  std::fflush(stderr);
  std::abort();
}

// `protNFe` with the content of its digVal replaced.
std::string ComDigest(std::string protNFe, const std::string& digest) {
  // The 8 is the length of "<digVal>". In "<digVal>OLD</digVal>" abre is 0 and fecha is 11, so the
  // 3 characters from position 8 are replaced. A protocol without the element comes back
  // unchanged.
  const size_t abre = protNFe.find("<digVal>");
  const size_t fecha = protNFe.find("</digVal>");
  if (abre == std::string::npos || fecha == std::string::npos) return protNFe;
  return protNFe.replace(abre + 8, fecha - abre - 8, digest);
}

// `protNFe` without its digVal element.
std::string SemDigest(std::string protNFe) {
  const size_t abre = protNFe.find("<digVal>");
  const size_t fecha = protNFe.find("</digVal>");
  if (abre == std::string::npos || fecha == std::string::npos) return protNFe;
  // The 9 is the length of "</digVal>", so the erased span runs from the opening tag through the
  // end of the closing one.
  return protNFe.erase(abre, fecha + 9 - abre);
}

// The digVal element of an authorisation, unless the script leaves it out.
std::string ElementoDigest(const Roteiro& roteiro, const std::string& digest) {
  return roteiro.semDigVal ? std::string() : "<digVal>" + digest + "</digVal>";
}

// The delay is only stored in the reply for the server to apply; nothing waits here, so a slow
// script does not hold the state's mutex while Responder runs.
ScriptedReply Resposta(int status, std::string corpo, std::chrono::milliseconds atraso) {
  ScriptedReply r;
  r.status = status;
  r.body = std::move(corpo);
  r.delay = atraso;
  r.headers.push_back({"Content-Type", "application/soap+xml; charset=utf-8"});
  return r;
}

// The note number a 44-digit access key carries (positions 26 to 34); 0 when
// the key is shorter.
int NumeroDaChave(const std::string& chave) {
  // The nine digits start at index 25, so 34 characters are enough. Nine digits reach at most
  // 999999999, which fits a 32-bit int. A character that is not a digit also gives 0.
  if (chave.size() < 34) return 0;
  int numero = 0;
  for (char c : chave.substr(25, 9)) {
    if (c < '0' || c > '9') return 0;
    numero = numero * 10 + (c - '0');
  }
  return numero;
}

// The reason a real authority gives for a note it authorised before: the
// key and the first authorisation's protocol.
std::string MotivoDuplicidade(const std::string& chave, const std::string& protNFe) {
  // protNFe is the protocol stored at the first authorisation, so the number quoted is the
  // original one and a client can recover it from the text.
  return "Rejeição: Duplicidade de NF-e [chNFe:" + chave + "][nProt:" + Campo(protNFe, "nProt") + "]";
}

// The schema file of a request root.
std::string SchemaDe(const std::string& raiz) {
  // Three kinds of answer: a file name, "-" for a known message that is accepted without a schema
  // check, and an empty string for an unknown root, which Responder turns into an error.
  if (raiz == "enviNFe") return "enviNFe_v4.00.xsd";
  if (raiz == "consStatServ") return "consStatServ_v4.00.xsd";
  if (raiz == "consSitNFe") return "consSitNFe_v4.00.xsd";
  if (raiz == "inutNFe") return "inutNFe_v4.00.xsd";
  if (raiz == "consReciNFe") return "consReciNFe_v4.00.xsd";
  if (raiz == "envEvento") return "envEvento_v1.00.xsd";
  if (raiz == "ConsCad") return "consCad_v2.00.xsd";
  if (raiz == "distDFeInt") return "distDFeInt_v1.01.xsd";
  if (raiz == "admCscNFCe") return "-";
  return {};
}

}  // namespace

// State shared by the test's threads and the server's handler. Once the server is running, its
// members are read and written with `mutex` held; the mutex is not recursive, so code holding it
// must not call the public methods that lock it.
struct AutoridadeFiscalFake::Estado {
  std::mutex mutex;
  // One first-in, first-out queue per service name. A request takes at most one script, and an
  // empty queue means the default answer.
  std::map<std::string, std::deque<Roteiro>> roteiros;
  std::vector<PedidoRecebido> pedidos;
  std::map<std::string, std::string> protocolos;  // key -> protNFe issued
  std::map<std::string, std::string> eventos;     // key -> procEventoNFe registered
  // Each note of an asynchronous batch, by receipt, with the protNFe its
  // receipt query answered (empty until then).
  struct NotaLote {
    std::string chave;
    std::string digest;
    std::string resposta;
  };
  // Filled when an asynchronous batch is accepted and kept after the receipt is queried, so the
  // same receipt can be asked again.
  std::map<std::string, std::vector<NotaLote>> lotes;
  std::function<void(const std::string&)> aoReceber;
  std::function<void(const std::string&)> aoRegistrar;
  std::map<int, std::pair<int, std::string>> rejeicoes;  // nNF -> (cStat, xMotivo)
  // Advanced with the mutex held, so two batches cannot get the same receipt.
  long long proximoRecibo = 351000000000001;
  long long proximoProtocolo = 135260000000001;
  // Used inside Responder's lock, so validations run one at a time.
  TDFeSSL validador;
};

// The validator gets its libraries before the server exists, so the first request already finds it
// ready. The handler captures `this`, which is why the destructor stops the server first.
AutoridadeFiscalFake::AutoridadeFiscalFake() : estado_(std::make_unique<Estado>()) {
  estado_->validador.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  estado_->validador.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  // Persistent connections, as the real authorities keep them.
  platform::testing::FakeServerOptions opcoes = ServidorHttps(platform::testing::ClientCertMode::kRequire);
  opcoes.keepAlive = true;
  servidor_ = std::make_unique<platform::testing::FakeServer>(opcoes);
  servidor_->SetHandler([this](const RecordedRequest& pedido) {
    // The hook is fetched after Atender returns, when the state already holds the effect of the
    // request but the reply has not yet been handed to the server. It is copied under the lock and
    // called outside it, so it can call ProtocoloEmitido or Pedidos without deadlocking.
    ScriptedReply resposta = Atender(pedido);
    std::function<void(const std::string&)> gancho;
    {
      std::lock_guard<std::mutex> trava(estado_->mutex);
      gancho = estado_->aoRegistrar;
    }
    // The last path segment is the service name: "/ws/NFeAutorizacao4" gives "NFeAutorizacao4".
    // Without a slash, npos + 1 wraps to 0 and the whole path is used.
    if (gancho) gancho(pedido.Path().substr(pedido.Path().find_last_of('/') + 1));
    return resposta;
  });
}

// Stops the server while estado_ still exists, because the handler reads it.
AutoridadeFiscalFake::~AutoridadeFiscalFake() { servidor_->Stop(); }

long long AutoridadeFiscalFake::ProximoProtocolo() const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  return estado_->proximoProtocolo;
}

// The value set is the very number the next protocol carries, since it is used and then
// incremented. Authorisations, voidings, events and invented query answers all draw from this one
// counter. Nothing checks for repeats, so a lower value can issue a number twice.
void AutoridadeFiscalFake::DefinirProximoProtocolo(long long numero) {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  estado_->proximoProtocolo = numero;
}

// Builds the ini text of the address table: three authorities, two models and two environments
// give 12 sections, followed by two for the national environment. The last segment of a service's
// address is the same under each base, so normal and contingency calls share one script queue and
// differ in the recorded `caminho`.
std::string AutoridadeFiscalFake::TabelaServicos() const {
  const std::string base = servidor_->BaseUrl() + "/ws/";
  std::string texto;
  const std::pair<const char*, std::string> secoes[] = {{"SP", base},
                                                        {"SVC-AN", servidor_->BaseUrl() + "/svc-an/"},
                                                        {"SVC-RS", servidor_->BaseUrl() + "/svc-rs/"}};
  for (const auto& [uf, raiz] : secoes) {
    for (const char* modelo : {"NFe", "NFCe"}) {
      for (const char* amb : {"P", "H"}) {
        texto += std::string("[") + modelo + "_" + uf + "_" + amb + "]\r\n";
        texto += "NfeStatusServico_4.00=" + raiz + "NFeStatusServico4\r\n";
        texto += "NFeAutorizacao_4.00=" + raiz + "NFeAutorizacao4\r\n";
        texto += "NFeRetAutorizacao_4.00=" + raiz + "NFeRetAutorizacao4\r\n";
        texto += "NfeConsultaProtocolo_4.00=" + raiz + "NFeConsultaProtocolo4\r\n";
        texto += "NfeInutilizacao_4.00=" + raiz + "NFeInutilizacao4\r\n";
        texto += "RecepcaoEvento_4.00=" + raiz + "NFeRecepcaoEvento4\r\n";
        texto += "NfeConsultaCadastro_4.00=" + raiz + "CadConsultaCadastro4\r\n";
        texto += "AdministrarCSCNFCe_1.00=" + raiz + "CscNFCe\r\n";
        // The two consumer addresses are fixed text and do not point at this server.
        texto += "URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\r\n";
        texto += "URL-ConsultaNFCe_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\r\n\r\n";
      }
    }
  }
  for (const char* amb : {"P", "H"}) {
    texto += std::string("[NFe_AN_") + amb + "]\r\nRecepcaoEvento_4.00=" + base +
             "NFeRecepcaoEvento4\r\nNFeDistribuicaoDFe_1.01=" + base + "NFeDistribuicaoDFe\r\n\r\n";
  }
  return texto;
}

// Points a component at this server and at the test CA. It sets no client certificate, and the
// server demands one, so the test has to configure that itself. The table text must be set before
// it is loaded.
void AutoridadeFiscalFake::Configurar(TFiscalNFe& componente) const {
  componente.Configuracoes().WebServices().SetParamsTexto(TabelaServicos());
  componente.CarregarTabelaServicos(false);
  componente.SSL().SetArquivoCA(TestPki().caCert);
  // A handshake with a client certificate takes seconds on a loaded machine
  // under the sanitizers; the default would run out before this server
  // answers. Tests of the time-out set their own afterwards.
  componente.Configuracoes().WebServices().SetTimeOut(60000);
}

// A standing rule, unlike a queued script: it applies to each submission of that number until it
// is replaced or removed with cStat 100. It is keyed by number alone, so notes of other series or
// issuers with the same number are rejected as well. A status scripted for the note takes
// precedence.
void AutoridadeFiscalFake::RejeitarNota(int nNF, int cStat, std::string xMotivo) {
  std::lock_guard<std::mutex> trava(estado_->mutex);
  if (cStat == 100) {
    estado_->rejeicoes.erase(nNF);
  } else {
    estado_->rejeicoes[nNF] = {cStat, std::move(xMotivo)};
  }
}

void AutoridadeFiscalFake::ProximaResposta(const std::string& servico, Roteiro roteiro) {
  // The script is checked when it is queued, so a mistake throws in the test's own call and not
  // later inside the server's handler.
  const std::set<std::string> honrados = CamposHonrados(servico, roteiro);
  if (honrados.empty()) throw std::invalid_argument("AutoridadeFiscalFake: serviço desconhecido: " + servico);
  // The unused fields are gathered into one message, so the test learns of them together.
  std::string ignorados;
  for (const std::string& campo : CamposDefinidos(roteiro)) {
    if (honrados.count(campo) == 0) ignorados += (ignorados.empty() ? "" : ", ") + campo;
  }
  if (!ignorados.empty()) {
    throw std::invalid_argument("AutoridadeFiscalFake: a resposta de " + servico + " não usa: " + ignorados);
  }
  std::lock_guard<std::mutex> trava(estado_->mutex);
  estado_->roteiros[servico].push_back(std::move(roteiro));
}

// Empty when the key has no stored authorisation. A note authorised with a scripted chNFe is
// stored under the scripted key, not under the one that was sent.
std::string AutoridadeFiscalFake::ProtocoloEmitido(const std::string& chave) const {
  std::lock_guard<std::mutex> trava(estado_->mutex);
  const auto achado = estado_->protocolos.find(chave);
  return achado == estado_->protocolos.end() ? std::string() : Campo(achado->second, "nProt");
}

// Called before the request is logged or its script is taken, so the hook can still queue the
// script for that same request. An empty function removes the hook.
void AutoridadeFiscalFake::AoReceber(std::function<void(const std::string& servico)> gancho) {
  std::lock_guard<std::mutex> trava(estado_->mutex);
  estado_->aoReceber = std::move(gancho);
}

void AutoridadeFiscalFake::AoRegistrar(std::function<void(const std::string& servico)> gancho) {
  std::lock_guard<std::mutex> trava(estado_->mutex);
  estado_->aoRegistrar = std::move(gancho);
}

// Returns a copy, so the caller can go through it while new requests keep arriving.
std::vector<PedidoRecebido> AutoridadeFiscalFake::Pedidos() const {
  std::lock_guard<std::mutex> trava(estado_->mutex);
  return estado_->pedidos;
}

// A lost reply differs from a dropped connection: here the request is processed in full, and a
// note may be authorised, before the answer is thrown away. With derrubarConexao, Responder
// returns before any authorisation is stored.
ScriptedReply AutoridadeFiscalFake::Atender(const RecordedRequest& http) {
  bool perder = false;
  ScriptedReply resposta = Responder(http, perder);
  if (perder) resposta.dropConnection = true;
  return resposta;
}

// Turns one request into its reply, in an order that matters: hook, lock, script, parsing, checks,
// log, scripted failures, then the service's own answer. `perder` is set as soon as the script is
// known, so it holds for each later return.
ScriptedReply AutoridadeFiscalFake::Responder(const RecordedRequest& http, bool& perder) {
  std::function<void(const std::string&)> gancho;
  {
    // The hook is copied and the lock released before the call, because the hook may use methods
    // that take the same mutex.
    std::lock_guard<std::mutex> trava(estado_->mutex);
    gancho = estado_->aoReceber;
  }
  if (gancho) gancho(http.Path().substr(http.Path().find_last_of('/') + 1));
  std::lock_guard<std::mutex> trava(estado_->mutex);
  PedidoRecebido pedido;
  // Taken after the hook and after the wait for the lock, so the recorded duration covers only
  // this request's own processing.
  pedido.recebido = std::chrono::steady_clock::now();
  // Writes the elapsed time when Responder returns, whichever return is used. It is declared after
  // the lock and so destroyed before it, which keeps the write under the mutex. The pointer into
  // `pedidos` stays valid because no other request can append to the vector meanwhile.
  struct Cronometro {
    PedidoRecebido* registrado = nullptr;
    std::chrono::steady_clock::time_point inicio;
    ~Cronometro() {
      if (registrado != nullptr) {
        registrado->duracaoMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
      }
    }
  } cronometro{nullptr, pedido.recebido};
  const std::string path = http.Path();
  pedido.servico = path.substr(path.find_last_of('/') + 1);
  pedido.caminho = path;
  pedido.contentType = http.Header("Content-Type").value_or("");
  pedido.envelope = http.body;

  Roteiro roteiro;
  auto& fila = estado_->roteiros[pedido.servico];
  if (!fila.empty()) {
    // Taken off the queue before the message is even parsed, so an invalid request uses up its
    // script too. Without one, the default Roteiro gives the normal answer.
    roteiro = fila.front();
    fila.pop_front();
  }
  perder = roteiro.perderResposta;

  std::string raiz;
  // A parse or unzip failure becomes text in `erros`, so the request is still logged and answered
  // with a rejection.
  try {
    TFiscalXmlDocument doc;
    doc.LoadFromXml(http.body);
    const TFiscalXmlNode* env = doc.Root();
    const TFiscalXmlNode* header = env != nullptr ? env->Children().FindAnyNs("Header") : nullptr;
    const TFiscalXmlNode* body = env != nullptr ? env->Children().FindAnyNs("Body") : nullptr;
    pedido.temCabecalho = header != nullptr;
    // A missing Body arrives here as null and gives null again, so the check below covers an
    // absent Body and an empty one alike.
    const TFiscalXmlNode* dados = PrimeiroElemento(body);
    if (env == nullptr || env->GetLocalName() != "Envelope" || dados == nullptr) {
      pedido.erros = "envelope SOAP 1.2 inválido";
    } else {
      pedido.elementoCorpo = dados->GetLocalName();
      pedido.namespaceCorpo = dados->XmlNode()->ns != nullptr
                                  ? reinterpret_cast<const char*>(dados->XmlNode()->ns->href)
                                  : std::string();
      const TFiscalXmlNode* mensagem = PrimeiroElemento(dados);
      if (pedido.elementoCorpo == "nfeDadosMsgZip") {
        // A zipped batch: Base64 of the gzip of the message.
        const std::string texto = DescompactarDocZip(Trim(dados->GetContent()));
        TFiscalXmlDocument zipado;
        zipado.LoadFromXml(texto);
        pedido.mensagem = zipado.Root() != nullptr ? zipado.Root()->GetOuterXml() : std::string();
        raiz = zipado.Root() != nullptr ? zipado.Root()->GetLocalName() : std::string();
        // The message was taken from the unzipped text, so the steps below that look for a child
        // element must be skipped.
        mensagem = nullptr;
      }
      // Some requests travel inside a bare nfeDadosMsg of their own.
      if (mensagem != nullptr && mensagem->GetLocalName() == "nfeDadosMsg") mensagem = PrimeiroElemento(mensagem);
      // When no message element is found, `raiz` stays empty, SchemaDe does not know it, and the
      // request ends up marked as an unknown message.
      if (mensagem != nullptr && pedido.mensagem.empty()) {
        pedido.mensagem = mensagem->GetOuterXml();
        raiz = mensagem->GetLocalName();
      }
    }
  } catch (const std::exception& e) {
    pedido.erros = std::string("envelope malformado: ") + e.what();
  }

  // Schema and signature checks of the message, as the authority does.
  if (pedido.erros.empty()) {
    // The schema is checked before the signature, so a signature error is reported only for a
    // message that is valid against its schema. That order decides between status 225 and 297
    // below.
    const std::string schema = SchemaDe(raiz);
    std::string erro;
    if (schema.empty()) {
      pedido.erros = "mensagem desconhecida: " + raiz;
    } else if (schema == "-") {
      // No published schema for this message.
    } else if (!estado_->validador.Validar(pedido.mensagem, platform::testing::SchemasDir() + schema, erro)) {
      pedido.erros = "schema: " + erro;
    } else if (raiz == "inutNFe") {
      std::string msg;
      if (!estado_->validador.SSLXmlSignClass().ValidarAssinatura(pedido.mensagem, msg, "infInut")) {
        pedido.erros = "assinatura: " + msg;
      }
    } else if (raiz == "enviNFe" || raiz == "envEvento") {
      // Every NFe / evento carries its own signature and is checked alone.
      const std::string abre = raiz == "enviNFe" ? "<NFe" : "<evento";
      const std::string fecha = raiz == "enviNFe" ? "</NFe>" : "</evento>";
      const std::string alvo = raiz == "enviNFe" ? "infNFe" : "infEvento";
      // Cuts out one signed piece at a time. After a piece, pos rests on its closing tag, which
      // cannot match the opening text because of the slash, so the next search finds the following
      // piece. If several signatures fail, the last message is the one kept.
      for (size_t pos = 0; (pos = pedido.mensagem.find(abre, pos)) != std::string::npos;) {
        const size_t fim = pedido.mensagem.find(fecha, pos);
        if (fim == std::string::npos) break;
        std::string msg;
        const std::string peca = pedido.mensagem.substr(pos, fim + fecha.size() - pos);
        if (!estado_->validador.SSLXmlSignClass().ValidarAssinatura(peca, msg, alvo)) {
          pedido.erros = "assinatura: " + msg;
        }
        pos = fim;
      }
    }
  }
  // Logged before the scripted failures below, so a test can inspect a request that got a fault or
  // a dropped connection. The log holds a copy: later changes to `pedido` would not reach it.
  estado_->pedidos.push_back(pedido);
  cronometro.registrado = &estado_->pedidos.back();

  // The scripted failures are tried in the order fault, malformed body, dropped connection, and
  // the first one set wins. They return before protocols, batches, events or counters are touched,
  // so a retry meets the state as it was.
  if (roteiro.falhaSoap) {
    return Resposta(500,
                    std::string("<soap:Envelope xmlns:soap=\"") + kSoap12 +
                        "\"><soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                        "<soap:Reason><soap:Text xml:lang=\"pt\">Erro interno do servidor</soap:Text></soap:Reason>"
                        "</soap:Fault></soap:Body></soap:Envelope>",
                    roteiro.atraso);
  }
  if (roteiro.corpoMalformado) return Resposta(200, "<soap:Envelope><soap:Body><nfeResultMsg>", roteiro.atraso);
  if (roteiro.derrubarConexao) {
    platform::testing::ScriptedReply queda;
    queda.dropConnection = true;
    queda.delay = roteiro.atraso;
    return queda;
  }

  const std::string cabecalho = std::string("xmlns=\"") + kNs + "\" versao=\"4.00\"";
  const std::string& m = pedido.mensagem;
  // Falls back to "2" when the message has no tpAmb, as happens when the envelope could not be
  // read.
  const std::string tpAmb = Campo(m, "tpAmb").empty() ? "2" : Campo(m, "tpAmb");
  const bool invalido = !pedido.erros.empty();
  // rfind with position 0 is a "starts with" test. Signature errors give 297; other errors,
  // including a broken envelope or an unknown message, give 225.
  const int cStatInvalido = pedido.erros.rfind("assinatura", 0) == 0 ? 297 : 225;
  const std::string xMotivoInvalido =
      cStatInvalido == 297 ? "Rejeição: Assinatura difere do calculado" : "Rejeição: Falha no Schema XML";

  std::string corpo;
  if (pedido.servico == "NFeStatusServico4") {
    const int cStat = invalido ? cStatInvalido : roteiro.cStat.value_or(107);
    corpo = "<retConsStatServ " + cabecalho + "><tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic><cStat>" +
            std::to_string(cStat) + "</cStat><xMotivo>" +
            (invalido ? xMotivoInvalido : roteiro.xMotivo.empty() ? "Serviço em Operação" : roteiro.xMotivo) +
            "</xMotivo><cUF>35</cUF><dhRecbto>" + Agora() + "</dhRecbto><tMed>1</tMed></retConsStatServ>";
  } else if (pedido.servico == "NFeAutorizacao4") {
    const std::string lote = "<tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic>";
    // An invalid batch is refused as a whole: no note gets a protocol and no receipt is created.
    if (invalido) {
      corpo = "<retEnviNFe " + cabecalho + ">" + lote + "<cStat>" + std::to_string(cStatInvalido) +
              "</cStat><xMotivo>" + xMotivoInvalido + "</xMotivo><cUF>35</cUF><dhRecbto>" + Agora() +
              "</dhRecbto></retEnviNFe>";
    } else if (Campo(m, "indSinc") != "1") {
      // ProximaResposta accepts these fields because it cannot know whether the batch will be
      // synchronous. Only here, with indSinc read, does it turn out that the reply has no place
      // for them.
      if (roteiro.cStat || !roteiro.chNFe.empty() || !roteiro.digVal.empty() || roteiro.semDigVal) {
        RoteiroImpossivel("um lote assíncrono de NFeAutorizacao4 não traz protocolos: cStat, chNFe, digVal e "
                          "semDigVal vão no roteiro de NFeRetAutorizacao4");
      }
      const int cStatLote = roteiro.cStatLote.value_or(103);
      // A batch scripted with another status gets no receipt and its notes are not stored, so
      // there is nothing to query later.
      if (cStatLote != 103) {
        corpo = "<retEnviNFe " + cabecalho + ">" + lote + "<cStat>" + std::to_string(cStatLote) + "</cStat><xMotivo>" +
                (roteiro.xMotivo.empty() ? std::string("Rejeição") : roteiro.xMotivo) + "</xMotivo><cUF>35</cUF><dhRecbto>" +
                Agora() + "</dhRecbto></retEnviNFe>";
        return Resposta(200, Envelope(pedido.servico, corpo), roteiro.atraso);
      }
      const std::string recibo = std::to_string(estado_->proximoRecibo++);
      auto& notas = estado_->lotes[recibo];
      // The 7 is the length of the text searched for, and the 44 characters after it are the
      // access key. In a signed note the signature follows the data, so the first DigestValue
      // after the Id belongs to the same note.
      for (size_t pos = 0; (pos = m.find("Id=\"NFe", pos)) != std::string::npos; pos += 7) {
        const size_t assinatura = m.find("<DigestValue>", pos);
        const size_t fim = m.find("</DigestValue>", assinatura);
        notas.push_back({m.substr(pos + 7, 44), m.substr(assinatura + 13, fim - assinatura - 13), {}});
      }
      corpo = "<retEnviNFe " + cabecalho + ">" + lote +
              "<cStat>103</cStat><xMotivo>" + (roteiro.xMotivo.empty() ? std::string("Lote recebido com sucesso") : roteiro.xMotivo) +
              "</xMotivo><cUF>35</cUF><dhRecbto>" + Agora() +
              "</dhRecbto><infRec><nRec>" + recibo + "</nRec><tMed>1</tMed></infRec></retEnviNFe>";
    } else {
      const size_t id = m.find("Id=\"NFe");
      // The synchronous answer covers one note, the first in the batch.
      std::string chave = id == std::string::npos ? std::string() : m.substr(id + 7, 44);
      std::string digest = Campo(m, "DigestValue");
      // The replaced key is used from here on: the rejection rule, the reply and the stored
      // protocol all go by the scripted key.
      if (!roteiro.chNFe.empty()) chave = roteiro.chNFe;
      if (!roteiro.digVal.empty()) digest = roteiro.digVal;
      const auto regra = estado_->rejeicoes.find(NumeroDaChave(chave));
      const bool rejeitada = !roteiro.cStat && regra != estado_->rejeicoes.end();
      // Only a note whose script leaves status, key and digest alone can be a duplicate. Sent
      // twice with no script, a note gets 100 and a protocol number the first time, then 204 with
      // that same number quoted in the reason, and the counter does not move.
      const bool duplicada = !roteiro.cStat && !rejeitada && roteiro.chNFe.empty() && roteiro.digVal.empty() &&
                             !roteiro.semDigVal && estado_->protocolos.count(chave) > 0;
      const int cStat = rejeitada ? regra->second.first : duplicada ? 204 : roteiro.cStat.value_or(100);
      const std::string xMotivo = !roteiro.xMotivo.empty() ? roteiro.xMotivo
                                  : rejeitada               ? regra->second.second
                                  : duplicada               ? MotivoDuplicidade(chave, estado_->protocolos[chave])
                                  : cStat == 100            ? "Autorizado o uso da NF-e"
                                                            : "Rejeição";
      std::string infProt = "<tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic><chNFe>" + chave +
                            "</chNFe><dhRecbto>" + Agora() + "</dhRecbto>";
      // 100 and 150 are the two statuses treated as an authorisation: only they take a protocol
      // number, carry the digest and, below, enter `protocolos`.
      if (cStat == 100 || cStat == 150) {
        infProt += "<nProt>" + std::to_string(estado_->proximoProtocolo++) + "</nProt>" + ElementoDigest(roteiro, digest);
      }
      infProt += "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo>";
      const std::string protNFe = "<protNFe versao=\"4.00\"><infProt>" + infProt + "</infProt></protNFe>";
      if (cStat == 100 || cStat == 150) estado_->protocolos[chave] = protNFe;
      // The batch status is separate from the note's: a rejected note still comes in a batch with
      // 104 unless cStatLote is scripted.
      corpo = "<retEnviNFe " + cabecalho + ">" + lote + "<cStat>" + std::to_string(roteiro.cStatLote.value_or(104)) +
              "</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>" + Agora() + "</dhRecbto>" +
              protNFe + "</retEnviNFe>";
    }
  } else if (pedido.servico == "NFeRetAutorizacao4") {
    const std::string recibo = Campo(m, "nRec");
    const auto lote = estado_->lotes.find(recibo);
    // An unknown receipt gives 106 even when a status was scripted. A script of 105 leaves the
    // batch pending, and a later query without a script processes it.
    int cStat = invalido ? cStatInvalido : lote == estado_->lotes.end() ? 106 : roteiro.cStat.value_or(104);
    const std::string xMotivo = invalido ? xMotivoInvalido
                                : !roteiro.xMotivo.empty() ? roteiro.xMotivo
                                : cStat == 104 ? "Lote processado"
                                : cStat == 105 ? "Lote em processamento"
                                               : "Lote não localizado";
    corpo = "<retConsReciNFe " + cabecalho + "><tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic><nRec>" +
            recibo + "</nRec><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo +
            "</xMotivo><cUF>35</cUF><dhRecbto>" + Agora() + "</dhRecbto>";
    // 104 can only come from the branch where the receipt was found, so `lote` is a valid iterator
    // here. Another way to reach 104 would have to keep that true.
    if (cStat == 104) {
      for (size_t i = 0; i < lote->second.size(); ++i) {
        // A reference, because the answer is written back into the batch further down.
        Estado::NotaLote& nota = lote->second[i];
        // cStatNotas goes by position and may be shorter than the batch: with two statuses and
        // three notes, notes 0 and 1 are scripted and note 2 follows the normal rules. A scripted
        // note is answered afresh even if the receipt was queried before.
        const bool roteirizada = i < roteiro.cStatNotas.size() || !roteiro.chNFe.empty() || !roteiro.digVal.empty() ||
                                 roteiro.semDigVal;
        if (!roteirizada && !nota.resposta.empty()) {
          // The same receipt asked again: the answer it got before.
          corpo += nota.resposta;
          continue;
        }
        const std::string chave = roteiro.chNFe.empty() ? nota.chave : roteiro.chNFe;
        const std::string digest = roteiro.digVal.empty() ? nota.digest : roteiro.digVal;
        // The rule is looked up by the number of the note that was sent, even when the script
        // changes the key in the answer.
        const auto regra = estado_->rejeicoes.find(NumeroDaChave(nota.chave));
        const bool rejeitada = i >= roteiro.cStatNotas.size() && regra != estado_->rejeicoes.end();
        // Protocols are stored inside this loop, so a key that appears twice in one batch is
        // authorised the first time and gets 204 the second.
        const bool duplicada = !roteirizada && !rejeitada && estado_->protocolos.count(chave) > 0;
        const int cStatNota = i < roteiro.cStatNotas.size() ? roteiro.cStatNotas[i]
                              : rejeitada                   ? regra->second.first
                              : duplicada                   ? 204
                                                            : 100;
        std::string infProt = "<tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic><chNFe>" + chave +
                              "</chNFe><dhRecbto>" + Agora() + "</dhRecbto>";
        const bool autorizada = cStatNota == 100 || cStatNota == 150;
        if (autorizada) {
          infProt += "<nProt>" + std::to_string(estado_->proximoProtocolo++) + "</nProt>" +
                     ElementoDigest(roteiro, digest);
        }
        infProt += "<cStat>" + std::to_string(cStatNota) + "</cStat><xMotivo>" +
                   (cStatNota == 100   ? std::string("Autorizado o uso da NF-e")
                    : cStatNota == 150 ? std::string("Autorizado o uso da NF-e, autorização fora de prazo")
                    : rejeitada        ? regra->second.second
                    : duplicada        ? MotivoDuplicidade(chave, estado_->protocolos[chave])
                                       : "Rejeição: Duplicidade de NF-e") +
                   "</xMotivo>";
        const std::string protNFe = "<protNFe versao=\"4.00\"><infProt>" + infProt + "</infProt></protNFe>";
        if (autorizada) estado_->protocolos[chave] = protNFe;
        // Keeping the answer makes a repeated query return the same protocol and time. Without it,
        // an authorised note would come back as a duplicate of itself.
        nota.resposta = protNFe;
        corpo += protNFe;
      }
    }
    corpo += "</retConsReciNFe>";
  } else if (pedido.servico == "NFeConsultaProtocolo4") {
    const std::string chave = Campo(m, "chNFe");
    // A scripted chNFe answers with the authorised protocol of that other
    // note (the one the fake issued, or a new one).
    std::string protocolo;
    if (!roteiro.chNFe.empty()) {
      const auto outro = estado_->protocolos.find(roteiro.chNFe);
      // The invented protocol is not stored, so a later query for that key without a script does
      // not find it, although the counter has moved on.
      protocolo = outro != estado_->protocolos.end()
                      ? outro->second
                      : "<protNFe versao=\"4.00\"><infProt><tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic>"
                        "<chNFe>" + roteiro.chNFe + "</chNFe><dhRecbto>" + Agora() + "</dhRecbto><nProt>" +
                            std::to_string(estado_->proximoProtocolo++) +
                            "</nProt><digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat>"
                            "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
    } else if (const auto achado = estado_->protocolos.find(chave); achado != estado_->protocolos.end()) {
      protocolo = achado->second;
    }
    // The digest is changed in the local copy; the stored protocol keeps its own for later
    // queries. When both fields are set, semDigVal wins.
    if (!roteiro.digVal.empty() || roteiro.semDigVal) {
      // With no protocol there is no digVal to change, so the script cannot be carried out and the
      // program stops.
      if (protocolo.empty()) {
        RoteiroImpossivel("digVal ou semDigVal num roteiro de NFeConsultaProtocolo4 para uma nota sem protocolo");
      }
      protocolo = roteiro.semDigVal ? SemDigest(protocolo) : ComDigest(protocolo, roteiro.digVal);
    }
    const auto evento = estado_->eventos.find(chave);
    // Without a script, 217 means no protocol for the key, 101 that a cancellation was registered
    // for it, and 100 that it is authorised and not cancelled.
    int cStat = invalido ? cStatInvalido
                : protocolo.empty() ? 217
                : evento != estado_->eventos.end() ? 101 : 100;
    // A scripted status changes the code and the default reason, but the protocol and cancellation
    // found above are still attached to the reply.
    if (roteiro.cStat) cStat = *roteiro.cStat;
    const std::string xMotivo = invalido ? xMotivoInvalido
                                : !roteiro.xMotivo.empty() ? roteiro.xMotivo
                                : cStat == 100 ? "Autorizado o uso da NF-e"
                                : cStat == 101 ? "Cancelamento de NF-e homologado"
                                               : "Rejeição: NF-e não consta na base de dados da SEFAZ";
    corpo = "<retConsSitNFe " + cabecalho + "><tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic><cStat>" +
            std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF><dhRecbto>" + Agora() +
            "</dhRecbto><chNFe>" + chave + "</chNFe>" + protocolo +
            (evento != estado_->eventos.end() ? evento->second : std::string());
    // Scripted events appear only in this reply. They are not added to `eventos`, so even a
    // scripted cancellation does not turn the default status into 101.
    for (const EventoRoteiro& e : roteiro.eventos) {
      const std::string seq = std::to_string(e.nSeqEvento);
      const std::string inf = "<tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic><cOrgao>35</cOrgao><cStat>135"
                              "</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + chave +
                              "</chNFe><tpEvento>" + e.tpEvento + "</tpEvento><nSeqEvento>" + seq +
                              "</nSeqEvento><dhRegEvento>" + e.dhRegEvento + "</dhRegEvento><nProt>" + e.nProt +
                              "</nProt>";
      // The sequence number takes two digits in the Id, so 1 becomes "01" and 12 stays "12", while
      // nSeqEvento itself is written without padding.
      corpo += "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID" + e.tpEvento + chave +
               (seq.size() < 2 ? "0" : "") + seq + "\"><cOrgao>35</cOrgao><tpAmb>" + tpAmb + "</tpAmb><chNFe>" + chave +
               "</chNFe><tpEvento>" + e.tpEvento + "</tpEvento><nSeqEvento>" + seq +
               "</nSeqEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento>" + inf +
               "</infEvento></retEvento></procEventoNFe>";
    }
    corpo += "</retConsSitNFe>";
  } else if (pedido.servico == "NFeInutilizacao4") {
    // As a real authority, a number it authorised is never voided.
    const bool usado = !invalido && NumeroAutorizado(estado_->protocolos, m);
    // With note 10 authorised, voiding 5 to 12 for the same issuer, model and series gives 241,
    // and 11 to 12 gives 102. A scripted status overrides both.
    const int cStat = invalido ? cStatInvalido : roteiro.cStat.value_or(usado ? 241 : 102);
    const std::string xMotivo = invalido ? xMotivoInvalido
                                : !roteiro.xMotivo.empty() ? roteiro.xMotivo
                                : cStat == 102 ? "Inutilização de número homologado"
                                : cStat == 241 ? "Rejeição: Um número da faixa já foi utilizado"
                                               : "Rejeição: Inutilização já solicitada";
    std::string inf = "<tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic><cStat>" + std::to_string(cStat) +
                      "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF>";
    // The request's fields are echoed only when it passed the checks, since an invalid message may
    // lack them.
    if (!invalido) {
      const std::string doc = Campo(m, "CNPJ").empty() ? "<CPF>" + Campo(m, "CPF") + "</CPF>"
                                                       : "<CNPJ>" + Campo(m, "CNPJ") + "</CNPJ>";
      inf += "<ano>" + Campo(m, "ano") + "</ano>" + doc + "<mod>" + Campo(m, "mod") + "</mod><serie>" +
             Campo(m, "serie") + "</serie><nNFIni>" + Campo(m, "nNFIni") + "</nNFIni><nNFFin>" +
             Campo(m, "nNFFin") + "</nNFFin>";
    }
    inf += "<dhRecbto>" + Agora() + "</dhRecbto>";
    // Only a successful voiding takes a protocol number. The range itself is not stored, so asking
    // for it again succeeds again.
    if (cStat == 102) inf += "<nProt>" + std::to_string(estado_->proximoProtocolo++) + "</nProt>";
    corpo = "<retInutNFe " + cabecalho + "><infInut>" + inf + "</infInut></retInutNFe>";
  } else if (pedido.servico == "CadConsultaCadastro4") {
    const int cStat = invalido ? cStatInvalido : roteiro.cStat.value_or(111);
    std::string inf = "<verAplic>FAKE_1.0</verAplic><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
                      (invalido                    ? xMotivoInvalido
                       : !roteiro.xMotivo.empty() ? roteiro.xMotivo
                                                  : std::string("Consulta cadastro com uma ocorrência")) +
                      "</xMotivo><UF>" + Campo(m, "UF") + "</UF><CNPJ>" + Campo(m, "CNPJ") + "</CNPJ><dhCons>" +
                      Agora() + "</dhCons><cUF>35</cUF>";
    // The taxpayer record goes with 111 only; another scripted status leaves it out. Apart from
    // the CNPJ, which is echoed from the request, its content is fixed.
    if (cStat == 111) {
      inf += "<infCad><IE>110042490114</IE><CNPJ>" + Campo(m, "CNPJ") +
             "</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe>"
             "<xNome>EMPRESA TESTE LTDA</xNome><ender><xLgr>RUA A</xLgr><nro>1</nro><cMun>3550308</cMun>"
             "<xMun>SAO PAULO</xMun><CEP>1001000</CEP></ender></infCad>";
    }
    corpo = "<retConsCad xmlns=\"" + std::string(kNs) + "\" versao=\"2.00\"><infCons>" + inf + "</infCons></retConsCad>";
  } else if (pedido.servico == "CscNFCe") {
    const std::string indOp = Campo(m, "indOp");
    // The default status follows the operation asked for: "3" gives 152, "2" gives 151, and other
    // values give 150.
    const int cStat = roteiro.cStat.value_or(indOp == "3" ? 152 : indOp == "2" ? 151 : 150);
    corpo = "<retAdmCscNFCe xmlns=\"" + std::string(kNs) + "\" versao=\"1.00\"><tpAmb>" + tpAmb + "</tpAmb><indOp>" +
            indOp + "</indOp><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
            (roteiro.xMotivo.empty() ? std::string("Solicitação processada") : roteiro.xMotivo) + "</xMotivo>";
    // Operation "3" is the one whose reply carries no code.
    if (indOp != "3") corpo += "<dadosCsc><idCsc>000001</idCsc><codigoCsc>CSCNOVO0123456789</codigoCsc></dadosCsc>";
    corpo += "</retAdmCscNFCe>";
  } else if (pedido.servico == "NFeDistribuicaoDFe") {
    // The default follows the script's documents: 138 when there are some, 137 when there are
    // none. A scripted status does not affect whether the documents are sent.
    const int cStat = invalido ? cStatInvalido : roteiro.cStat.value_or(roteiro.docZips.empty() ? 137 : 138);
    // The same value is used for ultNSU and maxNSU, which tells the client that it has reached the
    // end and has nothing more to fetch.
    const std::string ultNSU = roteiro.ultNSU.empty() ? "000000000000001" : roteiro.ultNSU;
    corpo = "<retDistDFeInt xmlns=\"" + std::string(kNs) + "\" versao=\"1.01\"><tpAmb>" + tpAmb +
            "</tpAmb><verAplic>FAKE_1.0</verAplic><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
            (invalido                 ? xMotivoInvalido
             : !roteiro.xMotivo.empty() ? roteiro.xMotivo
             : cStat == 137           ? "Nenhum documento localizado"
                                      : "Documento localizado") +
            "</xMotivo><dhResp>" + Agora() + "</dhResp><ultNSU>" + ultNSU + "</ultNSU><maxNSU>" + ultNSU +
            "</maxNSU>";
    if (!roteiro.docZips.empty()) {
      corpo += "<loteDistDFeInt>";
      int nsu = 1;
      for (const auto& [schema, dados] : roteiro.docZips) {
        // Pads the sequence number to 15 digits: 1 becomes fourteen zeros and a 1. Numbering
        // restarts at 1 in each reply and does not depend on ultNSU. The content is inserted
        // unchanged, so the script has to supply it already encoded.
        corpo += "<docZip NSU=\"" + std::string(15 - std::to_string(nsu).size(), '0') + std::to_string(nsu) +
                 "\" schema=\"" + schema + "\">" + dados + "</docZip>";
        ++nsu;
      }
      corpo += "</loteDistDFeInt>";
    }
    corpo += "</retDistDFeInt>";
  } else if (pedido.servico == "NFeRecepcaoEvento4") {
    const int cStatLote = invalido ? cStatInvalido : roteiro.cStatLote.value_or(128);
    corpo = "<retEnvEvento xmlns=\"" + std::string(kNs) + "\" versao=\"1.00\"><idLote>" + Campo(m, "idLote") +
            "</idLote><tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic><cOrgao>35</cOrgao><cStat>" +
            std::to_string(cStatLote) + "</cStat><xMotivo>" +
            (invalido ? xMotivoInvalido : std::string("Lote de evento processado")) + "</xMotivo>";
    // An invalid batch skips the loop and gets only the batch status. Otherwise the events are
    // answered in the order sent, and one script applies to all of them.
    for (size_t pos = 0; !invalido && (pos = m.find("<evento", pos)) != std::string::npos;) {
      const size_t fim = m.find("</evento>", pos);
      if (fim == std::string::npos) break;
      const std::string peca = m.substr(pos, fim + 9 - pos);
      pos = fim;
      const std::string chave = roteiro.chNFe.empty() ? Campo(peca, "chNFe") : roteiro.chNFe;
      const int cStat = roteiro.cStat.value_or(135);
      // Drawn for each event whatever its status, so an event scripted as rejected also moves the
      // counter.
      const std::string nProt = std::to_string(estado_->proximoProtocolo++);
      const std::string tpEvento = Campo(peca, "tpEvento");
      const std::string infEvento =
          "<infEvento><tpAmb>" + tpAmb + "</tpAmb><verAplic>FAKE_1.0</verAplic><cOrgao>35</cOrgao><cStat>" +
          std::to_string(cStat) + "</cStat><xMotivo>" +
          (roteiro.xMotivo.empty() ? std::string("Evento registrado e vinculado a NF-e") : roteiro.xMotivo) +
          "</xMotivo><chNFe>" + chave + "</chNFe><tpEvento>" + tpEvento + "</tpEvento><xEvento>" +
          (tpEvento == "110111" ? "Cancelamento registrado" : "Evento registrado") + "</xEvento><nSeqEvento>" +
          Campo(peca, "nSeqEvento") + "</nSeqEvento><dhRegEvento>" + Agora() + "</dhRegEvento><nProt>" + nProt +
          "</nProt></infEvento>";
      corpo += "<retEvento versao=\"1.00\">" + infEvento + "</retEvento>";
      // Only a cancellation registered with 135 is remembered, and it makes NFeConsultaProtocolo4
      // answer 101 for that key. Other event types are answered but leave no trace in `eventos`.
      if (cStat == 135 && tpEvento == "110111") {
        // Removes the outer evento tags so that the content can be wrapped again with a fixed
        // version attribute: the text starts after the first '>' and stops before the 9 characters
        // of "</evento>". The signed content inside is kept as it was received.
        const size_t abre = peca.find('>');
        estado_->eventos[chave] = "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\">" +
                                  peca.substr(abre + 1, peca.size() - abre - 1 - 9) +
                                  "</evento><retEvento versao=\"1.00\">" + infEvento + "</retEvento></procEventoNFe>";
      }
    }
    corpo += "</retEnvEvento>";
  } else {
    // An unknown service gets an empty 404, but its request is already in the log.
    return Resposta(404, "", roteiro.atraso);
  }
  return Resposta(200, Envelope(pedido.servico, corpo), roteiro.atraso);
}

}  // namespace nfe::teste
