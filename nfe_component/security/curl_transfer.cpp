#include "nfe_component/security/curl_transfer.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "platform/core/ascii_text.h"

namespace nfe {

namespace {

void IniciarCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t GravarCorpo(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

size_t GravarCabecalho(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::string*>(user);
  std::string line(data, size * count);
  // Keep only the final response's headers (after 100-continue and the like).
  if (line.compare(0, 5, "HTTP/") == 0) headers->clear();
  headers->append(line);
  return size * count;
}

int Progresso(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

CURLcode AjustarContextoTls(CURL*, void* sslCtx, void* user) {
  auto* credenciais = static_cast<const TlsCredentials*>(user);
  SSL_CTX* ctx = static_cast<SSL_CTX*>(sslCtx);
  if (SSL_CTX_use_certificate(ctx, credenciais->certificate.get()) != 1 ||
      SSL_CTX_use_PrivateKey(ctx, credenciais->key.get()) != 1) {
    return CURLE_SSL_CERTPROBLEM;
  }
  for (const auto& cert : credenciais->chain) SSL_CTX_add1_chain_cert(ctx, cert.get());
  return CURLE_OK;
}

std::string SemConsulta(const std::string& urlCompleta) {
  const std::string url = UrlSemCredenciais(urlCompleta);
  size_t q = url.find('?');
  return q == std::string::npos ? url : url.substr(0, q);
}

bool EHttps(const std::string& url) { return platform::StartsWithIgnoreCase(url, "https://"); }

// Versions below TLS 1.2 are refused by the tax authorities and broken anyway:
// a request for one runs on TLS 1.2 and says so in the log.
long VersaoTls(TSSLType type, const std::string& url, SecurityLog* log) {
  switch (type) {
    case TSSLType::LT_SSLv2:
    case TSSLType::LT_SSLv3:
    case TSSLType::LT_TLSv1:
    case TSSLType::LT_TLSv1_1:
      if (log != nullptr) {
        log->Write("SSLType " + SSLTypeToStr(type) + " não é mais aceito; usando TLS 1.2 com " + SemConsulta(url));
      }
      return static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);
    case TSSLType::LT_TLSv1_2:
      return static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);
    default:
      return CURL_SSLVERSION_TLSv1_2;
  }
}

CurlFalha Classificar(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return CurlFalha::kNenhuma;
    case CURLE_OPERATION_TIMEDOUT:
      return CurlFalha::kTimeOut;
    case CURLE_COULDNT_CONNECT:
      return CurlFalha::kConexaoRecusada;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return CurlFalha::kNomeNaoResolvido;
    case CURLE_ABORTED_BY_CALLBACK:
      return CurlFalha::kAbortada;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return CurlFalha::kCertificadoServidor;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
      return CurlFalha::kTls;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return CurlFalha::kConexaoPerdida;
    default:
      return CurlFalha::kOutra;
  }
}

}  // namespace

std::string HostDaUrl(const std::string& url) {
  IniciarCurl();
  CURLU* handle = curl_url();
  std::string host;
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(handle, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
      host = part;
      curl_free(part);
    }
  }
  curl_url_cleanup(handle);
  return host;
}

void CurlTransfer::Abortar() {
  abortar_ = true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

void CurlTransfer::Executar(const CurlPedido& pedido, CurlResposta& resposta) {
  IniciarCurl();
  resposta = CurlResposta();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  CURL* e = easy.get();

  curl_easy_setopt(e, CURLOPT_URL, pedido.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  if (pedido.metodo == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    if (pedido.metodo != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, pedido.metodo.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, pedido.corpo.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pedido.corpo.size()));
  }
  if (!pedido.userAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, pedido.userAgent.c_str());

  curl_slist* list = nullptr;
  for (const auto& line : pedido.cabecalhos) list = curl_slist_append(list, line.c_str());
  // A "100-continue" round trip is not something the peers expect.
  list = curl_slist_append(list, "Expect:");
  headers.reset(list);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());

  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, GravarCorpo);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &resposta.corpo);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, GravarCabecalho);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &resposta.cabecalhos);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, Progresso);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &abortar_);

  if (pedido.timeOutMs > 0) {
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(pedido.timeOutMs));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(pedido.timeOutMs));
  }

  if (!pedido.proxy.empty()) {
    curl_easy_setopt(e, CURLOPT_PROXY, pedido.proxy.c_str());
    if (!pedido.proxyUser.empty()) curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, pedido.proxyUser.c_str());
    if (!pedido.proxyPass.empty()) curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, pedido.proxyPass.c_str());
  } else if (pedido.proxyDoAmbiente) {
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  } else {
    curl_easy_setopt(e, CURLOPT_PROXY, "");
  }

  const bool https = EHttps(pedido.url);
  if (https) {
    curl_easy_setopt(e, CURLOPT_SSLVERSION, VersaoTls(pedido.sslType, pedido.url, pedido.log.get()));
    if (pedido.verificarServidor) {
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
      if (!pedido.arquivoCA.empty()) {
        // The extra file and the system's hashed folder are both trusted.
        curl_easy_setopt(e, CURLOPT_CAINFO, pedido.arquivoCA.c_str());
        curl_easy_setopt(e, CURLOPT_CAPATH, X509_get_default_cert_dir());
      }
    } else {
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 0L);
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
      if (pedido.log) {
        pedido.log->Write("Conexão sem verificação do certificado do servidor (desativada na configuração): " +
                          SemConsulta(pedido.url));
      }
    }
    if (pedido.credenciais && pedido.credenciais->certificate && pedido.credenciais->key) {
      curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, AjustarContextoTls);
      curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, pedido.credenciais.get());
    }
  }

  CURLM* multi = curl_multi_init();
  curl_multi_add_handle(multi, e);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = multi;
  }
  CURLcode result = CURLE_OK;
  bool done = false;
  while (!done) {
    if (abortar_) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int pending = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &pending)) {
      if (msg->msg == CURLMSG_DONE) {
        result = msg->data.result;
        done = true;
      }
    }
    if (!done && running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    if (!done && running == 0) done = true;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = nullptr;
  }
  curl_multi_remove_handle(multi, e);
  curl_multi_cleanup(multi);

  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  resposta.status = status;
  resposta.codigoCurl = static_cast<int>(result);
  resposta.falha = Classificar(result);
  if (result != CURLE_OK) {
    resposta.erro = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(result));
    if (result == CURLE_ABORTED_BY_CALLBACK) resposta.erro = "Conexão foi abortada";
  }
}

}  // namespace nfe
