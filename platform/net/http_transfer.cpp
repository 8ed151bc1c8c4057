#include "platform/net/http_transfer.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>

#include "platform/core/ascii_text.h"
#include "platform/net/curl_easy.h"
#include "platform/net/http_connection_cache_share.h"
#include "platform/net/outside_address.h"

namespace platform::net {

namespace {

// Names of this machine never go through a proxy: plain http:// is allowed to
// them because it never leaves the machine, and a proxy would carry it,
// credentials and all, to another one.
constexpr const char* kThisMachine = "localhost,127.0.0.0/8,::1";

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct BodySink {
  std::string* body;
  size_t limit;
  bool exceeded = false;
};

// libcurl's words without the time the attempt took ("... port 443 after
// 4 ms: ...", "timed out after 60001 milliseconds"): the same failure reads
// the same at every try, so that what is logged once per reason stays once.
std::string WithoutDuration(std::string text) {
  static const std::regex kDuration(R"( after [0-9]+ (ms|milliseconds))");
  return std::regex_replace(text, kDuration, "");
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t n = size * count;
  if (n > sink->limit - std::min(sink->limit, sink->body->size())) {
    // Anything but n makes libcurl stop the transfer.
    sink->exceeded = true;
    return n == 0 ? 1 : 0;
  }
  sink->body->append(data, n);
  return n;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::string*>(user);
  std::string line(data, size * count);
  // Keep only the final response's headers (after 100-continue and the like).
  if (line.compare(0, 5, "HTTP/") == 0) headers->clear();
  headers->append(line);
  return size * count;
}

std::mutex& ConfirmacaoMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const std::function<bool()>>& ConfirmacaoAntesDoEnvio() {
  static std::shared_ptr<const std::function<bool()>> confirma;
  return confirma;
}

// A thread's own check, in place of the process's (see ConfirmacaoDaThread).
thread_local std::shared_ptr<const std::function<bool()>> confirmacaoDaThread;

struct ConfirmacaoDoEnvio {
  std::shared_ptr<const std::function<bool()>> confirma;
  bool recusado = false;
};

// Runs after the connection (and its TLS handshake) is up, right before the
// request is written: the last moment a request can still be held back.
int AntesDoEnvio(void* user, char*, char*, int, int) {
  auto* confirmacao = static_cast<ConfirmacaoDoEnvio*>(user);
  if (confirmacao->confirma && *confirmacao->confirma && !(*confirmacao->confirma)()) {
    confirmacao->recusado = true;
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

CURLcode ConfigureTlsContext(CURL*, void* sslCtx, void* user) {
  const auto* hook = static_cast<const std::function<bool(void*)>*>(user);
  return (*hook)(sslCtx) ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

bool IsHttps(const std::string& url) { return platform::StartsWithIgnoreCase(url, "https://"); }

long CurlTlsVersion(TlsVersion version) {
  switch (version) {
    case TlsVersion::kTls12Only:
      return static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);
    case TlsVersion::kTls13Only:
      return static_cast<long>(CURL_SSLVERSION_TLSv1_3) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3);
    case TlsVersion::kTls12OrLater:
    default:
      return CURL_SSLVERSION_TLSv1_2;
  }
}

// Watches one exchange for a peer that has stopped: no byte sent or
// received (headers included) for the time given; 0 watches nothing.
class ParadaDoPar {
 public:
  ParadaDoPar(CURL* e, int limiteMs) : e_(e), limite_(limiteMs), ultimo_(std::chrono::steady_clock::now()) {}
  bool Esgotada() {
    if (limite_.count() <= 0) return false;
    const curl_off_t bytes = Bytes();
    const auto agora = std::chrono::steady_clock::now();
    if (bytes != bytes_) {
      bytes_ = bytes;
      ultimo_ = agora;
    }
    return agora - ultimo_ >= limite_;
  }
  // How long the next wait for the sockets may be, so the limit is kept to the millisecond.
  int EsperaMs(int padrao) const {
    if (limite_.count() <= 0) return padrao;
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
        limite_ - (std::chrono::steady_clock::now() - ultimo_));
    return static_cast<int>(std::clamp<long long>(resta.count() + 1, 1, padrao));
  }

 private:
  curl_off_t Bytes() const {
    curl_off_t down = 0, up = 0;
    long headers = 0;
    curl_easy_getinfo(e_, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(e_, CURLINFO_SIZE_UPLOAD_T, &up);
    curl_easy_getinfo(e_, CURLINFO_HEADER_SIZE, &headers);
    return down + up + headers;
  }
  CURL* e_;
  std::chrono::milliseconds limite_;
  std::chrono::steady_clock::time_point ultimo_;
  curl_off_t bytes_ = 0;
};

HttpFailure Classify(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return HttpFailure::kNone;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailure::kTimeOut;
    case CURLE_COULDNT_CONNECT:
      return HttpFailure::kConnectionRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpFailure::kHostNotResolved;
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpFailure::kAborted;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return HttpFailure::kServerCertificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
      return HttpFailure::kTls;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return HttpFailure::kConnectionLost;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpFailure::kResponseTooLarge;
    default:
      return HttpFailure::kOther;
  }
}

// What a kept connection or TLS session depends on besides the host: who the
// client presents, how the server is trusted, the TLS floor and the way out
// (proxy and its credentials). Hashed, so no credential is kept in the cache.
std::string ConnectionProfile(const HttpRequest& request) {
  std::string text;
  auto add = [&text](const std::string& field) {
    text += std::to_string(field.size());
    text += ':';
    text += field;
  };
  add(request.tlsIdentity);
  add(std::to_string(static_cast<int>(request.tlsVersion)));
  add(request.caFile);
  add(request.verifyPeer ? "1" : "0");
  add(request.proxy);
  add(request.proxyFromEnvironment ? "1" : "0");
  add(request.proxyUser);
  add(request.proxyPass);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  return std::string(reinterpret_cast<const char*>(digest), size);
}

}  // namespace

std::string HostOfUrl(const std::string& url) {
  EnsureCurlInitialised();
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

HttpTransfer::~HttpTransfer() {
  if (keptMulti_ != nullptr) curl_multi_cleanup(keptMulti_);
}

void HttpTransfer::Abort() {
  abort_ = true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

bool HeaderTextIsSafe(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void HttpTransfer::Execute(const HttpRequest& request, HttpResponse& response) {
  EnsureCurlInitialised();
  response = HttpResponse();
  if (std::optional<std::string> recusa = PlainTextRefusal(request.url)) {
    response.failure = HttpFailure::kAddressRefused;
    response.error = std::move(*recusa);
    return;
  }
  for (const std::string& line : request.headers) {
    if (HeaderTextIsSafe(line)) continue;
    // Only the name: the value may be a token, and error texts reach logs.
    std::string_view name = std::string_view(line).substr(0, line.find(':'));
    name = name.substr(0, name.find_first_of(std::string_view("\r\n\0", 3)));
    response.failure = HttpFailure::kHeaderRefused;
    response.error = "O cabeçalho HTTP \"" + std::string(name) + "\" tem uma quebra de linha: nada foi enviado";
    return;
  }
  // Declared before the easy handle, so the share outlives the handle's clean-up.
  std::shared_ptr<HttpConnectionCache::Share> share;
  if (request.connectionCache && (!request.configureTls || !request.tlsIdentity.empty())) {
    const std::string profile = ConnectionProfile(request);
    if (!profile.empty()) share = request.connectionCache->Acquire(profile);
  }
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  CURL* e = easy.get();

  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  if (request.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    if (request.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  if (!request.userAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, request.userAgent.c_str());

  curl_slist* list = nullptr;
  for (const auto& line : request.headers) list = curl_slist_append(list, line.c_str());
  // A "100-continue" round trip is not something the peers expect.
  list = curl_slist_append(list, "Expect:");
  headers.reset(list);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());

  BodySink sink{&response.body, request.maxResponseBytes};
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
  // A peer that announces a longer body is refused before it is read.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, WriteHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &response.headers);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &abort_);
  ConfirmacaoDoEnvio confirmacao;
  if (confirmacaoDaThread) {
    confirmacao.confirma = confirmacaoDaThread;
  } else {
    std::lock_guard<std::mutex> lock(ConfirmacaoMutex());
    confirmacao.confirma = ConfirmacaoAntesDoEnvio();
  }
  if (confirmacao.confirma) {
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, AntesDoEnvio);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &confirmacao);
  }

  if (request.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
  const int connectTimeoutMs = request.connectTimeoutMs > 0 ? request.connectTimeoutMs : request.timeoutMs;
  if (connectTimeoutMs > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs));

  if (!request.proxy.empty()) {
    curl_easy_setopt(e, CURLOPT_PROXY, request.proxy.c_str());
    curl_easy_setopt(e, CURLOPT_NOPROXY, kThisMachine);
    if (!request.proxyUser.empty()) curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
    if (!request.proxyPass.empty()) curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, request.proxyPass.c_str());
  } else if (request.proxyFromEnvironment) {
    curl_easy_setopt(e, CURLOPT_NOPROXY, kThisMachine);
  } else {
    curl_easy_setopt(e, CURLOPT_PROXY, "");
  }

  if (IsHttps(request.url)) {
    curl_easy_setopt(e, CURLOPT_SSLVERSION, CurlTlsVersion(request.tlsVersion));
    if (request.verifyPeer) {
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
      if (!request.caFile.empty()) {
        // The extra file and the system's hashed folder are both trusted.
        curl_easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_CAPATH, X509_get_default_cert_dir());
      }
    } else {
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 0L);
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    if (request.configureTls) {
      curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, ConfigureTlsContext);
      curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &request.configureTls);
    }
  }

  if (share) {
    curl_easy_setopt(e, CURLOPT_SHARE, share->handle);
  } else {
    // Without a cache of its own profile nothing outlives the exchange: the
    // kept multi handle must not hand this connection or TLS session on.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  }

  if (keptMulti_ == nullptr) keptMulti_ = curl_multi_init();
  CURLM* multi = keptMulti_;
  if (multi == nullptr || curl_multi_add_handle(multi, e) != CURLM_OK) {
    response.failure = HttpFailure::kOther;
    response.error = "Não foi possível preparar a conexão";
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = multi;
  }
  CURLcode result = CURLE_OK;
  bool done = false;
  ParadaDoPar parada(e, request.stallTimeoutMs);
  while (!done) {
    if (abort_) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (parada.Esgotada()) {
      result = CURLE_OPERATION_TIMEDOUT;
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
    if (!done && running > 0) curl_multi_poll(multi, nullptr, 0, parada.EsperaMs(1000), nullptr);
    if (!done && running == 0) done = true;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = nullptr;
  }
  // The abort was this exchange's: the transfer serves the next one again.
  if (result == CURLE_ABORTED_BY_CALLBACK) abort_ = false;
  // A connection left in the middle of an exchange (aborted, timed out) must
  // not serve the next one.
  if (result != CURLE_OK) curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  curl_multi_remove_handle(multi, e);
  // After a failure nothing kept is trusted any more: the next exchange
  // starts on a fresh connection and a full handshake.
  if (result != CURLE_OK && share) request.connectionCache->Clear();

  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  response.status = status;
  long headerBytes = 0;
  curl_off_t bodyBytes = 0;
  curl_easy_getinfo(e, CURLINFO_REQUEST_SIZE, &headerBytes);
  curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &bodyBytes);
  response.requestSent = status != 0 || (headerBytes > 0 && (request.method == "GET" ||
                                                             bodyBytes >= static_cast<curl_off_t>(request.body.size())));
  response.curlCode = static_cast<int>(result);
  response.failure = sink.exceeded ? HttpFailure::kResponseTooLarge : Classify(result);
  if (result != CURLE_OK) {
    response.error =
        WithoutDuration(errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(result)));
    if (result == CURLE_ABORTED_BY_CALLBACK) response.error = "Conexão foi abortada";
    if (confirmacao.recusado) {
      response.failure = HttpFailure::kNotSent;
      response.requestSent = false;
      response.error = "Nada foi enviado: este programa não tem mais a fila de transmissão.";
    }
    if (response.failure == HttpFailure::kResponseTooLarge) {
      response.error = "Resposta do servidor maior que o limite de " + std::to_string(request.maxResponseBytes) +
                       " bytes; descartada.";
      response.body.clear();
    }
  }
}

ConfirmacaoDaThread::ConfirmacaoDaThread(std::function<bool()> confirma) : anterior_(confirmacaoDaThread) {
  if (confirma) confirmacaoDaThread = std::make_shared<const std::function<bool()>>(std::move(confirma));
}

ConfirmacaoDaThread::~ConfirmacaoDaThread() { confirmacaoDaThread = std::move(anterior_); }

std::function<bool()> ConfirmacaoDestaThread() {
  if (!confirmacaoDaThread) return {};
  return [confirma = confirmacaoDaThread] { return (*confirma)(); };
}

void DefinirConfirmacaoAntesDoEnvio(std::function<bool()> confirma) {
  std::lock_guard<std::mutex> lock(ConfirmacaoMutex());
  ConfirmacaoAntesDoEnvio() =
      confirma ? std::make_shared<const std::function<bool()>>(std::move(confirma)) : nullptr;
}

}  // namespace platform::net
