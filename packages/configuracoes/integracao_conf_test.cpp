/*
 * Drives the integrations tab through the same calls a person's clicks and edits would cause, with
 * scripted HTTP servers in place of the dashboard and SaibWeb services and a test database behind
 * the editor. Changes land first in the editor's datasets and mostly reach the tables with Gravar,
 * so the tests look at both sides: the dataset before OK, the stored row after it. The service
 * access texts are the exception: they share one blob and are rewritten at once, which is why the
 * tests read that blob again after each step. MostraAba comes before the dataset edits in these
 * tests, and a reopened editor gets a new IntegracaoConf.
 */
#include "packages/configuracoes/integracao_conf.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/testing/fake_server.h"
#include "shared/dashboard/acesso_dashboard.h"

namespace packages::configuracoes {
namespace {

namespace db = platform::db;
using platform::testing::FakeServer;
using platform::testing::ScriptedReply;

// Seeded as the dashboard's stored token. Finding it later proves a refusal wrote nothing, and the
// successful test looks for a different one.
constexpr char kTokenAntigo[] = "dash-SEGREDO-antigo";

// The status is 200 even for refusals: the services tell success or failure in the body's
// "sucesso", so the code under test has to read the body.
ScriptedReply Json(std::string corpo) {
  ScriptedReply r;
  r.status = 200;
  r.body = std::move(corpo);
  return r;
}

// The installation's type-40 row pointing the dashboard at the fake, with
// the general server's section and one section no class knows.
std::string TextoAcesso(const std::string& servidor) {
  // The CRLF line ends, the accent and the double space in the last section are deliberate: tests
  // compare these pieces literally, so a writer that parsed and normalised the whole text would
  // fail them.
  return "[SERVER-RESTCONFIG]\r\nTOKEN=" + std::string(kTokenAntigo) + "\r\nSERVER=" + servidor +
         "\r\nTIMEOUT=5000\r\n\r\n[SERVER-RESTCONFIG-VAREJON]\r\nTOKEN=geral\r\nSERVER=http://127.0.0.1:1\r\n"
         "TIMEOUT=10\r\n\r\n[OUTRA]\r\nChave=valor com  espaços\r\n\r\n";
}

class IntegracaoConfTest : public EditorAberto {
 protected:
  IntegracaoConfTest() {
    // The seeded row must be the only one of type 40, because TextoGuardado selects by type alone.
    Executa("DELETE FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40");
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, "
                          "GEBL_BLOB1) VALUES (77, 0, 40, 1, :T)",
                          {{"T", TextoAcesso(dashboard_.BaseUrl())}});
    // Held by pointer so that a test can build a fresh one after Reabre while the clients and fake
    // servers stay the same.
    integracao_ = std::make_unique<IntegracaoConf>(*editor_, cliente_, saib_);
  }
  std::string TextoGuardado() {
    // The cast turns the blob into plain text for comparison; it holds at most 5000 characters.
    return Valor("SELECT CAST(GEBL_BLOB1 AS VARCHAR(5000)) FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40");
  }
  size_t Pedidos(FakeServer& s, const std::string& caminho) {
    // One copy of the list is taken so that both iterators below come from the same container.
    const auto r = s.Requests();
    return static_cast<size_t>(
        std::count_if(r.begin(), r.end(), [&](const auto& p) { return p.Path() == caminho; }));
  }

  FakeServer dashboard_;
  FakeServer saibServer_;
  shared::dashboard::TDashboardInterface cliente_;
  shared::saibweb::TSaibWebInterface saib_;
  // Declared last, so it is destroyed first, while the clients and servers above it still exist.
  std::unique_ptr<IntegracaoConf> integracao_;
};

TEST_F(IntegracaoConfTest, AuthorisationOutsideTheUsersCompaniesRaisesBeforeAnyRequest) {
  // Takes the logged company out of the user's permitted list, which is all the refusal depends on
  // here.
  Executa("DELETE FROM USUARIO_EMPR WHERE USEP_USER_ID = 1 AND USEP_EMPR_ID = 1");
  integracao_->MostraAba();
  // A plain try block lets the exact text be compared; FAIL leaves the test if nothing is thrown,
  // so the request check below runs only after the refusal.
  try {
    integracao_->AutorizarDashboard();
    FAIL() << "authorised a company the user does not hold";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "A empresa que você está logado não está na sua lista de permissões.");
  }
  EXPECT_TRUE(dashboard_.Requests().empty());
}

TEST_F(IntegracaoConfTest, AuthorisationStoresStoreTokenAndFlagSoTheTransmitterSeesTheDashboardActive) {
  // Authorisation meets two endpoints, the token check and the company's own request. Only the
  // second brings data: the store id, as the text "88", and a new token.
  dashboard_.SetReply("/v1/accounts/validartoken", Json(R"({"sucesso":true,"mensagem":"ok","erro":null})"));
  dashboard_.SetReply("/v1/empresas/autorizar",
                      Json(R"({"sucesso":true,"mensagem":"ok","erro":null,)"
                           R"("dados":{"codigoEmpresa":"88","token":"dash-SEGREDO-novo"}})"));
  const EstadoIntegracao estado = integracao_->MostraAba();
  EXPECT_FALSE(estado.dashboardLigado);
  EXPECT_FALSE(estado.gruposSuporte) << "the access groups are the support login's";
  ASSERT_TRUE(integracao_->AutorizarDashboard());
  // The store id sits in the dataset until OK, unlike the token, which the checks below already
  // find in the database before Gravar.
  EXPECT_EQ(db::FormatValue(dm_->cdsConfDashboard.Get(0, "CODA_LOJA_ID")), "88");
  EXPECT_TRUE(integracao_->AtivoDashboard());
  const auto mensagens = Mensagens();
  EXPECT_NE(std::find(mensagens.begin(), mensagens.end(), "Integração com a Dashboard ativa!"), mensagens.end());

  // The token is the installation's at once; the other sections stay byte for byte.
  const std::string guardado = TextoGuardado();
  EXPECT_NE(guardado.find("TOKEN=dash-SEGREDO-novo"), std::string::npos) << guardado;
  EXPECT_NE(guardado.find("[SERVER-RESTCONFIG-VAREJON]\r\nTOKEN=geral\r\n"), std::string::npos) << guardado;
  EXPECT_NE(guardado.find("[OUTRA]\r\nChave=valor com  espaços\r\n"), std::string::npos) << guardado;

  // OK stores the store id with the flag; the transmitter's reader agrees.
  editor_->Gravar();
  EXPECT_EQ(Valor("SELECT CODA_FLG_INT_ATIVA FROM CONF_DASHBOARD WHERE CODA_EMPR_ID = 1"), "1");
  EXPECT_EQ(Valor("SELECT CODA_LOJA_ID FROM CONF_DASHBOARD WHERE CODA_EMPR_ID = 1"), "88");
  // A separate reader that works from what was stored, not from the tab's state; it gives the id
  // as the number 88.
  shared::dashboard::TAcessoDashboard acesso(&host_.Funcoes());
  EXPECT_TRUE(acesso.AtivoDashboard());
  EXPECT_EQ(acesso.EmpresaAutorizada(), 88);

  // Opened again, the tab shows the switch on and hands the stored access to the client.
  Reabre();
  integracao_ = std::make_unique<IntegracaoConf>(*editor_, cliente_, saib_);
  EXPECT_TRUE(integracao_->MostraAba().dashboardLigado);
  EXPECT_EQ(cliente_.Config().token, "dash-SEGREDO-novo");
  EXPECT_EQ(cliente_.Config().server, dashboard_.BaseUrl());

  // Switching off clears both at the next OK.
  integracao_->DesativarIntegracaoDashboard();
  editor_->Gravar();
  EXPECT_EQ(Valor("SELECT CODA_FLG_INT_ATIVA FROM CONF_DASHBOARD WHERE CODA_EMPR_ID = 1"), "0");
  // The store id goes back to 0, not to null.
  EXPECT_EQ(Valor("SELECT CODA_LOJA_ID FROM CONF_DASHBOARD WHERE CODA_EMPR_ID = 1"), "0");
  EXPECT_FALSE(shared::dashboard::TAcessoDashboard(&host_.Funcoes()).AtivoDashboard());
}

TEST_F(IntegracaoConfTest, RefusedAuthorisationLeavesTheFlagOffAndSaysWhy) {
  dashboard_.SetReply("/v1/accounts/validartoken", Json(R"({"sucesso":true,"mensagem":"ok","erro":null})"));
  // The token is accepted and only the company is refused, so the failure comes from the second
  // step.
  dashboard_.SetReply("/v1/empresas/autorizar",
                      Json(R"({"sucesso":false,"mensagem":"não","erro":"CNPJ recusado","dados":null})"));
  integracao_->MostraAba();
  EXPECT_FALSE(integracao_->AutorizarDashboard());
  EXPECT_FALSE(integracao_->AtivoDashboard());
  // rfind with position 0 matches only at the start, so the message must open with this sentence;
  // the service's own reason may stand anywhere after it.
  EXPECT_EQ(Mensagens().back().rfind("Não foi possível autorizar a empresa.\r\r", 0), 0u);
  EXPECT_NE(Mensagens().back().find("CNPJ recusado"), std::string::npos);
  EXPECT_NE(TextoGuardado().find(kTokenAntigo), std::string::npos) << "the stored token stays";
}

TEST_F(IntegracaoConfTest, AccessGroupsSaveTheirOwnSectionAndRefuseWhatTheTextCannotHold) {
  AcessoServico geral = integracao_->CarregarConfiguracaoVarejon();
  EXPECT_EQ(geral.token, "geral");
  EXPECT_EQ(geral.timeout, "10");
  // Only the address changes, so the save has to carry the loaded token and time-out along and
  // leave the dashboard's section, checked in full below, as it was.
  geral.server = "http://127.0.0.1:2";
  integracao_->GravarConfiguracaoVarejon(geral);
  const std::string depois = TextoGuardado();
  EXPECT_NE(depois.find("SERVER=http://127.0.0.1:2"), std::string::npos);
  EXPECT_NE(depois.find(std::string("[SERVER-RESTCONFIG]\r\nTOKEN=") + kTokenAntigo + "\r\nSERVER=" +
                        dashboard_.BaseUrl() + "\r\nTIMEOUT=5000\r\n"),
            std::string::npos)
      << depois;
  EXPECT_NE(depois.find("[OUTRA]\r\nChave=valor com  espaços\r\n"), std::string::npos) << depois;

  struct Caso {
    const char* nome;
    // The initialisers below fill it in the order server, token, time-out.
    AcessoServico acesso;
  };
  // Each row breaks one field and keeps the other two valid, so a failure names its rule. The last
  // address is one character longer than the 5000 that TextoGuardado can read.
  const Caso recusados[] = {
      {"time-out with a blank", {"http://127.0.0.1:3", "t", "10 00"}},
      {"empty time-out", {"http://127.0.0.1:3", "t", ""}},
      {"semicolon", {"http://127.0.0.1:3", "a;b", "10"}},
      {"line feed", {"http://127.0.0.1:3", "a\nb", "10"}},
      {"too long", {std::string(5001, 'x'), "t", "10"}},
  };
  for (const Caso& c : recusados) {
    // The kind of exception is left open; what matters is that the call throws before it writes.
    EXPECT_ANY_THROW(integracao_->GravarConfiguracaoDashboard(c.acesso)) << c.nome;
    EXPECT_EQ(TextoGuardado(), depois) << c.nome << ": nothing stored";
  }
}

TEST_F(IntegracaoConfTest, SaibWebBaseAddressLosesOneSlashAndTheStockListReadsEveryPageOnce) {
  integracao_->MostraAba();
  // Two slashes show that exactly one is removed: "ab//" becomes "ab/", not "ab".
  integracao_->SaibWebBaseUrlSaiu("ab//");
  EXPECT_EQ(db::FormatValue(dm_->cdsSaibWeb.Get(0, "CSWE_BASEURL")), "ab/");

  // No list yet: the typed id stays and the user is told.
  dm_->cdsSaibWeb.Set(0, "CSWE_GEN_ID_EST_ONLINE", 7);
  EXPECT_FALSE(integracao_->EstoqueIdSaiu("7"));
  EXPECT_EQ(Mensagens().back(), "Clique em atualizar para carregar os estoques disponíveis.");
  EXPECT_EQ(db::FormatValue(dm_->cdsSaibWeb.Get(0, "CSWE_GEN_ID_EST_ONLINE")), "7");

  // Stored set-up, then three pages of stocks.
  dm_->cdsSaibWeb.Set(0, "CSWE_TOKEN", "saib-SEGREDO");
  dm_->cdsSaibWeb.Set(0, "CSWE_BASEURL", saibServer_.BaseUrl());
  integracao_->AtivarIntegracaoSaibweb();
  editor_->Gravar();
  saibServer_.SetReply("/v1/accounts/validartoken", Json(R"({"sucesso":true,"mensagem":"ok","erro":null})"));
  int pagina = 0;
  // The handler numbers its answers by calls, not by the page asked for: call 1 gives page 1 of 3
  // with EST_ID 10, call 3 gives EST_ID 30. A fourth request would raise the count below, and a
  // page dropped or read twice would break the rows.
  saibServer_.SetHandler([&pagina](const platform::testing::RecordedRequest& pedido) {
    if (pedido.Path() != "/v1/produtos/estoques") return Json(R"({"sucesso":true,"mensagem":"ok","erro":null})");
    ++pagina;
    return Json(R"({"pagina":)" + std::to_string(pagina) +
                R"(,"totalDePaginas":3,"registros":1,"totalDeRegistros":3,"estoques":[{"EST_ID":)" +
                std::to_string(pagina * 10) + R"(,"EST_NOME":"Estoque )" + std::to_string(pagina) + R"("}]})");
  });
  ASSERT_TRUE(integracao_->AtualizarEstoques());
  ASSERT_EQ(integracao_->Estoques().RowCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(db::FormatValue(integracao_->Estoques().Get(i, "EST_ID")), std::to_string((i + 1) * 10));
  }
  EXPECT_EQ(Pedidos(saibServer_, "/v1/produtos/estoques"), 3u);

  // Id 20 came on page 2, so its description is found and filled in.
  EXPECT_TRUE(integracao_->EstoqueIdSaiu("20"));
  EXPECT_EQ(db::FormatValue(dm_->cdsSaibWeb.Get(0, "CSWE_GEN_DESCR_EST_ONLINE")), "Estoque 2");
  // An id missing from a loaded list also returns true, but clears both id and description; false
  // was the answer while no list existed.
  EXPECT_TRUE(integracao_->EstoqueIdSaiu("99"));
  EXPECT_TRUE(dm_->cdsSaibWeb.Get(0, "CSWE_GEN_ID_EST_ONLINE").IsNull());
  EXPECT_TRUE(dm_->cdsSaibWeb.Get(0, "CSWE_GEN_DESCR_EST_ONLINE").IsNull());

  // Default rates: the last element wins, the ICMS deduction flag follows it.
  saibServer_.SetHandler([](const platform::testing::RecordedRequest& pedido) {
    // Other paths get a plain success, so only the rates query has to carry data.
    if (pedido.Path() != "/v1/sql/select") return Json(R"({"sucesso":true,"mensagem":"ok","erro":null})");
    return Json(R"({"pagina":1,"totalDePaginas":1,"registros":2,"totalDeRegistros":2,"dados":)"
                R"([{"DEDUZ_ICMS":1,"COFINS":3,"PIS":0.65},{"DEDUZ_ICMS":2,"COFINS":7.6,"PIS":1.65}]})");
  });
  ASSERT_TRUE(integracao_->AtualizarAliquotas());
  EXPECT_DOUBLE_EQ(dm_->cdsSaibWeb.Get(0, "CSWE_ALIQ_COFINS").AsDouble(), 7.6);
  EXPECT_DOUBLE_EQ(dm_->cdsSaibWeb.Get(0, "CSWE_ALIQ_PIS").AsDouble(), 1.65);
  // The deduction flag lives in another dataset than the rates, and takes 2 from the same last
  // element.
  EXPECT_EQ(dm_->cdsDeduzIcmsPis.Get(0, "GENE_NUMBER1").AsDecimal().ToDouble(), 2) << "the service's number as it is";
  const auto select = saibServer_.Requests().back();
  EXPECT_NE(select.body.find("%EMPR_ID%"), std::string::npos) << "the placeholder goes unchanged";

  // Online stock without an id is switched off at OK.
  dm_->cdsSaibWeb.Set(dm_->cdsSaibWeb.Edit(0), "CSWE_FLG_EST_ONLINE", 1);
  integracao_->AntesDeGravar();
  EXPECT_EQ(db::FormatValue(dm_->cdsSaibWeb.Get(0, "CSWE_FLG_EST_ONLINE")), "0");

  // A token and an address of 300 characters, accented, are stored whole.
  std::string longo;
  // In UTF-8 each "é" takes two bytes, so 300 characters are 600 bytes. CHAR_LENGTH counts
  // characters, and 300/300 shows that nothing was cut by byte length.
  for (int i = 0; i < 300; ++i) longo += "é";
  dm_->cdsSaibWeb.Set(dm_->cdsSaibWeb.Edit(0), "CSWE_TOKEN", longo);
  dm_->cdsSaibWeb.Set(dm_->cdsSaibWeb.Edit(0), "CSWE_BASEURL", longo);
  ASSERT_TRUE(editor_->Gravar()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Valor("SELECT CHAR_LENGTH(CSWE_TOKEN) || '/' || CHAR_LENGTH(CSWE_BASEURL) FROM CONF_SAIBWEB "
                  "WHERE CSWE_EMPR_ID = 1"),
            "300/300");
}

// The host's Omie component as far as the tab calls it: credentials kept,
// one customer Omie already knows.
class OmieFalso : public OmieConfiguracao {
 public:
  void SetBplAtiva(const std::string& bpl) override { this->bpl = bpl; }
  void Inicializar(shared::TFuncoes&, bool compartilhar, const std::string&) override {
    // Counted so the test can show that showing the tab, picking a customer and switching off
    // share one initialisation.
    ++inicializacoes;
    compartilhada = compartilhar;
  }
  bool AtivoOmie() override { return true; }
  std::string Omie_AppKey() override { return key; }
  std::string Omie_AppSecret() override { return secret; }
  void SetOmie_AppKey(const std::string& v) override { key = v; }
  void SetOmie_AppSecret(const std::string& v) override { secret = v; }
  bool GetContasCorrente(shared::omie::TipoContaCorrente, std::vector<shared::omie::ContaCorrenteOmie>&,
                         std::string&) override {
    return false;
  }
  bool GetCategoriasContasCorrente(shared::omie::TipoCategoria, std::vector<shared::omie::CategoriaOmie>&,
                                   std::string&) override {
    return false;
  }
  bool GetClienteOmie_ID(int clienteId, std::string& omieId, std::string&) override {
    // Keeps the id asked for, so the test can tell that the picked customer was the one looked up.
    consultado = clienteId;
    omieId = "4455";
    return true;
  }
  bool IncluirCliente(const shared::omie::ClienteInclusaoOmie&, std::string&, std::string& erro) override {
    // Registering fails, so ClientePadraoPdv can succeed only by using the id that the lookup
    // returned.
    erro = "já existe";
    return false;
  }
  bool ListarEtapasFaturamento(int64_t, int64_t, std::vector<EtapaOmie>&, std::string&) override { return false; }
  shared::omie::ResultadoSincronismo SincronizarCadastros(shared::TFuncoes&,
                                                          const shared::omie::OpcoesSincronismo&) override {
    return {};
  }
  // Both start different from "no_key", which makes the overwrite at switching off visible.
  std::string key = "k", secret = "s";
  int consultado = 0;
  std::string bpl;
  int inicializacoes = 0;
  bool compartilhada = false;
};

TEST_F(IntegracaoConfTest, OmieIsTheDefaultCompanysAndSwitchingItOffClearsTheRow) {
  integracao_->MostraAba();
  EXPECT_EQ(Mensagens().back(),
            "Não é possível sincronizar o Omie em empresa diferente da padrão do Varejon (Empresa de número 0).");
  EXPECT_FALSE(dm_->cdsOmie.IsOpen()) << "another company's Omie row is left alone";
  // Counted rather than compared by text, since a repeated message looks the same as the earlier
  // one.
  const size_t antes = Mensagens().size();
  integracao_->MostraAba();
  EXPECT_EQ(Mensagens().size(), antes + 1) << "said at every show";

  // Company 0 with only an app key: Omie counts as on; switching off clears it.
  host_.Funcoes().SetEmp_ID(0);
  // The user needs the link to company 0 as well, now that it is the logged one.
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (901, 1, 0)");
  Executa("DELETE FROM CONF_OMIE");
  Reabre();
  integracao_ = std::make_unique<IntegracaoConf>(*editor_, cliente_, saib_);
  OmieFalso omie;
  host_.Funcoes().SetBplAtiva("configuracoes");
  integracao_->SetOmie(&omie);
  // The component answers that Omie is active, yet the switch reads off: the tab goes by the
  // company's row, which has no key yet.
  EXPECT_FALSE(integracao_->MostraAba().omieLigado);
  // The host's component is bound to the editor's helper on the first use only.
  EXPECT_EQ(omie.inicializacoes, 1);
  EXPECT_TRUE(omie.compartilhada);
  EXPECT_EQ(omie.bpl, "configuracoes");
  EXPECT_FALSE(editor_->OmieAtivo());
  db::DataSet& ds = dm_->cdsOmie;
  ds.Set(0, "COOM_APP_KEY", "app-SEGREDO");
  // Read from the unsaved dataset, so typing the key counts before any OK.
  EXPECT_TRUE(integracao_->AtivoOmie());
  EXPECT_TRUE(editor_->OmieAtivo()) << "the company tab treats Omie as on with the key alone";
  ds.Set(0, "COOM_SECRET_KEY", "sec-SEGREDO");
  // These three fields end differently at switching off: the account becomes null, the discount 0,
  // and the rounding flag stays 1.
  ds.Set(0, "COOM_COD_CC_CAIXA", 123);
  ds.Set(0, "COOM_PERC_DESC_FINAL", 5);
  ds.Set(0, "COOM_FLG_ARREDONDA_PRECO", 1);
  // "Cliente Padrão PDV": nothing picked says so; a customer Omie knows is not registered again.
  Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_CNPJ, CLIE_ATIVO) "
          "VALUES (7001, 0, 'CLIENTE PADRAO', '11.222.333/0001-81', 1)");
  host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
  EXPECT_FALSE(integracao_->ClientePadraoPdv());
  EXPECT_EQ(Mensagens().back(), "É obrigatório você selecionar um já cadastrado no Varejon para continuar.");
  host_.Funcoes().FilaEscolhaRegistro(0);
  ASSERT_TRUE(integracao_->ClientePadraoPdv()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(omie.consultado, 7001);
  // The customer is kept under two ids: Omie's own in this row, Varejon's 7001 in the system
  // settings.
  EXPECT_EQ(db::FormatValue(ds.Get(0, "COOM_COD_TRANSP")), "4455");
  EXPECT_EQ(db::FormatValue(editor_->Campo("CSIS_CLIE_ID")), "7001");

  integracao_->DesativarIntegracaoOmie();
  EXPECT_EQ(omie.inicializacoes, 1);
  // The component's credentials are replaced at once, before Gravar clears the stored row.
  EXPECT_EQ(omie.key, "no_key");
  EXPECT_EQ(omie.secret, "no_key");
  editor_->Gravar();
  // COALESCE gives null a visible mark, so a key cleared to null is told apart from one stored as
  // empty text.
  EXPECT_EQ(Valor("SELECT COALESCE(COOM_APP_KEY, '<vazio>') FROM CONF_OMIE"), "<vazio>");
  EXPECT_EQ(Valor("SELECT COALESCE(COOM_SECRET_KEY, '<vazio>') FROM CONF_OMIE"), "<vazio>");
  EXPECT_EQ(Valor("SELECT COALESCE(CAST(COOM_COD_CC_CAIXA AS VARCHAR(20)), '<vazio>') FROM CONF_OMIE"), "<vazio>");
  EXPECT_EQ(Valor("SELECT COOM_ORIGEM_PROD_PADRAO FROM CONF_OMIE"), "-1");
  EXPECT_EQ(Valor("SELECT CAST(COOM_PERC_DESC_FINAL AS INTEGER) FROM CONF_OMIE"), "0");
  EXPECT_EQ(Valor("SELECT COOM_FLG_ARREDONDA_PRECO FROM CONF_OMIE"), "1") << "rounding stays";
}

}  // namespace
}  // namespace packages::configuracoes
