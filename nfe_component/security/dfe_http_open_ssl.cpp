#include "nfe_component/security/dfe_http_open_ssl.h"

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include "nfe_component/security/dfe_exceptions.h"
#include "platform/core/ascii_text.h"

namespace nfe {

namespace {

// Whether the OpenSSL this program runs with offers the method of `tipo`.
// SSL 2 left OpenSSL long ago, SSL 3 is built out of most; the TLS versions
// are always there (those below 1.2 then run on TLS 1.2, see the transfer).
bool OferecePedido(TSSLType tipo) {
  switch (tipo) {
    case TSSLType::LT_SSLv2:
      return false;
    case TSSLType::LT_SSLv3:
#ifdef OPENSSL_NO_SSL3_METHOD
      return false;
#else
      return true;
#endif
    default:
      return true;
  }
}

}  // namespace

int CodigoSocket(CurlFalha falha) {
  switch (falha) {
    case CurlFalha::kNenhuma:
      return 0;
    case CurlFalha::kTimeOut:
      return 10060;
    case CurlFalha::kConexaoRecusada:
      return 10061;
    case CurlFalha::kNomeNaoResolvido:
      return 11001;
    case CurlFalha::kAbortada:
      return 10053;
    default:
      return 10054;
  }
}

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpOpenSSL::NovaInstancia(const HttpConfig& config) const {
  return std::make_unique<TDFeHttpOpenSSL>(config);
}

void TDFeHttpOpenSSL::Configurar() {
  TDFeSSLHttpClass::Configurar();
  ultimoErro_.clear();
  pedido_ = CurlPedido();
  // Host and port as a setting may keep them, with blanks or a line break at their ends.
  const std::string proxyHost(platform::TrimSpace(config_.proxyHost));
  const std::string proxyPort(platform::TrimSpace(config_.proxyPort));
  if (!proxyHost.empty()) {
    pedido_.proxy = proxyHost + (proxyPort.empty() ? "" : ":" + proxyPort);
    pedido_.proxyUser = config_.proxyUser;
    pedido_.proxyPass = config_.proxyPass;
  }
  pedido_.userAgent = "Synapse OpenSSL Fiscal/1.0";
  try {
    const std::string mimeType = ValorDeCabecalho("Content-Type", mimeType_);
    const std::string soapAction = ValorDeCabecalho("SOAPAction", soapAction_);
    if (!mimeType.empty()) pedido_.cabecalhos.push_back("Content-Type: " + mimeType);
    if (!soapAction.empty()) pedido_.cabecalhos.push_back("SOAPAction: \"" + soapAction + "\"");
    for (const auto& header : headerReq_) {
      pedido_.cabecalhos.push_back(header.name + ": " + ValorDeCabecalho(header.name, header.value));
    }
  } catch (const std::exception& e) {
    ultimoErro_ = e.what();
    throw;
  }
  // The Host header never carries the port.
  const std::string host = HostDaUrl(url_);
  if (!host.empty()) pedido_.cabecalhos.push_back("Host: " + host);
  if (config_.useCertificate) pedido_.credenciais = config_.credentials;
  pedido_.sslType = config_.sslType;
  pedido_.timeOutMs = config_.timeOut;
  pedido_.arquivoCA = config_.arquivoCA;
  pedido_.verificarServidor = config_.verificarServidor;
  pedido_.log = config_.log;
  pedido_.conexoes = config_.conexoes;
  pedido_.metodo = metodo_.empty() ? "GET" : metodo_;
  pedido_.url = url_;
  pedido_.corpo = dataReq_;
}

void TDFeHttpOpenSSL::Executar() {
  TDFeSSLHttpClass::Executar();
  if (!OferecePedido(config_.sslType)) {
    ultimoErro_ = std::string(OpenSSL_version(OPENSSL_VERSION)) + ", não suporta " + SSLTypeToStr(config_.sslType);
    throw EFiscalDFeException(ultimoErro_);
  }
  CurlResposta resposta;
  transfer_.Executar(pedido_, resposta);
  httpResultCode_ = static_cast<int>(resposta.status);
  internalErrorCode_ = CodigoSocket(resposta.falha);
  pedidoEnviado_ = resposta.enviado;
  if (resposta.falha != CurlFalha::kNenhuma) {
    ultimoErro_ = resposta.erro;
    throw EFiscalDFeException("Erro Interno: " + std::to_string(internalErrorCode_) + "\r\nErro HTTP: " +
                              std::to_string(httpResultCode_) + "\r\nURL: " + UrlSemCredenciais(url_) + "\r\n" + ultimoErro_);
  }
  dataResp_ = std::move(resposta.corpo);
  headerResp_ = ParseHeaderLines(resposta.cabecalhos);
}

}  // namespace nfe
