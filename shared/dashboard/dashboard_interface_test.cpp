/*
 * Drives the dashboard client against a scripted local HTTP peer and checks both sides: what the
 * peer received and what the reply object says. A table of failure scenarios pins the number of
 * attempts and the pauses between them. Other tests cover configuration, header, address and TLS
 * handling, the bodies sent, and the reply readers, some of them fed directly through Ler without
 * a server. Each test builds its own peer and client, so recorded requests belong to that test
 * alone.
 */
#include "shared/dashboard/dashboard_interface.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>

#include "platform/testing/fake_server.h"
#include "platform/testing/refused_address.h"
#include "platform/testing/test_certificates.h"
#include "platform/testing/test_locale.h"

namespace shared::dashboard {
namespace {

using platform::testing::FakeServer;
using platform::testing::RefusedAddress;
using platform::testing::ScriptedReply;
using Clock = std::chrono::steady_clock;

// Recognisable enough to be searched for in error texts, where it must not appear.
constexpr const char* kToken = "dash-SEGREDO-987";

// Gives a configuration that passes the client's checks; tests then spoil the one field they are
// about. Passing -999 as store makes it count as never configured.
TDashboardConfig Configuracao(const std::string& server, int32_t lojaId = 31) {
  TDashboardConfig config;
  config.server = server;
  config.token = kToken;
  config.timeout = 60000;  // generous: a loaded machine answers slowly
  config.empresaId = 1;
  config.lojaId = lojaId;
  return config;
}

ScriptedReply Json(std::string body, int status = 200) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

QJsonDocument Documento(const std::string& text) {
  QJsonParseError error{};
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return doc;
}

// Bytes that are not UTF-8 decode to U+FFFD, so they neither survive the round trip nor pass the
// search for that character. A text that really holds U+FFFD is refused as well.
bool Utf8Valido(const std::string& text) {
  const QByteArray bytes = QByteArray::fromStdString(text);
  return QString::fromUtf8(bytes).toUtf8() == bytes && !QString::fromUtf8(bytes).contains(QChar(0xFFFD));
}

// ---------------------------------------------------------------- retry table

constexpr int kFolgaMs = 30000;

enum class Cenario { kRespostaVazia, kHttp400, kHttp401, kHttp500, kHttp404, kConexaoCaida, kConexaoRecusada };

// One row of the table: a call, how the peer behaves, and the outcome expected. pausas counts the
// waits of at least one second between attempts, which the table expects only when the connection
// itself fails.
struct Linha {
  const char* nome;
  bool online;  // Online (starts one attempt in) or VendasAdicionar
  Cenario cenario;
  size_t pedidos;
  int pausas;
  bool sucesso;
};

// What a run brings back to the test's thread, so that the comparisons happen there and not in the
// workers.
struct Resultado {
  size_t pedidos = 0;
  std::chrono::milliseconds decorrido{0};
  std::unique_ptr<TDashboardResp> resposta;
};

// Runs one row with a peer and client of its own, which lets the rows run side by side without
// mixing their request counts.
Resultado Rodar(const Linha& linha) {
  FakeServer server;
  // Held for the whole call: a stopped peer's port could go to another row's peer.
  std::optional<RefusedAddress> recusado;
  std::string base = server.BaseUrl();
  switch (linha.cenario) {
    case Cenario::kRespostaVazia: server.SetDefaultReply(Json("")); break;
    // The error bodies claim success on purpose: if the client took the body of a 400, 401 or 500
    // as its reply, sucesso would come out true and the row would fail. Only the 404 body is meant
    // to be read, after the repeats are used up.
    case Cenario::kHttp400: server.SetDefaultReply(Json(R"({"sucesso":true})", 400)); break;
    case Cenario::kHttp401: server.SetDefaultReply(Json(R"({"sucesso":true})", 401)); break;
    case Cenario::kHttp500: server.SetDefaultReply(Json(R"({"sucesso":true})", 500)); break;
    case Cenario::kHttp404: server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"aceito"})", 404)); break;
    case Cenario::kConexaoCaida: {
      ScriptedReply drop;
      drop.dropConnection = true;
      server.SetDefaultReply(drop);
      break;
    }
    // Points the client at the refused address instead of the peer, which stays up but receives
    // nothing.
    case Cenario::kConexaoRecusada: base = recusado.emplace().HttpUrl(); break;
  }
  TDashboardInterface cliente;
  cliente.SetConfig(Configuracao(base));
  Resultado r;
  // The clock covers the call alone, so starting the peer does not count towards the pauses.
  const auto inicio = Clock::now();
  if (linha.online) {
    r.resposta = cliente.Online();
  } else {
    r.resposta = cliente.VendasAdicionar(R"({"empresa":31})");
  }
  r.decorrido = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - inicio);
  r.pedidos = server.Requests().size();
  return r;
}

TEST(TDashboardInterfaceTest, RetriesFollowTheTable) {
  using C = Cenario;
  // VendasAdicionar starts its count at 0 and gets four attempts, Online starts at 1 and gets
  // three. For a dropped connection that means three and two pauses, one fewer than the attempts.
  // A 400 or 401 ends after one request for either call.
  const std::vector<Linha> tabela = {
      {"VendasAdicionar empty reply", false, C::kRespostaVazia, 4, 0, false},
      {"VendasAdicionar 400", false, C::kHttp400, 1, 0, false},
      {"VendasAdicionar 401", false, C::kHttp401, 1, 0, false},
      {"VendasAdicionar 500", false, C::kHttp500, 4, 0, false},
      {"VendasAdicionar 404", false, C::kHttp404, 4, 0, true},
      {"VendasAdicionar dropped", false, C::kConexaoCaida, 4, 3, false},
      {"VendasAdicionar refused", false, C::kConexaoRecusada, 0, 3, false},
      {"Online empty reply", true, C::kRespostaVazia, 3, 0, false},
      {"Online 401", true, C::kHttp401, 1, 0, false},
      {"Online 500", true, C::kHttp500, 3, 0, false},
      {"Online 404", true, C::kHttp404, 3, 0, true},
      {"Online dropped", true, C::kConexaoCaida, 3, 2, false},
      {"Online refused", true, C::kConexaoRecusada, 0, 2, false},
  };
  std::vector<std::future<Resultado>> futuros;
  // The rows run at the same time, so the test lasts about as long as its slowest row, not the ten
  // seconds that the pauses add up to. std::async copies the row, so the worker does not depend on
  // the loop's reference.
  for (const Linha& linha : tabela) futuros.push_back(std::async(std::launch::async, Rodar, linha));
  for (size_t i = 0; i < tabela.size(); ++i) {
    const Linha& linha = tabela[i];
    SCOPED_TRACE(linha.nome);
    const Resultado r = futuros[i].get();
    // The peer never sees a refused attempt, so its count proves nothing here; for these rows the
    // lower time bound below stands in for it.
    if (linha.cenario != Cenario::kConexaoRecusada) {
      EXPECT_EQ(r.pedidos, linha.pedidos);
    }
    // With three pauses a run must take at least 3000 ms and, by the next check, less than 33000
    // ms.
    EXPECT_GE(r.decorrido.count(), 1000 * linha.pausas);
    // Generous: a busy machine stretches every attempt; the pauses are held
    // by the lower bound and the attempts by the peer's count.
    EXPECT_LT(r.decorrido.count(), 1000 * linha.pausas + kFolgaMs);
    ASSERT_NE(r.resposta, nullptr);
    EXPECT_EQ(r.resposta->sucesso, linha.sucesso) << r.resposta->erro;
    EXPECT_EQ(r.resposta->erro.find(kToken), std::string::npos);
    if (linha.cenario == Cenario::kHttp500 || linha.cenario == Cenario::kRespostaVazia) {
      // Nothing readable came: the reply tells of reading an empty text.
      EXPECT_EQ(r.resposta->mensagem, "Resposta vazia");
      EXPECT_EQ(r.resposta->erro, "Resposta vazia");
    }
  }
}

// The token is the whole Authorization value: blanks and line breaks around
// it are dropped, and one with a line break inside is never sent, so it
// cannot write request headers of its own.
TEST(TDashboardInterfaceTest, TokenIsOneHeaderValue) {
  struct Caso {
    const char* token;
    size_t pedidos;
    bool sucesso;
  };
  // Trimming turns the first token into exactly kToken. In the second the line break is inside, so
  // it survives SetConfig and passes the check for an empty token; the call must still end in a
  // failed reply with nothing sent.
  const Caso casos[] = {
      {"\r\n dash-SEGREDO-987 \r\n", 1, true},
      {"dash-SEGREDO-987\r\nX-Injetado: 1", 0, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.token);
    FakeServer server;
    server.SetDefaultReply(Json(R"({"sucesso":true})"));
    TDashboardConfig config = Configuracao(server.BaseUrl());
    config.token = caso.token;
    TDashboardInterface cliente;
    cliente.SetConfig(config);
    const auto resposta = cliente.Online();
    ASSERT_NE(resposta, nullptr);
    EXPECT_EQ(resposta->sucesso, caso.sucesso);
    // Checked before the loop, which would pass without comparing anything if a request were
    // missing.
    ASSERT_EQ(server.Requests().size(), caso.pedidos);
    for (const auto& pedido : server.Requests()) {
      EXPECT_EQ(pedido.Header("Authorization"), kToken);
      EXPECT_FALSE(pedido.Header("X-Injetado").has_value());
    }
  }
}

TEST(TDashboardInterfaceTest, ZeroTimeOutStillAnswers) {
  FakeServer server;
  server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"ok"})"));
  TDashboardInterface cliente;
  auto config = Configuracao(server.BaseUrl());
  // The client replaces 0 by kTimeoutPadraoMs. The test shows that such a configuration gets its
  // answer, not how long the client would wait for a silent peer.
  config.timeout = 0;
  cliente.SetConfig(config);
  auto resposta = cliente.Online();
  ASSERT_NE(resposta, nullptr);
  EXPECT_TRUE(resposta->sucesso);
}

TEST(TDashboardInterfaceTest, MissingConfigurationRaisesBeforeAnyRequest) {
  FakeServer server;
  struct Caso {
    const char* nome;
    std::optional<TDashboardConfig> config;
    const char* mensagem;
  };
  auto semToken = Configuracao(server.BaseUrl());
  semToken.token.clear();
  auto tokenEmBranco = Configuracao(server.BaseUrl());
  tokenEmBranco.token = " \r\n";
  // The first case has an empty token and server too, so its message also shows that the store is
  // checked before them. " / " is trimmed to "/" and then loses its slash, which leaves an empty
  // address.
  const std::vector<Caso> casos = {
      {"never configured", std::nullopt, "Você não inicializou o componente com a configuração"},
      {"store -999", Configuracao(server.BaseUrl(), -999), "Você não inicializou o componente com a configuração"},
      {"empty token", semToken, "Configure a integração com Dashboard em Adm. Sistema -> Configurações"},
      {"empty server", Configuracao(""), "Configure a integração com Dashboard em Adm. Sistema -> Configurações"},
      {"blank token", tokenEmBranco, "Configure a integração com Dashboard em Adm. Sistema -> Configurações"},
      {"server of blanks and a slash", Configuracao(" / "),
       "Configure a integração com Dashboard em Adm. Sistema -> Configurações"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TDashboardInterface cliente;
    // Without a config the client stays as constructed; calling SetConfig with a default one would
    // test a different path.
    if (caso.config) cliente.SetConfig(*caso.config);
    // Each public call is tried, because a method that skipped the check would send a request with
    // an unusable address or token.
    const std::vector<std::function<void()>> chamadas = {
        [&] { (void)cliente.Online(); },
        [&] { (void)cliente.EmpresaAutorizar("1", 1, "a", "b"); },
        [&] { (void)cliente.UsuariosListar(); },
        [&] { (void)cliente.UsuarioSalvar("{}"); },
        [&] { (void)cliente.VendasAdicionar("{}"); },
        [&] { (void)cliente.ProdutosSincronizar("[]"); },
    };
    for (const auto& chamada : chamadas) {
      try {
        chamada();
        ADD_FAILURE() << "no exception";
      } catch (const EDashboardConfiguracao& e) {
        EXPECT_STREQ(e.what(), caso.mensagem);
      }
    }
  }
  // Looked at once, after each case and call: a single request from any of them would show here.
  EXPECT_TRUE(server.Requests().empty());
}

// The address as the settings hold it, typed with or without the final "/"
// and with blanks around it: every request still reaches its path.
TEST(TDashboardInterfaceTest, ServerIsTakenWithOrWithoutItsFinalSlash) {
  // Without the clean-up the last form would ask for "///v1/accounts/validartoken", and the blanks
  // of the third would end up in the middle of the address.
  for (const char* forma : {"%s", "%s/", " %s/ \r\n", "%s//"}) {
    SCOPED_TRACE(forma);
    FakeServer server;
    server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"ok"})"));
    std::string endereco = forma;
    endereco.replace(endereco.find("%s"), 2, server.BaseUrl());
    TDashboardInterface cliente;
    cliente.SetConfig(Configuracao(endereco));
    EXPECT_TRUE(cliente.Online()->sucesso);
    EXPECT_TRUE(cliente.VendasAdicionar("{}")->sucesso);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[0].target, "/v1/accounts/validartoken");
    EXPECT_EQ(server.Requests()[1].target, "/v1/vendas/adicionarvenda");
  }
}

// ------------------------------------------------------------------- bodies

TEST(TDashboardInterfaceTest, AuthorisationSendsEveryArgumentTwice) {
  FakeServer server;
  server.SetDefaultReply(
      Json(R"({"sucesso":true,"mensagem":"ok","erro":null,"dados":{"codigoEmpresa":"88","token":"novo"}})"));
  TDashboardInterface cliente;
  // Store -1 is the state of a company that has no store yet; authorising must work from there.
  cliente.SetConfig(Configuracao(server.BaseUrl(), -1));
  auto resposta = cliente.EmpresaAutorizar("11222333000181", 55, "Padaria São João Ltda", "Pão Quente");
  ASSERT_NE(resposta, nullptr);
  EXPECT_TRUE(resposta->sucesso);
  EXPECT_EQ(resposta->codigoEmpresa, 88);
  EXPECT_EQ(resposta->token, "novo");
  // A JSON null in erro is kept as the text "null", so an empty erro is not what tells success;
  // sucesso is.
  EXPECT_EQ(resposta->erro, "null");

  ASSERT_EQ(server.Requests().size(), 1u);
  const auto pedido = server.Requests()[0];
  EXPECT_EQ(pedido.target, "/v1/empresas/autorizar");
  EXPECT_EQ(pedido.Header("Authorization"), kToken);
  EXPECT_EQ(pedido.Header("Content-Type"), "application/json");
  // No byte has its high bit set, so accented letters travel as JSON escapes; the parsed
  // comparisons below show that they still read back as typed.
  EXPECT_TRUE(std::all_of(pedido.body.begin(), pedido.body.end(), [](char c) { return (c & 0x80) == 0; }))
      << pedido.body;
  const QJsonObject corpo = Documento(pedido.body).object();
  // Five members: the four arguments and "_Json", a string that holds the same four again as a
  // JSON object.
  EXPECT_EQ(corpo.size(), 5);
  EXPECT_EQ(corpo["cnpj"].toString(), "11222333000181");
  EXPECT_EQ(corpo["codigo_integracao"].toInt(), 55);
  EXPECT_EQ(corpo["razao_social"].toString(), QString::fromUtf8("Padaria São João Ltda"));
  EXPECT_EQ(corpo["nome_fantasia"].toString(), QString::fromUtf8("Pão Quente"));
  const std::string interno = corpo["_Json"].toString().toStdString();
  // The order is checked on the raw text because a QJsonObject sorts its keys and would hide it.
  EXPECT_LT(interno.find("\"cnpj\""), interno.find("\"codigo_integracao\""));
  EXPECT_LT(interno.find("\"codigo_integracao\""), interno.find("\"razao_social\""));
  EXPECT_LT(interno.find("\"razao_social\""), interno.find("\"nome_fantasia\""));
  const QJsonObject json = Documento(interno).object();
  EXPECT_TRUE(json["codigo_integracao"].isDouble());
  EXPECT_EQ(json["nome_fantasia"].toString(), QString::fromUtf8("Pão Quente"));
}

TEST(TDashboardInterfaceTest, CallerBodiesGoOutUnchangedOnTheirPaths) {
  FakeServer server;
  // One reply serves the five calls; dados is an array because the user list reads its rows from
  // it.
  server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"ok","dados":[]})"));
  TDashboardInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl(), -1));
  // The blank after the comma and the unescaped "ç" would be lost if the client parsed and rewrote
  // the body. The same goes for the blank in "[ ]", and "qualquer texto" is not JSON at all.
  const std::string venda = "{\"empresa\":31, \"x\":\"ç\"}";
  EXPECT_TRUE(cliente.VendasAdicionar(venda)->sucesso);
  EXPECT_TRUE(cliente.ProdutosSincronizar("[ ]")->sucesso);
  EXPECT_TRUE(cliente.UsuarioSalvar("qualquer texto")->sucesso);
  EXPECT_TRUE(cliente.UsuariosListar()->sucesso);
  EXPECT_TRUE(cliente.Online()->sucesso);
  const auto pedidos = server.Requests();
  ASSERT_EQ(pedidos.size(), 5u);
  EXPECT_EQ(pedidos[0].target, "/v1/vendas/adicionarvenda");
  EXPECT_EQ(pedidos[0].body, venda);
  EXPECT_EQ(pedidos[1].target, "/v1/produtos/sincronizar");
  EXPECT_EQ(pedidos[1].body, "[ ]");
  EXPECT_EQ(pedidos[2].target, "/v1/usuarios");
  EXPECT_EQ(pedidos[2].body, "qualquer texto");
  EXPECT_EQ(pedidos[3].method, "GET");
  // The store is put into the query as it is held, so -1 is sent and not left out.
  EXPECT_EQ(pedidos[3].target, "/v1/usuarios/listar?empresa_id=-1");
  EXPECT_EQ(pedidos[4].method, "GET");
  EXPECT_EQ(pedidos[4].target, "/v1/accounts/validartoken");
}

// A sale with one item and one payment. Neither of these sets venda_dash_status, yet the test
// below expects 1 in both. The amounts are exact in binary, such as 12.75 times 0.5 giving 6.375,
// so no rounding blurs the comparison of texts.
TAdicionarVendasReq Venda() {
  TAdicionarVendasReq v;
  v.empresa = 31;
  v.venda_codigo_integracao = "1001";
  v.cliente_codigo_integracao = 7;
  v.cliente_nome = "José Ação";
  v.cliente_cidade = "São Paulo";
  v.vendedor_codigo_integracao = 3;
  v.vendedor_nome = "Ana";
  v.venda_valor_pedido = 1234.5;
  v.SetVenda_data_cadastro("31/12/2023 23:59:59");
  v.venda_status_id = 3;
  v.venda_dash_status = 1;
  TAdicionarVendasItens item;
  item.empresa = 31;
  item.venda_codigo_integracao = "1001";
  item.venda_item_codigo_integracao = "1";
  item.produto_descricao = "Café 500g";
  item.produto_codigo_integracao = "55";
  item.produto_unidade = "UN";
  item.produto_prc_final = 12.75;
  item.venda_item_quantidade = 0.5;
  item.venda_item_valor_final = 6.375;
  v.venda_itens_vendidos.push_back(item);
  TAdicionarVendasFormaPagamento pagamento;
  pagamento.empresa = 31;
  pagamento.venda_codigo_integracao = "1001";
  pagamento.acerto_codigo_integracao = "2";
  pagamento.acerto_descricao = "Cartão";
  pagamento.acerto_valor = 1234.5;
  v.venda_formas_pagamento.push_back(pagamento);
  return v;
}

TEST(TDashboardInterfaceTest, SaleObjectHasItsKeysInOrderAndPointDecimalsUnderEveryLocale) {
  std::vector<std::string> corpos;
  const auto locales = platform::testing::RunUnderEachLocale([&] { corpos.push_back(Venda().Corpo()); });
  // Both locales must have run before corpos[1] is read. If pt_BR were missing the test would
  // prove nothing about decimal commas, so it fails instead of passing quietly.
  ASSERT_EQ(locales.size(), 2u) << "pt_BR.UTF-8 could not be made available";
  const std::string& emPtBr = corpos[1];
  EXPECT_EQ(emPtBr, corpos[0]);
  EXPECT_TRUE(Utf8Valido(emPtBr));
  EXPECT_NE(emPtBr.find("\"venda_valor_pedido\":1234.5,"), std::string::npos) << emPtBr;
  EXPECT_NE(emPtBr.find("\"venda_item_quantidade\":0.5,"), std::string::npos);

  const std::vector<std::string> chaves = {
      "empresa", "venda_codigo_integracao", "venda_origem_venda", "cliente_codigo_integracao", "cliente_nome",
      "cliente_telefone", "cliente_endereco", "cliente_complemento", "cliente_numero", "cliente_bairro",
      "cliente_cidade", "cliente_estado", "cliente_email", "cliente_observacoes", "vendedor_codigo_integracao",
      "vendedor_nome", "venda_valor_pedido", "venda_data_cadastro", "venda_status_id", "venda_dash_status",
      "venda_itens_vendidos", "venda_formas_pagamento"};
  size_t anterior = 0;
  for (const std::string& chave : chaves) {
    // Each search starts where the previous key was found, so a key written too early is not found
    // and fails. Quotes and colon are part of the search, which keeps a key from matching inside a
    // longer name.
    const size_t pos = emPtBr.find("\"" + chave + "\":", anterior);
    ASSERT_NE(pos, std::string::npos) << chave;
    anterior = pos;
  }

  const QJsonObject venda = Documento(emPtBr).object();
  // The search above finds missing or misplaced keys; the size finds surplus ones.
  EXPECT_EQ(venda.size(), static_cast<int>(chaves.size()));
  EXPECT_EQ(venda["venda_data_cadastro"].toString(), "2023-12-31 23:59:59");
  EXPECT_DOUBLE_EQ(venda["venda_valor_pedido"].toDouble(), 1234.5);
  EXPECT_EQ(venda["cliente_nome"].toString(), QString::fromUtf8("José Ação"));
  const QJsonObject item = venda["venda_itens_vendidos"].toArray()[0].toObject();
  EXPECT_EQ(item.size(), 17);
  EXPECT_EQ(item["venda_dash_status"].toInt(), 1);
  EXPECT_DOUBLE_EQ(item["venda_item_valor_final"].toDouble(), 6.375);
  EXPECT_EQ(item["produto_descricao"].toString(), QString::fromUtf8("Café 500g"));
  const QJsonObject pagamento = venda["venda_formas_pagamento"].toArray()[0].toObject();
  EXPECT_EQ(pagamento.size(), 7);
  EXPECT_EQ(pagamento["venda_dash_status"].toInt(), 1);
  EXPECT_EQ(pagamento["acerto_descricao"].toString(), QString::fromUtf8("Cartão"));
}

TEST(TDashboardInterfaceTest, SaleDateThatIsNotADateBecomesNow) {
  TAdicionarVendasReq v;
  v.SetVenda_data_cadastro("ontem");
  const std::string agora = platform::FormatDateTime("yyyy-mm-dd hh:nn:ss", platform::Now());
  ASSERT_EQ(v.venda_data_cadastro().size(), 19u);
  // Only the day is compared, since the seconds may move on between the two readings of the clock.
  EXPECT_EQ(v.venda_data_cadastro().substr(0, 10), agora.substr(0, 10));
  // The day comes first, so 01/02 is the first of February, and missing seconds become 00.
  v.SetVenda_data_cadastro("01/02/2024 03:04");
  EXPECT_EQ(v.venda_data_cadastro(), "2024-02-01 03:04:00");
}

// ------------------------------------------------------------------ readers

TEST(TDashboardInterfaceTest, RepliesReadOnlyTheSucessoFlag) {
  TDashboardOnlineResp r;
  // A misspelt "suesso" does not stand in for the flag: the reply counts as unread, which makes
  // the client send again.
  EXPECT_FALSE(r.Ler(R"({"suesso":true,"mensagem":"m"})"));
  EXPECT_FALSE(r.sucesso);
  EXPECT_EQ(r.erro, "Resposta sem o membro \"sucesso\"");
  EXPECT_TRUE(r.Ler(R"({"suesso":false,"sucesso":true,"mensagem":" m ","erro":{"code":"23505"},"dados":[1]})"));
  EXPECT_TRUE(r.sucesso);
  EXPECT_EQ(r.mensagem, "m");
  EXPECT_EQ(r.erro, R"({"code":"23505"})");
  EXPECT_EQ(r.dados, "[1]");
  // The same object is read again after a success, so a failed read must also clear what the
  // earlier one left in sucesso and dados.
  EXPECT_FALSE(r.Ler("<html>"));
  EXPECT_FALSE(r.sucesso);
  EXPECT_EQ(r.mensagem, "Resposta não é um JSON válido");
  EXPECT_EQ(r.dados, "");
}

TEST(TDashboardInterfaceTest, AuthorisationReaderCases) {
  TDashboardAutorizarEmpresaResp r;
  // An unread reply leaves codigoEmpresa at 0, while one that was read but brought no
  // authorisation gives -1, as the cases below show.
  for (const char* naoLido : {"", "{}", "[]", "x"}) {
    SCOPED_TRACE(naoLido);
    EXPECT_FALSE(r.Ler(naoLido));
    EXPECT_FALSE(r.sucesso);
    EXPECT_EQ(r.codigoEmpresa, 0);
  }
  // Ler answers whether the reply could be read, not whether the service agreed. A refusal returns
  // true with sucesso false, so it is not repeated, and the token inside its dados is not taken
  // over.
  EXPECT_TRUE(r.Ler(R"({"sucesso":false,"mensagem":"CNPJ inválido","erro":{"message":"x"},"dados":{"token":"t"}})"));
  EXPECT_FALSE(r.sucesso);
  EXPECT_EQ(r.mensagem, "CNPJ inválido");
  EXPECT_EQ(r.erro, R"({"message":"x"})");
  EXPECT_EQ(r.dados, "");
  EXPECT_EQ(r.codigoEmpresa, -1);
  EXPECT_EQ(r.token, "");
  // Success without a dados object becomes a failure for the caller, but Ler still returns true,
  // so the authorisation is not sent a second time.
  EXPECT_TRUE(r.Ler(R"({"sucesso":true,"mensagem":"ok","dados":"sem objeto"})"));
  EXPECT_FALSE(r.sucesso);
  EXPECT_EQ(r.erro, "Resposta sem o objeto \"dados\"");
  EXPECT_EQ(r.codigoEmpresa, -1);
}

TEST(TDashboardInterfaceTest, UserListReaderConvertsDates) {
  FakeServer server;
  // The row mixes the forms a value can arrive in: the id as text, the company as a number, a name
  // with blanks around it, and two ways of writing no date, which both read as 0.
  server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"ok","dados":[
    {"emus_id":"5","emus_empr_id":31,"emus_status_id":1,"emus_nome":" Ana ","emus_email":"a@b.c","emus_ddd":"11",
     "emus_celular":"999","emus_ultimo_login":"31/12/2023 23:59:59","emus_dta_cadastro":"00/00/0000 00:00:00",
     "emus_dta_alteracao":"0"}]})"));
  TDashboardInterface cliente;
  cliente.SetConfig(Configuracao(server.BaseUrl()));
  auto resposta = cliente.UsuariosListar();
  ASSERT_NE(resposta, nullptr);
  EXPECT_TRUE(resposta->sucesso);
  ASSERT_EQ(resposta->dados.size(), 1u);
  const auto& u = resposta->dados[0];
  EXPECT_EQ(u.Emus_Id, 5);
  EXPECT_EQ(u.Emus_Empr_Id, 31);
  EXPECT_EQ(u.Emus_Nome, "Ana");
  EXPECT_EQ(u.Emus_Celular, "999");
  EXPECT_EQ(platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", u.Emus_Ultimo_Login), "31/12/2023 23:59:59");
  EXPECT_EQ(u.Emus_Dta_Cadastro, 0);
  EXPECT_EQ(u.Emus_Dta_Alteracao, 0);
  EXPECT_EQ(server.Requests()[0].target, "/v1/usuarios/listar?empresa_id=31");
}

TEST(TDashboardInterfaceTest, UntrustedPeerIsRefused) {
  const auto& certs = platform::testing::SharedTestCertificates();
  FakeServer server(platform::testing::FakeServerOptions::Https(certs));
  server.SetDefaultReply(Json(R"({"sucesso":true,"mensagem":"ok"})"));
  // This client is given the test authority's certificate and the next one is not, so trust is the
  // only difference between them.
  TDashboardInterface confiavel(rest::RestTlsSettings{certs.caCert.string()});
  confiavel.SetConfig(Configuracao(server.BaseUrl()));
  EXPECT_TRUE(confiavel.Online()->sucesso);

  TDashboardInterface desconfiado;
  desconfiado.SetConfig(Configuracao(server.BaseUrl()));
  auto resposta = desconfiado.Online();
  EXPECT_FALSE(resposta->sucesso);
  // The one request is the trusting client's; the other call failed before its request, and with
  // it the token, reached the peer.
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
}  // namespace shared::dashboard
