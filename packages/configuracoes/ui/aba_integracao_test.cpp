#include "packages/configuracoes/ui/aba_integracao.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>

#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/testing/fake_server.h"

namespace packages::configuracoes::ui {
namespace {

namespace db = platform::db;
using platform::testing::FakeServer;
using platform::testing::RecordedRequest;
using platform::testing::ScriptedReply;

ScriptedReply Json(std::string corpo) {
  ScriptedReply r;
  r.status = 200;
  r.body = std::move(corpo);
  return r;
}

class AbaIntegracaoTest : public EditorAberto {
 protected:
  AbaIntegracaoTest() {
    Executa("DELETE FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40");
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, "
                          "GEBL_BLOB1) VALUES (1, 0, 40, 1, :T)",
                          {{"T", std::string("[SERVER-RESTCONFIG]\r\nTOKEN=dash-SEGREDO\r\nSERVER=http://127.0.0.1:1\r\n"
                                             "TIMEOUT=100\r\n\r\n")}});
  }
  std::string TextoGuardado() {
    return Valor("SELECT CAST(GEBL_BLOB1 AS VARCHAR(5000)) FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40");
  }
};

TEST_F(AbaIntegracaoTest, SupportSeesTheAccessGroupsWithSecretsHiddenAndARefusedSaveIsShown) {
  host_.Funcoes().SetUsr_LOGIN("DORAZID");
  AbaIntegracao aba(*editor_);
  aba.show();
  aba.Mostra();
  auto* grupo = aba.findChild<QGroupBox*>("grpDashboardAutenticacaoServidor");
  ASSERT_NE(grupo, nullptr);
  EXPECT_FALSE(grupo->isHidden());
  auto* token = aba.findChild<QLineEdit*>("edtDashboardToken");
  EXPECT_EQ(token->text().toStdString(), "dash-SEGREDO");
  for (const char* nome : {"edtDashboardToken", "edtBoletosToken", "edtSaibWebToken", "edtOmieAppSecret"}) {
    EXPECT_EQ(aba.findChild<QLineEdit*>(nome)->echoMode(), QLineEdit::Password) << nome;
  }
  const std::string antes = TextoGuardado();
  token->setText("com;ponto");
  aba.findChild<QPushButton*>("btnSalvarDashboard")->click();
  ASSERT_FALSE(Mensagens().empty());
  EXPECT_NE(Mensagens().back().find("Não foi possível salvar as configurações de conexão com a Dashboard."),
            std::string::npos)
      << Mensagens().back();
  EXPECT_EQ(Mensagens().back().find("com;ponto"), std::string::npos) << "the secret is not shown back";
  EXPECT_EQ(TextoGuardado(), antes);

  token->setText("dash-SEGREDO-2");
  for (const char* timeout : {"abc", "1 2", ""}) {
    aba.findChild<QLineEdit*>("edtDashboardTimeout")->setText(timeout);
    aba.findChild<QPushButton*>("btnSalvarDashboard")->click();
    EXPECT_EQ(TextoGuardado(), antes) << "a time-out that is no integer stores nothing: '" << timeout << "'";
  }
  aba.findChild<QLineEdit*>("edtDashboardTimeout")->setText("250");
  aba.findChild<QPushButton*>("btnSalvarDashboard")->click();
  EXPECT_NE(TextoGuardado().find("TOKEN=dash-SEGREDO-2\r\n"), std::string::npos);
}

TEST_F(AbaIntegracaoTest, OtherUsersDoNotSeeTheAccessGroups) {
  AbaIntegracao aba(*editor_);
  aba.show();
  aba.Mostra();
  EXPECT_TRUE(aba.findChild<QGroupBox*>("grpDashboardAutenticacaoServidor")->isHidden());
  EXPECT_TRUE(aba.findChild<QGroupBox*>("grpServerGeral")->isHidden());
  EXPECT_FALSE(aba.findChild<QWidget*>("edtSaibwebBaseUrl")->isEnabled()) << "SaibWeb is off";
  const size_t antes = Mensagens().size();

  // Support on an installation without the access row: told so, and the
  // rest of the tab still shows what is stored.
  Executa("DELETE FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40");
  host_.Funcoes().SetUsr_LOGIN("DORAZID");
  aba.findChild<QWidget*>("edtSaibwebBaseUrl")->setEnabled(true);
  aba.Mostra();
  ASSERT_GT(Mensagens().size(), antes);
  EXPECT_NE(Mensagens().back().find("Não foi possível buscar as configurações de acesso à Dashboard"),
            std::string::npos)
      << Mensagens().back();
  EXPECT_FALSE(aba.findChild<QWidget*>("edtSaibwebBaseUrl")->isEnabled()) << "SaibWeb is still off";
}

TEST_F(AbaIntegracaoTest, StockClickedAgainWhileTheServiceWaitsSendsOneRequest) {
  FakeServer saib;
  Executa("DELETE FROM CONF_SAIBWEB");
  AbaIntegracao aba(*editor_);
  aba.show();
  aba.Mostra();
  aba.findChild<QCheckBox*>("chkSaibWebIntegracao")->setChecked(true);
  aba.findChild<QLineEdit*>("edtSaibWebToken")->setText("saib-SEGREDO");
  aba.findChild<QLineEdit*>("edtSaibwebBaseUrl")->setText(QString::fromStdString(saib.BaseUrl()));
  aba.Grava();
  editor_->Gravar();
  // The listing is answered only once the impatient second click came, so it
  // always comes while the first call waits, however slow the machine.
  std::promise<void> segundoClique;
  const std::shared_future<void> cliqueDado = segundoClique.get_future().share();
  saib.SetHandler([cliqueDado](const RecordedRequest& pedido) {
    if (pedido.Path() != "/v1/produtos/estoques") return Json(R"({"sucesso":true,"mensagem":"ok","erro":null})");
    cliqueDado.wait_for(std::chrono::seconds(60));
    return Json(R"({"pagina":1,"totalDePaginas":1,"registros":1,"totalDeRegistros":1,)"
                R"("estoques":[{"EST_ID":5,"EST_NOME":"Loja"}]})");
  });
  auto* estoque = aba.findChild<QPushButton*>("SpeedButton17");
  QTimer::singleShot(50, estoque, [estoque, &segundoClique] {
    estoque->click();  // the impatient second click
    segundoClique.set_value();
  });
  estoque->click();
  QEventLoop espera;
  QTimer::singleShot(400, &espera, &QEventLoop::quit);
  espera.exec();
  size_t listagens = 0;
  for (const auto& p : saib.Requests()) listagens += p.Path() == "/v1/produtos/estoques";
  EXPECT_EQ(listagens, 1u);
  EXPECT_EQ(aba.Integracao().Estoques().RowCount(), 1u);
}

// Each service call of the tab, answered late by its fake: the window's event
// loop keeps running (a timer keeps firing) while the window waits, the
// window takes no input meanwhile, and the answer reaches the window's
// controls once the call ends.
TEST_F(AbaIntegracaoTest, ServiceCallsAnsweredLateLeaveTheWindowPaintingAndTheirResultReachesIt) {
  FakeServer saib;
  FakeServer dashboard;
  Executa("DELETE FROM CONF_SAIBWEB");
  Executa("DELETE FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40");
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, "
                        "GEBL_BLOB1) VALUES (1, 0, 40, 1, :T)",
                        {{"T", "[SERVER-RESTCONFIG]\r\nTOKEN=dash-SEGREDO\r\nSERVER=" + dashboard.BaseUrl() +
                                   "\r\nTIMEOUT=30000\r\n\r\n"}});
  // A late reply waits until the window was seen waiting with its event loop
  // running (its timer beat while it took no input), however slow the machine.
  std::mutex mutex;
  std::condition_variable sinal;
  int vistasEsperando = 0;  // guarded by mutex
  const auto tarde = [&](ScriptedReply r) {
    std::unique_lock trava(mutex);
    sinal.wait_for(trava, std::chrono::seconds(60), [&] { return vistasEsperando > 0; });
    vistasEsperando = 0;
    return r;
  };
  saib.SetHandler([&](const RecordedRequest& pedido) {
    if (pedido.Path() == "/v1/produtos/estoques") {
      return tarde(Json(R"({"pagina":1,"totalDePaginas":1,"registros":2,"totalDeRegistros":2,)"
                        R"("estoques":[{"EST_ID":5,"EST_NOME":"Loja"},{"EST_ID":6,"EST_NOME":"Depósito"}]})"));
    }
    if (pedido.Path() == "/v1/sql/select") {
      return tarde(Json(R"({"pagina":1,"totalDePaginas":1,"registros":1,"totalDeRegistros":1,)"
                        R"("dados":[{"DEDUZ_ICMS":0,"COFINS":7.6,"PIS":1.65}]})"));
    }
    return Json(R"({"sucesso":true,"mensagem":"ok","erro":null})");
  });
  dashboard.SetHandler([&](const RecordedRequest& pedido) {
    if (pedido.Path() == "/v1/empresas/autorizar") {
      return tarde(Json(R"({"sucesso":true,"mensagem":"ok","erro":null,)"
                        R"("dados":{"codigoEmpresa":"88","token":"dash-SEGREDO-novo"}})"));
    }
    return Json(R"({"sucesso":true,"mensagem":"ok","erro":null})");
  });

  AbaIntegracao aba(*editor_);
  aba.show();
  aba.Mostra();
  aba.findChild<QCheckBox*>("chkSaibWebIntegracao")->setChecked(true);
  aba.findChild<QLineEdit*>("edtSaibWebToken")->setText("saib-SEGREDO");
  aba.findChild<QLineEdit*>("edtSaibwebBaseUrl")->setText(QString::fromStdString(saib.BaseUrl()));
  aba.Grava();
  editor_->Gravar();
  aba.Mostra();

  struct Caso {
    const char* botao;
    std::function<void()> confere;
  };
  const Caso casos[] = {
      {"SpeedButton17", [&] { EXPECT_EQ(aba.Integracao().Estoques().RowCount(), 2u); }},
      {"SpeedButton16",
       [&] {
         EXPECT_DOUBLE_EQ(dm_->cdsSaibWeb.Get(0, "CSWE_ALIQ_COFINS").AsDouble(), 7.6);
         const auto pis = aba.findChild<QWidget*>("grpAliquotasSaibweb")->findChildren<QLineEdit*>();
         const bool mostrado = std::any_of(pis.begin(), pis.end(), [](QLineEdit* e) {
           return e->text().startsWith("1,65") || e->text().startsWith("1.65");
         });
         EXPECT_TRUE(mostrado) << "the PIS rate reaches its edit";
       }},
      {"btnDashboardCodigoIntegracao",
       [&] {
         EXPECT_EQ(aba.findChild<QLineEdit*>("edtDashboardCodigoIntegracao")->text().toStdString(), "88");
         EXPECT_TRUE(aba.findChild<QCheckBox*>("chkDashboardAtivarIntegracao")->isChecked());
         const auto m = Mensagens();
         EXPECT_NE(std::find(m.begin(), m.end(), "Integração com a Dashboard ativa!"), m.end());
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.botao);
    int batidasEsperando = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
      if (aba.isEnabled()) return;
      ++batidasEsperando;
      {
        std::lock_guard trava(mutex);
        ++vistasEsperando;
      }
      sinal.notify_all();
    });
    relogio.start(10);
    auto* botao = aba.findChild<QPushButton*>(caso.botao);
    ASSERT_NE(botao, nullptr);
    {
      std::lock_guard trava(mutex);
      vistasEsperando = 0;
    }
    botao->click();
    relogio.stop();
    EXPECT_GT(batidasEsperando, 0) << "the event loop ran while the service was answering";
    EXPECT_TRUE(aba.isEnabled()) << "the window takes input again";
    caso.confere();
  }
}

TEST_F(AbaIntegracaoTest, OmieIsTheDefaultCompanysAndItsCashSequenceRestartsOncePerConfirmedValue) {
  {
    AbaIntegracao aba(*editor_);
    aba.show();
    aba.Mostra();
    EXPECT_FALSE(aba.findChild<QWidget*>("tabOmie")->isEnabled());
  }
  host_.Funcoes().SetEmp_ID(0);
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (901, 1, 0)");
  Executa("DELETE FROM CONF_OMIE");
  Reabre();
  AbaIntegracao aba(*editor_);
  aba.show();
  aba.Mostra();
  EXPECT_TRUE(aba.findChild<QWidget*>("tabOmie")->isEnabled());
  aba.findChild<QCheckBox*>("chkOmieAtivarIntegracao")->setChecked(true);
  auto* caixa = aba.findChild<QLineEdit*>("edtOmieCaixa_ID");
  ASSERT_TRUE(caixa->isEnabled());
  const auto restarts = [this] {
    return std::count_if(sqls_.begin(), sqls_.end(),
                         [](const std::string& s) { return s.find("GEN_OMIE_SEQCAIXA_0 RESTART WITH") != std::string::npos; });
  };
  for (const char* parcial : {"4", "40", "400"}) {
    caixa->setText(parcial);
    caixa->setModified(true);
  }
  EXPECT_EQ(restarts(), 0);
  aba.Grava();
  EXPECT_EQ(restarts(), 1);
  EXPECT_EQ(Valor("SELECT GEN_ID(GEN_OMIE_SEQCAIXA_0, 0) FROM RDB$DATABASE"), "400");
}

}  // namespace
}  // namespace packages::configuracoes::ui
