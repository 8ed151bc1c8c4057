/*
 * Holds the settings for certificate, transport and XML signing and passes the work to three
 * replaceable back ends: crypt_, http_ and xmlSign_. A new certificate source or password unloads
 * the current certificate and clears the cached connections, and a later use loads it again.
 * Enviar loads the certificate, takes a snapshot of the settings as an HttpConfig and posts either
 * on the calling thread or on a TDFeSendThread with a deadline. Posts that miss the deadline wait
 * in abandonadas_ until a later call or the destructor joins them. Hashing and validation rewind
 * the stream and reject an empty one before the crypt back end sees it.
 */
#include "nfe_component/security/dfe_ssl.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <istream>
#include <sstream>
#include <streambuf>

#include "nfe_component/security/dfe_capicom.h"
#include "nfe_component/security/dfe_http_open_ssl.h"
#include "nfe_component/security/dfe_http_win_http.h"
#include "nfe_component/security/dfe_open_ssl.h"
#include "nfe_component/security/dfe_ssl_xml_sign_libxml2.h"
#include "nfe_component/security/dfe_ssl_xml_sign_ms_xml.h"
#include "nfe_component/security/dfe_win_crypt.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"
#include "platform/core/ascii_text.h"

namespace nfe {

namespace {

const char* const kMimeSoap = "application/soap+xml; charset=utf-8";

// The password is never kept in plain text: each assignment XORs it with a key
// made from the time of the assignment. A character equal to its key
// character is left alone so the result never holds a zero byte.
std::string Embaralhar(const std::string& text, const std::string& key) {
  // Applying the function twice with the same key gives the text back, because XOR undoes itself
  // and a character equal to its key character is skipped both times.
  if (text.empty() || key.empty()) return text;
  std::string out = text;
  for (size_t i = 1; i <= out.size(); ++i) {
    // The key repeats along the text. With a nine-character key, position 9 gives k = 0 and uses
    // the last character, and position 10 gives k = 1 and uses the first again.
    size_t k = i % key.size();
    char keyChar = k == 0 ? key.back() : key[k - 1];
    if (out[i - 1] != keyChar) out[i - 1] = static_cast<char>(out[i - 1] ^ keyChar);
  }
  return out;
}

// Nine digits of local time down to the millisecond: 14:05:09.042 gives "140509042".
std::string ChaveDoMomento() {
  using namespace std::chrono;
  auto now = system_clock::now();
  time_t seconds = system_clock::to_time_t(now);
  struct tm local {};
  localtime_r(&seconds, &local);
  int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%03d", local.tm_hour, local.tm_min, local.tm_sec, millis);
  return buffer;
}

// The XML declaration of a text that declares UTF-8 in its first 50 characters, else empty.
std::string DeclaracaoUtf8(const std::string& xml) {
  // The lower-case copy serves the search alone; the result is cut from the original text, so its
  // spelling and quotes survive.
  std::string head = platform::ToLower(xml.substr(0, 50));
  size_t enc = head.find("encoding");
  if (enc == std::string::npos || head.find("utf-8", enc) == std::string::npos) return "";
  size_t start = xml.find("<?");
  if (start == std::string::npos) return "";
  size_t end = xml.find("?>", start);
  if (end == std::string::npos) return "";
  return xml.substr(start, end + 2 - start);
}

std::string PrimeiraDeclaracao(const std::string& xml) {
  size_t start = xml.find("<?xml");
  if (start == std::string::npos) return "";
  size_t end = xml.find("?>", start);
  if (end == std::string::npos) return "";
  return xml.substr(start, end + 2 - start);
}

// The folder of the running executable, read from the link that Linux keeps in /proc, or the
// current folder when the link cannot be read.
std::string PastaDoPrograma() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path().string();
  return exe.parent_path().string();
}

}  // namespace

// ---------------------------------------------------------------- TDFeSSL

TDFeSSL::TDFeSSL()
    : log_(std::make_shared<SecurityLog>()),
      postLock_(std::make_shared<std::mutex>()),
      conexoes_(std::make_shared<platform::net::HttpConnectionCache>()),
      crypt_(std::make_unique<TDFeSSLCryptClass>(*this)),
      http_(std::make_unique<TDFeSSLHttpClass>(HttpConfig())),
      xmlSign_(std::make_unique<TDFeSSLXmlSignClass>(*this)) {}

TDFeSSL::~TDFeSSL() {
  // Abandoned posts are told to stop and waited for; they hold only shared
  // state, and the log is detached first so none of them reports into a
  // component that is going away.
  log_->Detach();
  // Erasing a thread object joins it, so no post of this component is still running when the
  // members are destroyed.
  JuntarThreadsConcluidas(true);
  crypt_->DescarregarCertificado();
}

void TDFeSSL::SetOnLog(std::function<void(const std::string&)> sink) { log_->Set(std::move(sink)); }

// A changed value replaces the back end, and the loaded certificate goes with the old one. The
// source and password live in this object, so the new back end can load from them when needed.
void TDFeSSL::SetSSLCryptLib(TSSLCryptLib value) {
  if (value == sslCryptLib_) return;
  crypt_.reset();
  switch (value) {
    case TSSLCryptLib::cryOpenSSL:
      crypt_ = std::make_unique<TDFeOpenSSL>(*this);
      break;
    case TSSLCryptLib::cryWinCrypt:
      crypt_ = std::make_unique<TDFeWinCrypt>(*this);
      break;
    case TSSLCryptLib::cryCapicom:
      crypt_ = std::make_unique<TDFeCapicom>(*this);
      break;
    default:
      crypt_ = std::make_unique<TDFeSSLCryptClass>(*this);
      break;
  }
  sslCryptLib_ = value;
}

// Sets just the library and the log; the remaining settings arrive through SetConfig or
// NovaInstancia when a request is made.
std::unique_ptr<TDFeSSLHttpClass> TDFeSSL::NovoHttp(TSSLHttpLib lib) const {
  HttpConfig config;
  config.httpLib = lib;
  config.log = log_;
  switch (lib) {
    case TSSLHttpLib::httpWinINet:
    case TSSLHttpLib::httpWinHttp:
      return std::make_unique<TDFeHttpWinHttp>(config);
    case TSSLHttpLib::httpOpenSSL:
      return std::make_unique<TDFeHttpOpenSSL>(config);
    default:
      // The SOAP-runtime transport exists only on Windows.
      return std::make_unique<TDFeSSLHttpClass>(config);
  }
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib value) {
  if (value == sslHttpLib_) return;
  http_.reset();
  sslHttpLib_ = value;
  http_ = NovoHttp(value);
}

// An unsupported choice throws before anything changes, so the signer in use and the stored value
// stay as they were.
void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  if (value == sslXmlSignLib_) return;
  if (value == TSSLXmlSignLib::xsXmlSec) {
    throw EFiscalDFeException(
        "Suporte a \"xsXmlSec\" foi desativado por compilação. Verifique as diretivas \"DFE_SEM_XMLSEC\" ou "
        "\"DFE_SEM_OPENSSL\"");
  }
  switch (value) {
    case TSSLXmlSignLib::xsLibXml2:
      xmlSign_ = std::make_unique<TDFeSSLXmlSignLibXml2>(*this);
      break;
    case TSSLXmlSignLib::xsMsXml:
      xmlSign_ = std::make_unique<TDFeSSLXmlSignMsXml>(*this);
      break;
    case TSSLXmlSignLib::xsMsXmlCapicom:
      xmlSign_ = std::make_unique<TDFeSSLXmlSignMsXmlCapicom>(*this);
      break;
    default:
      xmlSign_ = std::make_unique<TDFeSSLXmlSignClass>(*this);
      break;
  }
  sslXmlSignLib_ = value;
}

// A new path discards the serial number, the bytes held and the loaded certificate. An empty value
// clears the path and stops there, leaving a loaded certificate in place.
void TDFeSSL::SetArquivoPFX(const std::string& value) {
  if (value == arquivoPFX_) return;
  arquivoPFX_ = value;
  if (arquivoPFX_.empty()) return;
  numeroSerie_.clear();
  dadosPFX_.clear();
  DescarregarCertificado();
}

// Bytes equal to those held change nothing, which avoids a needless reload; other non-empty bytes
// become the sole source and unload the certificate.
void TDFeSSL::SetDadosPFX(const std::string& value) {
  if (value == dadosPFX_) return;
  dadosPFX_ = value;
  if (dadosPFX_.empty()) return;
  arquivoPFX_.clear();
  urlPFX_.clear();
  numeroSerie_.clear();
  DescarregarCertificado();
}

void TDFeSSL::SetURLPFX(const std::string& value) {
  if (value == urlPFX_) return;
  urlPFX_ = value;
  if (urlPFX_.empty()) return;
  numeroSerie_.clear();
  dadosPFX_.clear();
  DescarregarCertificado();
}

// Spaces are removed and letters raised, so "1a 2b" is stored as "1A2B".
void TDFeSSL::SetNumeroSerie(const std::string& value) {
  if (value == numeroSerie_) return;
  std::string normal;
  for (char c : value) {
    if (c != ' ') normal += platform::ToUpperAscii(c);
  }
  numeroSerie_ = platform::TrimSpace(normal);
  if (numeroSerie_.empty()) return;
  arquivoPFX_.clear();
  dadosPFX_.clear();
  urlPFX_.clear();
  DescarregarCertificado();
}

// Scrambling the stored text again with the same key restores the password.
std::string TDFeSSL::Senha() const { return Embaralhar(senhaEmbaralhada_, chaveSenha_); }

// Setting the same password keeps the certificate loaded. The key is renewed before scrambling,
// since both must be stored as a pair for Senha to work.
void TDFeSSL::SetSenha(const std::string& value) {
  if (value == Senha()) return;
  chaveSenha_ = ChaveDoMomento();
  senhaEmbaralhada_ = Embaralhar(value, chaveSenha_);
  DescarregarCertificado();
}

// Signs the text and puts its original UTF-8 declaration back, because a signer may drop or
// rewrite it while serialising the document.
std::string TDFeSSL::Assinar(const std::string& conteudoXml, const std::string& docElement,
                             const std::string& infElement, const std::string& signatureNode,
                             const std::string& selectionNamespaces, const std::string& idSignature,
                             const std::string& idAttr, const std::string& idSignatureValue) {
  const std::string declaracao = DeclaracaoUtf8(conteudoXml);
  if (antesDeAssinar_) {
    // The hook gets a copy, and any change it makes counts as the finished signature: that text is
    // returned and the own signer is skipped. An untouched copy means that signing goes on here.
    std::string copia = conteudoXml;
    antesDeAssinar_(copia, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
    if (copia != conteudoXml) return copia;
  }
  std::string assinado = xmlSign_->Assinar(conteudoXml, docElement, infElement, signatureNode, selectionNamespaces,
                                           idSignature, idAttr.empty() ? "Id" : idAttr, idSignatureValue);
  if (!declaracao.empty()) {
    // Without a declaration the original is put in front; a different one is replaced where it
    // stands; an equal one is left alone.
    const std::string atual = PrimeiraDeclaracao(assinado);
    if (atual.empty()) {
      assinado = declaracao + assinado;
    } else if (atual != declaracao) {
      assinado.replace(assinado.find(atual), atual.size(), declaracao);
    }
  }
  return assinado;
}

bool TDFeSSL::Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro) {
  // A missing schema is a set-up error and throws, while a document that fails validation is
  // reported through the result and msgErro.
  if (arqSchema.empty()) throw EFiscalDFeException("Arquivo de Schema não especificado");
  if (!std::filesystem::exists(arqSchema)) {
    throw EFiscalDFeException("Arquivo \r\n" + arqSchema + "\r\n" + "Não encontrado");
  }
  msgErro.clear();
  return xmlSign_->Validar(conteudoXml, arqSchema, msgErro);
}

// Copies the settings into a value, so a post on another thread does not read fields that the
// caller may change.
HttpConfig TDFeSSL::ConfiguracaoHttp() {
  HttpConfig config;
  config.proxyHost = proxyHost_;
  config.proxyPort = proxyPort_;
  config.proxyUser = proxyUser_;
  config.proxyPass = proxyPass_;
  config.timeOut = timeOut_;
  config.sslType = sslType_;
  config.httpLib = sslHttpLib_;
  config.useCertificate = useCertificateHTTP_;
  config.arquivoCA = arquivoCA_;
  config.verificarServidor = verificarServidor_;
  config.log = log_;
  config.conexoes = conexoes_;
  // Client credentials are attached when certificates are in use and the transport is neither
  // httpNone nor httpIndy.
  if (useCertificateHTTP_ && sslHttpLib_ != TSSLHttpLib::httpNone && sslHttpLib_ != TSSLHttpLib::httpIndy) {
    config.credentials = crypt_->CredenciaisTLS();
  }
  return config;
}

// Clears finished posts from the list. With abandonarTodas each one is first told to stop and then
// joined, which can block until it has ended; without it, running posts are skipped and the caller
// is not held up.
void TDFeSSL::JuntarThreadsConcluidas(bool abandonarTodas) {
  auto it = abandonadas_.begin();
  while (it != abandonadas_.end()) {
    if (abandonarTodas) (*it)->Abandonar();
    if (abandonarTodas || (*it)->Concluida()) {
      it = abandonadas_.erase(it);  // joins
    } else {
      ++it;
    }
  }
}

std::string TDFeSSL::Enviar(std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                            const std::string& mimeType, const std::string& auth, bool validarHttp) {
  // The load happens here on the calling thread, before ConfiguracaoHttp collects the credentials,
  // so a certificate error surfaces before anything is counted or sent.
  if (useCertificateHTTP_) GarantirCertificadoCarregado();
  const std::string mime = mimeType.empty() ? kMimeSoap : mimeType;
  JuntarThreadsConcluidas(false);
  const HttpConfig config = ConfiguracaoHttp();
  ++postagens_.iniciadas;
  // Reset before the attempt so that a failure on the way does not leave the previous post's
  // outcome in place.
  postagens_.enviada = false;
  postagens_.status = 0;

  if (!timeOutPorThread_) {
    http_->SetConfig(config);
    std::lock_guard<std::mutex> lock(*postLock_);
    // Records the outcome in a destructor so that it is also written when Enviar throws. It is
    // declared after the lock and therefore runs while the lock is still held.
    struct Anotar {
      TDFeSSL& ssl;
      ~Anotar() {
        ssl.postagens_.enviada = ssl.http_->PedidoEnviado();
        ssl.postagens_.status = ssl.http_->HTTPResultCode();
      }
    } anotar{*this};
    return http_->Enviar(conteudoXml, url, soapAction, mime, auth, validarHttp);
  }

  // Whole seconds, as the deadline always was; a time-out under one second
  // still gets its own length rather than none at all.
  const int esperaMs = timeOut_ >= 1000 ? (timeOut_ / 1000) * 1000 : std::max(timeOut_, 0);
  auto thread = std::make_unique<TDFeSendThread>(*http_, config, postLock_, conteudoXml, url, soapAction, mime);
  // With timeOut_ at 2500 the wait is 2000 ms, at 999 it is 999 ms, and a negative value gives 0.
  // Time the thread spends queuing for postLock_ counts against this deadline.
  const bool concluida =
      thread->EsperarAte(std::chrono::steady_clock::now() + std::chrono::milliseconds(esperaMs));
  // Read before the thread object is released or moved away. A reply that arrives just after the
  // deadline is still picked up here and returned.
  const std::string resposta = thread->Resposta();
  const std::string erro = thread->Erro();
  // A post that is still running reports itself as sent, since the server may already have
  // received it.
  postagens_.enviada = thread->PedidoEnviado();
  postagens_.status = thread->HTTPResultCode();
  if (concluida) {
    thread.reset();
  } else {
    thread->Abandonar();
    // Kept instead of destroyed, because destruction would join and make the caller wait for the
    // post it has just given up.
    abandonadas_.push_back(std::move(thread));
  }
  // Errors are raised last, after the outcome is recorded and the thread is disposed of. With
  // neither error nor reply, the deadline passed first or the reply was empty.
  if (!erro.empty()) throw EFiscalDFeException("Erro na thread de envio: " + erro);
  if (resposta.empty()) throw EFiscalDFeException("Timeout - Não foi possível obter a resposta do servidor");
  return resposta;
}

// Fetches with a plain GET on the calling thread. It holds the post lock during the request, so it
// waits for an abandoned post that is still winding down.
std::string TDFeSSL::BaixarURL(const std::string& url) {
  http_->SetConfig(ConfiguracaoHttp());
  http_->Limpar();
  std::lock_guard<std::mutex> lock(*postLock_);
  http_->ExecutarMetodo("GET", url);
  return http_->DataResp();
}

// Rewinds and measures the stream, has the back end digest or sign it, and writes the raw bytes in
// the chosen form. A 32-byte SHA-256 digest becomes 64 hexadecimal characters or 44 in Base64.
std::string TDFeSSL::CalcHash(std::istream* stream, TSSLDgst digest, TFormatoHash formato, bool assina) {
  if (stream == nullptr) throw EFiscalDFeException("Stream inválido");
  stream->clear();
  stream->seekg(0, std::ios::end);
  const auto size = stream->tellg();
  stream->seekg(0);
  // tellg gives -1 when the stream cannot be positioned, so such a stream is refused along with an
  // empty one.
  if (size <= 0) throw EFiscalDFeException("Stream vazio");
  const std::string raw = crypt_->CalcHash(*stream, digest, assina);
  switch (formato) {
    case TFormatoHash::fhHexa: {
      static const char* const kDigits = "0123456789ABCDEF";
      std::string out;
      for (unsigned char c : raw) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
      }
      return out;
    }
    case TFormatoHash::fhBase64:
      return std::string(platform::TrimSpace(CodificarBase64(raw)));
    default:
      return raw;
  }
}

namespace {

// Reads a text in place: a signed document's canonical form is large, and an
// istringstream would copy all of it before the digest reads it once.
class TextoEmLeitura : public std::streambuf {
 public:
  // setg takes non-const pointers, hence the cast; this class has no code that writes through
  // them. The text is not copied and must outlive the buffer.
  explicit TextoEmLeitura(const std::string& texto) {
    char* inicio = const_cast<char*>(texto.data());
    setg(inicio, inicio, inicio + texto.size());
  }

 protected:
  // Measuring and rewinding depend on this override, as the inherited version fails and each text
  // would be refused as empty. For "abc", a seek to the end gives position 3, tellg reads 3, and
  // seekg(0) returns to the start.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
    if ((which & std::ios_base::in) == 0) return pos_type(off_type(-1));
    const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
    const off_type alvo = base + off;
    // A target equal to the size is allowed, as it is the end position that the measuring asks
    // for.
    if (alvo < 0 || alvo > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + alvo, egptr());
    return pos_type(alvo);
  }
  // An absolute seek such as seekg(0) arrives here and is treated as an offset from the beginning.
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }
};

}  // namespace

std::string TDFeSSL::CalcHash(const std::string& texto, TSSLDgst digest, TFormatoHash formato, bool assina) {
  TextoEmLeitura leitura(texto);
  std::istream stream(&leitura);
  return CalcHash(&stream, digest, formato, assina);
}

// Rewinds and measures as CalcHash does. The OpenSSL back end compares raw bytes, so a hash held
// as hexadecimal or Base64 text has to be decoded before it is passed in.
bool TDFeSSL::ValidarHash(std::istream* stream, TSSLDgst digest, const std::string& hash, bool assinado) {
  if (stream == nullptr) throw EFiscalDFeException("Stream inválido");
  stream->clear();
  stream->seekg(0, std::ios::end);
  const auto size = stream->tellg();
  stream->seekg(0);
  if (size <= 0) throw EFiscalDFeException("Stream vazio");
  if (hash.empty()) throw EFiscalDFeException("Hash vazio");
  return crypt_->ValidarHash(*stream, digest, assinado, hash);
}

bool TDFeSSL::ValidarHash(const std::string& texto, TSSLDgst digest, const std::string& hash, bool assinado) {
  TextoEmLeitura leitura(texto);
  std::istream stream(&leitura);
  return ValidarHash(&stream, digest, hash, assinado);
}

void TDFeSSL::GarantirCertificadoCarregado() { crypt_->GarantirCertificadoCarregado(); }

void TDFeSSL::DescarregarCertificado() {
  // crypt_ is null for a moment while SetSSLCryptLib swaps back ends, so it is tested first.
  if (crypt_) crypt_->DescarregarCertificado();
  // A connection opened with the old certificate must not carry the next post.
  if (conexoes_) conexoes_->Clear();
}

bool TDFeSSL::CertificadoLido() const { return crypt_ && crypt_->CertificadoLido(); }

bool TDFeSSL::CarregarCertificadoPublico(const std::string& dadosX509Base64) {
  return crypt_->CarregarCertificadoPublico(dadosX509Base64);
}

// Compares the first eight digits, which identify the company, so branches share a certificate:
// 12345678000276 passes with a certificate for 12345678000195. When either side does not have 14
// digits, as with an 11-digit CPF, the check is skipped without an error.
void TDFeSSL::ConferirCNPJCertificado(const std::string& cnpjDocumento) {
  const std::string documento = SomenteNumeros(cnpjDocumento);
  if (documento.size() != 14) return;
  const std::string certificado = SomenteNumeros(GetCertCNPJ());
  if (certificado.size() != 14) return;
  // Check digits are verified for the document's number alone, and before the comparison, so a
  // mistyped number gets its own message.
  if (!ValidarCNPJ(documento)) {
    throw EFiscalDFeException("Erro CNPJ Documento: CNPJ " + documento + " inválido");
  }
  if (documento.substr(0, 8) != certificado.substr(0, 8)) {
    throw EFiscalDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  }
}

platform::TDateTime TDFeSSL::GetCertDataVenc() { return crypt_->GetCertDataVenc(); }

std::string TDFeSSL::GetCertCNPJ() { return crypt_->GetCertCNPJ(); }

const TDadosCertificado& TDFeSSL::GetDadosCertificado() const { return crypt_->DadosCertificado(); }

void* TDFeSSL::ContextoCertificadoWinApi() {
  GarantirCertificadoCarregado();
  return crypt_->ContextoCertificadoWinApi();
}

namespace {

// The root of the machine's stores: the configured folder, or "Certificados" beside the program
// when none is set.
std::filesystem::path RaizMaquina(const std::string& pastaCertificados) {
  return pastaCertificados.empty() ? std::filesystem::path(PastaDoPrograma()) / "Certificados"
                                   : std::filesystem::path(pastaCertificados);
}

}  // namespace

// Builds root, location and store name into one path: "/etc/nfe" with store "MY" gives
// "/etc/nfe/LocalMachine/MY" for the machine. The user's store has its own root if one is set and
// otherwise shares the machine's.
std::string TDFeSSL::PastaStore() const {
  const std::filesystem::path maquina = RaizMaquina(pastaCertificados_);
  if (storeLocation_ == TSSLStoreLocation::slLocalMachine) return (maquina / "LocalMachine" / storeName_).string();
  const std::filesystem::path usuario =
      pastaCertificadosUsuario_.empty() ? maquina : std::filesystem::path(pastaCertificadosUsuario_);
  return (usuario / "CurrentUser" / storeName_).string();
}

// Lists the folders to search in order, the configured store first. For a user store the
// CurrentUser and LocalMachine folders under the machine root follow.
std::vector<std::string> TDFeSSL::PastasStore() const {
  std::vector<std::string> pastas{std::filesystem::path(PastaStore()).lexically_normal().string()};
  if (storeLocation_ == TSSLStoreLocation::slLocalMachine) return pastas;
  const std::filesystem::path maquina = RaizMaquina(pastaCertificados_);
  for (const char* local : {"CurrentUser", "LocalMachine"}) {
    const std::string pasta = (maquina / local / storeName_).lexically_normal().string();
    // Without a separate user root, the first folder and the machine's CurrentUser folder are the
    // same, so two entries result instead of three. The paths are normalised beforehand because
    // they are compared as text.
    if (std::find(pastas.begin(), pastas.end(), pasta) == pastas.end()) pastas.push_back(pasta);
  }
  return pastas;
}

}  // namespace nfe
