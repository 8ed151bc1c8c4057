// HttpTransfer: one HTTP or HTTPS exchange over libcurl, for every client of an
// outside service. An address the outside-address rule refuses (plain http://
// to anything but this machine, see outside_address.h) fails before any byte
// is sent, and so does a header line holding a line break (CR, LF) or a NUL,
// whatever client built it (see HeaderTextIsSafe); names of this machine never go through a proxy. A reply body
// larger than the request's limit ends the exchange.
// TLS has 1.2 as its floor; the server is verified against the
// system store plus an optional CA file unless the caller turns verification
// off; a hook may add a client certificate to the TLS context. Exchanges given
// a connection cache reuse its connections and TLS sessions; a failed one
// leaves nothing in it. Transport failures come back classified in the
// response, never thrown. One exchange at a time per object; Abort() may be
// called from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_connection_cache.h"

typedef void CURLM;

namespace platform::net {

enum class TlsVersion {
  kTls12Only,     // TLS 1.2 exactly (what the tax authorities speak)
  kTls12OrLater,  // TLS 1.2 or any later version
  kTls13Only,     // TLS 1.3 exactly
};

// The default largest reply body: far above any reply of our peers, far below
// what would hurt the process.
inline constexpr size_t kDefaultMaxResponseBytes = 64u * 1024 * 1024;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::vector<std::string> headers;  // "Name: value"; "Name:" removes a default one
  std::string userAgent;
  int timeoutMs = 0;         // whole exchange; <= 0: none
  int connectTimeoutMs = 0;  // connection only; <= 0: the same as timeoutMs
  // No byte sent or received for this long ends
  // the exchange as a time-out, however long it runs while data moves; <= 0: none.
  int stallTimeoutMs = 0;
  // "host:port"; empty: none. Names of this machine (localhost, 127.0.0.0/8,
  // ::1) are reached directly all the same.
  std::string proxy;
  bool proxyFromEnvironment = false;  // with no proxy: take the environment's (same exceptions)
  std::string proxyUser;
  std::string proxyPass;
  TlsVersion tlsVersion = TlsVersion::kTls12OrLater;
  std::string caFile;        // trusted besides the system store; empty: system store only
  bool verifyPeer = true;
  // Called with the OpenSSL SSL_CTX* of an HTTPS exchange; false fails the
  // exchange as a TLS failure. Empty: nothing added.
  std::function<bool(void* sslCtx)> configureTls;
  // Who configureTls presents (a fingerprint of the client certificate, say).
  // A request with configureTls but no identity never uses the cache.
  std::string tlsIdentity;
  // Connections and TLS sessions kept between the exchanges sharing it; null:
  // a fresh connection for every exchange.
  std::shared_ptr<HttpConnectionCache> connectionCache;
  // The largest reply body taken; a longer one fails as kResponseTooLarge.
  size_t maxResponseBytes = kDefaultMaxResponseBytes;
};

enum class HttpFailure {
  kNone,
  kTimeOut,
  kConnectionRefused,
  kHostNotResolved,
  kAborted,
  kServerCertificate,
  kTls,
  kConnectionLost,
  kAddressRefused,    // the outside-address rule refused the URL: nothing was sent
  kResponseTooLarge,  // the reply body passed the request's limit
  kNotSent,           // the check before sending said no (see DefinirConfirmacaoAntesDoEnvio)
  kHeaderRefused,     // a header name or value held CR, LF or NUL: nothing was sent
  kOther,
};

struct HttpResponse {
  long status = 0;
  std::string headers;  // raw header lines of the last response
  std::string body;
  HttpFailure failure = HttpFailure::kNone;
  int curlCode = 0;
  std::string error;    // libcurl's description; empty on success
  // The whole request (headers and body) went out on a connection: a failure
  // after that (no answer in time, the connection lost while waiting) leaves
  // the peer possibly holding it. False when it failed before (no connection,
  // no name, the TLS handshake, the address refused).
  bool requestSent = false;
};

class HttpTransfer {
 public:
  HttpTransfer() = default;
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Performs the exchange into `response` (reset first). Transport failures
  // are reported there (failure != kNone), never thrown. One exchange at a
  // time per transfer; Abort may come from any thread.
  void Execute(const HttpRequest& request, HttpResponse& response);
  // Makes the running (or the next) exchange fail at once as kAborted; the
  // exchanges after that one run as usual.
  void Abort();

 private:
  std::atomic<bool> abort_{false};
  std::mutex mutex_;
  CURLM* multi_ = nullptr;
  // Kept from one exchange to the next: setting one up (with its wake-up
  // socket pair) cost as much as a small exchange over a kept connection.
  // Connections and TLS sessions are never kept in it (see Execute).
  CURLM* keptMulti_ = nullptr;
};

// The check every exchange of this process passes right before its request
// leaves (on an open connection, after the TLS handshake, before the first
// byte of the request): false fails it as kNotSent, nothing sent. The program
// that works a queue of outside effects sets it once, before any exchange, to
// confirm it still holds that queue; empty (the default) lets every request
// go. Any thread; the check runs on the exchanging thread.
void DefinirConfirmacaoAntesDoEnvio(std::function<bool()> confirma);

// A thread that works one part of the program's outside effects (one sender)
// confirms its own part before each exchange, in place of the process's
// check, while this object lives on that thread (an empty check changes
// nothing). Made and destroyed on the same thread; nests.
class ConfirmacaoDaThread {
 public:
  explicit ConfirmacaoDaThread(std::function<bool()> confirma);
  ~ConfirmacaoDaThread();
  ConfirmacaoDaThread(const ConfirmacaoDaThread&) = delete;
  ConfirmacaoDaThread& operator=(const ConfirmacaoDaThread&) = delete;

 private:
  std::shared_ptr<const std::function<bool()>> anterior_;
};

// The calling thread's own check (empty when it has none): a thread that
// makes an exchange on its behalf takes it with ConfirmacaoDaThread.
std::function<bool()> ConfirmacaoDestaThread();

// True when `text` (a header line, name or value) holds no CR, LF or NUL: a
// line break would end the header and let the rest write request lines of
// its own, and a NUL would cut it short unseen. Every exchange checks its
// header lines with this; clients that must refuse a setting in their own
// words before building a request ask the same question.
bool HeaderTextIsSafe(std::string_view text);

// The URL's host name (no port), or empty when the URL cannot be parsed.
std::string HostOfUrl(const std::string& url);

}  // namespace platform::net
