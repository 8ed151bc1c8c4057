#include "nfe_component/security/dfe_ssl_http_class.h"

#include <cctype>
#include <cstdio>

#include "nfe_component/security/dfe_exceptions.h"
#include "platform/net/http_transfer.h"

namespace nfe {

SecurityLog::SecurityLog(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

void SecurityLog::Write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (sink_) sink_(line);
}

void SecurityLog::Set(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_ = std::move(sink);
}

std::string UrlSemCredenciais(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t end = url.find_first_of("/?#", start);
  const size_t at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start) + url.substr(at + 1);
}

std::string ValorDeCabecalho(const std::string& nome, const std::string& valor) {
  const char* const kPontas = " \t\r\n";
  const size_t inicio = valor.find_first_not_of(kPontas);
  if (inicio == std::string::npos) return {};
  const std::string limpo = valor.substr(inicio, valor.find_last_not_of(kPontas) - inicio + 1);
  // The transfer would refuse it as well; refused here it names the header
  // and where to mend it before anything is attempted.
  if (!platform::net::HeaderTextIsSafe(limpo)) {
    throw EFiscalDFeException("O valor do cabeçalho HTTP \"" + nome +
                              "\" tem uma quebra de linha no meio; corrija-o na configuração de onde ele vem");
  }
  return limpo;
}

std::vector<HttpHeader> ParseHeaderLines(const std::string& raw) {
  std::vector<HttpHeader> out;
  size_t pos = 0;
  while (pos < raw.size()) {
    size_t end = raw.find('\n', pos);
    if (end == std::string::npos) end = raw.size();
    std::string line = raw.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t colon = line.find(':');
    if (line.empty() || colon == std::string::npos || line.compare(0, 5, "HTTP/") == 0) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    out.push_back({line.substr(0, colon), value});
  }
  return out;
}

TDFeSSLHttpClass::TDFeSSLHttpClass(const HttpConfig& config) : config_(config) { Limpar(); }

TDFeSSLHttpClass::~TDFeSSLHttpClass() = default;

std::unique_ptr<TDFeSSLHttpClass> TDFeSSLHttpClass::NovaInstancia(const HttpConfig& config) const {
  return std::make_unique<TDFeSSLHttpClass>(config);
}

void TDFeSSLHttpClass::Configurar() {
  dataResp_.clear();
  httpResultCode_ = 0;
  internalErrorCode_ = 0;
  pedidoEnviado_ = false;
}

void TDFeSSLHttpClass::Executar() { Configurar(); }

void TDFeSSLHttpClass::Limpar() {
  dataReq_.clear();
  dataResp_.clear();
  headerReq_.clear();
  headerResp_.clear();
  httpResultCode_ = 0;
  internalErrorCode_ = 0;
  pedidoEnviado_ = false;
  url_.clear();
  metodo_.clear();
  mimeType_.clear();
  soapAction_.clear();
}

void TDFeSSLHttpClass::ExecutarMetodo(const std::string& metodo, const std::string& url) {
  metodo_ = metodo;
  url_ = url;
  Executar();
}

std::string TDFeSSLHttpClass::Enviar(const std::string& conteudoXml, const std::string& url,
                                     const std::string& soapAction, const std::string& mimeType,
                                     const std::string& auth, bool validarHttp) {
  dataReq_.clear();
  std::string metodo = "GET";
  if (!conteudoXml.empty()) {
    metodo = "POST";
    dataReq_ = conteudoXml;
  }
  headerReq_.clear();
  const std::string autorizacao = ValorDeCabecalho("Authorization", auth);
  if (!autorizacao.empty()) headerReq_.push_back({"Authorization", autorizacao});
  soapAction_ = ValorDeCabecalho("SOAPAction", soapAction);
  mimeType_ = ValorDeCabecalho("Content-Type", mimeType);
  try {
    ExecutarMetodo(metodo, url);
    if (validarHttp && (httpResultCode_ < 200 || httpResultCode_ > 202)) {
      throw EFiscalDFeException("Erro HTTP: " + std::to_string(httpResultCode_));
    }
  } catch (const std::exception&) {
    std::string message = "Erro Interno: " + std::to_string(internalErrorCode_) +
                          "\r\nErro HTTP: " + std::to_string(httpResultCode_) + "\r\nURL: " + UrlSemCredenciais(url);
    message += "\r\n" + DescricaoUltimoErro() + "\r\n" + dataResp_;
    throw EFiscalDFeException(message);
  }
  return dataResp_;
}

}  // namespace nfe
