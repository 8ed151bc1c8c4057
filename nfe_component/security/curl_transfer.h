// CurlTransfer: one HTTP exchange for the HTTP back ends, over the platform's
// libcurl transfer: TLS with TLS 1.2 as the floor, the server verified against
// the system store plus an optional CA file (or, when an installation turns that
// off, logged as unverified), a client certificate from shared credentials,
// proxy, a time-out, and an abort that any thread may trigger. Given the
// connection cache of its facade, an exchange reuses the connection of the one
// before when the certificate and TLS settings are the same. One exchange at a
// time per object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nfe_component/security/dfe_ssl_http_class.h"
#include "nfe_component/security/tls_credentials.h"
#include "platform/net/http_transfer.h"

namespace nfe {

struct CurlPedido {
  std::string metodo = "GET";
  std::string url;
  std::string corpo;
  std::vector<std::string> cabecalhos;  // "Name: value"; "Name:" removes a default one
  std::string userAgent;
  int timeOutMs = 0;                    // each wait for the peer, not the whole exchange; <= 0: none
  std::string proxy;                    // "host:port"; empty: none
  bool proxyDoAmbiente = false;         // with no proxy: take the environment's
  std::string proxyUser;
  std::string proxyPass;
  TSSLType sslType = TSSLType::LT_TLSv1_2;
  bool tls13Exato = false;              // LT_TLSv1_3 is TLS 1.3 alone, not 1.3 at least
  std::shared_ptr<const TlsCredentials> credenciais;
  std::string arquivoCA;
  bool verificarServidor = true;
  std::shared_ptr<SecurityLog> log;
  // Kept connections of the facade; null: a fresh connection each time.
  std::shared_ptr<platform::net::HttpConnectionCache> conexoes;
};

enum class CurlFalha { kNenhuma, kTimeOut, kConexaoRecusada, kNomeNaoResolvido, kAbortada, kCertificadoServidor,
                       kTls, kConexaoPerdida, kOutra };

struct CurlResposta {
  long status = 0;
  std::string cabecalhos;  // raw header lines of the last response
  std::string corpo;
  CurlFalha falha = CurlFalha::kNenhuma;
  int codigoCurl = 0;
  std::string erro;        // libcurl's description; empty on success
  bool enviado = false;    // the whole request went out (see HttpResponse::requestSent)
};

class CurlTransfer {
 public:
  CurlTransfer() = default;
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Performs the exchange; transport failures are reported in `resposta`
  // (falha != kNenhuma), never thrown.
  void Executar(const CurlPedido& pedido, CurlResposta& resposta);
  // Makes the running (or the next) exchange fail at once as kAbortada.
  void Abortar();

 private:
  // The identity of the credentials last presented: the same certificates
  // (held here, so their addresses cannot come back as others) give the same
  // digest, worked out once.
  const std::string& Identidade(const TlsCredentials& credenciais);

  platform::net::HttpTransfer transfer_;
  std::vector<X509Ptr> identidadeDe_;
  std::string identidade_;
};

// SHA-256 of the certificate and chain the credentials present (DER), so a
// kept connection is only reused by the same client; empty when unreadable.
std::string IdentidadeTls(const TlsCredentials& credenciais);

// The URL's host name (no port), or empty when the URL cannot be parsed.
std::string HostDaUrl(const std::string& url);

}  // namespace nfe
