#include "packages/common/frontdesk/servicos_frontdesk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/servicos_caixa_host.h"
#include "packages/tillopen/abertura_caixa.h"
#include "platform/core/ini_file.h"
#include "platform/db/transaction.h"
#include "platform/testing/fake_server.h"
#include "platform/ui/test_application.h"
#include "shared/omie_client/testing/fake_omie.h"

namespace packages::frontdesk {
namespace {

using packages::testing::TestHost;

class ServicosFrontdeskTest : public ::testing::Test {
 protected:
  ServicosFrontdeskTest() {
    platform::ui::TestApplication();
    setenv("VAREJON_MAC_ADDRESS", "AA-BB-CC-00-11-22", 1);
  }
  ~ServicosFrontdeskTest() override { unsetenv("VAREJON_MAC_ADDRESS"); }
  // The installation folder, its "varejon.ini" naming the Omie peer.
  std::filesystem::path Instalacao(const TestHost& host, const std::string& urlOmie) {
    const std::filesystem::path pasta = host.Banco().Folder() / "frontdesk";
    std::filesystem::create_directories(pasta);
    platform::IniFile ini;
    ini.WriteString("OMIE", "URL", urlOmie);
    ini.Save(pasta / "varejon.ini");
    return pasta;
  }
};

// Omie active for the demo company and SaibWeb synchronising cash sessions:
// a till opened with the host's published services withdraws the fund in
// Omie and announces the session to SaibWeb.
TEST_F(ServicosFrontdeskTest, ATillOpensWithOmieThroughThePublishedClients) {
  TestHost host(TestHost::Content::kSchemaAndDemoData);
  TFuncoes& f = host.Funcoes();
  f.SetGenerator("GEN_CAIXA_1", 100);
  f.SetGenerator("GEN_CAIXA_MOV_1", 100);
  shared::omie::testing::FakeOmie omie;
  omie.respostas["ListarExtrato"] =
      "<eccListarExtratoResponse><nCodCC>1001</nCodCC><nSaldoAtual>300</nSaldoAtual><listaMovimentos/>"
      "</eccListarExtratoResponse>";
  omie.respostas["IncluirLancCC"] = "<lanccIncluirResponse><nCodLanc>55</nCodLanc><cCodStatus>0</cCodStatus>"
                                    "<cDesStatus>ok</cDesStatus></lanccIncluirResponse>";
  platform::testing::FakeServer saib;
  platform::testing::ScriptedReply ok;
  ok.body = R"({"sucesso":true,"mensagem":"ok"})";
  saib.SetReply("/v1/accounts/validartoken", ok);
  saib.SetReply("/v1/caixas/abrir", ok);
  // A till opened with a fund needs the fund's account.
  platform::db::ExecuteAutoCommit(host.Conexao(),
                                  "INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_DESCRICAO) VALUES (0, 1, 'GERAL')");
  platform::db::ExecuteAutoCommit(host.Conexao(),
                                  "INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID,"
                                  " PLCT_CODIGO, PLCT_DESCRICAO) VALUES (61, 1, 0, 1, '10006', 'FUNDO DE CAIXA')");
  platform::db::ExecuteAutoCommit(host.Conexao(),
                                  "UPDATE CONF_SAIBWEB SET CSWE_TOKEN = 'tk', CSWE_BASEURL = '" + saib.BaseUrl() +
                                      "', CSWE_SINCRONIZA_CAIXA = 1 WHERE CSWE_EMPR_ID = 1");

  ServicosFrontdesk servicos(f, Instalacao(host, omie.BaseUrl()));
  ASSERT_TRUE(servicos.OmieDisponivel());
  servicos.Publica(host.MainForm());
  const ServicosCaixa publicados = ui::ServicosDoHost(host.MainForm());
  ASSERT_NE(publicados.omie, nullptr);
  ASSERT_NE(publicados.saibWeb, nullptr);
  // The settings package reaches the same client through the slot.
  EXPECT_NE(dynamic_cast<configuracoes::OmieConfiguracao*>(publicados.omie), nullptr);

  tillopen::AberturaCaixa abertura(f, publicados);
  std::string mensagem;
  ASSERT_TRUE(abertura.AbrirCaixaExterno(100, mensagem)) << mensagem;
  const std::string pedido = omie.UltimoPedido("IncluirLancCC");
  EXPECT_NE(pedido.find("Suprimento de Abertura do Caixa Nº 101 no PDV 1"), std::string::npos) << pedido;
  size_t aberturas = 0;
  for (const auto& r : saib.Requests()) aberturas += r.target.find("/v1/caixas/abrir") != std::string::npos;
  EXPECT_EQ(aberturas, 1u);
}

// Omie not configured: the Omie slot stays empty, SaibWeb is still offered.
TEST_F(ServicosFrontdeskTest, WithoutOmieOnlySaibWebIsPublished) {
  TestHost host(TestHost::Content::kSchema);
  std::string registro;
  ServicosFrontdesk servicos(host.Funcoes(), Instalacao(host, "http://127.0.0.1:9"),
                             [&](const std::string& texto) { registro += texto; });
  EXPECT_FALSE(servicos.OmieDisponivel());
  servicos.Publica(host.MainForm());
  const ServicosCaixa publicados = ui::ServicosDoHost(host.MainForm());
  EXPECT_EQ(publicados.omie, nullptr);
  EXPECT_NE(publicados.saibWeb, nullptr);
  EXPECT_EQ(registro, "");
}

}  // namespace
}  // namespace packages::frontdesk
