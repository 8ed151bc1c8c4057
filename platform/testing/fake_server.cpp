/*
 * Runs a small HTTP/1.1 server on blocking sockets, with one accept thread and a thread for each
 * connection. The constructor prepares TLS and the listening socket before it starts AcceptLoop,
 * which hands accepted sockets to Serve. Serve reads a request through Source, stores it, picks a
 * reply with ChooseReply and sends what FormatReply builds, or turns the connection into a tunnel.
 * The mutex `mu` guards the scripted replies, the records and the open descriptors shared by test
 * threads and connection threads, and one condition variable announces new requests, failed
 * handshakes and stopping. Stop shuts the sockets down to wake blocked threads, then joins them.
 */
#include "platform/testing/fake_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/core/ascii_text.h"
#include "platform/testing/test_certificates.h"

namespace platform::testing {
namespace {

// Bounds the unconsumed bytes Source holds while it looks for a line end or the end of the
// headers. The check comes before each read, so the buffer can pass the limit by up to one
// 16384-byte read.
constexpr size_t kMaxHeaderBytes = 1 << 20;
// 256 MiB (268435456 bytes), applied both to a declared Content-Length and to the running total of
// a chunked body.
constexpr size_t kMaxBodyBytes = 256u << 20;

const char* ReasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
  }
}

// A peer that closes early must not kill the test program: writes to a closed
// socket (plain or through OpenSSL) would otherwise raise SIGPIPE.
void IgnoreSigpipe() {
  // The signal disposition belongs to the whole process, so it is changed once, and only while it
  // is still the default: a handler the test program installed itself stays in place.
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      std::signal(SIGPIPE, SIG_IGN);
    }
  });
}

// One deleter for all the OpenSSL handles used here; the pointer type picks the overload, so each
// std::unique_ptr calls the matching free function.
struct SslFree {
  void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
  void operator()(SSL* p) const { SSL_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};

// One accepted connection, plain or TLS.
class Connection {
 public:
  // Owns neither argument. Serve and Tunnel close the descriptor through Finish, and Serve frees
  // the SSL after this object's last use. A null `ssl` selects plain recv and send.
  Connection(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}

  int Fd() const { return fd_; }

  // Bytes read into `buf`, or 0 at end of stream or on error.
  size_t Read(char* buf, size_t size) {
    if (ssl_) {
      // SSL_read takes an int length, hence the cap before the cast. End of stream and failure
      // both come back as 0, since callers give up on the connection in either case.
      const int n = SSL_read(ssl_, buf, static_cast<int>(std::min<size_t>(size, 1 << 20)));
      return n > 0 ? static_cast<size_t>(n) : 0;
    }
    for (;;) {
      const ssize_t n = ::recv(fd_, buf, size, 0);
      if (n < 0 && errno == EINTR) continue;
      return n > 0 ? static_cast<size_t>(n) : 0;
    }
  }

  // Loops because one call may take only part of the data: after 300 of 1000 bytes, the view is
  // moved on and the other 700 are offered again. Returns false at the first failure, when part of
  // the data may already be on the wire. Empty data succeeds without touching the socket.
  bool WriteAll(std::string_view data) {
    while (!data.empty()) {
      if (ssl_) {
        const int n = SSL_write(ssl_, data.data(), static_cast<int>(std::min<size_t>(data.size(), 1 << 20)));
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
      } else {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return here. SSL_write offers
        // no such flag, which is why IgnoreSigpipe is needed as well.
        const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
      }
    }
    return true;
  }

 private:
  int fd_;
  SSL* ssl_;
};

// Buffered reading of the request: header block, lines and counted bytes.
class Source {
 public:
  explicit Source(Connection& conn) : conn_(conn) {}

  // Gives back the bytes before the blank line and consumes the four bytes of the terminator, so
  // `block` has no trailing line break. The search restarts at `pos_` after each Fill, which also
  // finds a terminator split between two reads.
  bool ReadHeaderBlock(std::string& block) {
    for (;;) {
      const auto end = buf_.find("\r\n\r\n", pos_);
      if (end != std::string::npos) {
        block = buf_.substr(pos_, end - pos_);
        pos_ = end + 4;
        return true;
      }
      if (buf_.size() - pos_ > kMaxHeaderBytes || !Fill()) return false;
    }
  }

  bool ReadLine(std::string& line) {
    for (;;) {
      const auto end = buf_.find("\r\n", pos_);
      if (end != std::string::npos) {
        line = buf_.substr(pos_, end - pos_);
        pos_ = end + 2;
        return true;
      }
      if (buf_.size() - pos_ > kMaxHeaderBytes || !Fill()) return false;
    }
  }

  // What was read past the last request (the start of a tunnelled stream).
  std::string TakeBuffered() {
    // Leaves the buffer empty. Bytes a client sent right behind its CONNECT may already have been
    // read along with the headers; Tunnel has to forward them first, because the relay reads
    // straight from the socket.
    std::string rest = buf_.substr(pos_);
    buf_.clear();
    pos_ = 0;
    return rest;
  }

  // Appends to `out` instead of replacing it, which lets ReadChunkedBody gather its chunks in one
  // string. Bytes beyond `count` stay buffered for the next read, so a following request that
  // arrived early is not lost.
  bool ReadBytes(size_t count, std::string& out) {
    while (buf_.size() - pos_ < count) {
      if (!Fill()) return false;
    }
    out.append(buf_, pos_, count);
    pos_ += count;
    return true;
  }

 private:
  bool Fill() {
    // The buffer is dropped only when all of it has been consumed; otherwise `pos_` would no
    // longer point at the first unread byte.
    if (pos_ > 0 && pos_ == buf_.size()) {
      buf_.clear();
      pos_ = 0;
    }
    char chunk[16384];
    const size_t n = conn_.Read(chunk, sizeof chunk);
    if (n == 0) return false;
    buf_.append(chunk, n);
    return true;
  }

  Connection& conn_;
  std::string buf_;
  // Index in `buf_` of the first byte not yet handed out; it never exceeds `buf_.size()`, which
  // keeps the subtractions above from wrapping.
  size_t pos_ = 0;
};

// Decodes a chunked body by alternating size lines and counted data until a chunk of size 0, then
// skips the trailer fields. On false, `body` may hold the chunks decoded so far.
bool ReadChunkedBody(Source& source, std::string& body) {
  for (;;) {
    std::string line;
    if (!source.ReadLine(line)) return false;
    // Chunk extensions after ';' are ignored. A line "1b58;x=1" leaves "1b58", which is 7000 in
    // hexadecimal.
    const std::string sizeText(TrimBlanks(line.substr(0, line.find(';'))));
    size_t size = 0;
    try {
      size_t used = 0;
      size = std::stoul(sizeText, &used, 16);
      // std::stoul stops at the first character that is no digit, so "5x" would pass as 5 without
      // this check. A text with no digits at all makes it throw, which ends in false as well.
      if (used != sizeText.size()) return false;
    } catch (const std::exception&) {
      return false;
    }
    if (size == 0) break;
    if (body.size() + size > kMaxBodyBytes) return false;
    if (!source.ReadBytes(size, body)) return false;
    // The line break after the data is not part of the chunk size. Left unread, it would show up
    // as an empty size line in the next round.
    std::string crlf;
    if (!source.ReadBytes(2, crlf) || crlf != "\r\n") return false;
  }
  // Trailer fields, up to the empty line.
  for (;;) {
    std::string line;
    if (!source.ReadLine(line)) return false;
    if (line.empty()) return true;
  }
}

// Reads one request; false when the peer closed early or sent no valid HTTP.
bool ReadRequest(Connection& conn, Source& source, RecordedRequest& request) {
  std::string block;
  if (!source.ReadHeaderBlock(block)) return false;
  size_t lineEnd = block.find("\r\n");
  const std::string requestLine = block.substr(0, lineEnd);
  // The target is whatever lies between the first and the last space. In "GET /x?y=1 HTTP/1.1"
  // these are at 3 and 10, which gives the 6 characters "/x?y=1". With a single space both
  // searches meet and the line is refused.
  const auto sp1 = requestLine.find(' ');
  const auto sp2 = requestLine.rfind(' ');
  if (sp1 == std::string::npos || sp2 == sp1) return false;
  request.method = requestLine.substr(0, sp1);
  request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  request.version = requestLine.substr(sp2 + 1);

  // The block has no final line break, so `lineEnd` becomes npos on the last header, or at once
  // when there are none. A line without a colon is skipped, not treated as an error.
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = block.find("\r\n", start);
    const std::string line = block.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    request.headers.emplace_back(TrimBlanks(line.substr(0, colon)), TrimBlanks(line.substr(colon + 1)));
  }

  // Must come before the body is read: the client may be holding the body back until it sees this
  // interim answer, and both sides would then wait for each other.
  if (auto expect = request.Header("Expect"); expect && EqualsIgnoreCase(*expect, "100-continue")) {
    if (!conn.WriteAll("HTTP/1.1 100 Continue\r\n\r\n")) return false;
  }
  // Checked before Content-Length, so chunked framing wins when a request carries both. With
  // neither header the request has no body, and nothing more is read for it.
  if (auto te = request.Header("Transfer-Encoding"); te && te->find("chunked") != std::string::npos) {
    request.chunked = true;
    return ReadChunkedBody(source, request.body);
  }
  if (auto length = request.Header("Content-Length")) {
    size_t size = 0;
    try {
      size = std::stoul(*length);
    } catch (const std::exception&) {
      return false;
    }
    if (size > kMaxBodyBytes) return false;
    return source.ReadBytes(size, request.body);
  }
  return true;
}

// `keepOpen` must be what the caller then does with the connection, because it decides whether
// "Connection: close" is announced. Scripted headers go out unchanged and in order, and an
// automatic one is added only where the script gives none.
std::string FormatReply(const ScriptedReply& reply, bool keepOpen) {
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                    (reply.reason.empty() ? ReasonPhrase(reply.status) : reply.reason) + "\r\n";
  bool hasLength = false;
  bool hasConnection = false;
  for (const auto& [name, value] : reply.headers) {
    // Transfer-Encoding counts as a length because it frames the body in its own way. The body is
    // sent exactly as scripted, so a chunked reply must already contain its chunk sizes.
    hasLength = hasLength || EqualsIgnoreCase(name, "Content-Length") || EqualsIgnoreCase(name, "Transfer-Encoding");
    hasConnection = hasConnection || EqualsIgnoreCase(name, "Connection");
    out += name + ": " + value + "\r\n";
  }
  if (!hasLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  if (!hasConnection && !keepOpen) out += "Connection: close\r\n";
  out += "\r\n";
  out += reply.body;
  return out;
}

std::string SubjectOf(SSL* ssl) {
  // The get1 call returns a reference of its own, which the unique_ptr has to release. It is null
  // when the client presented no certificate, and the subject is then empty.
  std::unique_ptr<X509, SslFree> peer(SSL_get1_peer_certificate(ssl));
  if (!peer) return {};
  std::unique_ptr<BIO, SslFree> bio(BIO_new(BIO_s_mem()));
  if (!bio) return {};
  // RFC 2253 order starts with the most specific part, usually CN. Removing the ESC_MSB flag keeps
  // bytes above 127 as they are, where they would otherwise become backslash escapes.
  X509_NAME_print_ex(bio.get(), X509_get_subject_name(peer.get()), 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  // `data` points into memory owned by the BIO, so the text is copied before `bio` goes out of
  // scope.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// Whether the connection stays open after `reply` to `request`: HTTP/1.1
// without "Connection: close" on either side.
bool KeepsOpen(const RecordedRequest& request, const ScriptedReply& reply) {
  if (request.version != "HTTP/1.1") return false;
  if (auto connection = request.Header("Connection"); connection && EqualsIgnoreCase(*connection, "close")) {
    return false;
  }
  for (const auto& [name, value] : reply.headers) {
    // The first Connection header of the reply decides: "close" in any letter case ends the
    // connection, any other value keeps it.
    if (EqualsIgnoreCase(name, "Connection")) return !EqualsIgnoreCase(value, "close");
  }
  return true;
}

}  // namespace

std::string RecordedRequest::Path() const { return target.substr(0, target.find('?')); }

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoreCase(key, name)) return value;
  }
  return std::nullopt;
}

FakeServerOptions FakeServerOptions::Http() { return {}; }

FakeServerOptions FakeServerOptions::Https(const TestCertificates& certs, ClientCertMode mode) {
  FakeServerOptions options;
  options.tls = true;
  options.certFile = certs.serverCert;
  options.keyFile = certs.serverKey;
  // Filled in for every mode, but SetUpTls reads it only when client certificates are asked for.
  options.clientCaFile = certs.caCert;
  options.clientCert = mode;
  return options;
}

// State shared by the test's threads, the accept thread and the connection threads. `options`,
// `ctx` and `port` are set before the accept thread starts and not changed afterwards, so they are
// read without a lock; the fields from `stopping` to `connections` are accessed with `mu` held.
struct FakeServer::Impl {
  FakeServerOptions options;
  std::unique_ptr<SSL_CTX, SslFree> ctx;
  int listenFd = -1;
  uint16_t port = 0;

  mutable std::mutex mu;
  // Shared by waits for different conditions, so changes are announced with notify_all and every
  // wait rechecks its own predicate.
  mutable std::condition_variable cv;
  bool stopping = false;
  bool stopped = false;
  std::deque<ScriptedReply> queue;
  std::map<std::string, ScriptedReply> byPath;
  std::function<ScriptedReply(const RecordedRequest&)> handler;
  ScriptedReply defaultReply{404, "", {{"Content-Type", "text/plain"}}, "sem resposta programada", {}, false};
  std::vector<RecordedRequest> requests;
  size_t handshakeFailures = 0;
  size_t accepted = 0;
  // Sockets that Stop must shut down to wake threads blocked on them: accepted connections and the
  // upstream ends of tunnels. A descriptor is removed before it is closed, so Stop cannot hit an
  // unrelated socket that got the same number.
  std::set<int> openFds;
  // Connection threads with the flag each sets as its last act, so that
  // finished ones can be joined while the server keeps running.
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> connections;
  std::thread acceptThread;

  void SetUpTls() {
    ctx.reset(SSL_CTX_new(TLS_server_method()));
    if (!ctx) throw std::runtime_error("fake server: SSL_CTX_new: " + OpenSslErrors());
    if (options.minTlsVersion) {
      // OpenSSL's default security level can rule out protocols older than TLS 1.2 even when the
      // version range allows them, so the level is lowered for tests that ask for such a version.
      if (options.minTlsVersion < TLS1_2_VERSION) SSL_CTX_set_security_level(ctx.get(), 0);
      SSL_CTX_set_min_proto_version(ctx.get(), options.minTlsVersion);
    }
    if (options.maxTlsVersion) {
      if (options.maxTlsVersion < TLS1_2_VERSION) SSL_CTX_set_security_level(ctx.get(), 0);
      SSL_CTX_set_max_proto_version(ctx.get(), options.maxTlsVersion);
    }
    if (SSL_CTX_use_certificate_chain_file(ctx.get(), options.certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx.get(), options.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx.get()) != 1) {
      throw std::runtime_error("fake server: server certificate or key: " + OpenSslErrors());
    }
    // Resumed sessions need a context of their own, or OpenSSL refuses them
    // whenever client certificates are checked.
    static const unsigned char kSessionContext[] = "fake_server";
    SSL_CTX_set_session_id_context(ctx.get(), kSessionContext, sizeof kSessionContext - 1);
    if (options.clientCert != ClientCertMode::kNone) {
      if (SSL_CTX_load_verify_locations(ctx.get(), options.clientCaFile.c_str(), nullptr) != 1) {
        throw std::runtime_error("fake server: client CA: " + OpenSslErrors());
      }
      // Sends the CA names to clients as a hint for choosing a certificate; the verification
      // itself uses the locations loaded above. The context takes ownership of the list.
      SSL_CTX_set_client_CA_list(ctx.get(), SSL_load_client_CA_file(options.clientCaFile.c_str()));
      int mode = SSL_VERIFY_PEER;
      // With SSL_VERIFY_PEER alone, a client without a certificate still gets through, but one
      // that sends a certificate must pass verification. This flag makes the absence a handshake
      // failure too.
      if (options.clientCert == ClientCertMode::kRequire) mode |= SSL_VERIFY_FAIL_IF_NO_PEER_CERT;
      SSL_CTX_set_verify(ctx.get(), mode, nullptr);
    }
  }

  void Listen() {
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0) throw std::runtime_error(std::string("fake server: socket: ") + std::strerror(errno));
    const int one = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (::inet_pton(AF_INET, options.bindAddress.c_str(), &addr.sin_addr) != 1 ||
        (ntohl(addr.sin_addr.s_addr) >> 24) != 127) {
      ::close(listenFd);
      listenFd = -1;
      throw std::runtime_error("fake server: not a loopback address: " + options.bindAddress);
    }
    // Port 0 lets the kernel pick a free one; getsockname then writes the chosen port back into
    // `addr`, where `port` takes it from.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd, 64) != 0 ||
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      // Saved before close, which may overwrite errno.
      const std::string error = std::strerror(errno);
      ::close(listenFd);
      listenFd = -1;
      throw std::runtime_error("fake server: listening on " + options.bindAddress + ": " + error);
    }
    port = ntohs(addr.sin_port);
  }

  void AcceptLoop() {
    for (;;) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      // Taken only after accept4 returns, so waiting for a client does not block other threads.
      // The check of `stopping` and the registration of the socket share this lock: once Stop has
      // joined this thread, every accepted socket is either closed or listed in `openFds`.
      std::lock_guard lock(mu);
      if (stopping) {
        if (fd >= 0) ::close(fd);
        return;
      }
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) continue;
        return;
      }
      // Joins finished threads at each new connection, so a server that handles many of them does
      // not pile up threads until Stop.
      ReapFinished();
      openFds.insert(fd);
      const size_t number = ++accepted;
      auto done = std::make_shared<std::atomic<bool>>(false);
      connections.push_back({std::thread([this, fd, number, done] {
                               Serve(fd, number);
                               done->store(true);
                             }),
                             done});
    }
  }

  // Requires: mu held. A finished thread no longer needs the lock, so joining
  // it here cannot deadlock.
  void ReapFinished() {
    // Moves running workers to the front in their order and finished ones to the back. With done,
    // running, done, one worker stays and two are joined and erased.
    auto finished = std::stable_partition(connections.begin(), connections.end(),
                                          [](const Worker& w) { return !w.done->load(); });
    for (auto it = finished; it != connections.end(); ++it) it->thread.join();
    connections.erase(finished, connections.end());
  }

  // A queued reply is moved out and so used once, while replies by path are copied and stay in
  // force. For "/a?b=1" the map is searched for "/a?b=1" first and then for "/a".
  ScriptedReply ChooseReply(const RecordedRequest& request) {
    std::function<ScriptedReply(const RecordedRequest&)> h;
    {
      std::lock_guard lock(mu);
      if (!queue.empty()) {
        ScriptedReply reply = std::move(queue.front());
        queue.pop_front();
        return reply;
      }
      if (auto it = byPath.find(request.target); it != byPath.end()) return it->second;
      if (auto it = byPath.find(request.Path()); it != byPath.end()) return it->second;
      if (!handler) return defaultReply;
      // The handler is copied and called after the lock is released, so it may call the server's
      // own methods without deadlock, and a slow one does not hold up other connections.
      h = handler;
    }
    return h(request);
  }

  // Body of a connection thread. Every way out goes through Finish, which unregisters and closes
  // `fd`; SSL_set_fd does not hand the descriptor over to OpenSSL. The handshake runs here and not
  // in AcceptLoop, so a stalled client delays nobody else.
  void Serve(int fd, size_t number) {
    std::unique_ptr<SSL, SslFree> ssl;
    if (ctx) {
      ssl.reset(SSL_new(ctx.get()));
      if (ssl && SSL_set_fd(ssl.get(), fd) == 1 && SSL_accept(ssl.get()) == 1) {
        // handshake done
      } else {
        ERR_clear_error();
        ssl.reset();
        {
          std::lock_guard lock(mu);
          ++handshakeFailures;
        }
        cv.notify_all();
        Finish(fd);
        return;
      }
    }
    try {
      Connection conn(fd, ssl.get());
      // Lives as long as the connection, not a single request, because it may already hold the
      // start of the next request.
      Source source(conn);
      const bool resumed = ssl && SSL_session_reused(ssl.get()) == 1;
      for (;;) {
        RecordedRequest request;
        if (!ReadRequest(conn, source, request)) break;
        if (ssl) request.clientCertSubject = SubjectOf(ssl.get());
        request.connection = number;
        request.tlsResumed = resumed;
        {
          std::lock_guard lock(mu);
          // Stored as a copy, since the request is still needed to choose the reply. This comes
          // before any delay or answer, so tests can see a request whose reply is still held back.
          requests.push_back(request);
        }
        cv.notify_all();
        if (request.method == "CONNECT" && options.tunnelPort != 0 && !ssl) {
          Tunnel(conn, source.TakeBuffered());
          break;
        }
        const ScriptedReply reply = ChooseReply(request);
        bool stop = false;
        if (reply.delay.count() > 0) {
          std::unique_lock lock(mu);
          // Other events on the condition variable wake this wait too, but the predicate sends it
          // back to sleep for the remaining time. It yields true only when the server is stopping,
          // and then no reply is sent.
          stop = cv.wait_for(lock, reply.delay, [this] { return stopping; });
        }
        if (stop || reply.dropConnection) break;
        const bool keepOpen = options.keepAlive && KeepsOpen(request, reply);
        if (!conn.WriteAll(FormatReply(reply, keepOpen))) break;
        if (!keepOpen) {
          // Sends the TLS closing alert, so that the client can tell a finished reply from a cut
          // connection. Dropped connections leave the loop earlier and do not get it.
          if (ssl) SSL_shutdown(ssl.get());
          break;
        }
      }
    } catch (const std::exception&) {
      // A handler that throws only loses its own connection.
    }
    ERR_clear_error();
    ssl.reset();
    Finish(fd);
  }

  // Relays a CONNECT's connection to the tunnel port until either side
  // closes or the server stops (Stop shuts both sockets down).
  void Tunnel(Connection& client, const std::string& early) {
    const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (upstream < 0) return;
    {
      // The check and the insertion share one lock: either this thread sees `stopping`, or Stop
      // finds the socket in `openFds` and shuts it down.
      std::lock_guard lock(mu);
      if (stopping) {
        ::close(upstream);
        return;
      }
      openFds.insert(upstream);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(options.tunnelPort);
    Connection server(upstream, nullptr);
    if (::connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        client.WriteAll("HTTP/1.1 200 Connection established\r\n\r\n") && server.WriteAll(early)) {
      Relay(client, server);
    } else {
      client.WriteAll(FormatReply({502, "", {}, "", {}, false}, false));
    }
    Finish(upstream);
  }

  // Copies bytes both ways until either side ends.
  static void Relay(Connection& a, Connection& b) {
    pollfd fds[2] = {{a.Fd(), POLLIN, 0}, {b.Fd(), POLLIN, 0}};
    Connection* ends[2] = {&a, &b};
    char buf[16384];
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      for (int i = 0; i < 2; ++i) {
        // Hang-ups and errors also set `revents`. They go through Read like data, so remaining
        // bytes are still delivered before the 0 that ends the relay.
        if (fds[i].revents == 0) continue;
        const size_t n = ends[i]->Read(buf, sizeof buf);
        if (n == 0 || !ends[1 - i]->WriteAll(std::string_view(buf, n))) return;
      }
    }
  }

  void Finish(int fd) {
    {
      std::lock_guard lock(mu);
      openFds.erase(fd);
    }
    ::close(fd);
  }

  // The order matters. The accept thread is joined first, so no new connection can appear while
  // the open ones are being shut down. Later calls return at once, which lets the destructor
  // follow an explicit Stop.
  void Stop() {
    {
      std::lock_guard lock(mu);
      if (stopped) return;
      stopped = true;
      stopping = true;
    }
    cv.notify_all();
    // Wakes the accept thread blocked in accept4. The descriptor is closed only after the join, so
    // its number cannot be reused while that thread still uses it.
    if (listenFd >= 0) ::shutdown(listenFd, SHUT_RDWR);
    if (acceptThread.joinable()) acceptThread.join();
    if (listenFd >= 0) ::close(listenFd);
    listenFd = -1;
    std::vector<Worker> workers;
    {
      std::lock_guard lock(mu);
      for (int fd : openFds) ::shutdown(fd, SHUT_RDWR);
      // The workers are moved out and joined without the lock, because each of them needs `mu` in
      // Finish before it can end.
      workers = std::move(connections);
    }
    for (auto& w : workers) w.thread.join();
  }
};

FakeServer::FakeServer(FakeServerOptions options) : impl_(std::make_unique<Impl>()) {
  IgnoreSigpipe();
  impl_->options = std::move(options);
  if (impl_->options.tls) impl_->SetUpTls();
  impl_->Listen();
  // Started last, when everything the thread reads is ready; if an earlier step throws, there is
  // no thread to join. The raw pointer stays valid because the destructor joins the thread before
  // `impl_` is destroyed.
  impl_->acceptThread = std::thread([impl = impl_.get()] { impl->AcceptLoop(); });
}

FakeServer::~FakeServer() { Stop(); }

uint16_t FakeServer::Port() const { return impl_->port; }

std::string FakeServer::BaseUrl() const {
  return std::string(impl_->options.tls ? "https" : "http") + "://" + impl_->options.bindAddress + ":" +
         std::to_string(impl_->port);
}

size_t FakeServer::ConnectionsAccepted() const {
  std::lock_guard lock(impl_->mu);
  return impl_->accepted;
}

void FakeServer::QueueReply(ScriptedReply reply) {
  std::lock_guard lock(impl_->mu);
  impl_->queue.push_back(std::move(reply));
}

void FakeServer::SetReply(std::string path, ScriptedReply reply) {
  std::lock_guard lock(impl_->mu);
  impl_->byPath[std::move(path)] = std::move(reply);
}

// The handler runs on connection threads, possibly on several at once, so any state it captures
// needs its own synchronization. Requests already being answered may still use the previous
// handler.
void FakeServer::SetHandler(std::function<ScriptedReply(const RecordedRequest&)> handler) {
  std::lock_guard lock(impl_->mu);
  impl_->handler = std::move(handler);
}

void FakeServer::SetDefaultReply(ScriptedReply reply) {
  std::lock_guard lock(impl_->mu);
  impl_->defaultReply = std::move(reply);
}

std::vector<RecordedRequest> FakeServer::Requests() const {
  std::lock_guard lock(impl_->mu);
  // Returns a copy made under the lock, so the caller can go through it while more requests
  // arrive.
  return impl_->requests;
}

bool FakeServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mu);
  // The predicate is tested before the first wait, so requests recorded earlier count and the call
  // may return immediately.
  return impl_->cv.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

size_t FakeServer::HandshakeFailures() const {
  std::lock_guard lock(impl_->mu);
  return impl_->handshakeFailures;
}

bool FakeServer::WaitForHandshakeFailures(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mu);
  return impl_->cv.wait_for(lock, timeout, [&] { return impl_->handshakeFailures >= count; });
}

void FakeServer::Stop() { impl_->Stop(); }

}  // namespace platform::testing
