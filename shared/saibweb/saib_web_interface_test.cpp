/*
 * Drives the SaibWeb client against a scripted local HTTP peer and checks both ends of the
 * exchange: the object handed to the caller and the requests the peer recorded. A typical test
 * scripts the replies, points a client at the peer with SetConfig, makes the call and then
 * compares results, bodies and request counts. Replies have to be scripted before the call, since
 * the call returns only when its attempts are over. The retry table runs its rows on parallel
 * threads and also measures time, while the reader cases parse texts directly with no peer at all.
 */
#include "shared/saibweb/saib_web_interface.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <future>
#include <optional>

#include "platform/testing/fake_server.h"
#include "platform/testing/refused_address.h"
#include "platform/testing/test_certificates.h"

namespace shared::saibweb {
namespace {

using platform::testing::FakeServer;
using platform::testing::RefusedAddress;
using platform::testing::RecordedRequest;
using platform::testing::ScriptedReply;
using Clock = std::chrono::steady_clock;

// Distinctive enough that searching an error text for it shows whether the token leaked; it is
// also the value expected in the Authorization header.
constexpr const char* kToken = "tok-SEGREDO-123";

// Gives a configuration the client accepts. Tests that need a bad one change a single field of it,
// so a refusal can be traced to that field. The id only has to differ from -999, which counts as
// not configured.
TSaibWebConfig Configuracao(const std::string& baseUrl) {
  TSaibWebConfig config;
  config.id = 7;
  config.token = kToken;
  config.baseUrl = baseUrl;
  return config;
}

// The retry table passes 401 and 500 with a well-formed object as the body, so the status, not the
// text, is what makes those attempts fail.
ScriptedReply Json(std::string body, int status = 200) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.headers = {{"Content-Type", "application/json"}};
  return reply;
}

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. On
// malformed text the failures are recorded and an empty object comes back, so lookups by the
// caller yield defaults instead of crashing.
QJsonObject Objeto(const std::string& text) {
  QJsonParseError error{};
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  EXPECT_TRUE(doc.isObject()) << text;
  return doc.object();
}

// True when the keys appear in `json` in the given order, each exactly once.
::testing::AssertionResult ChavesEmOrdem(const std::string& json, const std::vector<std::string>& chaves) {
  // Works on the raw text because QJsonObject does not keep the order in which the members were
  // written.
  size_t anterior = 0;
  for (const std::string& chave : chaves) {
    // The quotes and the colon keep a key from matching inside a longer key or a value. They also
    // demand compact JSON: a blank before the colon would make a key that is there count as
    // missing.
    const std::string marca = "\"" + chave + "\":";
    const size_t pos = json.find(marca);
    if (pos == std::string::npos) return ::testing::AssertionFailure() << chave << " missing in " << json;
    // Searching on from pos + 1 finds a second occurrence, which a parser would silently merge
    // into one member.
    if (json.find(marca, pos + 1) != std::string::npos) return ::testing::AssertionFailure() << chave << " twice";
    if (pos < anterior) return ::testing::AssertionFailure() << chave << " out of order in " << json;
    anterior = pos;
  }
  return ::testing::AssertionSuccess();
}

// The bytes are read as unsigned because plain char may be signed: the first UTF-8 byte of "ã" is
// 0xC3, which is 195 unsigned but -61 signed, and -61 would pass the comparison.
bool SoAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c > 0x7F) return false;
  }
  return true;
}

// ---------------------------------------------------------------- retry table

constexpr int kFolgaMs = 30000;

// The first three scenarios answer over HTTP and the last two fail at the connection. In the table
// only those last two cost a pause before the next attempt.
enum class Cenario { kRespostaVazia, kHttp401, kHttp500, kConexaoCaida, kConexaoRecusada };

// There is no default label, so a compiler that checks enum switches can point out a new
// enumerator left without a name. The last return serves values outside the enum.
const char* Nome(Cenario c) {
  switch (c) {
    case Cenario::kRespostaVazia: return "empty reply";
    case Cenario::kHttp401: return "401";
    case Cenario::kHttp500: return "500";
    case Cenario::kConexaoCaida: return "connection dropped";
    case Cenario::kConexaoRecusada: return "connection refused";
  }
  return "";
}

enum class Operacao { kAbrirCaixa, kFecharCaixa, kGetEstoques, kSaibWebOnline, kInserirCupomFiscal };

// Requests and pauses are counted apart because not every retry waits: an empty reply to
// AbrirCaixa gives 3 requests and 0 pauses, a dropped connection 4 requests and 3 pauses.
struct Linha {
  Operacao operacao;
  Cenario cenario;
  size_t pedidos;   // requests the peer sees (not counted when refused)
  int pausas;       // 1000 ms pauses before reconnecting
  bool comResposta;  // a reply object comes back
};

// sucesso starts as true so that a later check for false passes only if a reply object came back
// and its value was copied here.
struct Resultado {
  size_t pedidos = 0;
  std::chrono::milliseconds decorrido{0};
  bool comResposta = false;
  bool sucesso = true;
  std::string mensagem, erro;
};

// Runs one row on its own thread with its own peer and client. It asserts nothing and returns
// plain values, because SCOPED_TRACE applies only to the thread that set it; the checks are made
// by the test thread.
Resultado Rodar(const Linha& linha) {
  FakeServer server;
  // Held for the whole call: a stopped peer's port could go to another row's peer.
  std::optional<RefusedAddress> recusado;
  // Only the refused scenario replaces this address. The peer exists in that case too but is never
  // contacted, so its request count stays at 0.
  std::string base = server.BaseUrl();
  switch (linha.cenario) {
    // A default reply is given to every request, so each retry meets the same failure and the
    // client runs to its limit.
    case Cenario::kRespostaVazia: server.SetDefaultReply(Json("")); break;
    case Cenario::kHttp401: server.SetDefaultReply(Json("{\"x\":1}", 401)); break;
    case Cenario::kHttp500: server.SetDefaultReply(Json("{\"x\":1}", 500)); break;
    case Cenario::kConexaoCaida: {
      ScriptedReply drop;
      // The peer accepts the connection and takes the request but sends no reply, which is why the
      // table can count requests for this scenario and not for a refused connection.
      drop.dropConnection = true;
      server.SetDefaultReply(drop);
      break;
    }
    case Cenario::kConexaoRecusada: base = recusado.emplace().HttpUrl(); break;
  }
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(base));
  Resultado r;
  // A generic lambda, so that it takes whichever pointer type the coupon and the probe return. The
  // fields are copied out because the returned object lives only until the end of the statement
  // that made the call.
  const auto guardar = [&r](const auto& resposta) {
    r.comResposta = resposta != nullptr;
    if (resposta) {
      r.sucesso = resposta->sucesso;
      r.mensagem = resposta->mensagem;
      r.erro = resposta->erro;
    }
  };
  // The clock starts after the peer and the client are set up, so the time measured is that of the
  // attempts and pauses. A steady clock is not moved by changes to the system time.
  const auto inicio = Clock::now();
  switch (linha.operacao) {
    // For these three only the presence of a reply matters, so the message fields of the result
    // keep their initial values.
    case Operacao::kAbrirCaixa: r.comResposta = cliente.AbrirCaixa("1") != nullptr; break;
    case Operacao::kFecharCaixa: r.comResposta = cliente.FecharCaixa("1") != nullptr; break;
    case Operacao::kGetEstoques: r.comResposta = cliente.GetEstoques(1, 50, "", "") != nullptr; break;
    case Operacao::kInserirCupomFiscal: guardar(cliente.InserirCupomFiscal("3519", 1, "PGE+", "", "", "", "1")); break;
    case Operacao::kSaibWebOnline: guardar(cliente.SaibWebOnline()); break;
  }
  r.decorrido = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - inicio);
  r.pedidos = server.Requests().size();
  return r;
}

// Three rules can be read from the rows. A 401 ends the call after one request. A 500 is asked
// again without a pause. A lost connection is tried again after 1000 ms, three times, or twice for
// the probe: a dropped connection therefore shows 4 requests, or 3 for the probe.
TEST(TSaibWebInterfaceTest, RetriesFollowTheTable) {
  using O = Operacao;
  using C = Cenario;
  // The columns are operation, scenario, requests, pauses and whether a reply object comes back.
  // Rows stand in blocks of five, one block for each operation, with the scenarios in the same
  // order in each block.
  const std::vector<Linha> tabela = {
      // A reply that cannot be read is asked for again until three attempts.
      {O::kAbrirCaixa, C::kRespostaVazia, 3, 0, false},
      {O::kAbrirCaixa, C::kHttp401, 1, 0, false},
      {O::kAbrirCaixa, C::kHttp500, 3, 0, false},
      {O::kAbrirCaixa, C::kConexaoCaida, 4, 3, false},
      {O::kAbrirCaixa, C::kConexaoRecusada, 0, 3, false},
      {O::kFecharCaixa, C::kRespostaVazia, 3, 0, false},
      {O::kFecharCaixa, C::kHttp401, 1, 0, false},
      {O::kFecharCaixa, C::kHttp500, 3, 0, false},
      {O::kFecharCaixa, C::kConexaoCaida, 4, 3, false},
      {O::kFecharCaixa, C::kConexaoRecusada, 0, 3, false},
      // A listing that is not a JSON object ends the call at once.
      {O::kGetEstoques, C::kRespostaVazia, 1, 0, false},
      {O::kGetEstoques, C::kHttp401, 1, 0, false},
      {O::kGetEstoques, C::kHttp500, 3, 0, false},
      {O::kGetEstoques, C::kConexaoCaida, 4, 3, false},
      {O::kGetEstoques, C::kConexaoRecusada, 0, 3, false},
      // A coupon always comes back, unread (sucesso false, the cause in
      // erro) when no attempt gave a readable reply.
      {O::kInserirCupomFiscal, C::kRespostaVazia, 3, 0, true},
      {O::kInserirCupomFiscal, C::kHttp401, 1, 0, true},
      {O::kInserirCupomFiscal, C::kHttp500, 3, 0, true},
      {O::kInserirCupomFiscal, C::kConexaoCaida, 4, 3, true},
      {O::kInserirCupomFiscal, C::kConexaoRecusada, 0, 3, true},
      // The probe starts one attempt in, and always answers.
      {O::kSaibWebOnline, C::kRespostaVazia, 2, 0, true},
      {O::kSaibWebOnline, C::kHttp401, 1, 0, true},
      {O::kSaibWebOnline, C::kHttp500, 2, 0, true},
      {O::kSaibWebOnline, C::kConexaoCaida, 3, 2, true},
      {O::kSaibWebOnline, C::kConexaoRecusada, 0, 2, true},
  };
  // Rows run side by side: each has its own peer and client, and the pauses
  // would otherwise add up to half a minute.
  std::vector<std::future<Resultado>> futuros;
  // launch::async forces a thread for each row; a deferred task would run only inside get(), one
  // after another. The pausas column sums to 28, so in sequence the pauses alone would take 28 s,
  // against 3 s for the longest row here. std::async copies the row, so the thread holds no
  // reference into the table.
  for (const Linha& linha : tabela) futuros.push_back(std::async(std::launch::async, Rodar, linha));
  // Results are collected in table order, whichever row ends first. get() also rethrows in this
  // thread any exception raised in the row.
  for (size_t i = 0; i < tabela.size(); ++i) {
    const Linha& linha = tabela[i];
    // The trace names the scenario but not the operation, which follows from the row number. For
    // row 17, 17 / 5 = 3 is the fourth block, InserirCupomFiscal, and the remainder 2 is the third
    // scenario, the 500.
    SCOPED_TRACE("row " + std::to_string(i) + ": " + Nome(linha.cenario));
    const Resultado r = futuros[i].get();
    // A refused connection never reaches this peer, so a count would say nothing about the
    // attempts. For those rows the lower time bound is what shows that the retries took place.
    if (linha.cenario != Cenario::kConexaoRecusada) {
      EXPECT_EQ(r.pedidos, linha.pedidos);
    }
    EXPECT_EQ(r.comResposta, linha.comResposta);
    // With 3 pauses the call must last at least 3000 ms and less than 33000 ms. For rows without
    // pauses this bound is 0 and holds trivially.
    EXPECT_GE(r.decorrido.count(), 1000 * linha.pausas);
    // Generous: a busy machine stretches every attempt; the pauses are held
    // by the lower bound and the attempts by the peer's count.
    EXPECT_LT(r.decorrido.count(), 1000 * linha.pausas + kFolgaMs);
    if (linha.operacao == Operacao::kSaibWebOnline) {
      EXPECT_FALSE(r.sucesso);
      // An empty body has its own fixed texts, the ones TSaibWebOnlineResp::Ler sets for an empty
      // text. The other scenarios carry a general text with the cause in brackets at its end.
      if (linha.cenario == Cenario::kRespostaVazia) {
        EXPECT_EQ(r.mensagem, "Verificação SaibWeb Online!");
        EXPECT_EQ(r.erro, "Não foi possível verificar se o SaibWeb está online.");
      } else {
        EXPECT_EQ(r.mensagem, "SaibWebOnline");
        // rfind with position 0 can match only at the start of the text, so this is a prefix test;
        // what follows the bracket varies with the scenario and is not compared.
        EXPECT_EQ(r.erro.rfind("Não foi possível verificar se a integração com SaibWeb está ativa. Verifique a "
                               "conexão de internet [",
                               0),
                  0u)
            << r.erro;
        EXPECT_EQ(r.erro.back(), ']');
      }
      // The cause in brackets comes from the failed attempt, so this guards against request
      // details, and the token with them, reaching a text shown to a user.
      EXPECT_EQ(r.erro.find(kToken), std::string::npos);
    }
    if (linha.operacao == Operacao::kInserirCupomFiscal) {
      EXPECT_FALSE(r.sucesso);
      // The message stays empty because no answer from the service was read; the explanation goes
      // into erro alone.
      EXPECT_EQ(r.mensagem, "");
      // The reply says why the sale is still owed, never with the token.
      if (linha.cenario == Cenario::kRespostaVazia) {
        EXPECT_EQ(r.erro, "O SaibWeb não deu uma resposta legível ao cupom fiscal.");
      } else {
        EXPECT_EQ(r.erro.rfind("Não foi possível enviar o cupom fiscal ao SaibWeb [", 0), 0u) << r.erro;
        EXPECT_EQ(r.erro.back(), ']');
      }
      if (linha.cenario == Cenario::kHttp401) {
        // The status has to show in the cause, so that a token the service refuses can be told
        // from a connection that failed.
        EXPECT_NE(r.erro.find("401"), std::string::npos) << r.erro;
      }
      EXPECT_EQ(r.erro.find(kToken), std::string::npos);
    }
  }
}

// An object without members is valid JSON but says nothing, so it is handled like an empty body:
// three attempts, then null. The rejected text is not kept either, which is why LastJson stays
// empty.
TEST(TSaibWebInterfaceTest, EmptyObjectIsNotAReply) {
  FakeServer server;
  server.SetDefaultReply(Json("{}"));
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl()));
  EXPECT_EQ(cliente.AbrirCaixa("3"), nullptr);
  EXPECT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(cliente.LastJson(), "");
}

// ------------------------------------------------------------ configuration

TEST(TSaibWebInterfaceTest, MissingConfigurationRaisesBeforeAnyRequest) {
  FakeServer server;
  // configurar changes the client it is given, or leaves it alone in the case that never calls
  // SetConfig; mensagem is the exact text the exception must carry.
  struct Caso {
    const char* nome;
    std::function<void(TSaibWebInterface&)> configurar;
    const char* mensagem;
  };
  // Two messages are told apart: no configuration at all, which includes the id -999, and a
  // configuration whose token or address is empty. The -999 case has a good token and address, so
  // the id alone causes its refusal.
  const std::vector<Caso> casos = {
      {"never configured", [](TSaibWebInterface&) {}, "Você não inicializou o componente com a configuração"},
      {"id -999",
       [&](TSaibWebInterface& c) {
         auto config = Configuracao(server.BaseUrl());
         config.id = -999;
         c.SetConfig(config);
       },
       "Você não inicializou o componente com a configuração"},
      {"empty token",
       [&](TSaibWebInterface& c) {
         auto config = Configuracao(server.BaseUrl());
         config.token.clear();
         c.SetConfig(config);
       },
       "Configure a integração com Saibweb em Adm. Sistema -> Configurações"},
      {"empty base address",
       [&](TSaibWebInterface& c) { c.SetConfig(Configuracao("")); },
       "Configure a integração com Saibweb em Adm. Sistema -> Configurações"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new client for each case, so that no setting carries over from the case before.
    TSaibWebInterface cliente;
    caso.configurar(cliente);
    // The lambdas hold the client by reference and are run within the same pass of the loop. They
    // cover both coupon calls, two listings, a cash register call and the probe, so the check
    // cannot be missing from just one kind of call.
    const std::vector<std::function<void()>> chamadas = {
        [&] { (void)cliente.AbrirCaixa("1"); },
        [&] { (void)cliente.GetProdutos(1, 1, "", "", -999); },
        [&] { (void)cliente.GetSelect(1, "select 1", 1); },
        [&] { (void)cliente.InserirCupomFiscal("k", 1, "x", "", "", "", ""); },
        [&] { (void)cliente.InserirCupomFiscalCancelado("k", 1, "x"); },
        [&] { (void)cliente.SaibWebOnline(); },
    };
    for (const auto& chamada : chamadas) {
      // A try block instead of EXPECT_THROW, because the text is compared as well as the type. An
      // exception of another type is not caught here and fails the test.
      try {
        chamada();
        ADD_FAILURE() << "no exception";
      } catch (const ESaibWebConfiguracao& e) {
        EXPECT_STREQ(e.what(), caso.mensagem);
      }
    }
  }
  // The cases with a bad id or an empty token know the peer's address, so an empty record shows
  // that they stopped before sending and not for want of a destination.
  EXPECT_TRUE(server.Requests().empty());
}

// Token and address as the settings hold them: pasted with blanks or a line
// break at their ends, typed with or without the final "/". A line break
// inside the token would write request lines of its own: such a setting is
// refused before anything is sent.
TEST(TSaibWebInterfaceTest, TokenAndAddressAreTakenAsTypedInTheSettings) {
  FakeServer server;
  server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"aberto"})"));
  const std::string base = server.BaseUrl();
  struct Caso {
    const char* nome;
    std::string token;
    std::string baseUrl;
    const char* caminho;  // nullptr: refused as not configured
  };
  // The accepted cases show that blanks are removed at both ends and that one final slash does not
  // double: an address ending in "/api/" followed by CR LF still gives the path
  // "/api/v1/caixas/abrir".
  const std::vector<Caso> casos = {
      {"blanks and CR LF around the token", std::string(" \t") + kToken + " \r\n", base, "/v1/caixas/abrir"},
      {"address with its final slash", kToken, base + "/", "/v1/caixas/abrir"},
      {"address with a path, blanks and CR LF", kToken, " " + base + "/api/\r\n", "/api/v1/caixas/abrir"},
      {"line break inside the token", std::string(kToken) + "\r\nX-Injetado: 1", base, nullptr},
      {"line break inside the address", kToken, base + "/a\nb", nullptr},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // One peer serves all the cases and its record keeps growing, so each case is measured from
    // the count it started with.
    const size_t antes = server.Requests().size();
    TSaibWebConfig config = Configuracao(caso.baseUrl);
    config.token = caso.token;
    TSaibWebInterface cliente;
    cliente.SetConfig(config);
    // Cleaning happens when the value is used, not when it is stored. Code that shows or saves the
    // configuration again gets the text exactly as it was typed.
    EXPECT_EQ(cliente.Config().token, caso.token) << "the record keeps what the settings hold";
    if (caso.caminho == nullptr) {
      try {
        (void)cliente.AbrirCaixa("1");
        ADD_FAILURE() << "no exception";
      } catch (const ESaibWebConfiguracao& e) {
        EXPECT_STREQ(e.what(), "Configure a integração com Saibweb em Adm. Sistema -> Configurações");
      }
      EXPECT_EQ(server.Requests().size(), antes);
      continue;
    }
    EXPECT_NE(cliente.AbrirCaixa("1"), nullptr);
    // ASSERT stops the test here, because back() on an empty list would be undefined.
    ASSERT_EQ(server.Requests().size(), antes + 1);
    const RecordedRequest pedido = server.Requests().back();
    EXPECT_EQ(pedido.target, caso.caminho);
    // In the first case the stored token has blanks, a tab and CR LF around it; the header must
    // hold the bare token.
    EXPECT_EQ(pedido.Header("Authorization"), kToken);
    EXPECT_FALSE(pedido.Header("X-Injetado").has_value());
  }
}

// ------------------------------------------------------------------- bodies

TEST(TSaibWebInterfaceTest, CouponBodyCarriesEveryValueTwiceInPlainAscii) {
  FakeServer server;
  server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"ok","dados":{"id":1}})"));
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl()));
  // The values differ from each other so that swapped fields would show: "5" must arrive as
  // caixaId, "9" as estoqueId and "77" as codigoOriginal. The accents in the route test the
  // escaping.
  auto resposta = cliente.InserirCupomFiscal("3519", 42, "PGE+", "Rota ação", "5", "9", "77");
  ASSERT_NE(resposta, nullptr);
  EXPECT_TRUE(resposta->sucesso);
  // dados is kept as JSON text and not parsed, so its spelling is compared as a string.
  EXPECT_EQ(resposta->dados, R"({"id":1})");

  ASSERT_EQ(server.Requests().size(), 1u);
  const RecordedRequest pedido = server.Requests()[0];
  EXPECT_EQ(pedido.method, "POST");
  EXPECT_EQ(pedido.target, "/v4/cuponsfiscais/inserircupomfiscal");
  EXPECT_EQ(pedido.Header("Authorization"), kToken);
  EXPECT_EQ(pedido.Header("Accept"), "application/json");
  EXPECT_EQ(pedido.Header("Content-Type"), "application/json");
  EXPECT_TRUE(SoAscii(pedido.body)) << pedido.body;

  const QJsonObject corpo = Objeto(pedido.body);
  // Nine members: the seven values, the cancelada flag and _Json, which repeats the seven values.
  EXPECT_EQ(corpo.size(), 9);
  EXPECT_EQ(corpo["rotaId"].toString(), QString::fromUtf8("Rota ação"));
  EXPECT_EQ(corpo["caixaId"].toString(), "5");
  EXPECT_EQ(corpo["numeroChaveNf"].toString(), "3519");
  // The type is checked first because toInt() on a string gives 0: a number sent as text would
  // otherwise show up only as a wrong value.
  EXPECT_TRUE(corpo["numeroNf"].isDouble());
  EXPECT_EQ(corpo["numeroNf"].toInt(), 42);
  EXPECT_EQ(corpo["estoqueId"].toString(), "9");
  EXPECT_EQ(corpo["codigoOriginal"].toString(), "77");
  EXPECT_EQ(corpo["xmlNf"].toString(), "PGE+");
  EXPECT_EQ(corpo["cancelada"], QJsonValue(false));

  // _Json is a string that itself holds JSON, so it has to be parsed a second time. Taking the
  // string out undoes the outer escaping.
  const std::string interno = corpo["_Json"].toString().toStdString();
  EXPECT_TRUE(ChavesEmOrdem(interno, {"numeroChaveNf", "numeroNf", "xmlNf", "rotaId", "caixaId", "codigoOriginal",
                                      "estoqueId"}));
  const QJsonObject json = Objeto(interno);
  // Seven and not nine: the inner text has neither the cancelada flag nor a _Json of its own.
  EXPECT_EQ(json.size(), 7);
  EXPECT_EQ(json["numeroNf"].toInt(), 42);
  EXPECT_EQ(json["rotaId"].toString(), QString::fromUtf8("Rota ação"));
  EXPECT_EQ(cliente.LastJson(), R"({"sucesso":true,"mensagem":"ok","dados":{"id":1}})");
}

// The cancelled form takes only key, number and XML, so the other four values go out as empty
// strings. It has its own path, and the flag is set only in the outer object, not in the inner
// text.
TEST(TSaibWebInterfaceTest, CancelledCouponLeavesRouteRegisterAndStockEmpty) {
  FakeServer server;
  server.SetDefaultReply(Json(R"({"sucesso":true})"));
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl()));
  (void)cliente.InserirCupomFiscalCancelado("3519", 42, "PGNhbmM+");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/v4/cuponsfiscais/inserircupomfiscal/cancelado");
  const QJsonObject corpo = Objeto(server.Requests()[0].body);
  EXPECT_EQ(corpo["cancelada"], QJsonValue(true));
  for (const char* vazio : {"rotaId", "caixaId", "codigoOriginal", "estoqueId"}) {
    EXPECT_EQ(corpo[vazio].toString(), "") << vazio;
  }
  EXPECT_FALSE(Objeto(corpo["_Json"].toString().toStdString()).contains("cancelada"));
}

// Two spellings are expected at once: "filtroSql" in the outer object and "fitroSql" inside _Json.
// Making them agree would break this test and change what the service is sent.
TEST(TSaibWebInterfaceTest, ListingBodiesSpellTheFilterKeyAsTheServiceReadsIt) {
  FakeServer server;
  // An object left open on purpose: each reply below adds its own list and the closing brace.
  const std::string vazio = R"({"pagina":1,"totalDePaginas":1,"registros":0,"totalDeRegistros":0,)";
  server.SetReply("/v1/produtos/listarprodutos", Json(vazio + R"("produtos":[]})"));
  server.SetReply("/v1/clientes/listarclientes", Json(vazio + R"("clientes":[]})"));
  server.SetReply("/v1/vendedores/listarvendedores", Json(vazio + R"("vendedores":[]})"));
  server.SetReply("/v1/produtos/estoques", Json(vazio + R"("estoques":[]})"));
  server.SetReply("/v1/sql/select", Json(vazio + R"("dados":[]})"));
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl()));
  EXPECT_NE(cliente.GetProdutos(2, 50, "DESCRICAO", "GRUPO = 'Ótica'", -999), nullptr);
  EXPECT_NE(cliente.GetProdutos(2, 50, "DESCRICAO", "", 12), nullptr);
  EXPECT_NE(cliente.GetClientes(1, 10, "CODIGO", "UF = 'SP'"), nullptr);
  EXPECT_NE(cliente.GetVendedores(1, 10, "", ""), nullptr);
  EXPECT_NE(cliente.GetEstoques(1, 10, "", ""), nullptr);
  EXPECT_NE(cliente.GetSelect(3, "SELECT 1", 20), nullptr);

  const auto pedidos = server.Requests();
  // Exactly one request for each call, since every reply can be read at the first attempt. The
  // checks by index further down rely on this count and on the order of the calls.
  ASSERT_EQ(pedidos.size(), 6u);
  for (const auto& pedido : pedidos) {
    SCOPED_TRACE(pedido.target);
    EXPECT_TRUE(SoAscii(pedido.body));
    const QJsonObject corpo = Objeto(pedido.body);
    const std::string interno = corpo["_Json"].toString().toStdString();
    // The select body has a shape of its own, with the statement in place of ordering and filter,
    // so it skips the checks meant for the listings.
    if (pedido.target == "/v1/sql/select") {
      EXPECT_TRUE(ChavesEmOrdem(interno, {"pagina", "registrosPorPagina", "sql"}));
      EXPECT_EQ(corpo["sql"].toString(), "SELECT 1");
      EXPECT_EQ(corpo["pagina"].toInt(), 3);
      EXPECT_EQ(corpo["registrosPorPagina"].toInt(), 20);
      continue;
    }
    EXPECT_TRUE(ChavesEmOrdem(interno, {"pagina", "registrosPorPagina", "ordenarPor", "fitroSql"}));
    EXPECT_EQ(interno.find("filtroSql"), std::string::npos);
    // The stock id belongs to the outer object alone; this holds also for the second request,
    // which asks for stock 12.
    EXPECT_EQ(interno.find("idEstoque"), std::string::npos);
    EXPECT_TRUE(corpo.contains("filtroSql"));
  }
  const QJsonObject semEstoque = Objeto(pedidos[0].body);
  // The default of -1 tells a missing member from a real 0. The argument -999 means no stock was
  // chosen and has to be sent as 0.
  EXPECT_EQ(semEstoque["idEstoque"].toInt(-1), 0);
  EXPECT_EQ(semEstoque["filtroSql"].toString(), QString::fromUtf8("GRUPO = 'Ótica'"));
  EXPECT_EQ(Objeto(semEstoque["_Json"].toString().toStdString())["fitroSql"].toString(),
            QString::fromUtf8("GRUPO = 'Ótica'"));
  EXPECT_EQ(Objeto(pedidos[1].body)["idEstoque"].toInt(), 12);
  EXPECT_EQ(Objeto(pedidos[2].body)["ordenarPor"].toString(), "CODIGO");
}

TEST(TSaibWebInterfaceTest, CashRegisterBodyNamesTheRegister) {
  FakeServer server;
  server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"aberto"})"));
  TSaibWebInterface cliente;
  // The base address has a path of its own here, which must stay in front of the path of the call.
  cliente.SetConfig(Configuracao(server.BaseUrl() + "/api"));
  auto resposta = cliente.SituacaoCaixa("12");
  ASSERT_NE(resposta, nullptr);
  EXPECT_EQ(resposta->mensagem, "aberto");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/api/v1/caixas/situacao");
  const QJsonObject corpo = Objeto(server.Requests()[0].body);
  EXPECT_EQ(corpo.size(), 2);
  EXPECT_EQ(corpo["numeroCaixa"].toString(), "12");
  // Compared as exact text, so a blank or a line break in the inner JSON would fail as well.
  EXPECT_EQ(corpo["_Json"].toString(), R"({"numeroCaixa":"12"})");
}

// ------------------------------------------------------------------ readers

TEST(TSaibWebInterfaceTest, RefusedCouponIsReadOnceWithTheServiceError) {
  // A refusal by the service is still an answer: it must be returned after one request and not
  // tried again, unlike a body that cannot be read.
  FakeServer server;
  server.SetDefaultReply(
      Json(R"({"sucesso":false,"mensagem":"X","erro":{"message":"Y","status":422},"dados":{"a":1}})"));
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl()));
  auto resposta = cliente.InserirCupomFiscal("k", 1, "x", "1", "", "", "");
  ASSERT_NE(resposta, nullptr);
  EXPECT_FALSE(resposta->sucesso);
  EXPECT_EQ(resposta->mensagem, "X");
  EXPECT_EQ(resposta->erro, "Y");
  EXPECT_EQ(resposta->status, 422);
  // The reply does hold dados, but on a refusal they are dropped, so callers find data only next
  // to sucesso true.
  EXPECT_EQ(resposta->dados, "");
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(TSaibWebInterfaceTest, StatusReplyReaderCases) {
  struct Caso {
    const char* texto;
    // What Ler returns, which is not the same as success: a refused coupon is read (true) with
    // sucesso false, while an empty text is not read at all.
    bool lido;
    bool sucesso;
    const char* mensagem;
    const char* erro;
    int status;
    const char* dados;
  };
  // The first two cases show that "suesso" wins when both spellings are present, that text is
  // trimmed and that the status "409" becomes a number. On success erro and dados are kept as JSON
  // text, so a null reads as "null" and a string keeps its quotes. The number 1 counts as true.
  const std::vector<Caso> casos = {
      {R"({"suesso":true,"sucesso":false,"mensagem":" ok ","erro":null,"dados":[1,2]})", true, true, "ok", "null",
       0, "[1,2]"},
      {R"({"suesso":false,"sucesso":true,"mensagem":"m","erro":{"message":"e","status":"409"}})", true, false, "m",
       "e", 409, ""},
      {R"({"sucesso":true,"mensagem":"m","erro":"texto","dados":"d"})", true, true, "m", "\"texto\"", 0, "\"d\""},
      {R"({"sucesso":1,"mensagem":"m"})", true, true, "m", "", 0, ""},
      // A refusal without its error object is read as a failure that says so.
      {R"({"sucesso":false,"mensagem":"m","erro":"plain"})", true, false, "m",
       "Resposta sem o objeto \"erro\"", 0, ""},
      {R"({"mensagem":"m"})", true, false, "", "Resposta sem o membro \"sucesso\"", 0, ""},
      {"", false, false, "", "", 0, ""},
      {"{}", false, false, "", "", 0, ""},
      {"[1]", false, false, "", "", 0, ""},
      {"not json", false, false, "", "", 0, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    // A new object for each case, so a text that cannot be read must leave the initial values:
    // false, empty and 0.
    TSaibWebCupomFiscal4Resp r;
    EXPECT_EQ(r.Ler(caso.texto), caso.lido);
    EXPECT_EQ(r.sucesso, caso.sucesso);
    EXPECT_EQ(r.erro, caso.erro);
    EXPECT_EQ(r.status, caso.status);
    EXPECT_EQ(r.dados, caso.dados);
    // When a required member is missing, mensagem depends on how far the reader got: without
    // "sucesso" it stops before reading mensagem, without the error object just after. The message
    // is therefore not compared in those cases.
    if (caso.lido && std::string(caso.erro).rfind("Resposta sem", 0) != 0) {
      EXPECT_EQ(r.mensagem, caso.mensagem);
    }
  }
}

TEST(TSaibWebInterfaceTest, ListingRepliesFillTheirItems) {
  FakeServer server;
  // The reply mixes types on purpose: the page and CODIGO come as strings and must be read as
  // numbers, and the name has blanks around it that must go.
  server.SetReply("/v1/clientes/listarclientes", Json(R"({"pagina":"1","totalDePaginas":2,"registros":1,
    "totalDeRegistros":3,"error":null,"clientes":[{"CODIGO":"15","RAZAO_SOCIAL":" Loja  ","COMPLEMENTO":"fundos",
    "DDD3":"11","TELEFONE3":"99999-0000","UF":"SP"}]})"));
  server.SetReply("/v1/produtos/listarprodutos", Json(R"({"pagina":1,"totalDePaginas":1,"registros":1,
    "totalDeRegistros":1,"produtos":[{"CODIGO":5,"DESCRICAO":"Café","PRECO_FINAL":"1.234,56","ESTOQUE":12.5,
    "LITRAGEM":"12.50","NCM":"09012100"}]})"));
  server.SetReply("/v1/produtos/estoques", Json(R"({"pagina":1,"totalDePaginas":1,"registros":2,
    "totalDeRegistros":2,"estoques":[{"EST_ID":1,"EST_NOME":"Loja"},{"EST_ID":"2","EST_NOME":"Depósito"}]})"));
  server.SetReply("/v1/vendedores/listarvendedores", Json(R"({"pagina":1,"totalDePaginas":1,"registros":1,
    "totalDeRegistros":1,"vendedores":[{"VEND_ID":4,"VEND_NOME":"Ana"}]})"));
  server.SetReply("/v1/sql/select", Json(R"({"pagina":1,"totalDePaginas":1,"registros":1,
    "totalDeRegistros":1,"dados":[{"A":1}]})"));
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl()));

  auto clientes = cliente.GetClientes(1, 10, "", "");
  ASSERT_NE(clientes, nullptr);
  EXPECT_EQ(clientes->pagina, 1);
  EXPECT_EQ(clientes->totalDePaginas, 2);
  EXPECT_EQ(clientes->totalDeRegistros, 3);
  // A null error is kept as the text "null", not as an empty string, so a caller cannot test for
  // errors with empty() alone.
  EXPECT_EQ(clientes->error, "null");
  ASSERT_EQ(clientes->clientes.size(), 1u);
  EXPECT_EQ(clientes->clientes[0].CODIGO, 15);
  EXPECT_EQ(clientes->clientes[0].RAZAO_SOCIAL, "Loja");
  EXPECT_EQ(clientes->clientes[0].DDD3, "11");
  EXPECT_EQ(clientes->clientes[0].TELEFONE3, "99999-0000");
  // The reply holds "fundos" here, yet the reader leaves the field empty.
  EXPECT_EQ(clientes->clientes[0].COMPLEMENTO, "");
  EXPECT_EQ(clientes->clientes[0].ID, 0);

  auto produtos = cliente.GetProdutos(1, 10, "", "", -999);
  ASSERT_NE(produtos, nullptr);
  ASSERT_EQ(produtos->produtos.size(), 1u);
  EXPECT_EQ(produtos->produtos[0].DESCRICAO, "Café");
  // Text prices follow the Brazilian form: the dot groups thousands and the comma marks decimals,
  // so "1.234,56" is 1234.56.
  EXPECT_DOUBLE_EQ(produtos->produtos[0].PRECO_FINAL, 1234.56);
  EXPECT_DOUBLE_EQ(produtos->produtos[0].ESTOQUE, 12.5);
  // The same rule turns the string "12.50" into 1250, since its dot counts as a thousands mark.
  // ESTOQUE came as the JSON number 12.5 and keeps its value.
  EXPECT_DOUBLE_EQ(produtos->produtos[0].LITRAGEM, 1250);
  // Read as text, which preserves the leading zero.
  EXPECT_EQ(produtos->produtos[0].NCM, "09012100");

  auto estoques = cliente.GetEstoques(1, 10, "", "");
  ASSERT_NE(estoques, nullptr);
  ASSERT_EQ(estoques->estoques.size(), 2u);
  EXPECT_EQ(estoques->estoques[1].EST_ID, 2);
  EXPECT_EQ(estoques->estoques[1].EST_NOME, "Depósito");

  auto vendedores = cliente.GetVendedores(1, 10, "", "");
  ASSERT_NE(vendedores, nullptr);
  // The list named "vendedores" in the reply ends up in the member rotas.
  ASSERT_EQ(vendedores->rotas.size(), 1u);
  EXPECT_EQ(vendedores->rotas[0].VEND_NOME, "Ana");

  auto select = cliente.GetSelect(1, "x", 1);
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->dados, R"([{"A":1}])");
  EXPECT_NE(cliente.LastJson().find(R"("dados":[{"A":1}])"), std::string::npos);
}

TEST(TSaibWebInterfaceTest, BrokenListingEndsTheCallAtOnce) {
  FakeServer server;
  // The counters are there, the list is not.
  server.SetDefaultReply(Json(R"({"pagina":1,"totalDePaginas":1,"registros":1,"totalDeRegistros":1})"));
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl()));
  EXPECT_EQ(cliente.GetClientes(1, 1, "", ""), nullptr);
  // Asking again would bring the same broken listing, so one request is enough; an unreadable
  // reply to a cash register call takes three.
  EXPECT_EQ(server.Requests().size(), 1u);

  auto produtos = cliente.GetProdutos(1, 1, "", "", 3);
  ASSERT_NE(produtos, nullptr);
  EXPECT_TRUE(produtos->produtos.empty());
  // The reply said page 1 and one record, but the failed result has zeros, so half of a broken
  // listing never looks like a real page.
  EXPECT_EQ(produtos->pagina, 0);
  EXPECT_EQ(produtos->totalDeRegistros, 0);
  // The part in brackets is the text of the ReplyReadError thrown by Lista, wrapped in the message
  // meant for the user. GetProdutos reports the failure this way where GetClientes returns null.
  EXPECT_EQ(produtos->error,
            "Não foi possível buscar os produtos na integração com SaibWeb, verifique a conexão de internet "
            "[Resposta sem a lista \"produtos\"]");
  EXPECT_EQ(server.Requests().size(), 2u);
}

// The probe is the one call here sent as a GET with an empty body. A good reply ends it after a
// single request, with the service's own message passed on.
TEST(TSaibWebInterfaceTest, OnlineReadsServiceReply) {
  FakeServer server;
  server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"Token válido","dados":{"empresa":"X"}})"));
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl()));
  auto resposta = cliente.SaibWebOnline();
  ASSERT_NE(resposta, nullptr);
  EXPECT_TRUE(resposta->sucesso);
  EXPECT_EQ(resposta->mensagem, "Token válido");
  EXPECT_EQ(resposta->dados, R"({"empresa":"X"})");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
  EXPECT_EQ(server.Requests()[0].target, "/v1/accounts/validartoken");
  EXPECT_EQ(server.Requests()[0].body, "");
}

// --------------------------------------------------------------------- TLS

TEST(TSaibWebInterfaceTest, VerifiesThePeerAndKeepsTheTokenOutOfErrors) {
  const auto& certs = platform::testing::SharedTestCertificates();
  FakeServer server(platform::testing::FakeServerOptions::Https(certs));
  server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"ok"})"));

  // This client is given the test CA, so it can verify the peer's certificate; it shows that the
  // peer and its reply are sound before the refusal below is judged.
  TSaibWebInterface confiavel(rest::RestTlsSettings{certs.caCert.string()});
  confiavel.SetConfig(Configuracao(server.BaseUrl()));
  auto ok = confiavel.SaibWebOnline();
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->sucesso) << ok->erro;

  // Without the test CA the peer is unknown: no retry, and no request reaches it.
  TSaibWebInterface desconfiado;
  desconfiado.SetConfig(Configuracao(server.BaseUrl()));
  auto recusado = desconfiado.SaibWebOnline();
  ASSERT_NE(recusado, nullptr);
  EXPECT_FALSE(recusado->sucesso);
  EXPECT_NE(recusado->erro.find("Não foi possível verificar se a integração com SaibWeb está ativa"),
            std::string::npos);
  EXPECT_EQ(recusado->erro.find(kToken), std::string::npos);
  // The one request is that of the first client. The second gave up during the TLS handshake,
  // before the header with the token could be sent.
  EXPECT_EQ(server.Requests().size(), 1u);
}

// 127.0.0.2 stands for an outside host: over plain HTTP the token never
// leaves, not even a connection is made, and the refusal says why.
TEST(TSaibWebInterfaceTest, PlainHttpToAnOutsideHostIsRefusedBeforeTheTokenLeaves) {
  platform::testing::FakeServerOptions opcoes = platform::testing::FakeServerOptions::Http();
  opcoes.bindAddress = "127.0.0.2";
  FakeServer fora(opcoes);
  // This reply would make the probe succeed, so a failure can only come from the client's own
  // refusal.
  fora.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"ok"})"));
  TSaibWebInterface cliente;
  cliente.SetConfig(Configuracao(fora.BaseUrl()));
  auto resposta = cliente.SaibWebOnline();
  ASSERT_NE(resposta, nullptr);
  EXPECT_FALSE(resposta->sucesso);
  EXPECT_NE(resposta->erro.find("use https://"), std::string::npos) << resposta->erro;
  EXPECT_EQ(resposta->erro.find(kToken), std::string::npos);
  // The peer is stopped before the count is read, so that no connection can be added afterwards.
  fora.Stop();
  EXPECT_EQ(fora.ConnectionsAccepted(), 0u);
}

}  // namespace
}  // namespace shared::saibweb
