/*
 * Exercises the postal-code lookup against local fake servers and the reply reader against literal
 * texts. The lookup tests build a TFiscalCEP, call Buscar and then check both the returned
 * addresses or error and what the servers recorded, so a request that went to the wrong place or
 * was sent needlessly shows up. The reader test needs no server.
 */
#include "packages/serviceorders/cep_os.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_server.h"
#include "platform/testing/refused_address.h"

namespace packages::serviceorders {
namespace {

using platform::testing::FakeServer;
using platform::testing::ScriptedReply;

TEST(CepOsTest, LookupSendsTheCodeAndAccountAndReadsTheAddresses) {
  FakeServer servidor;
  servidor.SetHandler([](const platform::testing::RecordedRequest& r) {
    ScriptedReply resposta;
    // The path matches the bare digits, so sending the dash would get the 404 branch and fail the
    // size check below.
    if (r.Path() == "/cep/01310100") {
      resposta.status = 200;
      resposta.body =
          R"({"enderecos":[{"cidade":"São Paulo","uf":"SP","tipo_logradouro":"Avenida","logradouro":"Paulista",)"
          R"("bairro":"Bela Vista","ibge":3550308}]})";
    } else {
      resposta.status = 404;
    }
    return resposta;
  });
  TFiscalCEP cep({servidor.BaseUrl() + "/cep/{cep}", "loja", "s3gredo", "", 60000});
  const std::vector<EnderecoCep> achados = cep.Buscar("01310-100");
  ASSERT_EQ(achados.size(), 1u);
  EXPECT_EQ(achados[0].cidade, "São Paulo");
  EXPECT_EQ(achados[0].tipoLogradouro, "Avenida");
  // The reply carries this code as a JSON number; it must come back as text.
  EXPECT_EQ(achados[0].ibge, "3550308");
  ASSERT_EQ(servidor.Requests().size(), 1u);
  EXPECT_EQ(servidor.Requests()[0].Header("Authorization"), std::optional<std::string>("Basic bG9qYTpzM2dyZWRv"));
  EXPECT_TRUE(cep.Buscar("99999-999").empty());
  // Not a code: nothing is asked.
  EXPECT_TRUE(cep.Buscar("0131/0100").empty());
  // The found code and the unknown one make two requests; the code with the slash must add none.
  EXPECT_EQ(servidor.Requests().size(), 2u);
}

TEST(CepOsTest, UnreachableServiceFailsWithoutNamingTheAccount) {
  const platform::testing::RefusedAddress recusado;
  // This address has no "{cep}", so the digits are appended to it.
  TFiscalCEP cep({recusado.HttpUrl() + "/cep/", "loja", "s3gredo", "", 30000});
  try {
    cep.Buscar("01310100");
    // Reached if Buscar returns normally; without it a lookup that reported no error would pass
    // unnoticed.
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).find("s3gredo"), std::string::npos);
    EXPECT_EQ(std::string(e.what()).find("loja"), std::string::npos);
  }
}

// The shop's proxy is another machine: a lookup service on this one is asked
// directly, so neither the account (sent in clear to it) nor the request
// passes through the proxy.
TEST(CepOsTest, LookupOnThisMachineGoesAroundTheConfiguredProxy) {
  // The two servers answer with different cities, so the city returned tells which one was asked.
  FakeServer servidor;
  servidor.SetDefaultReply(ScriptedReply{200, "", {}, R"({"cidade":"Curitiba","uf":"PR"})", {}, false});
  FakeServer proxy;
  proxy.SetDefaultReply(ScriptedReply{200, "", {}, R"({"cidade":"Proxy","uf":"XX"})", {}, false});
  const std::string url = "http://localhost:" + std::to_string(servidor.Port()) + "/cep/{cep}";
  // Buscar copies the proxy into the request unchanged, so the bypass checked here is decided by
  // the transfer layer.
  TFiscalCEP cep({url, "loja", "s3gredo", "127.0.0.1:" + std::to_string(proxy.Port()), 30000});
  const std::vector<EnderecoCep> achados = cep.Buscar("80010-000");
  ASSERT_EQ(achados.size(), 1u);
  EXPECT_EQ(achados[0].cidade, "Curitiba");
  ASSERT_EQ(servidor.Requests().size(), 1u);
  EXPECT_EQ(servidor.Requests()[0].target, "/cep/80010000");
  EXPECT_EQ(servidor.Requests()[0].Header("Authorization"), std::optional<std::string>("Basic bG9qYTpzM2dyZWRv"));
  // Counting connections rather than requests also catches a proxy connection that was opened but
  // carried no request.
  EXPECT_EQ(proxy.ConnectionsAccepted(), 0u);
}

TEST(CepOsTest, ReplyReader) {
  EXPECT_EQ(LeRespostaCep(R"({"cidade":"Curitiba","bairro":"Centro"})").size(), 1u);
  // The texts fail at different stages: "" and "{" do not parse, "[]" and "null" are not objects,
  // 5 is not a list, and the remaining ones hold items without a readable city or that are not
  // objects.
  for (const char* ruim : {"", "[]", "{", R"({"enderecos":5})", R"({"enderecos":[{"bairro":"x"}, 3]})",
                           R"({"cidade":["x"]})", "null"}) {
    EXPECT_TRUE(LeRespostaCep(ruim).empty()) << ruim;
  }
}

}  // namespace
}  // namespace packages::serviceorders
