/*
 * Translates a CurlPedido into the platform's HTTP request, runs it and maps the outcome back into
 * a CurlResposta. For https it also chooses the TLS version, logs weakened settings and installs
 * the client certificate through a callback on the SSL context. When connections are kept, the
 * request carries a digest of the certificates as its identity; the object remembers that digest
 * between exchanges and recomputes it when the certificate objects change.
 */
#include "nfe_component/security/curl_transfer.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "platform/core/ascii_text.h"

namespace nfe {

namespace {

std::string SemConsulta(const std::string& urlCompleta) {
  const std::string url = UrlSemCredenciais(urlCompleta);
  size_t q = url.find('?');
  return q == std::string::npos ? url : url.substr(0, q);
}

bool EHttps(const std::string& url) { return platform::StartsWithIgnoreCase(url, "https://"); }

// Versions below TLS 1.2 are refused by the tax authorities and broken anyway:
// a request for one runs on TLS 1.2 and says so in the log.
platform::net::TlsVersion VersaoTls(TSSLType type, bool tls13Exato, const std::string& url, SecurityLog* log) {
  switch (type) {
    case TSSLType::LT_SSLv2:
    case TSSLType::LT_SSLv3:
    case TSSLType::LT_TLSv1:
    case TSSLType::LT_TLSv1_1:
      if (log != nullptr) {
        log->Write("SSLType " + SSLTypeToStr(type) + " não é mais aceito; usando TLS 1.2 com " + SemConsulta(url));
      }
      return platform::net::TlsVersion::kTls12Only;
    case TSSLType::LT_TLSv1_2:
      return platform::net::TlsVersion::kTls12Only;
    case TSSLType::LT_TLSv1_3:
      // Unless the caller asks for exactly 1.3, this setting still lets a server that only speaks
      // TLS 1.2 connect.
      return tls13Exato ? platform::net::TlsVersion::kTls13Only : platform::net::TlsVersion::kTls12OrLater;
    default:
      return platform::net::TlsVersion::kTls12OrLater;
  }
}

CurlFalha Falha(platform::net::HttpFailure failure) {
  using platform::net::HttpFailure;
  switch (failure) {
    case HttpFailure::kNone:
      return CurlFalha::kNenhuma;
    case HttpFailure::kTimeOut:
      return CurlFalha::kTimeOut;
    case HttpFailure::kConnectionRefused:
      return CurlFalha::kConexaoRecusada;
    case HttpFailure::kHostNotResolved:
      return CurlFalha::kNomeNaoResolvido;
    case HttpFailure::kAborted:
    // A request that was not sent is reported like an abort, so callers cannot tell the two apart
    // by `falha`.
    case HttpFailure::kNotSent:
      return CurlFalha::kAbortada;
    case HttpFailure::kServerCertificate:
      return CurlFalha::kCertificadoServidor;
    case HttpFailure::kTls:
      return CurlFalha::kTls;
    case HttpFailure::kConnectionLost:
      return CurlFalha::kConexaoPerdida;
    case HttpFailure::kOther:
    default:
      return CurlFalha::kOutra;
  }
}

}  // namespace

// The private key is not part of the digest. Null certificates are skipped, so credentials without
// any still give a digest, that of empty input. Chain order counts: the same certificates in
// another order give another identity.
std::string IdentidadeTls(const TlsCredentials& credenciais) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
  auto add = [&ctx](X509* cert) {
    if (cert == nullptr) return true;
    // A null pointer makes i2d_X509 allocate the buffer itself, which is why it is released with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    const int size = i2d_X509(cert, &der);
    if (size <= 0) return false;
    const bool ok = EVP_DigestUpdate(ctx.get(), der, static_cast<size_t>(size)) == 1;
    OPENSSL_free(der);
    return ok;
  };
  if (!add(credenciais.certificate.get())) return {};
  for (const auto& cert : credenciais.chain) {
    if (!add(cert.get())) return {};
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) return {};
  // These are 32 raw bytes, not hex, and may include zeros, so the length must be passed.
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string HostDaUrl(const std::string& url) { return platform::net::HostOfUrl(url); }

void CurlTransfer::Abortar() { transfer_.Abort(); }

// Compares certificate addresses, not contents. On the first call the held list is empty while
// `atuais` has at least one entry, so the digest is computed. The same certificate loaded again as
// a new object costs a new digest but yields the same value, so its identity does not change.
const std::string& CurlTransfer::Identidade(const TlsCredentials& credenciais) {
  std::vector<X509*> atuais{credenciais.certificate.get()};
  for (const auto& cert : credenciais.chain) atuais.push_back(cert.get());
  bool mesma = atuais.size() == identidadeDe_.size();
  for (size_t i = 0; mesma && i < atuais.size(); ++i) mesma = atuais[i] == identidadeDe_[i].get();
  if (mesma) return identidade_;
  identidadeDe_.clear();
  for (X509* cert : atuais) {
    // The held pointer releases one reference when destroyed, so it needs one of its own besides
    // the one the credentials keep.
    if (cert != nullptr) X509_up_ref(cert);
    identidadeDe_.emplace_back(cert);
  }
  identidade_ = IdentidadeTls(credenciais);
  return identidade_;
}

void CurlTransfer::Executar(const CurlPedido& pedido, CurlResposta& resposta) {
  // Clears whatever an earlier exchange left in a reused response object.
  resposta = CurlResposta();
  platform::net::HttpRequest request;
  request.method = pedido.metodo;
  request.url = pedido.url;
  request.body = pedido.corpo;
  request.headers = pedido.cabecalhos;
  request.userAgent = pedido.userAgent;
  // The tax authorities' transports time out each wait for the peer
  // (connecting, sending, receiving), never a reply still coming in: a large
  // batch on a slow link may take longer than the time-out in all.
  request.connectTimeoutMs = pedido.timeOutMs;
  request.stallTimeoutMs = pedido.timeOutMs;
  request.proxy = pedido.proxy;
  request.proxyFromEnvironment = pedido.proxyDoAmbiente;
  request.proxyUser = pedido.proxyUser;
  request.proxyPass = pedido.proxyPass;
  request.caFile = pedido.arquivoCA;
  request.verifyPeer = pedido.verificarServidor;
  request.connectionCache = pedido.conexoes;

  // For other schemes the TLS version, client certificate and identity are left at the request's
  // defaults.
  if (EHttps(pedido.url)) {
    request.tlsVersion = VersaoTls(pedido.sslType, pedido.tls13Exato, pedido.url, pedido.log.get());
    if (!pedido.verificarServidor && pedido.log) {
      pedido.log->Write("Conexão sem verificação do certificado do servidor (desativada na configuração): " +
                        SemConsulta(pedido.url));
    }
    // Certificate and key are needed together; with either missing, no client certificate is
    // configured.
    if (pedido.credenciais && pedido.credenciais->certificate && pedido.credenciais->key) {
      // The callback captures this shared pointer by value, so certificate and key stay alive as
      // long as the request can call it.
      std::shared_ptr<const TlsCredentials> credenciais = pedido.credenciais;
      request.configureTls = [credenciais](void* sslCtx) {
        SSL_CTX* ctx = static_cast<SSL_CTX*>(sslCtx);
        // The certificate goes in first so that loading the key checks it against that
        // certificate; a mismatched pair returns false here.
        if (SSL_CTX_use_certificate(ctx, credenciais->certificate.get()) != 1 ||
            SSL_CTX_use_PrivateKey(ctx, credenciais->key.get()) != 1) {
          return false;
        }
        // The add1 form takes its own reference, leaving the credentials' chain intact for later
        // exchanges.
        for (const auto& cert : credenciais->chain) SSL_CTX_add1_chain_cert(ctx, cert.get());
        return true;
      };
      // The identity only serves to tell kept connections apart, so the digest is not worked out
      // without a cache.
      if (pedido.conexoes) request.tlsIdentity = Identidade(*credenciais);
    }
  }

  platform::net::HttpResponse response;
  transfer_.Execute(request, response);
  resposta.status = response.status;
  resposta.cabecalhos = std::move(response.headers);
  resposta.corpo = std::move(response.body);
  resposta.falha = Falha(response.failure);
  resposta.codigoCurl = response.curlCode;
  resposta.erro = std::move(response.error);
  resposta.enviado = response.requestSent;
}

}  // namespace nfe
