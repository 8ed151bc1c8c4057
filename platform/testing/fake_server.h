// A fake HTTP/HTTPS peer for tests: listens on a loopback address only
// (127.0.0.1 unless the options name another one of 127.0.0.0/8; ephemeral
// port), records every request and answers with scripted replies. One thread
// accepts, one thread serves each connection (HTTP/1.1; one request per
// connection with Connection: close, or persistent connections when asked). The object owns its threads and sockets and
// stops them in Stop() or its destructor; its methods may be called from any
// thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

struct TestCertificates;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string version;  // "HTTP/1.1"
  HttpHeaders headers;  // in arrival order
  std::string body;     // de-chunked when the client sent it chunked
  bool chunked = false;
  std::string clientCertSubject;  // RFC 2253 form; empty without a client certificate
  size_t connection = 0;  // 1 for the first connection accepted, 2 for the next...
  bool tlsResumed = false;  // the connection's handshake resumed an earlier TLS session

  // The target without its query.
  std::string Path() const;
  // The first header of that name, compared ignoring case.
  std::optional<std::string> Header(std::string_view name) const;
};

struct ScriptedReply {
  int status = 200;
  std::string reason;  // empty: the usual phrase for `status`
  HttpHeaders headers;  // Content-Length and Connection are added unless given
  std::string body;
  // Wait this long after reading the request before answering (a stalling
  // peer). Stop() cuts the wait short.
  std::chrono::milliseconds delay{0};
  // Close the connection without answering (after `delay`).
  bool dropConnection = false;
};

enum class ClientCertMode {
  kNone,     // no client certificate asked for
  kRequest,  // asked for and verified against the CA when sent, but optional
  kRequire,  // the handshake fails without a certificate signed by the CA
};

struct FakeServerOptions {
  bool tls = false;
  std::filesystem::path certFile;      // server certificate chain (PEM), when tls
  std::filesystem::path keyFile;       // its private key (PEM)
  std::filesystem::path clientCaFile;  // CA that client certificates must chain to
  ClientCertMode clientCert = ClientCertMode::kNone;
  // OpenSSL protocol version constants (e.g. TLS1_2_VERSION); 0 leaves the
  // library's default.
  int minTlsVersion = 0;
  int maxTlsVersion = 0;
  // Keep connections open after a reply (as HTTP/1.1 peers do) and serve the
  // next request on them, until the client closes or asks to close, or a
  // reply sets its own Connection header. False: every reply closes.
  bool keepAlive = false;
  // The address listened on: an IPv4 address of 127.0.0.0/8 (127.0.0.2
  // stands for an outside host in the tests of the address rule). Any other
  // address is refused: tests never listen beyond the loopback network.
  std::string bindAddress = "127.0.0.1";
  // A forward proxy's tunnels (plain peers only): a CONNECT request is
  // recorded, answered "200 Connection established" and its connection then
  // relayed to this port of 127.0.0.1, whatever host and port it names.
  // 0: a CONNECT is answered as any other request.
  uint16_t tunnelPort = 0;

  static FakeServerOptions Http();
  static FakeServerOptions Https(const TestCertificates& certs, ClientCertMode mode = ClientCertMode::kNone);
};

class FakeServer {
 public:
  // Starts listening and accepting. Throws std::runtime_error when the socket
  // or the TLS context cannot be set up.
  explicit FakeServer(FakeServerOptions options = FakeServerOptions::Http());
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  uint16_t Port() const;
  // "http://<address>:<port>" or "https://<address>:<port>", no trailing slash.
  std::string BaseUrl() const;
  // Connections accepted so far (with or without a request read from them).
  size_t ConnectionsAccepted() const;

  // Replies are chosen in this order: the queue (first in, first out, each
  // used once), the reply set for the exact target, then for the path without
  // query, then the handler, then the default reply (404 until set).
  void QueueReply(ScriptedReply reply);
  void SetReply(std::string path, ScriptedReply reply);
  void SetHandler(std::function<ScriptedReply(const RecordedRequest&)> handler);
  void SetDefaultReply(ScriptedReply reply);

  // Requests read completely so far, in arrival order. A request is recorded
  // before its reply is sent, so a client that timed out still finds it here.
  std::vector<RecordedRequest> Requests() const;
  // Waits until at least `count` requests were recorded; false on timeout.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
  // TLS handshakes that failed (for instance a client without certificate).
  size_t HandshakeFailures() const;
  // Waits until at least `count` handshakes failed; false on timeout.
  bool WaitForHandshakeFailures(size_t count, std::chrono::milliseconds timeout) const;

  // Closes the listening socket and every open connection, cuts scripted
  // delays short and joins all threads. Idempotent.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::testing
