/*
 * Tests the fake server from outside, with libcurl as the client. A test scripts replies on a
 * FakeServer, sends requests through Fetch, and compares both what the client received and what
 * the server recorded. Fetch uses a new curl handle each time, so no connection is carried over
 * from one call to the next. Where the server's own thread may lag behind the client, the tests
 * use its waiting methods before they check counts.
 */
#include "platform/testing/fake_server.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/testing/test_certificates.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

// Settings for one Fetch. Empty certificate and key fields are not passed on, which leaves
// libcurl's defaults in force.
struct ClientSetup {
  std::string method = "GET";
  // No value means no body options are set at all, which is different from an empty body.
  std::optional<std::string> body;
  bool chunked = false;  // send the body with an unknown size
  std::vector<std::string> headers;
  std::string caFile;  // empty: the system's store
  std::string certFile, keyFile, certType, certPassword;
  long timeoutMs = 60000;  // a handshake on a loaded machine may take seconds
  std::string proxy;  // "host:port"; empty: none
  long expectContinueMs = 0;  // how long to wait for "100 Continue"; 0: libcurl's default
};

struct ClientResult {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::string error;
};

// libcurl treats any return value other than the number of bytes offered as a write error, so the
// full size is reported back.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Read position of a chunked upload. It only views the caller's body, which must stay alive until
// the transfer ends.
struct Upload {
  std::string_view rest;
};

// Read callback that hands out at most 7000 bytes a call and moves the view along. A body of 40000
// bytes takes at least six calls, five of 7000 and one of 5000; after that it returns 0, which
// tells libcurl the body is complete.
size_t Feed(char* buffer, size_t size, size_t count, void* state) {
  auto* upload = static_cast<Upload*>(state);
  // Small pieces, so the body really travels as several chunks.
  const size_t n = std::min({size * count, upload->rest.size(), size_t{7000}});
  std::memcpy(buffer, upload->rest.data(), n);
  upload->rest.remove_prefix(n);
  return n;
}

// Performs one blocking request and reports failures in the result, not by throwing. curl gets
// pointers to `result.body`, `upload`, `error` and the strings in `setup`, so all of them must
// stay in place until curl_easy_perform returns.
ClientResult Fetch(const std::string& url, const ClientSetup& setup = {}) {
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, curl_slist_free_all);
  // Ownership is released before the append because libcurl returns the head of the same list.
  // Passing headers.get() would make reset free the list that was just extended.
  for (const auto& h : setup.headers) headers.reset(curl_slist_append(headers.release(), h.c_str()));
  ClientResult result;
  char error[CURL_ERROR_SIZE] = {};
  Upload upload{setup.body ? std::string_view(*setup.body) : std::string_view()};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  if (setup.proxy.empty()) {
    // "*" matches every host, so a proxy configured in the environment cannot come between the
    // test and the loopback server.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  } else {
    curl_easy_setopt(c, CURLOPT_PROXY, setup.proxy.c_str());
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");
  }
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, setup.timeoutMs);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, setup.method.c_str());
  // POST with a read callback and no size makes libcurl use chunked encoding over HTTP/1.1. The
  // other branch knows the size and sends a Content-Length.
  if (setup.body && setup.chunked) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, Feed);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  } else if (setup.body) {
    // libcurl keeps this pointer without copying the data; `setup` outlives the transfer. The
    // explicit size also lets the body contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, setup.body->c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(setup.body->size()));
  }
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (setup.expectContinueMs > 0) curl_easy_setopt(c, CURLOPT_EXPECT_100_TIMEOUT_MS, setup.expectContinueMs);
  if (!setup.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, setup.caFile.c_str());
  if (!setup.certFile.empty()) curl_easy_setopt(c, CURLOPT_SSLCERT, setup.certFile.c_str());
  if (!setup.keyFile.empty()) curl_easy_setopt(c, CURLOPT_SSLKEY, setup.keyFile.c_str());
  if (!setup.certType.empty()) curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, setup.certType.c_str());
  if (!setup.certPassword.empty()) curl_easy_setopt(c, CURLOPT_KEYPASSWD, setup.certPassword.c_str());
  result.code = curl_easy_perform(c);
  // The status stays 0 when no response arrived, for instance after a failed handshake.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  result.error = error;
  return result;
}

TEST(FakeServer, PlainHttpRecordsRequestsAndAnswersAsScripted) {
  FakeServer server;
  ASSERT_NE(server.Port(), 0);
  EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()));
  server.SetReply("/v1/vendas", {201, "", {{"Content-Type", "application/json"}}, R"({"ok":true})"});
  // Matches any target and is used once: the first POST gets this 503, and the second, to the same
  // path, falls through to the 201 set above.
  server.QueueReply({503, "", {}, "ocupado"});

  ClientSetup post;
  post.method = "POST";
  post.body = "<xml>Ação</xml>";
  post.headers = {"Authorization: Bearer abc", "Content-Type: text/xml"};
  const auto queued = Fetch(server.BaseUrl() + "/v1/vendas", post);  // the queue comes first
  // No reply is set for the exact target with its query, so the server finds the one for the path
  // alone.
  const auto byPath = Fetch(server.BaseUrl() + "/v1/vendas?pagina=2", post);
  const auto unknown = Fetch(server.BaseUrl() + "/nada");

  EXPECT_EQ(queued.code, CURLE_OK) << queued.error;
  EXPECT_EQ(queued.status, 503);
  EXPECT_EQ(queued.body, "ocupado");
  EXPECT_EQ(byPath.status, 201);
  EXPECT_EQ(byPath.body, R"({"ok":true})");
  EXPECT_EQ(unknown.status, 404);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/v1/vendas");
  EXPECT_EQ(requests[0].body, "<xml>Ação</xml>");
  // The lower-case name checks that header lookup ignores case.
  EXPECT_EQ(requests[0].Header("authorization"), "Bearer abc");
  EXPECT_FALSE(requests[0].chunked);
  EXPECT_EQ(requests[1].target, "/v1/vendas?pagina=2");
  EXPECT_EQ(requests[1].Path(), "/v1/vendas");
  EXPECT_EQ(requests[2].method, "GET");
  EXPECT_TRUE(requests[2].body.empty());
  EXPECT_EQ(requests[2].clientCertSubject, "");
}

// The requests run one after another, each on its own connection, so reply i belongs to request i.
// A reply lost or used twice would show at the first number that differs.
TEST(FakeServer, QueuedRepliesGoOutInOrderOverManyConnections) {
  FakeServer server;
  constexpr int kCount = 100;
  for (int i = 0; i < kCount; ++i) server.QueueReply({200, "", {}, std::to_string(i)});
  for (int i = 0; i < kCount; ++i) {
    const auto r = Fetch(server.BaseUrl() + "/n/" + std::to_string(i));
    ASSERT_EQ(r.body, std::to_string(i)) << r.error;
  }
  EXPECT_EQ(Fetch(server.BaseUrl() + "/depois").status, 404);  // queue used up
  // The 100 queued requests plus the one that got the 404.
  EXPECT_EQ(server.Requests().size(), kCount + 1u);
}

TEST(FakeServer, HandlerAnswersFromTheRequest) {
  FakeServer server;
  server.SetHandler([](const RecordedRequest& r) { return ScriptedReply{200, "", {}, "eco:" + r.body}; });
  ClientSetup post;
  post.method = "POST";
  post.body = "abc";
  EXPECT_EQ(Fetch(server.BaseUrl() + "/soap", post).body, "eco:abc");
}

TEST(FakeServer, ChunkedAndLargeBodiesArriveWhole) {
  FakeServer server;
  server.SetDefaultReply({200, "", {}, "ok"});
  std::string big;
  // 40000 bytes are more than two of the server's 16384-byte reads, so the body has to be put
  // together from several. The repeating alphabet shows swapped pieces: 7000 % 26 is 6, so the
  // second upload piece starts with 'g' and not with 'a'.
  for (int i = 0; i < 40000; ++i) big += static_cast<char>('a' + i % 26);

  ClientSetup chunked;
  chunked.method = "POST";
  chunked.body = big;
  chunked.chunked = true;
  ClientSetup sized = chunked;
  sized.chunked = false;
  // A client that waits for "100 Continue" before sending must get it: one
  // that had to wait it out would run out of time first.
  sized.headers = {"Expect: 100-continue"};
  sized.expectContinueMs = 600000;
  sized.timeoutMs = 60000;

  const auto a = Fetch(server.BaseUrl() + "/a", chunked);
  const auto b = Fetch(server.BaseUrl() + "/b", sized);
  EXPECT_EQ(a.code, CURLE_OK) << a.error;
  EXPECT_EQ(b.code, CURLE_OK) << b.error;

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].chunked);
  EXPECT_EQ(requests[0].body, big);
  EXPECT_FALSE(requests[1].chunked);
  EXPECT_EQ(requests[1].Header("Expect"), "100-continue");
  EXPECT_EQ(requests[1].body, big);
}

TEST(FakeServer, HttpsIsVerifiedAgainstTheTestCa) {
  const auto& certs = SharedTestCertificates();
  FakeServer server(FakeServerOptions::Https(certs));
  server.SetDefaultReply({200, "", {}, "seguro"});
  // Searching backwards from position 0 can only match at the start, so this is a prefix check.
  EXPECT_EQ(server.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);

  ClientSetup trusted;
  trusted.caFile = certs.caCert.string();
  const auto byIp = Fetch(server.BaseUrl() + "/", trusted);
  EXPECT_EQ(byIp.code, CURLE_OK) << byIp.error;
  EXPECT_EQ(byIp.body, "seguro");
  // The same server reached by name: the certificate has to cover "localhost" as well as the
  // address.
  const auto byName = Fetch("https://localhost:" + std::to_string(server.Port()) + "/", trusted);
  EXPECT_EQ(byName.code, CURLE_OK) << byName.error;

  // Without the test CA the server is a stranger: verification must fail.
  const auto untrusted = Fetch(server.BaseUrl() + "/");
  EXPECT_EQ(untrusted.code, CURLE_PEER_FAILED_VERIFICATION) << untrusted.error;
  // The client that refused the certificate gave up during the handshake, so it never sent a
  // request to record.
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(FakeServer, RequiredClientCertificateIsCheckedAndRecorded) {
  const auto& certs = SharedTestCertificates();
  FakeServer server(FakeServerOptions::Https(certs, ClientCertMode::kRequire));
  server.SetDefaultReply({200, "", {}, "ok"});

  ClientSetup pem;
  pem.caFile = certs.caCert.string();
  pem.certFile = certs.clientCert.string();
  pem.keyFile = certs.clientKey.string();
  const auto withPem = Fetch(server.BaseUrl() + "/pem", pem);
  EXPECT_EQ(withPem.code, CURLE_OK) << withPem.error;

  ClientSetup pfx;
  pfx.caFile = certs.caCert.string();
  pfx.certFile = certs.icpPfx.string();
  // A P12 file carries the certificate together with its key, so no separate key file is set.
  pfx.certType = "P12";
  pfx.certPassword = certs.pfxPassword;
  const auto withPfx = Fetch(server.BaseUrl() + "/pfx", pfx);
  EXPECT_EQ(withPfx.code, CURLE_OK) << withPfx.error;

  ClientSetup none;
  none.caFile = certs.caCert.string();
  const auto without = Fetch(server.BaseUrl() + "/sem", none);
  // Only failure is checked, not a certain code: in TLS 1.3 the client can finish its side of the
  // handshake before the server rejects it, so the error may surface at different points.
  EXPECT_NE(without.code, CURLE_OK);
  // The server counts the failure on its own thread, perhaps after Fetch has returned, so a plain
  // read of the counter could come too early.
  EXPECT_TRUE(server.WaitForHandshakeFailures(1, 60s));

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].clientCertSubject, "CN=Cliente Teste,O=Varejon Testes,C=BR");
  EXPECT_EQ(requests[1].clientCertSubject,
            "CN=EMPRESA TESTE LTDA:12345678000195,OU=Certificado PJ A1,O=ICP-Brasil,C=BR");
}

// In request mode both clients get through; only the recorded subject tells them apart. It is
// empty for the client that sent no certificate.
TEST(FakeServer, RequestedClientCertificateIsOptional) {
  const auto& certs = SharedTestCertificates();
  FakeServer server(FakeServerOptions::Https(certs, ClientCertMode::kRequest));
  ClientSetup none;
  none.caFile = certs.caCert.string();
  ClientSetup withCert = none;
  withCert.certFile = certs.icpSanCert.string();
  withCert.keyFile = certs.icpSanKey.string();
  EXPECT_EQ(Fetch(server.BaseUrl() + "/", none).code, CURLE_OK);
  EXPECT_EQ(Fetch(server.BaseUrl() + "/", withCert).code, CURLE_OK);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].clientCertSubject, "");
  EXPECT_EQ(requests[1].clientCertSubject, "CN=EMPRESA TESTE LTDA,OU=Certificado PJ A1,O=ICP-Brasil,C=BR");
}

TEST(FakeServer, StallingServerLetsTheClientTimeOutAndStopsPromptly) {
  FakeServer server;
  // A stall of a day: a Stop that left it running would hang here until the
  // run's time limit reports it.
  server.SetDefaultReply({200, "", {}, "tarde demais", 24h});
  ClientSetup quick;
  quick.timeoutMs = 1000;
  const auto result = Fetch(server.BaseUrl() + "/lento", quick);
  EXPECT_EQ(result.code, CURLE_OPERATION_TIMEDOUT) << result.error;
  // The request is recorded before the delay starts, so it is found although its reply was never
  // sent.
  EXPECT_TRUE(server.WaitForRequests(1, 60s));
  EXPECT_EQ(server.Requests().size(), 1u);

  // A second client is still waiting when the server is stopped.
  std::thread waiting([&] { Fetch(server.BaseUrl() + "/lento"); });
  // Makes sure the second request has reached the server before Stop is called. The first
  // connection's thread is still in its delay too, since the server does not notice that its
  // client left, so Stop has to wake both.
  ASSERT_TRUE(server.WaitForRequests(2, 60s));
  server.Stop();
  waiting.join();
}

// The client asks the proxy for an outside host, and the proxy connects to `peer` whatever name
// was given. The TLS handshake runs through the tunnel between client and peer, so the peer's
// certificate must be valid for that outside name.
TEST(FakeServer, ProxyTunnelsEveryConnectToItsPeer) {
  const auto& certs = SharedTestCertificates();
  FakeServer peer(FakeServerOptions::Https(certs));
  peer.SetDefaultReply({200, "", {}, "do outro lado", {}, false});
  FakeServerOptions proxyOptions;
  proxyOptions.tunnelPort = peer.Port();
  FakeServer proxy(proxyOptions);
  ClientSetup setup;
  setup.caFile = certs.caCert.string();
  setup.proxy = "127.0.0.1:" + std::to_string(proxy.Port());
  const std::string outside = std::string("https://") + TestCertificates::kOutsideHost;
  const auto result = Fetch(outside + "/atras-do-proxy", setup);
  EXPECT_EQ(result.code, CURLE_OK) << result.error;
  EXPECT_EQ(result.body, "do outro lado");
  const auto tunnels = proxy.Requests();
  // The proxy records just the CONNECT; what follows is relayed as raw bytes and not parsed as
  // requests.
  ASSERT_EQ(tunnels.size(), 1u);
  EXPECT_EQ(tunnels[0].method, "CONNECT");
  // The URL names no port, so libcurl adds the https default to the CONNECT target.
  EXPECT_EQ(tunnels[0].target, std::string(TestCertificates::kOutsideHost) + ":443");
  ASSERT_EQ(peer.Requests().size(), 1u);
  EXPECT_EQ(peer.Requests()[0].target, "/atras-do-proxy");

  // Without a tunnel port the CONNECT is answered as any request.
  FakeServer refusing;
  refusing.SetDefaultReply({403, "", {}, "", {}, false});
  setup.proxy = "127.0.0.1:" + std::to_string(refusing.Port());
  // A 403 to the CONNECT means there is no tunnel, so libcurl fails before any TLS starts.
  EXPECT_NE(Fetch(outside + "/", setup).code, CURLE_OK);
  ASSERT_EQ(refusing.Requests().size(), 1u);
  EXPECT_EQ(refusing.Requests()[0].method, "CONNECT");
}

TEST(FakeServer, DroppedConnectionGivesTheClientNothing) {
  FakeServer server;
  // The last two values are the delay and `dropConnection`; the status of 200 is never sent.
  // libcurl reports "got nothing" when a connection closes without a single response byte.
  server.QueueReply({200, "", {}, "", 0ms, true});
  const auto result = Fetch(server.BaseUrl() + "/x");
  EXPECT_EQ(result.code, CURLE_GOT_NOTHING) << result.error;
}

}  // namespace
}  // namespace platform::testing
