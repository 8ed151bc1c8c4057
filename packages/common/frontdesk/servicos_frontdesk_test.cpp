#include "packages/common/frontdesk/servicos_frontdesk.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>
#include <string>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/servicos_caixa_host.h"
#include "packages/tillclose/tftillclose.h"
#include "packages/tillopen/abertura_caixa.h"
#include "platform/core/date_time.h"
#include "platform/core/ini_file.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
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
  EXPECT_NE(pedido.find("<cCodCateg>1.01.01</cCodCateg>"), std::string::npos) << pedido;

  // The settings package takes up the same client and the supply category
  // is changed there: the next withdrawal goes under the new one.
  dynamic_cast<configuracoes::OmieConfiguracao*>(publicados.omie)->Inicializar(f, true, "");
  platform::db::ExecuteAutoCommit(host.Conexao(),
                                  "UPDATE CONF_OMIE SET COOM_COD_CATEGORIA_SUPRIMENTO = '1.01.09' WHERE COOM_EMPR_ID = 1");
  std::string erro;
  ASSERT_TRUE(publicados.omie->Movimenta(false, "Suprimento", 25, erro)) << erro;
  EXPECT_NE(omie.UltimoPedido("IncluirLancCC").find("<cCodCateg>1.01.09</cCodCateg>"), std::string::npos)
      << omie.UltimoPedido("IncluirLancCC");
}

// The closing window with the host's published Omie: the deposit's answer is
// lost on the way, so the session closes with the notice and stays pending;
// the transmitter's retry then finds the deposit in Omie by the session's
// integration code and sends nothing more.
TEST_F(ServicosFrontdeskTest, TheClosingWindowsDepositWhoseAnswerWasLostGoesToOmieOnce) {
  TestHost host(TestHost::Content::kSchemaAndDemoData);
  host.Registra(tillclose::Register, "tillclose");
  TFuncoes& f = host.Funcoes();
  platform::db::ExecuteAutoCommit(host.Conexao(),
                                  "INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_VALOR_ABERTURA)"
                                  " VALUES (501, 1, 'AA-BB-CC-00-11-22', 1, 100)");
  shared::omie::testing::FakeOmie omie;
  omie.respostasPerdidas["IncluirLancCC"] = 1;
  ServicosFrontdesk servicos(f, Instalacao(host, omie.BaseUrl()));
  ASSERT_TRUE(servicos.OmieDisponivel());
  servicos.Publica(host.MainForm());
  auto abertura = host.Abre("Tftillclose", "", [&](QWidget* form) {
    form->findChild<QPushButton*>("btnOK")->click();
    if (form->isVisible()) form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  ASSERT_FALSE(host.Dialogs().Alertas().empty());
  EXPECT_EQ(host.Dialogs().Alertas().back().mensagem,
            "Caixa fechado com sucesso!\r\rA devolução do saldo de abertura será enviada para o Omie assim que o "
            "acesso for restabelecido.");
  const auto valor = [&](const std::string& sql) {
    platform::db::Transaction t(host.Conexao(), {.readOnly = true});
    platform::db::Statement s(t, sql);
    s.Execute();
    return s.Fetch() ? s.GetText(0).value_or("<null>") : std::string("<nenhuma>");
  };
  EXPECT_EQ(valor("SELECT CAIX_ESTADO || '/' || CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 501"), "0/1");
  ASSERT_EQ(omie.Lancamentos().size(), 1u);
  EXPECT_EQ(omie.Lancamentos()[0].cCodIntLanc,
            valor("SELECT CAIX_OMIE_COD_INT_LANC FROM CAIXA WHERE CAIX_ID = 501"));

  // The transmitter's own client, as its tills pass calls it.
  shared::omie::TOmieInterface transmissor;
  transmissor.SetTransporte({omie.BaseUrl(), "", 60000, 60000});
  transmissor.Inicializar(f, false, "");
  std::string erro;
  EXPECT_TRUE(transmissor.DepositoFechamentoCaixa(501, transmissor.CodCCCaixa(), transmissor.CategoriaSangria(),
                                                  "Lançamento referente à Sangria de Fechamento do Caixa 501 no PDV 1",
                                                  100, erro))
      << erro;
  EXPECT_EQ(omie.Lancamentos().size(), 1u);
  EXPECT_EQ(omie.Chamadas("IncluirLancCC"), 1u);
}

// The closing window with the host's published Omie, on a database whose
// till sequence starts again (a new database for an Omie account that holds
// an earlier till's deposit of the same amount under the same number): the
// earlier movement is never taken for this session's deposit.
class DepositoCaixaFrontdeskTest : public ServicosFrontdeskTest {
 protected:
  // Closes the terminal's session 501 (fund R$ 100,00) through the window
  // and returns what the window said last.
  std::string FecharPelaJanela(TestHost& host, shared::omie::testing::FakeOmie& omie) {
    host.Registra(tillclose::Register, "tillclose");
    ServicosFrontdesk servicos(host.Funcoes(), Instalacao(host, omie.BaseUrl()));
    EXPECT_TRUE(servicos.OmieDisponivel());
    servicos.Publica(host.MainForm());
    auto abertura = host.Abre("Tftillclose", "", [&](QWidget* form) {
      form->findChild<QPushButton*>("btnOK")->click();
      if (form->isVisible()) form->close();
    });
    EXPECT_TRUE(abertura.aberto) << abertura.erro;
    return host.Dialogs().Alertas().empty() ? std::string() : host.Dialogs().Alertas().back().mensagem;
  }
  static std::string Valor(TestHost& host, const std::string& sql) {
    return platform::db::testing::PrimeiroTexto(host.Conexao(), sql, {.semLinha = "<nenhuma>", .nulo = "<null>"});
  }
  static void Executar(TestHost& host, const std::string& sql) { platform::db::ExecuteAutoCommit(host.Conexao(), sql); }
  static void Sessao(TestHost& host, const std::string& codigo) {
    Executar(host, "INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_VALOR_ABERTURA,"
                   " CAIX_DT_ABERTURA, CAIX_OMIE_COD_INT_LANC) VALUES (501, 1, 'AA-BB-CC-00-11-22', 1, 100,"
                   " CURRENT_TIMESTAMP, " + (codigo.empty() ? std::string("NULL") : "'" + codigo + "'") + ")");
  }
};

TEST_F(DepositoCaixaFrontdeskTest, AnEarlierMovementOfTheSameAmountUnderTheSameNumberIsNotThisSessionsDeposit) {
  TestHost host(TestHost::Content::kSchemaAndDemoData);
  Sessao(host, "");
  shared::omie::testing::FakeOmie omie;
  omie.AdicionarLancamento(
      {0, "1", 1001, "02/01/2024", "100", "2.01.01", "Lançamento referente à Sangria de Fechamento do Caixa Nº 7 no PDV 1"});
  EXPECT_EQ(FecharPelaJanela(host, omie), "Caixa fechado com sucesso!");
  ASSERT_EQ(omie.Lancamentos().size(), 2u);
  const std::string codigo = Valor(host, "SELECT CAIX_OMIE_COD_INT_LANC FROM CAIXA WHERE CAIX_ID = 501");
  EXPECT_EQ(omie.Lancamentos()[1].cCodIntLanc, codigo);
  EXPECT_EQ(omie.Lancamentos()[1].nValorLanc, "100");
  EXPECT_NE(codigo, "1");
  EXPECT_EQ(Valor(host, "SELECT CAIX_ESTADO || '/' || CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 501"), "0/2");
}

// The session carries a code of its own from an earlier try, and Omie holds
// a movement under it that is not this deposit (edited in Omie): nothing is
// sent, the session stays pending, and the window says what to check.
TEST_F(DepositoCaixaFrontdeskTest, AMovementInDoubtUnderTheSessionsOwnCodeStopsTheDepositAndIsSaid) {
  TestHost host(TestHost::Content::kSchemaAndDemoData);
  Sessao(host, "3-0A1B2C3D");
  shared::omie::testing::FakeOmie omie;
  omie.AdicionarLancamento({0, "3-0A1B2C3D", 1001, platform::FormatDateTime("dd/mm/yyyy", platform::Now()), "90",
                            "2.01.01", "Lançamento referente à Sangria de Fechamento do Caixa Nº 501 no PDV 1"});
  const std::string mensagem = FecharPelaJanela(host, omie);
  EXPECT_EQ(mensagem.find("Caixa fechado com sucesso!\r\rO Omie tem um lançamento com o código de integração "
                          "3-0A1B2C3D do caixa 501, mas não se pode dizer que seja a devolução do saldo de abertura "
                          "deste caixa (R$ 100,00): o valor é R$ 90,00, não R$ 100,00."),
            0u)
      << mensagem;
  EXPECT_NE(mensagem.find("O que fazer: confira esse lançamento no Omie"), std::string::npos) << mensagem;
  EXPECT_EQ(omie.Chamadas("IncluirLancCC"), 0u);
  EXPECT_EQ(omie.Lancamentos().size(), 1u);
  EXPECT_EQ(Valor(host, "SELECT CAIX_ESTADO || '/' || CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 501"), "0/1");
}

// The shop's noon backup holds session 501 open; the operator closes it
// through the window in the evening (the fund goes to Omie); the database is
// restored from the noon backup (the session open again with no mark, the
// till sequence back) and the operator closes the session again. The
// session is the same one: its deposit is found in Omie, never sent twice.
TEST_F(DepositoCaixaFrontdeskTest, TheSameSessionClosedAgainInARestoredBackupFindsItsDepositInOmie) {
  TestHost host(TestHost::Content::kSchemaAndDemoData);
  Sessao(host, "");
  const bool haviaSequencia =
      Valor(host, "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_OMIE_SEQCAIXA_1'") == "1";
  const std::string sequencia =
      haviaSequencia ? Valor(host, "SELECT GEN_ID(GEN_OMIE_SEQCAIXA_1, 0) FROM RDB$DATABASE") : std::string();
  shared::omie::testing::FakeOmie omie;
  EXPECT_EQ(FecharPelaJanela(host, omie), "Caixa fechado com sucesso!");
  ASSERT_EQ(omie.Lancamentos().size(), 1u);
  // The restore.
  Executar(host, "UPDATE CAIXA SET CAIX_ESTADO = 1, CAIX_OMIE_STATUS_ID = NULL, CAIX_OMIE_COD_INT_LANC = NULL,"
                 " CAIX_DT_FECHAMENTO = NULL WHERE CAIX_ID = 501");
  if (haviaSequencia) {
    Executar(host, "ALTER SEQUENCE GEN_OMIE_SEQCAIXA_1 RESTART WITH " + sequencia);
  } else if (Valor(host, "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_OMIE_SEQCAIXA_1'") ==
             "1") {
    Executar(host, "DROP SEQUENCE GEN_OMIE_SEQCAIXA_1");
  }
  EXPECT_EQ(FecharPelaJanela(host, omie), "Caixa fechado com sucesso!");
  EXPECT_EQ(omie.Lancamentos().size(), 1u);
  EXPECT_EQ(Valor(host, "SELECT CAIX_ESTADO || '/' || CAIX_OMIE_STATUS_ID || '/' || CAIX_OMIE_COD_INT_LANC FROM "
                        "CAIXA WHERE CAIX_ID = 501"),
            "0/2/" + omie.Lancamentos()[0].cCodIntLanc);
}

// Omie not configured at the start: SaibWeb is offered and the Omie
// component is published uninitialised, so a shop that switches Omie on in
// the settings reaches Omie (at the address of "varejon.ini") without a
// restart.
TEST_F(ServicosFrontdeskTest, WithoutOmieTheComponentWaitsForTheSettings) {
  TestHost host(TestHost::Content::kSchema);
  shared::omie::testing::FakeOmie omie;
  omie.respostas["ListarContasCorrentes"] =
      "<fin_conta_corrente_listar_response><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>1"
      "</registros><total_de_registros>1</total_de_registros><ListarContasCorrentes><i><nCodCC>11</nCodCC>"
      "<tipo_conta_corrente>CX</tipo_conta_corrente><descricao>Caixinha</descricao></i></ListarContasCorrentes>"
      "</fin_conta_corrente_listar_response>";
  std::string registro;
  ServicosFrontdesk servicos(host.Funcoes(), Instalacao(host, omie.BaseUrl()),
                             [&](const std::string& texto) { registro += texto; });
  EXPECT_FALSE(servicos.OmieDisponivel());
  servicos.Publica(host.MainForm());
  const ServicosCaixa publicados = ui::ServicosDoHost(host.MainForm());
  EXPECT_NE(publicados.saibWeb, nullptr);
  EXPECT_EQ(registro, "");
  auto* configuracao = dynamic_cast<configuracoes::OmieConfiguracao*>(publicados.omie);
  ASSERT_NE(configuracao, nullptr);
  EXPECT_FALSE(configuracao->AtivoOmie());

  // What the integration tab does on its first use, then with the typed credentials.
  configuracao->SetBplAtiva("configuracoes");
  configuracao->Inicializar(host.Funcoes(), true, "");
  configuracao->SetOmie_AppSecret("segredo-novo");
  configuracao->SetOmie_AppKey("chave-nova");
  std::vector<shared::omie::ContaCorrenteOmie> contas;
  std::string erro;
  ASSERT_TRUE(configuracao->GetContasCorrente(shared::omie::TipoContaCorrente::kCaixa, contas, erro)) << erro;
  ASSERT_EQ(contas.size(), 1u);
  EXPECT_TRUE(omie.TodasComCredenciais("chave-nova", "segredo-novo"));
}

}  // namespace
}  // namespace packages::frontdesk
