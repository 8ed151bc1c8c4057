#include "transmitter/workers/envia_app/envia_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <utility>

#include "platform/core/counters_file.h"
#include "platform/core/text_file.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/testing/espera_ate.h"
#include "platform/testing/fake_server.h"
#include "platform/testing/temp_dir.h"

namespace transmitter {
namespace {

namespace db = platform::db;
using nlohmann::json;
using platform::testing::FakeServer;
using platform::testing::RecordedRequest;
using platform::testing::ScriptedReply;

constexpr char kVendas[] = "/v1/vendas/adicionarvenda";
constexpr char kProdutos[] = "/v1/produtos/sincronizar";
constexpr char kAceito[] = R"({"sucesso":true,"mensagem":"ok","erro":null,"dados":{}})";
constexpr int kEmpresa = 1;
constexpr int kLoja = 55;

size_t Ocorrencias(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (auto pos = texto.find(parte); pos != std::string::npos; pos = texto.find(parte, pos + 1)) ++n;
  return n;
}

class EnviaAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<db::testing::TestDatabase>(db::testing::TestDatabase::Content::kSchema);
    conn_ = db_->Connect();
    Executar("INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME) VALUES (3, 1, ' ANA ')");
    Executar("INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME, VEND_DASH_STATUS_ID) VALUES (4, 1, 'BIA', 1)");
    Executar("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL) VALUES (8, 1, 'JOSÉ')");
    Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_PAR1) VALUES (0, 90, 35, 'SP')");
    Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_GENE_EMPR_ID_PROP, "
             "GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (0, 91, 3550308, 'SÃO PAULO', 0, 90, 35)");
    Executar("INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_GENE_EMPR_ID_TP_END, "
             "CLEN_GENE_TGEN_ID_TP_END, CLEN_GENE_ID_TP_END, CLEN_ENDERECO, CLEN_NUMERO, CLEN_BAIRRO, "
             "CLEN_GENE_EMPR_ID_CIDADE, CLEN_GENE_TGEN_ID_CIDADE, CLEN_GENE_ID_CIDADE) "
             "VALUES (1, 8, 1, 0, 2, 4, 'RUA DA ENTREGA', 12, 'CENTRO', 0, 91, 3550308)");
    Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 6, 1, 'DINHEIRO')");
    servidor_.SetHandler([this](const RecordedRequest& pedido) {
      std::lock_guard trava(mutex_);
      if (pedido.Path() == kVendas && aoReceberVenda_) aoReceberVenda_(json::parse(pedido.body));
      if (pedido.Path() == kProdutos && aoReceberProdutos_) aoReceberProdutos_(json::parse(pedido.body));
      ScriptedReply resposta;
      resposta.body = kAceito;
      auto& fila = pedido.Path() == kVendas ? respostasVendas_ : respostasProdutos_;
      if (!fila.empty()) {
        resposta.body = fila.front();
        fila.erase(fila.begin());
      } else if (pedido.Path() == kProdutos && recusarProdutos_) {
        resposta.body = R"({"sucesso":false,"mensagem":"lote recusado","erro":{}})";
      }
      return resposta;
    });
    shared::dashboard::TDashboardConfig config;
    config.server = servidor_.BaseUrl();
    config.token = "token-secreto";
    config.timeout = 60000;
    config.empresaId = kEmpresa;
    config.lojaId = kLoja;
    cliente_.SetConfig(config);
  }

  void Executar(const std::string& sql, const db::Params& params = {}) { db::ExecuteAutoCommit(conn_, sql, params); }

  void Pedido(int id, int status, std::optional<int> dash, std::optional<int> vendedor, int tipoEndereco = 4,
              int empresa = kEmpresa) {
    Executar("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_STATUS_ID, PDFT_CLIE_ID, PDFT_CLIE_EMPR_ID, "
             "PDFT_VEND_ID, PDFT_VEND_EMPR_ID, PDFT_VALOR_PEDIDO, PDFT_DTA_CADASTRO, PDFT_DASH_STATUS_ID, "
             "PDFT_GENE_EMPR_ID_TP_END, PDFT_GENE_TGEN_ID_TP_END, PDFT_GENE_ID_TP_END) "
             "VALUES (:ID, :EMPR, :ST, 8, 1, :VEND, 1, 25.5, '2024-03-05 14:07:09', :DASH, 0, 2, :TP)",
             {{"ID", id}, {"EMPR", empresa}, {"ST", status}, {"VEND", vendedor}, {"DASH", dash}, {"TP", tipoEndereco}});
  }
  void Item(int pedido, int item, int produto) {
    Executar("INSERT INTO PEDIDO_FAT_ITENS (PDIT_ID, PDIT_EMPR_ID, PDIT_PDFT_ID, PDIT_PDFT_EMPR_ID, PDIT_TPRC_PROD_ID, "
             "PDIT_TPRC_PROD_EMPR_ID, PDIT_QTDE, PDIT_VALOR_UNITARIO, PDIT_VALOR_VENDA, PDIT_VALOR_FINAL) "
             "VALUES (:ID, 1, :PD, 1, :PR, 1, 2, 5, 10, 10)",
             {{"ID", item}, {"PD", pedido}, {"PR", produto}});
  }
  // An item of grade variant `grade` of product `produto`.
  void ItemGrade(int pedido, int item, int grade, int produto) {
    Executar("INSERT INTO PEDIDO_FAT_ITENS (PDIT_ID, PDIT_EMPR_ID, PDIT_PDFT_ID, PDIT_PDFT_EMPR_ID, PDIT_TPRC_PROG_ID, "
             "PDIT_TPRC_PROG_EMPR_ID, PDIT_TPRC_PROG_PROD_ID, PDIT_TPRC_PROG_PROD_EMPR_ID, PDIT_QTDE, "
             "PDIT_VALOR_UNITARIO, PDIT_VALOR_VENDA, PDIT_VALOR_FINAL) VALUES (:ID, 1, :PD, 1, :GR, 1, :PR, 1, 1, 7, 7, 7)",
             {{"ID", item}, {"PD", pedido}, {"GR", grade}, {"PR", produto}});
  }
  void Grade(int grade, int produto, const std::string& descricao) {
    Executar("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO) "
             "VALUES (:ID, :PR, 1, 1, :D)",
             {{"ID", grade}, {"PR", produto}, {"D", descricao}});
  }
  void Produtos(int de, int ate) {
    db::Transaction t(conn_);
    for (int id = de; id <= ate; ++id) {
      t.Execute("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_UNIDADE) VALUES (:ID, 1, :D, 'UN')",
                {{"ID", id}, {"D", "PRODUTO " + std::to_string(id)}});
    }
    t.Commit();
  }
  int64_t Contar(const std::string& sql) {
    db::Connection outra = db_->Connect();
    return platform::db::testing::Conta(outra, sql);
  }
  std::unique_ptr<TEnviaAPP> Worker() {
    auto worker = std::make_unique<TEnviaAPP>(db_->Params(), cliente_, kEmpresa);
    worker->SetPastaPrograma(pasta_.Path());
    worker->SetArquivoLog(pasta_ / "log_dashboard.txt");
    worker->SetArquivoContadores(pasta_ / "status_zozerirorad.txt");
    EXPECT_TRUE(worker->Conectar());
    return worker;
  }
  std::vector<json> Corpos(const std::string& caminho) {
    std::vector<json> corpos;
    for (const RecordedRequest& r : servidor_.Requests()) {
      if (r.Path() == caminho) corpos.push_back(json::parse(r.body));
    }
    return corpos;
  }
  std::string Log() { return platform::ReadTextFile(pasta_ / "log_dashboard.txt").value_or(""); }

  std::unique_ptr<db::testing::TestDatabase> db_;
  db::Connection conn_;
  platform::testing::TempDir pasta_{"envia-app"};
  FakeServer servidor_;
  std::mutex mutex_;
  std::vector<std::string> respostasVendas_;
  std::vector<std::string> respostasProdutos_;
  bool recusarProdutos_ = false;
  // Runs on the peer's thread as a sale arrives: what the shop does meanwhile.
  std::function<void(const json&)> aoReceberVenda_;
  std::function<void(const json&)> aoReceberProdutos_;
  shared::dashboard::TDashboardInterface cliente_;
};

TEST_F(EnviaAppTest, SendsTheCompanysOrdersAndMarksWhatTheServiceKnows) {
  Produtos(1, 3);
  Produtos(31, 31);
  Executar("UPDATE PRODUTOS SET PROD_DASH_STATUS_ID = 1");  // keep the catalogue out of this test
  Executar("UPDATE PRODUTOS SET PROD_DASH_STATUS_ID = 0 WHERE PROD_ID IN (2, 3, 31)");
  Grade(31, 3, "PRODUTO 3 AZUL");  // a variant whose id is also a plain product's
  Pedido(1, 3, std::nullopt, 3);
  Item(1, 1, 2);
  ItemGrade(1, 3, 31, 3);
  Executar("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID, "
           "ACPF_GENE_EMPR_ID_TIPO_PGTO, ACPF_GENE_TGEN_ID_TIPO_PGTO, ACPF_GENE_ID_TIPO_PGTO, ACPF_VALOR_DOC) "
           "VALUES (1, 1, 1, 1, 0, 6, 1, 25.5)");
  Pedido(2, 4, 0, 3, 2);  // same seller; commercial address, which the customer lacks
  Item(2, 2, 2);
  Pedido(3, 4, 1, 4);     // cancelled after it was sent
  Pedido(4, 3, 0, std::nullopt);  // no seller: never sent
  Pedido(5, 3, 2, 3);     // up to date
  Pedido(6, 3, 0, 3, 4, 2);  // another company
  respostasVendas_ = {kAceito, R"({"sucesso":false,"mensagem":"duplicada","erro":{"code":"23505","detail":"x"}})",
                      kAceito};
  auto worker = Worker();
  worker->RunOnePass();

  const auto vendas = Corpos(kVendas);
  ASSERT_EQ(vendas.size(), 3u);
  EXPECT_EQ(vendas[0]["venda_codigo_integracao"], "1");
  EXPECT_EQ(vendas[0]["empresa"], kLoja);
  EXPECT_EQ(vendas[0]["vendedor_nome"], "ANA");
  EXPECT_EQ(vendas[0]["cliente_nome"], "JOSÉ");
  EXPECT_EQ(vendas[0]["cliente_endereco"], "RUA DA ENTREGA");
  EXPECT_EQ(vendas[0]["cliente_numero"], "12");
  EXPECT_EQ(vendas[0]["cliente_cidade"], "SÃO PAULO");
  EXPECT_EQ(vendas[0]["cliente_estado"], "SP");
  EXPECT_EQ(vendas[0]["venda_data_cadastro"], "2024-03-05 14:07:09");
  ASSERT_EQ(vendas[0]["venda_itens_vendidos"].size(), 2u);
  EXPECT_EQ(vendas[0]["venda_itens_vendidos"][0]["produto_codigo_integracao"], "2");
  EXPECT_EQ(vendas[0]["venda_itens_vendidos"][0]["produto_descricao"], "PRODUTO 2");
  // A variant goes by its grade id, with its product's description.
  EXPECT_EQ(vendas[0]["venda_itens_vendidos"][1]["produto_codigo_integracao"], "31");
  EXPECT_EQ(vendas[0]["venda_itens_vendidos"][1]["produto_descricao"], "PRODUTO 3");
  EXPECT_EQ(vendas[0]["venda_itens_vendidos"][1]["venda_item_valor_final"], 7);
  ASSERT_EQ(vendas[0]["venda_formas_pagamento"].size(), 1u);
  EXPECT_EQ(vendas[0]["venda_formas_pagamento"][0]["acerto_descricao"], "DINHEIRO");
  EXPECT_EQ(vendas[1]["venda_codigo_integracao"], "2");
  EXPECT_EQ(vendas[1]["vendedor_nome"], "") << "the seller was sent with the first order";
  EXPECT_EQ(vendas[1]["venda_itens_vendidos"][0]["produto_descricao"], "");
  EXPECT_EQ(vendas[1]["cliente_endereco"], "");
  EXPECT_EQ(vendas[2]["venda_codigo_integracao"], "3");
  EXPECT_EQ(vendas[2]["venda_dash_status"], 1);
  EXPECT_EQ(vendas[2]["venda_status_id"], 4);
  EXPECT_EQ(vendas[2]["vendedor_nome"], "") << "a seller the service knows";

  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_DASH_STATUS_ID = 2 AND PDFT_ID IN (1,2,3,5)"), 4);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID IN (4,6) AND PDFT_DASH_STATUS_ID IS NULL"), 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID IN (4,6) AND COALESCE(PDFT_DASH_STATUS_ID,0) = 0"),
            2);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_ID = 3 AND VEND_DASH_STATUS_ID = 1"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_ID = 8 AND CLIE_DASH_STATUS_ID = 1"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_ID IN (2, 3) AND PROD_DASH_STATUS_ID = 1"), 2);
  // Marking the variant 31 marked its product 3, not the plain product 31,
  // which the catalogue then sends.
  const auto lotes = Corpos(kProdutos);
  ASSERT_EQ(lotes.size(), 1u);
  ASSERT_EQ(lotes[0].size(), 1u);
  EXPECT_EQ(lotes[0][0]["produto_codigo_integracao"], "31");
  EXPECT_EQ(lotes[0][0]["produto_descricao"], "PRODUTO 31");

  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardSucesso), 3);
  EXPECT_EQ(worker->ContarPedidos(), 1);  // the order without seller keeps the count up
  EXPECT_NE(Log().find("duplicada =>"), std::string::npos);
  EXPECT_EQ(Log().find("token-secreto"), std::string::npos);
}

// A refused sale (not a duplicate) stays pending and uncounted while the pass
// goes on; the next round sends it again, and a round after that nothing.
TEST_F(EnviaAppTest, RefusedOrderStaysPendingAndGoesAgainNextRound) {
  Pedido(1, 3, 0, 3);
  Pedido(2, 3, 0, 3);
  respostasVendas_ = {R"({"sucesso":false,"mensagem":"recusada","erro":{"code":"22001"}})", kAceito};
  auto worker = Worker();
  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  worker->RunOnePass();
  ASSERT_EQ(Corpos(kVendas).size(), 2u);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 2 AND PDFT_DASH_STATUS_ID = 2"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND COALESCE(PDFT_DASH_STATUS_ID, 0) = 0"), 1);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardSucesso), 1);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardAguardando), 1);
  EXPECT_NE(Log().find("recusada =>{\"code\":\"22001\"}"), std::string::npos);

  worker->RunOnePass();
  const auto vendas = Corpos(kVendas);
  ASSERT_EQ(vendas.size(), 3u);
  EXPECT_EQ(vendas[2]["venda_codigo_integracao"], "1");
  EXPECT_EQ(vendas[2]["vendedor_nome"], "") << "the seller went with order 2";
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_DASH_STATUS_ID = 2"), 2);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardSucesso), 2);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardAguardando), 0);

  worker->RunOnePass();
  EXPECT_EQ(Corpos(kVendas).size(), 3u);
}

// The service took the sale but the marks were refused (a trigger): nothing
// of the order is marked, it is not counted, and it goes again; the service
// answers it has it, and then it is marked and counted, once in all.
TEST_F(EnviaAppTest, AnOrderWhoseMarksAreRefusedGoesAgainAndCountsOnce) {
  Executar("CREATE EXCEPTION E_RECUSA 'recusado pelo gatilho'");
  Executar("CREATE TABLE TRAVA_CLIENTES (X INTEGER)");
  Executar("INSERT INTO TRAVA_CLIENTES VALUES (1)");
  Executar("CREATE TRIGGER T_RECUSA FOR CLIENTES BEFORE UPDATE AS BEGIN "
           "IF (EXISTS(SELECT 1 FROM TRAVA_CLIENTES)) THEN EXCEPTION E_RECUSA; END");
  Pedido(1, 3, 0, 3);
  auto worker = Worker();
  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND COALESCE(PDFT_DASH_STATUS_ID, 0) = 0"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_ID = 3 AND COALESCE(VEND_DASH_STATUS_ID, 0) = 0"), 1);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardSucesso), 0);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardAguardando), 1);
  EXPECT_NE(Log().find("recusado pelo gatilho"), std::string::npos);

  Executar("DELETE FROM TRAVA_CLIENTES");
  respostasVendas_ = {R"({"sucesso":false,"mensagem":"duplicada","erro":{"code":"23505"}})"};
  worker->RunOnePass();
  const auto vendas = Corpos(kVendas);
  ASSERT_EQ(vendas.size(), 2u);
  EXPECT_EQ(vendas[1]["vendedor_nome"], "ANA") << "the seller was not marked the first time";
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND PDFT_DASH_STATUS_ID = 2"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_ID = 8 AND CLIE_DASH_STATUS_ID = 1"), 1);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardSucesso), 1);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardAguardando), 0);
}

// Another program holds an order's row locked (the till's edit not yet
// committed) when the service has taken the sale: its marks give up after a
// short wait instead of holding the worker, the next order is marked in the
// same round, and the locked one goes again once the lock is let go.
class TravaDeOutroProgramaAppTest : public EnviaAppTest {};

TEST_F(TravaDeOutroProgramaAppTest, AnOrderLockedByAnotherProgramGoesAgainAndTheOthersAreMarked) {
  Pedido(1, 3, 0, 3);
  Pedido(2, 3, 0, 3);
  auto worker = Worker();
  platform::db::Connection outroPrograma = db_->Connect();
  auto trava = std::make_unique<platform::db::Transaction>(outroPrograma);
  trava->Execute("UPDATE PEDIDO_FAT SET PDFT_ID = PDFT_ID WHERE PDFT_ID = 1");
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 2 AND PDFT_DASH_STATUS_ID = 2"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND COALESCE(PDFT_DASH_STATUS_ID, 0) = 0"), 1);
  trava->Rollback();
  trava.reset();

  respostasVendas_ = {R"({"sucesso":false,"mensagem":"duplicada","erro":{"code":"23505"}})"};
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND PDFT_DASH_STATUS_ID = 2"), 1) << Log();
}

// An order cancelled at the till while its sale was on the way is not marked
// up to date: it goes again as a cancellation in the next round.
TEST_F(EnviaAppTest, AnOrderCancelledWhileItWasSentGoesAgainAsACancellation) {
  Pedido(1, 3, 0, 3);
  aoReceberVenda_ = [this](const json& venda) {
    if (venda["venda_status_id"] == 3) Executar("UPDATE PEDIDO_FAT SET PDFT_STATUS_ID = 4 WHERE PDFT_ID = 1");
  };
  auto worker = Worker();
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND PDFT_DASH_STATUS_ID = 1"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_ID = 3 AND VEND_DASH_STATUS_ID = 1"), 1);
  worker->RunOnePass();
  const auto vendas = Corpos(kVendas);
  ASSERT_EQ(vendas.size(), 2u);
  EXPECT_EQ(vendas[1]["venda_status_id"], 4);
  EXPECT_EQ(vendas[1]["venda_dash_status"], 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND PDFT_DASH_STATUS_ID = 2"), 1);
}

// The shop changes the seller, the customer and a product (each set back to
// go again) while an order naming them is on its way: the marks that follow
// the answer leave those flags as the shop set them, and only what was read
// unchanged is marked known.
class MarcasEntreEnvioTest : public EnviaAppTest {};

TEST_F(MarcasEntreEnvioTest, AFlagTheShopSetBackWhileTheOrderWentIsKept) {
  Produtos(1, 2);
  Executar("UPDATE PRODUTOS SET PROD_DASH_STATUS_ID = 1");
  Executar("UPDATE CLIENTES SET CLIE_DASH_STATUS_ID = 1 WHERE CLIE_ID = 8");
  Pedido(1, 3, 0, 4);  // seller BIA, known
  Item(1, 1, 1);
  Item(1, 2, 2);
  aoReceberVenda_ = [this](const json&) {
    Executar("UPDATE VENDEDOR SET VEND_DASH_STATUS_ID = 0 WHERE VEND_ID = 4");
    Executar("UPDATE CLIENTES SET CLIE_DASH_STATUS_ID = 0 WHERE CLIE_ID = 8");
    Executar("UPDATE PRODUTOS SET PROD_DASH_STATUS_ID = 0 WHERE PROD_ID = 1");
  };
  auto worker = Worker();
  worker->RunOnePass();
  ASSERT_EQ(Corpos(kVendas).size(), 1u);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND PDFT_DASH_STATUS_ID = 2"), 1);
  EXPECT_EQ(Contar("SELECT COALESCE(VEND_DASH_STATUS_ID, -1) FROM VENDEDOR WHERE VEND_ID = 4"), 0);
  EXPECT_EQ(Contar("SELECT COALESCE(CLIE_DASH_STATUS_ID, -1) FROM CLIENTES WHERE CLIE_ID = 8"), 0);
  // The changed product goes again with the catalogue of the same pass; the
  // unchanged one does not.
  std::vector<std::string> catalogo;
  for (const json& lote : Corpos(kProdutos)) {
    for (const json& produto : lote) catalogo.push_back(produto["produto_codigo_integracao"].get<std::string>());
  }
  EXPECT_EQ(catalogo, std::vector<std::string>{"1"});
  EXPECT_EQ(Contar("SELECT COALESCE(PROD_DASH_STATUS_ID, -1) FROM PRODUTOS WHERE PROD_ID = 2"), 1);
}

// The same while the seller, the customer and a product are still unknown to
// the dashboard: their flags read 0 and the shop's edit writes 0 again, so
// the edit shows in what it changed (the name, the description). Those stay
// unknown and their new names go; the product read unchanged is marked. A
// product renamed while the catalogue takes it stays unknown too.
TEST_F(MarcasEntreEnvioTest, AnEditOfOneStillUnknownWhileTheOrderWentIsKept) {
  Produtos(1, 2);
  Executar("UPDATE PRODUTOS SET PROD_DASH_STATUS_ID = 0");
  Pedido(1, 3, 0, 3);  // seller ANA, unknown
  Item(1, 1, 1);
  Item(1, 2, 2);
  aoReceberVenda_ = [this](const json&) {
    Executar("UPDATE VENDEDOR SET VEND_NOME = 'ANA LIMA', VEND_DASH_STATUS_ID = 0 WHERE VEND_ID = 3");
    Executar("UPDATE CLIENTES SET CLIE_RAZAO_SOCIAL = 'JOSE SILVA', CLIE_DASH_STATUS_ID = 0 WHERE CLIE_ID = 8");
    Executar("UPDATE PRODUTOS SET PROD_DESCRICAO = 'PRODUTO UM', PROD_DASH_STATUS_ID = 0 WHERE PROD_ID = 1");
  };
  // Renamed again while the catalogue takes it: still unknown afterwards.
  aoReceberProdutos_ = [this](const json&) {
    Executar("UPDATE PRODUTOS SET PROD_DESCRICAO = 'PRODUTO UNO', PROD_DASH_STATUS_ID = 0 WHERE PROD_ID = 1");
  };
  auto worker = Worker();
  worker->RunOnePass();
  ASSERT_EQ(Corpos(kVendas).size(), 1u);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND PDFT_DASH_STATUS_ID = 2"), 1);
  EXPECT_EQ(Contar("SELECT COALESCE(VEND_DASH_STATUS_ID, -1) FROM VENDEDOR WHERE VEND_ID = 3"), 0);
  EXPECT_EQ(Contar("SELECT COALESCE(CLIE_DASH_STATUS_ID, -1) FROM CLIENTES WHERE CLIE_ID = 8"), 0);
  // The renamed product goes again, with its new description, in the
  // catalogue of the same pass; the unchanged one is known.
  std::vector<std::string> catalogo;
  for (const json& lote : Corpos(kProdutos)) {
    for (const json& produto : lote) catalogo.push_back(produto["produto_descricao"].get<std::string>());
  }
  EXPECT_EQ(catalogo, std::vector<std::string>{"PRODUTO UM"});
  EXPECT_EQ(Contar("SELECT COALESCE(PROD_DASH_STATUS_ID, -1) FROM PRODUTOS WHERE PROD_ID = 2"), 1);
  EXPECT_EQ(Contar("SELECT COALESCE(PROD_DASH_STATUS_ID, -1) FROM PRODUTOS WHERE PROD_ID = 1"), 0);
}

// A product with variants, still unknown to the dashboard, renamed (its flag
// written 0 again) while a sale of one of its variants went: that variant
// went with the old name, so it is not taken as known. The catalogue of the
// same round sends it again, alone or after a sale of its other variant, and
// only then is the product known.
TEST_F(MarcasEntreEnvioTest, AVariantWhoseProductWasRenamedWhileItWentGoesAgain) {
  struct Caso {
    const char* nome;
    int produto;
    bool outraVenda;  // a second sale, of the other variant, follows in the pass
  };
  int pedido = 10;
  for (const Caso& caso : {Caso{"alone", 600, false}, Caso{"with a sale of its other variant", 700, true}}) {
    SCOPED_TRACE(caso.nome);
    const int vendida = caso.produto * 10 + 1;
    const int outra = caso.produto * 10 + 2;
    Produtos(caso.produto, caso.produto);
    Grade(vendida, caso.produto, "AZUL");
    Grade(outra, caso.produto, "VERDE");
    Pedido(++pedido, 3, 0, 3);
    ItemGrade(pedido, pedido, vendida, caso.produto);
    if (caso.outraVenda) {
      Pedido(++pedido, 3, 0, 3);
      ItemGrade(pedido, pedido, outra, caso.produto);
    }
    bool renomeado = false;
    aoReceberVenda_ = [&](const json&) {
      if (std::exchange(renomeado, true)) return;
      Executar("UPDATE PRODUTOS SET PROD_DESCRICAO = 'RENOMEADO', PROD_DASH_STATUS_ID = 0 WHERE PROD_ID = " +
               std::to_string(caso.produto));
    };
    // Each case on a day whose catalogue has not gone yet.
    std::filesystem::remove(pasta_ / "status_zozerirorad.txt");
    const size_t lotesAntes = Corpos(kProdutos).size();
    auto worker = Worker();
    worker->RunOnePass();
    std::set<std::string> catalogo;
    const auto lotes = Corpos(kProdutos);
    for (size_t i = lotesAntes; i < lotes.size(); ++i) {
      for (const json& p : lotes[i]) catalogo.insert(p["produto_codigo_integracao"].get<std::string>());
    }
    EXPECT_EQ(catalogo.count(std::to_string(vendida)), 1u) << "the variant that went with the old name goes again";
    EXPECT_EQ(catalogo.count(std::to_string(outra)), caso.outraVenda ? 0u : 1u);
    EXPECT_EQ(Contar("SELECT COALESCE(PROD_DASH_STATUS_ID, -1) FROM PRODUTOS WHERE PROD_ID = " +
                     std::to_string(caso.produto)),
              1)
        << "known once every variant went as it is";
  }
}

// A variant sold earlier in the round went with its product's description.
// The product, still unknown until every variant went, keeps its flag at 0
// when the shop renames it afterwards: while the next sale goes, before a
// sale of its other variant, or while the catalogue takes its other variant.
// The variant sold with the old name goes again with the catalogue, once,
// and only then is the product known.
TEST_F(MarcasEntreEnvioTest, AVariantSoldEarlierInTheRoundGoesAgainOnceItsProductIsRenamed) {
  enum class Quando { kNaVendaSeguinte, kAntesDaOutraVariante, kNoCatalogo };
  struct Caso {
    const char* nome;
    int produto;
    Quando quando;
  };
  Produtos(1, 1);  // known: sold between, it is not in the catalogue
  Executar("UPDATE PRODUTOS SET PROD_DASH_STATUS_ID = 1 WHERE PROD_ID = 1");
  int pedido = 20;
  for (const Caso& caso : {Caso{"while the next sale goes", 800, Quando::kNaVendaSeguinte},
                           Caso{"before a sale of its other variant", 810, Quando::kAntesDaOutraVariante},
                           Caso{"while the catalogue takes its other variant", 820, Quando::kNoCatalogo}}) {
    SCOPED_TRACE(caso.nome);
    const std::string produto = std::to_string(caso.produto);
    const int vendida = caso.produto * 10 + 1;
    const int outra = caso.produto * 10 + 2;
    Produtos(caso.produto, caso.produto);
    Grade(vendida, caso.produto, "AZUL");
    Grade(outra, caso.produto, "VERDE");
    Pedido(++pedido, 3, 0, 3);
    ItemGrade(pedido, pedido, vendida, caso.produto);
    Pedido(++pedido, 3, 0, 3);
    Item(pedido, pedido, 1);
    const std::string seguinte = std::to_string(pedido);
    if (caso.quando == Quando::kAntesDaOutraVariante) {
      Pedido(++pedido, 3, 0, 3);
      ItemGrade(pedido, pedido, outra, caso.produto);
    }
    bool renomeado = false;
    auto renomeia = [&] {
      if (std::exchange(renomeado, true)) return;
      Executar("UPDATE PRODUTOS SET PROD_DESCRICAO = 'RENOMEADO', PROD_DASH_STATUS_ID = 0 WHERE PROD_ID = " + produto);
    };
    aoReceberVenda_ = [&](const json& venda) {
      if (caso.quando != Quando::kNoCatalogo && venda["venda_codigo_integracao"] == seguinte) renomeia();
    };
    aoReceberProdutos_ = [&](const json&) {
      if (caso.quando == Quando::kNoCatalogo) renomeia();
    };
    // Each case on a day whose catalogue has not gone yet.
    std::filesystem::remove(pasta_ / "status_zozerirorad.txt");
    const size_t lotesAntes = Corpos(kProdutos).size();
    Worker()->RunOnePass();
    ASSERT_TRUE(renomeado);
    const auto lotes = Corpos(kProdutos);
    size_t vezes = 0;
    for (size_t i = lotesAntes; i < lotes.size(); ++i) {
      for (const json& p : lotes[i]) vezes += p["produto_codigo_integracao"] == std::to_string(vendida) ? 1 : 0;
    }
    EXPECT_EQ(vezes, 1u) << "the variant sold with the old name goes again, once";
    EXPECT_EQ(Contar("SELECT COALESCE(PROD_DASH_STATUS_ID, -1) FROM PRODUTOS WHERE PROD_ID = " + produto), 1)
        << "known once every variant went as it stands";
  }
}

// An order whose items cannot be read is logged and left pending; the orders
// behind it still go (ending the pass there would hold them back every round).
TEST_F(EnviaAppTest, AnOrderThatCannotBeReadDoesNotHoldBackTheNext) {
  Executar("ALTER TABLE PEDIDO_FAT_ITENS ALTER PDIT_VALOR_DESCONTO TO PDIT_VALOR_DESCONTO_GRAVADO");
  Executar("ALTER TABLE PEDIDO_FAT_ITENS ADD PDIT_VALOR_DESCONTO COMPUTED BY "
           "(CASE WHEN PDIT_PDFT_ID = 1 THEN 1 / 0 ELSE 0 END)");
  Produtos(1, 1);
  Pedido(1, 3, 0, 3);
  Item(1, 1, 1);
  Pedido(2, 3, 0, 3);
  Item(2, 2, 1);
  auto worker = Worker();
  worker->RunOnePass();
  const auto vendas = Corpos(kVendas);
  ASSERT_EQ(vendas.size(), 1u);
  EXPECT_EQ(vendas[0]["venda_codigo_integracao"], "2");
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 2 AND PDFT_DASH_STATUS_ID = 2"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 1 AND COALESCE(PDFT_DASH_STATUS_ID, 0) = 0"), 1);
  EXPECT_NE(Log().find("Pedido 1: "), std::string::npos);
  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardSucesso), 1);
}

// Customer data that the orders query must neither choke on nor multiply: a
// second address of the order's kind, observations beyond 1000 characters.
TEST_F(EnviaAppTest, OddCustomerDataSendsEachOrderOnce) {
  Executar("INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_GENE_EMPR_ID_TP_END, "
           "CLEN_GENE_TGEN_ID_TP_END, CLEN_GENE_ID_TP_END, CLEN_ENDERECO) VALUES (2, 8, 1, 0, 2, 4, 'OUTRA RUA')");
  Executar("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_OBS) VALUES (9, 1, 'LIA', :OBS)",
           {{"OBS", std::string(999, 'x') + "É" + std::string(500, 'y')}});
  Pedido(1, 3, 0, 3);
  Pedido(2, 3, 0, 3);
  Executar("UPDATE PEDIDO_FAT SET PDFT_CLIE_ID = 9 WHERE PDFT_ID = 2");
  auto worker = Worker();
  worker->RunOnePass();
  const auto vendas = Corpos(kVendas);
  ASSERT_EQ(vendas.size(), 2u) << Log();
  EXPECT_EQ(vendas[0]["venda_codigo_integracao"], "1");
  EXPECT_EQ(vendas[0]["cliente_endereco"], "RUA DA ENTREGA");
  EXPECT_EQ(vendas[1]["venda_codigo_integracao"], "2");
  EXPECT_EQ(vendas[1]["cliente_observacoes"], std::string(999, 'x') + "É");
  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardSucesso), 2);
  EXPECT_EQ(contadores.LerContador(worker->DataReferencia(), platform::kDashboardAguardando), 0);
}

TEST_F(EnviaAppTest, CatalogueGoesInBatchesOfThreeHundredOncePerReferenceDate) {
  Produtos(1, 650);
  // Prices of the default table (GENERICA 514 with NUMBER1 1), not another's;
  // product 650 is sold only as its variant, which takes its stock of its own.
  Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) "
           "VALUES (1, 514, 1, 'PADRAO', 1)");
  Executar("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) "
           "VALUES (1, 514, 2, 'ATACADO', 0)");
  for (const char* preco : {"1, 2, 1, 99", "2, 1, 1, 12.5", "3, 1, 650, 9.9"}) {  // id, table, product, price
    Executar(std::string("INSERT INTO TAB_PRECO (TPRC_ID, TPRC_GENE_ID_TAB_PRC, TPRC_PROD_ID, TPRC_PRC_FINAL, "
                         "TPRC_EMPR_ID, TPRC_GENE_EMPR_ID_TAB_PRC, TPRC_GENE_TGEN_ID_TAB_PRC, TPRC_PROD_EMPR_ID) "
                         "VALUES (") + preco + ", 1, 1, 514, 1)");
  }
  Executar("INSERT INTO KARDEX (KARD_ID, KARD_EMPR_ID, KARD_PROD_ID, KARD_PROD_EMPR_ID, KARD_ESTOQUE_ATUAL) "
           "VALUES (1, 1, 1, 1, 7)");
  Grade(7001, 650, "PRODUTO 650 AZUL");
  Executar("INSERT INTO KARDEX_GRADE (KGRD_ID, KGRD_EMPR_ID, KGRD_PROG_ID, KGRD_PROG_PROD_EMPR_ID, KGRD_QTDE_ATUAL) "
           "VALUES (1, 1, 7001, 1, 4)");
  auto worker = Worker();
  worker->RunOnePass();
  auto lotes = Corpos(kProdutos);
  ASSERT_EQ(lotes.size(), 3u);
  EXPECT_EQ(lotes[0].size(), 300u);
  EXPECT_EQ(lotes[1].size(), 300u);
  EXPECT_EQ(lotes[2].size(), 50u);
  EXPECT_EQ(lotes[0][0]["empresa"], kLoja);
  EXPECT_EQ(lotes[0][0]["produto_codigo_integracao"], "1");
  EXPECT_EQ(lotes[0][0]["produto_prc_final"], 12.5);
  EXPECT_EQ(lotes[0][0]["produto_est_atual"], 7);
  EXPECT_EQ(lotes[0][1]["produto_prc_final"], 0);
  EXPECT_EQ(lotes[2][48]["produto_codigo_integracao"], "649");
  EXPECT_EQ(lotes[2][49]["produto_codigo_integracao"], "7001");
  EXPECT_EQ(lotes[2][49]["produto_descricao"], "PRODUTO 650 AZUL");
  EXPECT_EQ(lotes[2][49]["produto_prc_final"], 9.9);
  EXPECT_EQ(lotes[2][49]["produto_est_atual"], 4);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_DASH_STATUS_ID = 1"), 650);
  EXPECT_EQ(Ocorrencias(Log(), "#Setando o último sincronismo dos dados de produtos para:"), 1u);
  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  EXPECT_EQ(contadores.LerDataHora(platform::kSecaoProdutoSync, platform::kChaveLastSyncProdutos),
            worker->DataReferencia());

  EXPECT_NE(Log().find("0 produtos foram sincronizados!"), std::string::npos);

  // Same reference date with products pending: nothing more is sent, and the
  // pass still says how many wait.
  Produtos(651, 660);
  worker->RunOnePass();
  EXPECT_EQ(Corpos(kProdutos).size(), 3u);
  EXPECT_NE(Log().find("10 produtos foram sincronizados!"), std::string::npos);
}

// A product is known to the service through its variants only once all of
// them went: neither the batch limit falling between two variants (product
// 500) nor the sale of one variant (product 600) keeps the others from the
// catalogue, and each goes once.
TEST_F(EnviaAppTest, EveryVariantOfAProductReachesTheCatalogue) {
  Produtos(1, 298);
  Produtos(500, 500);
  Produtos(600, 600);
  for (int grade : {7001, 7002, 7003}) Grade(grade, 500, "P500 " + std::to_string(grade));
  for (int grade : {8001, 8002}) Grade(grade, 600, "P600 " + std::to_string(grade));
  Pedido(1, 3, 0, 3);
  ItemGrade(1, 1, 8001, 600);
  auto worker = Worker();
  worker->RunOnePass();

  const auto vendas = Corpos(kVendas);
  ASSERT_EQ(vendas.size(), 1u);
  EXPECT_EQ(vendas[0]["venda_itens_vendidos"][0]["produto_descricao"], "PRODUTO 600");
  std::multiset<std::string> catalogo;
  for (const auto& lote : Corpos(kProdutos)) {
    EXPECT_LE(lote.size(), TEnviaAPP::kLoteProdutos);
    for (const auto& p : lote) catalogo.insert(p["produto_codigo_integracao"].get<std::string>());
  }
  EXPECT_EQ(catalogo.size(), 302u);
  for (const char* variante : {"7001", "7002", "7003", "8002"}) EXPECT_EQ(catalogo.count(variante), 1u) << variante;
  EXPECT_EQ(catalogo.count("8001"), 0u) << "it went with the sale";
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE COALESCE(PROD_DASH_STATUS_ID, 0) = 0"), 0);
  EXPECT_NE(Log().find("]-0 produtos foram sincronizados!"), std::string::npos) << Log();

  // Known now: the next sale of a variant goes without its description.
  Pedido(2, 3, 0, 3);
  ItemGrade(2, 2, 8002, 600);
  worker->RunOnePass();
  ASSERT_EQ(Corpos(kVendas).size(), 2u);
  EXPECT_EQ(Corpos(kVendas)[1]["venda_itens_vendidos"][0]["produto_descricao"], "");
}

// Another program holds a product's row locked (the register's edit not yet
// committed) when the service has taken the catalogue batch: the batch's
// marks give up after a short wait instead of holding the worker, none of
// that batch is marked (its products go again with the next catalogue), the
// log says why, and the next batch is marked in the same pass.
TEST_F(TravaDeOutroProgramaAppTest, ACatalogueBatchWithALockedProductIsNotMarkedAndTheNextIs) {
  Produtos(1, 400);
  auto worker = Worker();
  platform::db::Connection outroPrograma = db_->Connect();
  auto trava = std::make_unique<platform::db::Transaction>(outroPrograma);
  trava->Execute("UPDATE PRODUTOS SET PROD_ID = PROD_ID WHERE PROD_ID = 1 AND PROD_EMPR_ID = 1");
  worker->RunOnePass();
  trava->Rollback();
  trava.reset();
  ASSERT_EQ(Corpos(kProdutos).size(), 2u);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_ID <= 300 AND COALESCE(PROD_DASH_STATUS_ID, 0) = 0"),
            300);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_ID > 300 AND PROD_DASH_STATUS_ID = 1"), 100);
  EXPECT_NE(Log().find("lock"), std::string::npos) << Log();
}

TEST_F(EnviaAppTest, RefusedBatchesEndThePassWithoutMarking) {
  Produtos(1, 400);
  recusarProdutos_ = true;
  auto worker = Worker();
  // A pass that built a refused batch again would send it once more, or
  // never end and hang here until the run's time limit reports it.
  worker->RunOnePass();
  const auto lotes = Corpos(kProdutos);
  ASSERT_EQ(lotes.size(), 2u);
  EXPECT_EQ(lotes[0].size(), 300u);
  EXPECT_EQ(lotes[1].size(), 100u);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_DASH_STATUS_ID = 1"), 0);
  EXPECT_NE(Log().find("lote recusado =>"), std::string::npos);
}

// Through its own thread: a round logs its steps in order, the idle wait
// recounts and trims memory, a new sale ends the wait, and switching the
// sender off ends it without another round.
TEST_F(EnviaAppTest, ThreadRoundsWaitWakeForANewOrderAndEndAtTermination) {
  Pedido(1, 3, 0, 3);
  auto worker = Worker();
  std::atomic<int> aparas{0};
  worker->SetIntervaloRecontagem(std::chrono::milliseconds(20));
  worker->SetAparaMemoria([&] { ++aparas; });
  worker->Start();
  EXPECT_TRUE(platform::testing::EsperaAte([&] { return aparas.load() >= 2; }));
  std::string log = Log();
  size_t pos = 0;
  for (const char* linha :
       {"]-Iniciando comunicação Dashboard...", "]-#AtualizaPedidos#", "]-#AtualizaItensPedido#",
        "]-#AtualizaParcelas#", "]-#sucesso_envio DASHBOARD_SUCESSO:1#", "]-#AtualizaSinocronismoProdutos#",
        "]-#Verificando último sincronismo dos dados de produtos:30/12/1899 00:00:00#",
        "]-#Setando o último sincronismo dos dados de produtos para:", "]-0 produtos foram sincronizados!",
        "]-#Esperar#", "]-#ContarCupons#"}) {
    pos = log.find(linha, pos);
    ASSERT_NE(pos, std::string::npos) << linha << "\n" << log;
  }

  Pedido(2, 3, 0, 3);
  EXPECT_TRUE(servidor_.WaitForRequests(2, std::chrono::seconds(30)));
  EXPECT_TRUE(platform::testing::EsperaAte([&] {
    return Contar("SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = 2 AND PDFT_DASH_STATUS_ID = 2") == 1 &&
           Log().find("#Esperar#", Log().find("DASHBOARD_SUCESSO:2#")) != std::string::npos;
  }));
  const size_t rodadas = Ocorrencias(Log(), "#AtualizaPedidos#");
  worker->Terminate();
  worker->WaitFor();
  log = Log();
  EXPECT_EQ(Ocorrencias(log, "#AtualizaPedidos#"), rodadas) << log;
  EXPECT_NE(log.find("]-Encerrando envio DASHBOARD...", log.rfind("#Esperar#")), std::string::npos) << log;
  EXPECT_EQ(log.find("Erro não tratado"), std::string::npos) << log;
}

// With the companies sharing their registers (the integration of company 0),
// customers, sellers and products live under company 0: the sale of
// company 1 marks them there, and the catalogue is the shared register's.
TEST_F(EnviaAppTest, WithSharedRegistersTheMarksAndTheCatalogueAreCompanyZeros) {
  Executar("INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_FLG_INTEGRACAO) VALUES (1, 0, 1)");
  for (int id = 1; id <= 3; ++id) {
    Executar("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_UNIDADE) VALUES (:ID, 0, :D, 'UN')",
             {{"ID", id}, {"D", "COMUM " + std::to_string(id)}});
  }
  Produtos(9, 9);  // an own product of company 1, outside the shared register
  // Every company keeps its own stock row of a shared product: the sale and
  // the catalogue carry company 1's.
  for (int empresa : {2, 1}) {
    for (int produto : {1, 2}) {
      Executar("INSERT INTO KARDEX (KARD_ID, KARD_EMPR_ID, KARD_PROD_ID, KARD_PROD_EMPR_ID, KARD_ESTOQUE_ATUAL) "
               "VALUES (:ID, :EMPR, :PROD, 0, :QTDE)",
               {{"ID", produto}, {"EMPR", empresa}, {"PROD", produto}, {"QTDE", empresa == 1 ? 7 : 100}});
    }
  }
  Executar("INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME) VALUES (5, 0, 'CAIO')");
  Executar("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL) VALUES (6, 0, 'RITA')");
  Executar("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_STATUS_ID, PDFT_CLIE_ID, PDFT_CLIE_EMPR_ID, "
           "PDFT_VEND_ID, PDFT_VEND_EMPR_ID, PDFT_VALOR_PEDIDO, PDFT_DTA_CADASTRO) "
           "VALUES (1, 1, 3, 6, 0, 5, 0, 10, '2024-03-05 14:07:09')");
  Executar("INSERT INTO PEDIDO_FAT_ITENS (PDIT_ID, PDIT_EMPR_ID, PDIT_PDFT_ID, PDIT_PDFT_EMPR_ID, PDIT_TPRC_PROD_ID, "
           "PDIT_TPRC_PROD_EMPR_ID, PDIT_QTDE, PDIT_VALOR_UNITARIO, PDIT_VALOR_VENDA, PDIT_VALOR_FINAL) "
           "VALUES (1, 1, 1, 1, 1, 0, 1, 10, 10, 10)");
  auto worker = Worker();
  worker->RunOnePass();

  const auto vendas = Corpos(kVendas);
  ASSERT_EQ(vendas.size(), 1u);
  EXPECT_EQ(vendas[0]["cliente_nome"], "RITA");
  ASSERT_EQ(vendas[0]["venda_itens_vendidos"].size(), 1u);
  EXPECT_EQ(vendas[0]["venda_itens_vendidos"][0]["produto_descricao"], "COMUM 1");
  EXPECT_EQ(vendas[0]["venda_itens_vendidos"][0]["produto_est_atual"], 7);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_ID = 5 AND VEND_EMPR_ID = 0 AND VEND_DASH_STATUS_ID = 1"),
            1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_ID = 6 AND CLIE_EMPR_ID = 0 AND CLIE_DASH_STATUS_ID = 1"),
            1);
  // Product 1 went with the sale; the catalogue carried the rest of the
  // shared register, and every product of it is now marked.
  const auto lotes = Corpos(kProdutos);
  ASSERT_EQ(lotes.size(), 1u);
  ASSERT_EQ(lotes[0].size(), 2u);
  EXPECT_EQ(lotes[0][0]["produto_codigo_integracao"], "2");
  EXPECT_EQ(lotes[0][0]["produto_est_atual"], 7);
  EXPECT_EQ(lotes[0][1]["produto_codigo_integracao"], "3");
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_EMPR_ID = 0 AND PROD_DASH_STATUS_ID = 1"), 3);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_EMPR_ID = 1 AND PROD_DASH_STATUS_ID = 1"), 0);
}

}  // namespace
}  // namespace transmitter
