/*
 * Checks the address rule at two levels: as a pure function over a table of addresses, then
 * through HttpTransfer against servers listening on 127.0.0.2. The transfer test first sends in
 * clear and expects a refusal with no connection counted. It then uses the same request, transfer
 * and response objects over TLS and expects the reply to arrive.
 */
#include "platform/net/outside_address.h"

#include <gtest/gtest.h>

#include "platform/net/http_transfer.h"
#include "platform/testing/fake_server.h"
#include "platform/testing/test_certificates.h"

namespace platform::net {
namespace {

using platform::testing::FakeServer;
using platform::testing::FakeServerOptions;
using platform::testing::ScriptedReply;

TEST(OutsideAddressTest, OnlyHttpsOrPlainHttpToThisMachineIsAccepted) {
  struct Caso {
    const char* url;
    bool aceito;
  } casos[] = {
      {"https://api.exemplo.com.br/v1", true},
      {"HTTPS://api.exemplo.com.br", true},
      {"https://127.0.0.2:8443/", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://localhost/x", true},
      {"HTTP://LocalHost:81/", true},
      {"http://[::1]:8080/", true},
      {"http://api.exemplo.com.br/v1", false},
      {"http://127.0.0.2:8080/", false},
      {"http://10.0.0.5/", false},
      {"http://127.0.0.1.exemplo.com/", false},
      {"http://127.0.0.1@exemplo.com/", false},
      {"http://localhost.exemplo.com/", false},
      {"ftp://127.0.0.1/", false},
      {"127.0.0.1:8080/x", false},
      {"", false},
      {"https://", false},
  };
  for (const Caso& caso : casos) {
    const std::optional<std::string> recusa = PlainTextRefusal(caso.url);
    EXPECT_EQ(!recusa.has_value(), caso.aceito) << caso.url;
    if (recusa) {
      EXPECT_NE(recusa->find("use https://"), std::string::npos) << *recusa;
    }
  }
  EXPECT_TRUE(IsLocalHostName("::1"));
  EXPECT_FALSE(IsLocalHostName("127.0.0.2"));
}

// A peer on another loopback address stands for an outside host: a token in
// the headers never reaches it, not even a connection is made.
TEST(OutsideAddressTest, PlainHttpToAnOutsideHostIsRefusedBeforeAnyByteIsSent) {
  FakeServerOptions opcoes = FakeServerOptions::Http();
  opcoes.bindAddress = "127.0.0.2";
  FakeServer fora(opcoes);
  fora.SetDefaultReply(ScriptedReply{});
  ASSERT_EQ(fora.BaseUrl().rfind("http://127.0.0.2:", 0), 0u);
  HttpRequest request;
  request.method = "POST";
  // The query value is a marker: the error text is searched for it below, to show that the message
  // names the host without repeating the address.
  request.url = fora.BaseUrl() + "/v4/cupons?chave=segredo";
  request.headers = {"Authorization: token-secreto"};
  request.timeoutMs = 60000;
  HttpTransfer transfer;
  HttpResponse response;
  transfer.Execute(request, response);
  EXPECT_EQ(response.failure, HttpFailure::kAddressRefused);
  EXPECT_NE(response.error.find("servidor 127.0.0.2"), std::string::npos) << response.error;
  EXPECT_EQ(response.error.find("segredo"), std::string::npos) << response.error;
  fora.Stop();
  EXPECT_EQ(fora.ConnectionsAccepted(), 0u);
  EXPECT_TRUE(fora.Requests().empty());

  // The same peer over TLS is reached (its certificate names 127.0.0.2).
  FakeServerOptions tls = FakeServerOptions::Https(platform::testing::SharedTestCertificates());
  tls.bindAddress = "127.0.0.2";
  FakeServer seguro(tls);
  seguro.SetDefaultReply(ScriptedReply{200, "", {}, "ok", {}, false});
  request.url = seguro.BaseUrl() + "/";
  request.caFile = platform::testing::SharedTestCertificates().caCert.string();
  // The response still holds the refusal from the first call, so this also requires Execute to
  // replace the old failure and error.
  transfer.Execute(request, response);
  EXPECT_EQ(response.failure, HttpFailure::kNone) << response.error;
  EXPECT_EQ(response.body, "ok");
  seguro.Stop();

  // Tests never listen beyond the loopback network.
  FakeServerOptions externo = FakeServerOptions::Http();
  externo.bindAddress = "10.0.0.1";
  // Braces are needed here: with parentheses the statement would declare a new variable called
  // externo instead of building a server from the options.
  EXPECT_THROW(FakeServer{externo}, std::runtime_error);
}

}  // namespace
}  // namespace platform::net
