/*
 * Exercises the bank-slip client against fake servers on the local machine, from the request it
 * sends to the reply it gives back, and the JSON reader and writer on their own. Cliente builds a
 * configured client with short time-outs. FakeBoletos plays a working service that keeps slips,
 * while FakeServer plays peers that fail in a scripted way. The failing cases check that trouble
 * comes back as a reply with sucesso false, and that the Auth value shows up neither in the
 * message nor in the log.
 */
#include "packages/customerslips/client/boletos_interface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "packages/customerslips/client/boletos_json.h"
#include "packages/customerslips/testing/fake_boletos.h"
#include "platform/testing/fake_server.h"
#include "shared/rest/json_values.h"

namespace packages::customerslips {
namespace {

using platform::testing::FakeServer;
using platform::testing::ScriptedReply;
using shared::rest::Json;

// Given both to the fake service and to the client, and searched for in reply messages and log
// lines.
constexpr char kAuth[] = "chave-secreta-123";

// Builds a client for company 1 whose connect, send and receive limits are all limiteMs. The log
// callback keeps the bare pointer, so the vector must outlive the client; with a null pointer the
// lines are dropped.
TBoletosInterface Cliente(const std::string& url, std::vector<std::string>* log, int limiteMs = 1000) {
  shared::rest::RestTimeouts prazos;
  prazos.connectMs = limiteMs;
  prazos.sendMs = limiteMs;
  prazos.receiveMs = limiteMs;
  TBoletosInterface cliente({}, prazos, [log](const std::string& linha) {
    if (log != nullptr) log->push_back(linha);
  });
  TBoletosConfig config;
  config.tipo = 1;
  config.auth = kAuth;
  config.url = url;
  config.empresa = 1;
  cliente.SetConfig(config);
  return cliente;
}

TEST(BoletosInterface, ListsWithTheIdsAndTheAuthorizationAndReadsTheSlipsExactly) {
  testing::FakeBoletos fake(kAuth);
  TBoleto boleto;
  boleto.CrecId = 7;
  boleto.EmprId = 1;
  boleto.ClieId = 3;
  boleto.Pago = "F";
  boleto.DataVencimento = "05/03/2025";
  boleto.JurosReal = 0.1 + 0.2;  // not representable in short decimal form
  boleto.ValorCobrado = 100;
  boleto.ValorPago = 95.5;
  boleto.Demostrativo1 = "PARCELA 1";
  fake.Guarda(boleto);

  // The extra slash at the end of the address must not reach the request: the path checked below
  // is still /boletos/listar.
  TBoletosInterface cliente = Cliente(fake.Url() + "/", nullptr);
  // Receivable 8 has no slip at the fake, so the two ids asked for bring back one slip.
  const TBoletosResp resposta = cliente.ListarBoletos("", "", "7,8", "", "");
  ASSERT_TRUE(resposta.sucesso) << resposta.mensagem;
  ASSERT_EQ(resposta.boletos.size(), 1u);
  const TBoleto& lido = resposta.boletos[0];
  EXPECT_EQ(lido.CrecId, 7);
  EXPECT_EQ(lido.Pago, "F");
  EXPECT_EQ(lido.DataVencimento, "05/03/2025");
  // Compared as exact doubles: the amount has to survive writing and reading without losing a
  // single bit.
  EXPECT_EQ(lido.JurosReal, 0.1 + 0.2);
  EXPECT_EQ(lido.ValorPago, 95.5);
  EXPECT_EQ(lido.Demostrativo1, "PARCELA 1");

  const auto pedidos = fake.Servidor().Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].method, "POST");
  EXPECT_EQ(pedidos[0].Path(), "/boletos/listar");
  EXPECT_EQ(pedidos[0].Header("Authorization").value_or(""), kAuth);
  EXPECT_EQ(Json::parse(pedidos[0].body).at("CrecIds"), "7,8");
}

TEST(BoletosInterface, TypedOperationsCarryTheReceivableAndCompany) {
  testing::FakeBoletos fake(kAuth);
  TBoleto boleto;
  boleto.CrecId = 9;
  boleto.EmprId = 1;
  boleto.Pago = "A";
  fake.Guarda(boleto);
  TBoletosInterface cliente = Cliente(fake.Url(), nullptr);

  // The paid mark goes first, because the removal takes away the slip that the status check reads.
  EXPECT_TRUE(cliente.MarcarBoletoPago(9, 1).sucesso);
  EXPECT_EQ(fake.Boleto(9)->Pago, "F");
  EXPECT_TRUE(cliente.ExcluirBoleto(9, 1).sucesso);
  EXPECT_FALSE(fake.Boleto(9).has_value());
  const Json pago = Json::parse(fake.Corpos("marcar-pago").at(0));
  EXPECT_EQ(pago.at("CrecId"), 9);
  EXPECT_EQ(pago.at("EmprId"), 1);
  // No statement text travels to the service any more.
  for (const auto& pedido : fake.Servidor().Requests()) EXPECT_EQ(pedido.body.find("BOLETO"), std::string::npos);
}

TEST(BoletosInterface, FailuresComeBackAsRepliesWithAMessageAndNeverLeakTheAuth) {
  struct Caso {
    const char* nome;
    ScriptedReply resposta;
  };
  ScriptedReply erro500;
  erro500.status = 500;
  erro500.body = "falhou";
  ScriptedReply malformado;
  malformado.body = "{\"Sucesso\": tru";
  ScriptedReply semSucesso;
  semSucesso.body = "{\"Mensagem\":\"x\"}";
  ScriptedReply listaErrada;
  // Announces success, yet its list holds numbers instead of objects, so the whole reply has to
  // count as a failure.
  listaErrada.body = "{\"Sucesso\":true,\"Boletos\":[1,2]}";
  ScriptedReply parado;
  parado.delay = std::chrono::seconds(120);  // Stop cuts it short
  parado.body = "{\"Sucesso\":true}";
  const std::vector<Caso> casos = {{"HTTP 500", erro500},
                                   {"malformed JSON", malformado},
                                   {"no Sucesso member", semSucesso},
                                   {"slip list of numbers", listaErrada},
                                   {"stalled peer", parado}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    FakeServer servidor;
    servidor.SetDefaultReply(caso.resposta);
    std::vector<std::string> log;
    // The limit of 2000 ms runs out long before the stalled peer's 120 seconds, so that case ends
    // by time-out.
    TBoletosInterface cliente = Cliente(servidor.BaseUrl(), &log, 2000);
    TBoletosResp resposta;
    ASSERT_NO_THROW(resposta = cliente.ListarBoletos("", "", "1", "", ""));
    EXPECT_FALSE(resposta.sucesso);
    EXPECT_FALSE(resposta.mensagem.empty());
    EXPECT_EQ(resposta.mensagem.find(kAuth), std::string::npos);
    // One failed call writes exactly one log line.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].find(kAuth), std::string::npos);
    servidor.Stop();
  }
}

TEST(BoletosInterface, RefusesPlainHttpBeyondLoopbackAndAMissingAddressWithoutSending) {
  const std::vector<std::pair<std::string, bool>> casos = {{"https://boletos.example.com", true},
                                                           {"http://127.0.0.1:8080", true},
                                                           {"http://localhost:8080", true},
                                                           {"http://boletos.example.com", false},
                                                           {"HTTP://10.0.0.1", false},
                                                           {"ftp://127.0.0.1", false}};
  // Both scheme and host decide: capitals in HTTP do not get a remote host through, and a loopback
  // host does not make up for ftp.
  for (const auto& [url, aceito] : casos) {
    SCOPED_TRACE(url);
    EXPECT_EQ(EnderecoBoletosPermitido(url), aceito);
  }
  std::vector<std::string> log;
  EXPECT_FALSE(Cliente("http://boletos.example.com", &log).EnviarBoletos("", "", "1", "", "").sucesso);
  const TBoletosResp vazio = Cliente("", &log).ListarBoletos("", "", "1", "", "");
  EXPECT_FALSE(vazio.sucesso);
  // With no address configured, the message names the setting to fill in.
  EXPECT_NE(vazio.mensagem.find("Url"), std::string::npos);
}

TEST(BoletosJson, SlipRoundTripsThroughTheWriterAndReader) {
  TBoleto b;
  b.Id = 1;
  b.CrecId = 2;
  b.NossoNumero = "90000000123";
  b.DataVencimento = "31/12/2025";
  b.ValorCobrado = 1234.56;
  b.JurosReal = 0.033;
  b.Instrucao4 = "NÃO RECEBER APÓS";
  b.Email_Copia = "COPIA@LOJA.COM";
  // The slip is wrapped in a reply by hand, because the reader takes whole replies and not single
  // slips.
  const TBoletosResp r = LerRespostaBoletos("{\"Sucesso\":true,\"Boletos\":[" + BoletoParaJson(b) + "]}");
  ASSERT_EQ(r.boletos.size(), 1u);
  EXPECT_EQ(r.boletos[0].NossoNumero, b.NossoNumero);
  EXPECT_EQ(r.boletos[0].ValorCobrado, b.ValorCobrado);
  EXPECT_EQ(r.boletos[0].JurosReal, b.JurosReal);
  EXPECT_EQ(r.boletos[0].Instrucao4, b.Instrucao4);
  EXPECT_EQ(r.boletos[0].Email_Copia, b.Email_Copia);
  const Json alteracao = Json::parse(AlteracaoParaJson(b, 1));
  // CrecId and EmprId, three statement lines, four instruction lines, Assunto and Email_Copia: 2 +
  // 3 + 4 + 2 = 11. EmprId comes from the second argument, as b.EmprId is not set here.
  EXPECT_EQ(alteracao.size(), 11u);
  EXPECT_EQ(alteracao.at("EmprId"), 1);
  EXPECT_FALSE(alteracao.contains("ValorCobrado"));
}

}  // namespace
}  // namespace packages::customerslips
