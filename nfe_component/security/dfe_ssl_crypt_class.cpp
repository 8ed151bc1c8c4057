#include "nfe_component/security/dfe_ssl_crypt_class.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <filesystem>

#include "nfe_component/security/onde_corrigir.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/local_time.h"
#include "platform/core/ascii_text.h"
#include "platform/core/error.h"
#include "platform/core/whole_file.h"

namespace nfe {

namespace {

std::string LerArquivo(const std::string& path) {
  try {
    return platform::ReadWholeFile(path);
  } catch (const platform::FileError& e) {
    throw EFiscalDFeException(e.what());
  }
}

bool ArquivoEDeHoje(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  time_t now = time(nullptr);
  struct tm a {}, b {};
  localtime_r(&st.st_mtime, &a);
  localtime_r(&now, &b);
  return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

// The cache holds a private key: only the owner may read it, from the moment
// the file exists, and a half-written file never replaces a good one.
void GravarCache(const std::string& path, const std::string& dados) {
  std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
  try {
    platform::ReplaceFileAtomically(target, dados, 0600);
  } catch (const platform::FileError& e) {
    throw EFiscalDFeException(e.what());
  }
}

std::string Formatar(const char* modelo, const std::string& a) {
  std::string out(modelo);
  size_t p = out.find("%s");
  if (p != std::string::npos) out.replace(p, 2, a);
  return out;
}

}  // namespace

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL& ssl) : ssl_(ssl) {}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

void TDFeSSLCryptClass::NaoSuportado(const std::string& operacao) const {
  throw EFiscalDFeException("\"" + operacao + "\" não suportado em: " + ClassName());
}

void* TDFeSSLCryptClass::ContextoCertificadoWinApi() { return nullptr; }

std::string TDFeSSLCryptClass::DadosPFXCertificado() { return ssl_.DadosPFX(); }

void TDFeSSLCryptClass::CarregarCertificadoDoArquivo() {
  const std::string path = ssl_.ArquivoPFX();
  if (!std::filesystem::is_regular_file(path)) throw EFiscalDFeException("Arquivo: " + path + " não encontrado");
  ssl_.SetDadosPFX(LerArquivo(path));
  CarregarCertificadoDeDadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDaURL() {
  const std::string cache = ssl_.ArquivoPFX();
  const std::string url = ssl_.URLPFX();
  try {
    BaixarCertificadoDaURL(url, cache);
  } catch (...) {
    // Reading the cache and the download went through DadosPFX, which empties
    // the URL and the cache path: put them back and hold nothing, so that the
    // next use downloads again instead of taking what was just refused. The
    // setters stay as they are: a caller that sets one source means the
    // others to go (the component's settings rely on it), and a download is
    // the one reader that sets DadosPFX without choosing a source.
    ssl_.SetURLPFX(url);
    ssl_.SetArquivoPFX(cache);
    DescarregarCertificado();
    throw;
  }
}

void TDFeSSLCryptClass::BaixarCertificadoDaURL(const std::string& url, const std::string& cache) {
  // Messages name the URL without the credentials it may carry.
  const std::string urlMensagem = UrlSemCredenciais(url);
  std::string cnpjAtual;
  if (!cache.empty() && std::filesystem::is_regular_file(cache)) {
    try {
      CarregarCertificadoDoArquivo();
      AposCarregarCertificado();
      cnpjAtual = dados_.CNPJ();
      const double dias = std::floor(dados_.DataVenc()) - std::floor(AgoraLocal());
      if (dias > 15 || ArquivoEDeHoje(cache)) return;
    } catch (const EFiscalDFeException&) {
      // A cache that no longer opens (damaged, or the certificate was renewed
      // with another password) is no good cache: the URL gives the current one.
      DescarregarCertificado();
      cnpjAtual.clear();
    }
  }

  // The download carries a private key: it must come from a verified server
  // unless the installation said otherwise.
  const bool https = platform::StartsWithIgnoreCase(url, "https://");
  if (!ssl_.PermitirURLPFXInsegura() && (!https || !ssl_.VerificarServidor())) {
    throw EFiscalDFeException(
        Formatar("Certificado de %s recusado: o download exige HTTPS com verificação do servidor", urlMensagem));
  }

  std::string baixado;
  const bool usarCertificado = ssl_.UseCertificateHTTP();
  ssl_.SetUseCertificateHTTP(false);
  try {
    baixado = ssl_.BaixarURL(url);
    ssl_.SetUseCertificateHTTP(usarCertificado);
  } catch (...) {
    ssl_.SetUseCertificateHTTP(usarCertificado);
    throw;
  }
  const int codigo = ssl_.HTTPResultCode();
  if (codigo < 200 || codigo > 202) {
    throw EFiscalDFeException("Http erro " + std::to_string(codigo) + ", baixando Certificado de " + urlMensagem);
  }
  if (baixado.empty()) throw EFiscalDFeException(Formatar("Certificado obtido de %s é inválido", urlMensagem));

  try {
    ssl_.SetDadosPFX(baixado);
    DescarregarCertificado();
    CarregarCertificadoDeDadosPFX();
  } catch (const std::exception&) {
    throw EFiscalDFeException(Formatar("Certificado obtido de %s é inválido", urlMensagem));
  }
  if (!cnpjAtual.empty() && dados_.CNPJ() != cnpjAtual) {
    throw EFiscalDFeException(Formatar("CNPJ do Certificado obtido de %s é diferente do CNPJ atual", urlMensagem));
  }
  if (!cache.empty()) GravarCache(cache, baixado);
}

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX() {
  throw EFiscalDFeException("\"CarregarCertificadoDeDadosPFX\" não implementado em: " + ClassName());
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie() { NaoSuportado("CarregarCertificadoDeNumeroSerie"); }

void TDFeSSLCryptClass::Limpar() {
  dados_.Limpar();
  lista_.Clear();
}

std::string TDFeSSLCryptClass::CalcHash(std::istream&, TSSLDgst, bool) { NaoSuportado("CalcHash"); }

bool TDFeSSLCryptClass::ValidarHash(std::istream&, TSSLDgst, bool, const std::string&) {
  NaoSuportado("ValidarHash");
}

void TDFeSSLCryptClass::DescarregarCertificado() {
  Limpar();
  carregado_ = false;
}

std::string TDFeSSLCryptClass::SelecionarCertificado() { NaoSuportado("SelecionarCertificado"); }

void TDFeSSLCryptClass::LerCertificadosStore() { NaoSuportado("LerCertificadosStore"); }

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const std::string&) {
  NaoSuportado("CarregarCertificadoPublico");
}

std::shared_ptr<const TlsCredentials> TDFeSSLCryptClass::CredenciaisTLS() {
  const std::string dados = DadosPFXCertificado();
  Pkcs12Conteudo conteudo;
  std::string erro;
  if (!LerPkcs12(dados, ssl_.Senha(), conteudo, erro)) {
    throw EFiscalDFeException("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\n" +
                              erro);
  }
  auto credenciais = std::make_shared<TlsCredentials>();
  credenciais->key = std::move(conteudo.key);
  credenciais->certificate = std::move(conteudo.certificate);
  credenciais->chain = std::move(conteudo.chain);
  return credenciais;
}

void TDFeSSLCryptClass::CarregarCertificado() {
  DescarregarCertificado();
  Limpar();
  if (!ssl_.URLPFX().empty()) {
    CarregarCertificadoDaURL();
  } else if (!ssl_.DadosPFX().empty()) {
    CarregarCertificadoDeDadosPFX();
  } else if (!ssl_.ArquivoPFX().empty()) {
    CarregarCertificadoDoArquivo();
  } else if (!ssl_.NumeroSerie().empty()) {
    CarregarCertificadoDeNumeroSerie();
  } else {
    throw EFiscalDFeException(std::string("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !\r") +
                              kOndeCorrigirCertificado);
  }
  AposCarregarCertificado();
  carregado_ = true;
}

void TDFeSSLCryptClass::GarantirCertificadoCarregado() {
  if (!carregado_) CarregarCertificado();
}

void TDFeSSLCryptClass::GarantirDadosCertificado() {
  if (dados_.NumeroSerie().empty()) GarantirCertificadoCarregado();
}

platform::TDateTime TDFeSSLCryptClass::GetCertDataVenc() {
  GarantirDadosCertificado();
  return dados_.DataVenc();
}

std::string TDFeSSLCryptClass::GetCertCNPJ() {
  GarantirDadosCertificado();
  return dados_.CNPJ();
}

}  // namespace nfe
