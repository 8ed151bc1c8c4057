#include "platform/net/http_transfer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/testing/fake_server.h"
#include "platform/testing/test_certificates.h"

namespace platform::net {
namespace {

using platform::testing::FakeServer;
using platform::testing::ScriptedReply;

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
  struct Caso {
    const char* nome;
    std::function<void(FakeServer&, HttpRequest&)> preparar;
    bool https;
    HttpFailure falha;
  };
  const std::vector<Caso> casos = {
      {"refused", [](FakeServer& s, HttpRequest&) { s.Stop(); }, false, HttpFailure::kConnectionRefused},
      {"dropped",
       [](FakeServer& s, HttpRequest&) {
         ScriptedReply r;
         r.dropConnection = true;
         s.SetDefaultReply(r);
       },
       false, HttpFailure::kConnectionLost},
      {"silent peer",
       [](FakeServer& s, HttpRequest& r) {
         ScriptedReply lento;
         lento.delay = std::chrono::milliseconds(3000);
         s.SetDefaultReply(lento);
         r.timeoutMs = 300;
       },
       false, HttpFailure::kTimeOut},
      {"unknown CA", [](FakeServer&, HttpRequest&) {}, true, HttpFailure::kServerCertificate},
      {"trusted CA", [&](FakeServer&, HttpRequest& r) { r.caFile = certs.caCert.string(); }, true,
       HttpFailure::kNone},
      {"TLS hook refuses",
       [&](FakeServer&, HttpRequest& r) {
         r.caFile = certs.caCert.string();
         r.configureTls = [](void*) { return false; };
       },
       true, HttpFailure::kTls},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    FakeServer server(caso.https ? platform::testing::FakeServerOptions::Https(certs)
                                 : platform::testing::FakeServerOptions::Http());
    server.SetDefaultReply(ScriptedReply{});
    HttpRequest request;
    request.url = server.BaseUrl() + "/";
    request.timeoutMs = 5000;
    caso.preparar(server, request);
    HttpTransfer transfer;
    HttpResponse response;
    transfer.Execute(request, response);
    EXPECT_EQ(response.failure, caso.falha) << response.error;
    EXPECT_EQ(response.error.empty(), caso.falha == HttpFailure::kNone);
    server.Stop();
  }
}

TEST(HttpTransferTest, AbortEndsARunningExchange) {
  FakeServer server;
  ScriptedReply lento;
  lento.delay = std::chrono::milliseconds(5000);
  server.SetDefaultReply(lento);
  HttpTransfer transfer;
  HttpRequest request;
  request.url = server.BaseUrl() + "/";
  HttpResponse response;
  std::thread abortar([&] {
    server.WaitForRequests(1, std::chrono::milliseconds(3000));
    transfer.Abort();
  });
  const auto inicio = std::chrono::steady_clock::now();
  transfer.Execute(request, response);
  abortar.join();
  EXPECT_EQ(response.failure, HttpFailure::kAborted);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(4000));
  server.Stop();
}

}  // namespace
}  // namespace platform::net
