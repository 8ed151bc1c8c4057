#include "platform/net/http_transfer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include "platform/testing/fake_server.h"
#include "platform/testing/refused_address.h"
#include "platform/testing/test_certificates.h"

namespace platform::net {
namespace {

using platform::testing::FakeServer;
using platform::testing::FakeServerOptions;
using platform::testing::ScriptedReply;
using platform::testing::TestCertificates;
using namespace std::chrono_literals;

TEST(HttpTransferTest, SendsTheRequestAndReadsTheReply) {
  FakeServer server;
  ScriptedReply reply;
  reply.status = 201;
  reply.body = "corpo";
  reply.headers = {{"X-Teste", "1"}};
  server.SetDefaultReply(reply);
  HttpRequest request;
  request.method = "POST";
  request.url = server.BaseUrl() + "/a?b=1";
  request.body = std::string("x\0y", 3);
  request.headers = {"Content-Type: application/json", "Authorization: abc"};
  HttpTransfer transfer;
  HttpResponse response;
  transfer.Execute(request, response);
  EXPECT_EQ(response.failure, HttpFailure::kNone) << response.error;
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "corpo");
  EXPECT_NE(response.headers.find("X-Teste: 1"), std::string::npos);
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto recorded = server.Requests()[0];
  EXPECT_EQ(recorded.target, "/a?b=1");
  EXPECT_EQ(recorded.body, std::string("x\0y", 3));
  EXPECT_EQ(recorded.Header("Authorization"), "abc");
  EXPECT_FALSE(recorded.Header("Expect").has_value());
  EXPECT_EQ(HostOfUrl(request.url), "127.0.0.1");
  EXPECT_EQ(HostOfUrl("não é url"), "");
}

TEST(HttpTransferTest, FailuresAreClassified) {
  const auto& certs = platform::testing::SharedTestCertificates();
  const platform::testing::RefusedAddress recusado;
  struct Caso {
    const char* nome;
    std::function<void(FakeServer&, HttpRequest&)> preparar;
    bool https;
    HttpFailure falha;
    // The request went out whole before the failure; unset: not looked at
    // (a time-out may come before or after, as the machine's load has it).
    std::optional<bool> enviado;
  };
  const std::vector<Caso> casos = {
      {"refused", [&](FakeServer&, HttpRequest& r) { r.url = recusado.HttpUrl() + "/"; }, false,
       HttpFailure::kConnectionRefused, false},
      {"dropped",
       [](FakeServer& s, HttpRequest& r) {
         ScriptedReply queda;
         queda.dropConnection = true;
         s.SetDefaultReply(queda);
         r.method = "POST";
         r.body = std::string(100000, 'x');
       },
       false, HttpFailure::kConnectionLost, true},
      {"silent peer",
       [](FakeServer& s, HttpRequest& r) {
         // The reply would come long after the time-out (Stop cuts the wait short).
         ScriptedReply lento;
         lento.delay = 120s;
         s.SetDefaultReply(lento);
         r.timeoutMs = 1000;
       },
       false, HttpFailure::kTimeOut, std::nullopt},
      {"unknown CA", [](FakeServer&, HttpRequest&) {}, true, HttpFailure::kServerCertificate, false},
      {"trusted CA", [&](FakeServer&, HttpRequest& r) { r.caFile = certs.caCert.string(); }, true,
       HttpFailure::kNone, true},
      {"TLS hook refuses",
       [&](FakeServer&, HttpRequest& r) {
         r.caFile = certs.caCert.string();
         r.configureTls = [](void*) { return false; };
       },
       true, HttpFailure::kTls, false},
      // A line break would end the header and write request lines of its
      // own; a NUL would cut it short unseen. Whatever client built the line.
      {"line break in a header value",
       [](FakeServer&, HttpRequest& r) { r.headers = {"Authorization: abc\r\nX-Injetado: 1"}; }, false,
       HttpFailure::kHeaderRefused, false},
      {"line feed in a header name", [](FakeServer&, HttpRequest& r) { r.headers = {"X-Injetado\nAccept: x/y"}; },
       false, HttpFailure::kHeaderRefused, false},
      {"NUL in a header value",
       [](FakeServer&, HttpRequest& r) { r.headers = {std::string("Authorization: abc\0def", 22)}; }, false,
       HttpFailure::kHeaderRefused, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    FakeServer server(caso.https ? platform::testing::FakeServerOptions::Https(certs)
                                 : platform::testing::FakeServerOptions::Http());
    server.SetDefaultReply(ScriptedReply{});
    HttpRequest request;
    request.url = server.BaseUrl() + "/";
    request.timeoutMs = 60000;  // a handshake on a loaded machine may take seconds
    caso.preparar(server, request);
    HttpTransfer transfer;
    HttpResponse response;
    transfer.Execute(request, response);
    EXPECT_EQ(response.failure, caso.falha) << response.error;
    EXPECT_EQ(response.error.empty(), caso.falha == HttpFailure::kNone);
    // The same failure reads the same at every try: no time in its words.
    EXPECT_FALSE(std::regex_search(response.error, std::regex("[0-9]+ (ms|milliseconds)"))) << response.error;
    if (caso.enviado) {
      EXPECT_EQ(response.requestSent, *caso.enviado);
    }
    if (caso.falha == HttpFailure::kHeaderRefused) {
      EXPECT_TRUE(server.Requests().empty());
      EXPECT_EQ(response.error.find("abc"), std::string::npos) << "a header's value never reaches the error text";
    }
    server.Stop();
  }
}

TEST(HttpTransferTest, AReplyLongerThanTheLimitFailsAsTooLarge) {
  EXPECT_EQ(HttpRequest{}.maxResponseBytes, 64u * 1024 * 1024);
  // Announced with its length (refused at the header) or streamed in chunks
  // with no length (cut while reading).
  std::string chunked;
  for (int i = 0; i < 64; ++i) chunked += "400\r\n" + std::string(1024, 'x') + "\r\n";
  chunked += "0\r\n\r\n";
  struct Caso {
    const char* nome;
    ScriptedReply resposta;
    size_t limite;
    HttpFailure falha;
  };
  const std::vector<Caso> casos = {
      {"announced", ScriptedReply{200, "", {}, std::string(64 * 1024, 'x'), {}, false}, 10000,
       HttpFailure::kResponseTooLarge},
      {"streamed", ScriptedReply{200, "", {{"Transfer-Encoding", "chunked"}}, chunked, {}, false}, 10000,
       HttpFailure::kResponseTooLarge},
      {"exactly the limit", ScriptedReply{200, "", {{"Transfer-Encoding", "chunked"}}, chunked, {}, false},
       64 * 1024, HttpFailure::kNone},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    FakeServer server;
    server.SetDefaultReply(caso.resposta);
    HttpRequest request;
    request.url = server.BaseUrl() + "/";
    request.timeoutMs = 60000;
    request.maxResponseBytes = caso.limite;
    HttpTransfer transfer;
    HttpResponse response;
    transfer.Execute(request, response);
    EXPECT_EQ(response.failure, caso.falha) << response.error;
    if (caso.falha == HttpFailure::kNone) {
      EXPECT_EQ(response.body.size(), 64u * 1024);
    } else {
      EXPECT_TRUE(response.body.empty());
      EXPECT_NE(response.error.find("limite de 10000 bytes"), std::string::npos) << response.error;
    }
    server.Stop();
  }
}

TEST(HttpTransferTest, AbortEndsARunningExchange) {
  FakeServer server;
  // The reply would come a day later (Stop cuts the wait short): only the
  // abort ends the exchange, and one the abort missed hangs here until the
  // run's time limit reports it.
  ScriptedReply lento;
  lento.delay = 24h;
  server.SetDefaultReply(lento);
  HttpTransfer transfer;
  HttpRequest request;
  request.url = server.BaseUrl() + "/";
  HttpResponse response;
  std::thread abortar([&] {
    EXPECT_TRUE(server.WaitForRequests(1, 60s));
    transfer.Abort();
  });
  transfer.Execute(request, response);
  abortar.join();
  // Ended by the abort, not by the reply nor by a time-out.
  EXPECT_EQ(response.failure, HttpFailure::kAborted);
  EXPECT_TRUE(response.requestSent) << "aborted while the reply was awaited";
  // The abort was that exchange's: the next one is answered.
  server.SetDefaultReply(ScriptedReply{});
  transfer.Execute(request, response);
  EXPECT_EQ(response.failure, HttpFailure::kNone) << response.error;
  server.Stop();
}

// An HTTPS peer that keeps its connections open, and requests to it that share
// one connection cache.
struct PersistentPeer {
  PersistentPeer() : server(Options()) { server.SetDefaultReply(ScriptedReply{200, "", {}, "ok", {}, false}); }
  static platform::testing::FakeServerOptions Options() {
    auto options = platform::testing::FakeServerOptions::Https(platform::testing::SharedTestCertificates());
    options.keepAlive = true;
    return options;
  }
  HttpRequest Request() const {
    HttpRequest request;
    request.url = server.BaseUrl() + "/";
    request.timeoutMs = 60000;
    request.caFile = platform::testing::SharedTestCertificates().caCert.string();
    request.connectionCache = cache;
    return request;
  }
  // Runs `request` and returns the number of the connection that carried it.
  size_t Run(const HttpRequest& request, HttpFailure expected = HttpFailure::kNone) {
    HttpTransfer transfer;
    HttpResponse response;
    transfer.Execute(request, response);
    EXPECT_EQ(response.failure, expected) << response.error;
    const auto requests = server.Requests();
    return requests.empty() ? 0 : requests.back().connection;
  }
  bool LastResumed() const { return server.Requests().back().tlsResumed; }

  FakeServer server;
  std::shared_ptr<HttpConnectionCache> cache = std::make_shared<HttpConnectionCache>();
};

TEST(HttpTransferTest, ConnectionCacheServesOneProfileOnly) {
  PersistentPeer peer;
  const size_t first = peer.Run(peer.Request());
  EXPECT_EQ(peer.Run(peer.Request()), first);
  EXPECT_EQ(peer.Run(peer.Request()), first);
  // A connection the server closes is replaced by one that resumes the TLS session.
  peer.server.QueueReply(ScriptedReply{200, "", {{"Connection", "close"}}, "ok", {}, false});
  EXPECT_EQ(peer.Run(peer.Request()), first);
  EXPECT_NE(peer.Run(peer.Request()), first);
  EXPECT_TRUE(peer.LastResumed());

  HttpRequest without = peer.Request();
  without.connectionCache.reset();
  EXPECT_NE(peer.Run(without), first);

  // Another client identity, trust or way out: a new connection and a full
  // handshake, never the session of the previous profile.
  struct Caso {
    const char* nome;
    std::function<void(HttpRequest&)> mudar;
  };
  const std::vector<Caso> casos = {
      {"identity", [](HttpRequest& r) { r.tlsIdentity = "outro"; }},
      {"TLS version", [](HttpRequest& r) { r.tlsVersion = TlsVersion::kTls12Only; }},
      {"server check", [](HttpRequest& r) { r.verifyPeer = false; }},
      {"proxy from environment", [](HttpRequest& r) { r.proxyFromEnvironment = true; }},
  };
  size_t previous = peer.Run(peer.Request());
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    HttpRequest request = peer.Request();
    caso.mudar(request);
    const size_t changed = peer.Run(request);
    EXPECT_NE(changed, previous);
    EXPECT_FALSE(peer.LastResumed());
    // Back to the first profile: its connections went with the change.
    const size_t back = peer.Run(peer.Request());
    EXPECT_NE(back, changed);
    EXPECT_NE(back, previous);
    EXPECT_EQ(peer.Run(peer.Request()), back);
    previous = back;
  }

  // A TLS hook that does not say who it presents never shares a connection.
  HttpRequest anonymous = peer.Request();
  anonymous.configureTls = [](void*) { return true; };
  const size_t hooked = peer.Run(anonymous);
  EXPECT_NE(hooked, previous);
  EXPECT_NE(peer.Run(anonymous), hooked);
  EXPECT_FALSE(peer.LastResumed());
  peer.server.Stop();
}

// One transfer runs exchange after exchange (as a component's client does):
// with a cache they share its connection and a closed one is reopened; without
// one, or with a hook that does not say who it presents, every exchange has a
// connection and a full handshake of its own.
TEST(HttpTransferTest, OneTransferForManyExchangesKeepsOnlyWhatTheCacheKeeps) {
  PersistentPeer peer;
  HttpTransfer transfer;
  const auto run = [&](const HttpRequest& request) {
    HttpResponse response;
    transfer.Execute(request, response);
    EXPECT_EQ(response.failure, HttpFailure::kNone) << response.error;
    EXPECT_EQ(response.body, "ok");
    return peer.server.Requests().back().connection;
  };
  const size_t first = run(peer.Request());
  EXPECT_EQ(run(peer.Request()), first);
  peer.server.QueueReply(ScriptedReply{200, "", {{"Connection", "close"}}, "ok", {}, false});
  EXPECT_EQ(run(peer.Request()), first);
  const size_t reopened = run(peer.Request());
  EXPECT_NE(reopened, first);
  EXPECT_TRUE(peer.LastResumed());
  EXPECT_EQ(run(peer.Request()), reopened);

  HttpRequest without = peer.Request();
  without.connectionCache.reset();
  HttpRequest anonymous = peer.Request();
  anonymous.configureTls = [](void*) { return true; };
  for (const HttpRequest* request : {&without, &anonymous}) {
    const size_t one = run(*request);
    EXPECT_NE(one, reopened);
    EXPECT_FALSE(peer.LastResumed());
    EXPECT_NE(run(*request), one);
    EXPECT_FALSE(peer.LastResumed());
  }
  EXPECT_EQ(peer.server.Requests().size(), 9u);
  peer.server.Stop();
}

TEST(HttpTransferTest, FailedExchangeLeavesNothingInTheCache) {
  PersistentPeer peer;
  ScriptedReply lento{200, "", {}, "tarde", 120s, false};
  // A time-out on a kept connection, then an abort in the middle of an exchange.
  const size_t first = peer.Run(peer.Request());
  peer.server.QueueReply(lento);
  HttpRequest curto = peer.Request();
  curto.timeoutMs = 1000;
  EXPECT_EQ(peer.Run(curto, HttpFailure::kTimeOut), first);
  const size_t afterTimeOut = peer.Run(peer.Request());
  EXPECT_NE(afterTimeOut, first);
  EXPECT_FALSE(peer.LastResumed());

  peer.server.QueueReply(lento);
  HttpTransfer transfer;
  HttpResponse response;
  const size_t before = peer.server.Requests().size();
  std::thread abortar([&] {
    EXPECT_TRUE(peer.server.WaitForRequests(before + 1, 60s));
    transfer.Abort();
  });
  transfer.Execute(peer.Request(), response);
  abortar.join();
  EXPECT_EQ(response.failure, HttpFailure::kAborted);
  const size_t afterAbort = peer.Run(peer.Request());
  EXPECT_NE(afterAbort, afterTimeOut);
  EXPECT_FALSE(peer.LastResumed());
  EXPECT_EQ(peer.Run(peer.Request()), afterAbort);
  peer.server.Stop();
}

// The process environment's proxy for the object's life (libcurl reads these
// two names).
struct ProxyDoAmbiente {
  explicit ProxyDoAmbiente(const std::string& url) {
    setenv("http_proxy", url.c_str(), 1);
    setenv("https_proxy", url.c_str(), 1);
  }
  ~ProxyDoAmbiente() {
    unsetenv("http_proxy");
    unsetenv("https_proxy");
  }
  ProxyDoAmbiente(const ProxyDoAmbiente&) = delete;
  ProxyDoAmbiente& operator=(const ProxyDoAmbiente&) = delete;
};

// A proxy in the settings is someone else's machine: what goes to this
// machine (plain HTTP with an account, say) must not pass through it, nor
// its credentials; every other name still goes through it, with them.
TEST(HttpTransferTest, NamesOfThisMachineGoAroundAConfiguredProxy) {
  const auto& certs = platform::testing::SharedTestCertificates();
  FakeServer aqui;
  aqui.SetDefaultReply(ScriptedReply{200, "", {}, "direto", {}, false});
  FakeServerOptions outroEndereco = FakeServerOptions::Https(certs);
  outroEndereco.bindAddress = "127.0.0.2";
  FakeServer outro(outroEndereco);
  outro.SetDefaultReply(ScriptedReply{200, "", {}, "direto", {}, false});
  FakeServer proxy;
  proxy.SetDefaultReply(ScriptedReply{502, "", {}, "pelo proxy", {}, false});
  const platform::testing::RefusedAddress recusado;

  const auto pedido = [&](const std::string& url, bool viaAmbiente) {
    HttpRequest request;
    request.url = url;
    request.timeoutMs = 30000;
    request.caFile = certs.caCert.string();
    request.headers = {"Authorization: Basic bG9qYTpzM2dyZWRv"};
    if (viaAmbiente) {
      request.proxyFromEnvironment = true;
    } else {
      request.proxy = "127.0.0.1:" + std::to_string(proxy.Port());
      request.proxyUser = "usuario";
      request.proxyPass = "segredo";
    }
    return request;
  };
  struct Caso {
    const char* nome;
    std::string url;
    FakeServer* par;  // null: nothing listens there
  };
  const std::string porta = ":" + std::to_string(aqui.Port());
  const std::vector<Caso> casos = {
      {"localhost", "http://localhost" + porta + "/cep", &aqui},
      {"LOCALHOST", "http://LOCALHOST" + porta + "/cep", &aqui},
      {"127.0.0.1", "http://127.0.0.1" + porta + "/cep", &aqui},
      {"another loopback address", outro.BaseUrl() + "/cep", &outro},
      {"::1", "http://[::1]:" + std::to_string(recusado.Port()) + "/cep", nullptr},
  };
  for (const bool viaAmbiente : {false, true}) {
    std::optional<ProxyDoAmbiente> ambiente;
    if (viaAmbiente) ambiente.emplace("http://usuario:segredo@127.0.0.1:" + std::to_string(proxy.Port()));
    for (const Caso& caso : casos) {
      SCOPED_TRACE(std::string(caso.nome) + (viaAmbiente ? ", proxy from the environment" : ""));
      const size_t antes = caso.par ? caso.par->Requests().size() : 0;
      HttpTransfer transfer;
      HttpResponse response;
      transfer.Execute(pedido(caso.url, viaAmbiente), response);
      EXPECT_EQ(response.body.find("pelo proxy"), std::string::npos);
      if (caso.par == nullptr) continue;
      EXPECT_EQ(response.failure, HttpFailure::kNone) << response.error;
      EXPECT_EQ(response.body, "direto");
      const auto recebidos = caso.par->Requests();
      ASSERT_EQ(recebidos.size(), antes + 1);
      EXPECT_EQ(recebidos.back().target, "/cep");
      EXPECT_EQ(recebidos.back().Header("Authorization").value_or(""), "Basic bG9qYTpzM2dyZWRv");
      EXPECT_FALSE(recebidos.back().Header("Proxy-Authorization").has_value());
    }
  }
  EXPECT_EQ(proxy.ConnectionsAccepted(), 0u);
  EXPECT_TRUE(proxy.Requests().empty());

  // An outside name still goes through the proxy, with its credentials.
  HttpTransfer transfer;
  HttpResponse response;
  transfer.Execute(pedido(std::string("https://") + TestCertificates::kOutsideHost + "/cep", false), response);
  EXPECT_NE(response.failure, HttpFailure::kNone);
  const auto pelo = proxy.Requests();
  ASSERT_EQ(pelo.size(), 1u);
  EXPECT_EQ(pelo[0].method, "CONNECT");
  EXPECT_EQ(pelo[0].target, std::string(TestCertificates::kOutsideHost) + ":443");
  EXPECT_EQ(pelo[0].Header("Proxy-Authorization").value_or(""), "Basic dXN1YXJpbzpzZWdyZWRv");
}

}  // namespace
}  // namespace platform::net
