/*
 * Drives the integration tab through child widgets found by object name, then checks the message
 * list, the stored rows or the requests the fake services recorded. A test builds the tab on the
 * fixture's open editor and calls Mostra so the rows reach the controls; the last one opens the
 * whole settings window instead. To store, Grava first moves the controls into the rows and Gravar
 * on the editor then writes them, while the Omie till sequence waits for Numeros().Grava(). Calls
 * to services block the click but keep the event loop running, so timers armed beforehand act
 * while the tab waits.
 */
#include "packages/configuracoes/ui/aba_integracao.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>

#include "packages/common/ui/host_objects.h"
#include "packages/configuracoes/omie_configuracao_cliente.h"
#include "packages/configuracoes/testing/editor_aberto.h"
#include "packages/configuracoes/ui/tfcad_conf_sistema.h"
#include "packages/configuracoes/ui/tfconfiguracoes.h"
#include "packages/configuracoes/ui/tfomie_params.h"
#include "platform/testing/fake_server.h"
#include "shared/omie_client/testing/fake_omie.h"

namespace packages::configuracoes::ui {
namespace {

namespace db = platform::db;
using platform::testing::FakeServer;
using platform::testing::RecordedRequest;
using platform::testing::ScriptedReply;

// Sets just the status and the body. Success or refusal as the service sees it travels inside the
// body, in "sucesso", while the transport status stays 200.
ScriptedReply Json(std::string corpo) {
  ScriptedReply r;
  r.status = 200;
  r.body = std::move(corpo);
  return r;
}

// Each test starts from a single access row with a known token. Its server is an address on the
// local machine, so a call made by accident cannot leave it; a test that needs an answer puts the
// address of its own fake there.
class AbaIntegracaoTest : public EditorAberto {
 protected:
  AbaIntegracaoTest() {
    // Clearing the type first leaves the row inserted below as the only one of type 40, which lets
    // TextoGuardado select by type alone.
    Executa("DELETE FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40");
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, "
                          "GEBL_BLOB1) VALUES (1, 0, 40, 1, :T)",
                          {{"T", std::string("[SERVER-RESTCONFIG]\r\nTOKEN=dash-SEGREDO\r\nSERVER=http://127.0.0.1:1\r\n"
                                             "TIMEOUT=100\r\n\r\n")}});
  }
  // The cast brings the blob back as plain text, so tests can compare the whole stored
  // configuration or search it for one line. The text has to fit in 5000 characters.
  std::string TextoGuardado() {
    return Valor("SELECT CAST(GEBL_BLOB1 AS VARCHAR(5000)) FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40");
  }
};

// One tab goes through a refused token, three refused time-outs and an accepted save, in that
// order. The stored text must stay the same until the last step.
TEST_F(AbaIntegracaoTest, SupportSeesTheAccessGroupsWithSecretsHiddenAndARefusedSaveIsShown) {
  host_.Funcoes().SetUsr_LOGIN("DORAZID");
  AbaIntegracao aba(*editor_);
  aba.show();
  aba.Mostra();
  auto* grupo = aba.findChild<QGroupBox*>("grpDashboardAutenticacaoServidor");
  ASSERT_NE(grupo, nullptr);
  // isHidden tells whether the group itself was hidden. isVisible would also be false when the
  // group merely sits on a sub-tab that is not in front.
  EXPECT_FALSE(grupo->isHidden());
  auto* token = aba.findChild<QLineEdit*>("edtDashboardToken");
  EXPECT_EQ(token->text().toStdString(), "dash-SEGREDO");
  // Password echo changes only what is painted: text() still returns the real token, which is why
  // the comparison above works.
  for (const char* nome : {"edtDashboardToken", "edtBoletosToken", "edtSaibWebToken", "edtOmieAppSecret"}) {
    EXPECT_EQ(aba.findChild<QLineEdit*>(nome)->echoMode(), QLineEdit::Password) << nome;
  }
  // Kept whole, so that the refused saves below can be shown to leave every character as it was,
  // not just the token.
  const std::string antes = TextoGuardado();
  // A token with a semicolon is refused. The message has to report the failure without quoting the
  // value that caused it.
  token->setText("com;ponto");
  aba.findChild<QPushButton*>("btnSalvarDashboard")->click();
  // An assertion rather than an expectation, because back() on an empty list is undefined.
  ASSERT_FALSE(Mensagens().empty());
  EXPECT_NE(Mensagens().back().find("Não foi possível salvar as configurações de conexão com a Dashboard."),
            std::string::npos)
      << Mensagens().back();
  EXPECT_EQ(Mensagens().back().find("com;ponto"), std::string::npos) << "the secret is not shown back";
  EXPECT_EQ(TextoGuardado(), antes);

  token->setText("dash-SEGREDO-2");
  // Letters, two numbers and nothing. "1 2" is the telling case: a parser that stops at the first
  // non-digit would accept it as 1.
  for (const char* timeout : {"abc", "1 2", ""}) {
    aba.findChild<QLineEdit*>("edtDashboardTimeout")->setText(timeout);
    aba.findChild<QPushButton*>("btnSalvarDashboard")->click();
    EXPECT_EQ(TextoGuardado(), antes) << "a time-out that is no integer stores nothing: '" << timeout << "'";
    EXPECT_EQ(Mensagens().back(), "'" + std::string(timeout) + "' não é um valor inteiro válido para o Timeout.");
  }
  // The token typed before the loop is still in its edit, so this one valid time-out is enough for
  // both to be stored. Searching with the line break proves that the token ends there.
  aba.findChild<QLineEdit*>("edtDashboardTimeout")->setText("250");
  aba.findChild<QPushButton*>("btnSalvarDashboard")->click();
  EXPECT_NE(TextoGuardado().find("TOKEN=dash-SEGREDO-2\r\n"), std::string::npos);
}

// The same tab is shown twice: first to an ordinary user, then to support after the access row was
// deleted. The second showing proves that a failed read of that row does not stop the rest of
// Mostra.
TEST_F(AbaIntegracaoTest, OtherUsersDoNotSeeTheAccessGroups) {
  AbaIntegracao aba(*editor_);
  aba.show();
  aba.Mostra();
  EXPECT_TRUE(aba.findChild<QGroupBox*>("grpDashboardAutenticacaoServidor")->isHidden());
  EXPECT_TRUE(aba.findChild<QGroupBox*>("grpServerGeral")->isHidden());
  EXPECT_FALSE(aba.findChild<QWidget*>("edtSaibwebBaseUrl")->isEnabled()) << "SaibWeb is off";
  // Messages accumulate over the test, so only a growing count shows that the second Mostra
  // reported something.
  const size_t antes = Mensagens().size();

  // Support on an installation without the access row: told so, and the
  // rest of the tab still shows what is stored.
  Executa("DELETE FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40");
  host_.Funcoes().SetUsr_LOGIN("DORAZID");
  // Enabled by hand, against the stored state, so that finding it disabled afterwards proves
  // Mostra applied the state again. Otherwise the value left by the first showing would pass the
  // check.
  aba.findChild<QWidget*>("edtSaibwebBaseUrl")->setEnabled(true);
  aba.Mostra();
  ASSERT_GT(Mensagens().size(), antes);
  EXPECT_NE(Mensagens().back().find("Não foi possível buscar as configurações de acesso à Dashboard"),
            std::string::npos)
      << Mensagens().back();
  EXPECT_FALSE(aba.findChild<QWidget*>("edtSaibwebBaseUrl")->isEnabled()) << "SaibWeb is still off";
}

// While the first click waits for its answer the event loop runs, so a second click can arrive
// inside it. That click must not start another listing.
TEST_F(AbaIntegracaoTest, StockClickedAgainWhileTheServiceWaitsSendsOneRequest) {
  // Declared before the tab, so it is destroyed after it and outlives any call the tab makes.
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
  // Shared because the handler lambda captures it by copy, and a plain future can only be moved.
  const std::shared_future<void> cliqueDado = segundoClique.get_future().share();
  saib.SetHandler([cliqueDado](const RecordedRequest& pedido) {
    // Other requests are answered at once; only the stock listing is held back.
    if (pedido.Path() != "/v1/produtos/estoques") return Json(R"({"sucesso":true,"mensagem":"ok","erro":null})");
    // The limit keeps a second click that never comes from hanging the test: the answer then goes
    // out after 60 seconds.
    cliqueDado.wait_for(std::chrono::seconds(60));
    return Json(R"({"pagina":1,"totalDePaginas":1,"registros":1,"totalDeRegistros":1,)"
                R"("estoques":[{"EST_ID":5,"EST_NOME":"Loja"}]})");
  });
  auto* estoque = aba.findChild<QPushButton*>("SpeedButton17");
  // Armed before the first click, because that click does not return until the call has ended. The
  // timer fires in the event loop that runs inside it.
  QTimer::singleShot(50, estoque, [estoque, &segundoClique] {
    estoque->click();  // the impatient second click
    segundoClique.set_value();
  });
  estoque->click();
  // Another 400 ms of events gives a second request that was merely postponed time to go out and
  // be counted.
  QEventLoop espera;
  QTimer::singleShot(400, &espera, &QEventLoop::quit);
  espera.exec();
  size_t listagens = 0;
  // Each comparison adds 0 or 1, so the sum is the number of listing requests.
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
  // Replaces the fixture's row by one that points to the fake. Its time-out is 30000 instead of
  // 100, because the answers are held back until the tab was seen waiting.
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
  // Runs on the fake's side, away from the UI thread, and so shares the counter under the mutex.
  // The predicate is checked before sleeping, so a beat that came earlier is not lost. Taking the
  // count back to 0 makes a further late reply need a beat of its own.
  const auto tarde = [&](ScriptedReply r) {
    std::unique_lock trava(mutex);
    sinal.wait_for(trava, std::chrono::seconds(60), [&] { return vistasEsperando > 0; });
    vistasEsperando = 0;
    return r;
  };
  // The stock listing has two stores and the query one row of rates; these are the numbers the
  // cases below look for. Other paths answer at once, so they need no beat from the timer.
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
  // Only the authorisation is late. It returns store 88 and a new token, and the store code must
  // appear in the tab.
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
  // Brings what was just stored back to the controls before the service buttons are used.
  aba.Mostra();

  // A button's object name and the check to run once its click has returned. The checks capture
  // the test's locals by reference, so they are valid only inside this test.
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
         // The decimal sign depends on the locale, so both are accepted. Matching the start also
         // allows trailing zeros, such as "1,6500".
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
         // Searched in the whole list rather than at its end, since another message may follow it.
         EXPECT_NE(std::find(m.begin(), m.end(), "Integração com a Dashboard ativa!"), m.end());
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.botao);
    int batidasEsperando = 0;
    QTimer relogio;
    // A beat counts only while the tab is disabled, which is how it shows that it is waiting. The
    // counter is declared before the timer and so outlives it; destroying the timer at the end of
    // the turn ends this connection.
    QObject::connect(&relogio, &QTimer::timeout, [&] {
      if (aba.isEnabled()) return;
      ++batidasEsperando;
      {
        // The lock ends before the notification, so the woken handler can take the mutex at once.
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
      // Beats may still come between a reply and the tab being enabled again. If the count stayed
      // at 2, say, the next case's reply would go out before its own wait was seen.
      vistasEsperando = 0;
    }
    // Returns only when the call has ended, so the checks below need no waiting of their own.
    botao->click();
    relogio.stop();
    EXPECT_GT(batidasEsperando, 0) << "the event loop ran while the service was answering";
    EXPECT_TRUE(aba.isEnabled()) << "the window takes input again";
    caso.confere();
  }
}

// For the fixture's company the Omie page is disabled; for company 0 it is enabled. There the
// typed till number passes through three stages: typed, taken by the tab's Grava, written by the
// editor's numbers.
TEST_F(AbaIntegracaoTest, OmieIsTheDefaultCompanysAndItsCashSequenceRestartsOncePerConfirmedValueAtOk) {
  {
    // Kept in its own block so that this tab, which holds a reference to the editor, is gone
    // before Reabre opens it anew.
    AbaIntegracao aba(*editor_);
    aba.show();
    aba.Mostra();
    EXPECT_FALSE(aba.findChild<QWidget*>("tabOmie")->isEnabled());
  }
  host_.Funcoes().SetEmp_ID(0);
  // Links the user to company 0 before the editor is reopened for it.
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
  // Counts the restart statements among the SQL recorded so far, so the checks compare totals: 0,
  // 0 and then 1.
  const auto restarts = [this] {
    return std::count_if(sqls_.begin(), sqls_.end(),
                         [](const std::string& s) { return s.find("GEN_OMIE_SEQCAIXA_0 RESTART WITH") != std::string::npos; });
  };
  for (const char* parcial : {"4", "40", "400"}) {
    caixa->setText(parcial);
    // setText clears the modified flag, and setting it again imitates a user's typing. 4, 40 and
    // 400 stand for a number being typed digit by digit, and none of them may restart the
    // sequence.
    caixa->setModified(true);
  }
  EXPECT_EQ(restarts(), 0);
  aba.Grava();
  // Taken for the editor's OK, which writes it once its checks passed.
  EXPECT_EQ(restarts(), 0);
  EXPECT_EQ(caixa->text().toStdString(), "400");
  ASSERT_TRUE(editor_->Numeros().Grava());
  EXPECT_EQ(restarts(), 1);
  // An increment of 0 reads the generator without advancing it. 400 shows that the last value was
  // taken, not one of the partial ones.
  EXPECT_EQ(Valor("SELECT GEN_ID(GEN_OMIE_SEQCAIXA_0, 0) FROM RDB$DATABASE"), "400");
}

// The fields a picker or the authorisation fills refuse typing and are
// emptied whole by Backspace or Delete; the pickers reach the host's Omie
// component, which the tab binds on its first use (Omie off when the host
// started), with the credentials as typed.
TEST_F(AbaIntegracaoTest, PickedCodesComeFromTheHostsOmieAndAreEmptiedByHand) {
  // Sends the key straight to the widget, so it needs neither focus nor an active window. A line
  // edit inserts the event's text rather than its key code, which is why only the letter carries
  // one.
  const auto tecla = [](QWidget* w, int codigo) {
    QKeyEvent press(QEvent::KeyPress, codigo, Qt::NoModifier, codigo == Qt::Key_A ? "a" : "");
    QApplication::sendEvent(w, &press);
  };
  // The company's store at the dashboard service, emptied by hand.
  Executa("DELETE FROM CONF_DASHBOARD");
  // The store code and the active flag start out set, so emptying the field has two effects to
  // prove. The settings id is read from the open editor so that this row belongs to its settings
  // row.
  Executa("INSERT INTO CONF_DASHBOARD (CODA_ID, CODA_EMPR_ID, CODA_CSIS_ID, CODA_CSIS_EMPR_ID, CODA_LOJA_ID, "
          "CODA_FLG_INT_ATIVA) VALUES (1, 1, " + db::FormatValue(editor_->Campo("CSIS_ID")) + ", 1, 88, '1')");
  {
    AbaIntegracao aba(*editor_);
    aba.show();
    aba.Mostra();
    auto* loja = aba.findChild<QLineEdit*>("edtDashboardCodigoIntegracao");
    ASSERT_EQ(loja->text().toStdString(), "88");
    tecla(loja, Qt::Key_A);
    EXPECT_EQ(loja->text().toStdString(), "88") << "typing is refused";
    // The cursor stands at the end of "88", where a plain edit would leave "8". Here one key
    // empties the field and also turns the integration off.
    tecla(loja, Qt::Key_Backspace);
    EXPECT_TRUE(loja->text().isEmpty());
    EXPECT_FALSE(aba.findChild<QCheckBox*>("chkDashboardAtivarIntegracao")->isChecked());
    aba.Grava();
    editor_->Gravar();
    // Joining a null to text gives null in SQL, so the emptied store needs a visible substitute or
    // the flag would vanish with it.
    EXPECT_EQ(Valor("SELECT COALESCE(CAST(CODA_LOJA_ID AS VARCHAR(9)), '<vazio>') || '/' || CODA_FLG_INT_ATIVA "
                    "FROM CONF_DASHBOARD WHERE CODA_EMPR_ID = 1"),
              "<vazio>/0");
  }

  shared::omie::testing::FakeOmie fake;
  // Two accounts, each with its own category, so the test can tell whether picking the second one
  // also brings its category: 12 with 1.01.09, not 11 with 1.01.02.
  fake.respostas["ListarContasCorrentes"] =
      "<fin_conta_corrente_listar_response><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>2"
      "</registros><total_de_registros>2</total_de_registros><ListarContasCorrentes>"
      "<i><nCodCC>11</nCodCC><tipo_conta_corrente>CX</tipo_conta_corrente><descricao>Caixinha</descricao>"
      "<pdv_categoria>1.01.02</pdv_categoria></i>"
      "<i><nCodCC>12</nCodCC><tipo_conta_corrente>CX</tipo_conta_corrente><descricao>Cofre</descricao>"
      "<pdv_categoria>1.01.09</pdv_categoria></i></ListarContasCorrentes></fin_conta_corrente_listar_response>";
  fake.respostas["ListarCategorias"] =
      "<categoria_listfull_response><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>1</registros>"
      "<total_de_registros>1</total_de_registros><categoria_cadastro><i><codigo>1.01.05</codigo><descricao>Vendas"
      "</descricao><conta_receita>S</conta_receita><conta_despesa>N</conta_despesa><natureza>R</natureza></i>"
      "</categoria_cadastro></categoria_listfull_response>";
  // The host's component as frontdesk publishes it when Omie was off at its start.
  shared::omie::TOmieInterface componente;
  // Gets the fake's address but no credentials, so it stays uninitialised until the tab uses it.
  componente.SetTransporte({fake.BaseUrl(), "", 60000, 60000});
  OmieConfiguracaoCliente omie(componente);
  host_.Funcoes().SetEmp_ID(0);
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (901, 1, 0)");
  Executa("DELETE FROM CONF_OMIE");
  Reabre();
  // Inserted after Reabre because it needs the settings id of the reopened editor. The old key and
  // secret differ from the typed ones, so the requests reveal which pair was used.
  Executa("INSERT INTO CONF_OMIE (COOM_ID, COOM_EMPR_ID, COOM_CSIS_ID, COOM_CSIS_EMPR_ID, COOM_APP_KEY, "
          "COOM_SECRET_KEY, COMM_COD_CATEGORIA_SANGRIA) VALUES (1, 0, " +
          db::FormatValue(editor_->Campo("CSIS_ID")) + ", 0, 'chave-velha', 'segredo-velho', '2.02')");
  AbaIntegracao aba(*editor_);
  aba.SetOmie(&omie);
  aba.show();
  aba.Mostra();
  ASSERT_TRUE(aba.findChild<QCheckBox*>("chkOmieAtivarIntegracao")->isChecked());
  EXPECT_FALSE(componente.Inicializado());
  aba.findChild<QLineEdit*>("edtOmieAppKey")->setText("chave-digitada");
  aba.findChild<QLineEdit*>("edtOmieAppSecret")->setText("segredo-digitado");
  // The picker is modal and keeps the click from returning, so the action has to be scheduled
  // before the click and runs in the picker's own event loop. If another window is active, the
  // assertion ends the action and the picker is left alone.
  const auto quandoAbrir = [](std::function<void(TFOmieParams&)> acao) {
    QTimer::singleShot(0, [acao] {
      auto* picker = dynamic_cast<TFOmieParams*>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr);
      acao(*picker);
    });
  };
  quandoAbrir([](TFOmieParams& f) {
    // Row 1 is the second account of the listing, number 12.
    f.grdContaCorrente()->setCurrentCell(1, 0);
    f.btnOK()->click();
  });
  aba.findChild<QPushButton*>("edtOmieCCCaixaButton")->click();
  EXPECT_TRUE(componente.Inicializado()) << "bound on the tab's first use";
  // The credentials sent are the ones in the edits, though neither Grava nor Gravar has run yet.
  EXPECT_TRUE(fake.TodasComCredenciais("chave-digitada", "segredo-digitado"));
  auto* conta = aba.findChild<QLineEdit*>("edtOmieCCCaixa");
  EXPECT_EQ(conta->text().toStdString(), "12");
  EXPECT_EQ(aba.findChild<QLineEdit*>("edtOmieCategoriaCaixa")->text().toStdString(), "1.01.09");
  // Cancelling the category picker keeps the category stored.
  quandoAbrir([](TFOmieParams& f) { f.btnCancelar()->click(); });
  aba.findChild<QPushButton*>("edtOmieCategoriaSangriaButton")->click();
  EXPECT_EQ(aba.findChild<QLineEdit*>("edtOmieCategoriaSangria")->text().toStdString(), "2.02");
  // The account emptied by hand; its category stays.
  conta->setFocus();
  tecla(conta, Qt::Key_A);
  EXPECT_EQ(conta->text().toStdString(), "12");
  // With the cursor at the end, Delete would normally remove nothing, so an empty field shows that
  // the key clears all of it.
  tecla(conta, Qt::Key_Delete);
  EXPECT_TRUE(conta->text().isEmpty());
  auto* dv = aba.findChild<QComboBox*>("cmbSaibWebDV");
  ASSERT_NE(dv, nullptr);
  // The second entry is the one stored as "N", checked after the save at the end.
  dv->setCurrentIndex(1);
  aba.Grava();
  editor_->Gravar();
  // All three codes in one string: the account emptied, its category kept from the picker, and the
  // withdrawal category as inserted.
  EXPECT_EQ(Valor("SELECT COALESCE(CAST(COOM_COD_CC_CAIXA AS VARCHAR(20)), '<vazio>') || '/' || "
                  "COOM_COD_CATEGORIA_CAIXA || '/' || COMM_COD_CATEGORIA_SANGRIA FROM CONF_OMIE"),
            "<vazio>/1.01.09/2.02");
  EXPECT_EQ(Valor("SELECT CSWE_FLG_DV FROM CONF_SAIBWEB WHERE CSWE_EMPR_ID = 0"), "N");
}

// The host's Omie component serves the rest of the session (till, sales):
// Omie switched off in the settings window and then Cancel leave it with the
// credentials the settings keep, as they leave the database.
TEST_F(AbaIntegracaoTest, CancelGivesTheHostsOmieBackTheStoredCredentials) {
  host_.Funcoes().SetEmp_ID(0);
  Executa("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (0, 'Matriz')");
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (901, 1, 0)");
  Executa("DELETE FROM CONF_OMIE");
  // The settings id comes from company 0's own settings row. Without such a row the select would
  // yield nothing and no Omie row would be added.
  Executa("INSERT INTO CONF_OMIE (COOM_ID, COOM_EMPR_ID, COOM_CSIS_ID, COOM_CSIS_EMPR_ID, COOM_APP_KEY, "
          "COOM_SECRET_KEY) SELECT 1, 0, CSIS_ID, 0, 'chave-gravada', 'segredo-gravado' FROM CONF_SISTEMA WHERE "
          "CSIS_EMPR_ID = 0");
  // As frontdesk publishes it for a company with Omie on.
  shared::omie::TOmieInterface componente;
  OmieConfiguracaoCliente omie(componente);
  omie.SetOmie_AppKey("chave-gravada");
  omie.SetOmie_AppSecret("segredo-gravado");
  packages::ui::HostSlot* slot = packages::ui::FindSlot(host_.MainForm(), packages::ui::kOmieInterface);
  ASSERT_NE(slot, nullptr);
  // The slot keeps its value in a std::any, which gives it back only under the exact type stored.
  // The cast to the interface pointer is therefore needed for a reader that asks for that type.
  slot->SetValor(static_cast<OmieConfiguracao*>(&omie));
  const std::string sql = "SELECT COOM_APP_KEY || '/' || COOM_SECRET_KEY FROM CONF_OMIE WHERE COOM_EMPR_ID = 0";
  {
    // The block destroys the window before the slot is emptied and before the component it uses
    // goes out of scope.
    TFConfiguracoes form(host_.MainForm(), host_.Banco().Folder());
    TfCad_Conf_Sistema* editor = form.Cadastro();
    // Mode and row are set before show, so the editor opens on the existing row for editing.
    // Events are then processed to let the opening finish before the tab is brought forward.
    editor->SetModo(packages::ui::TfCadastro::Modo::kEdicao);
    editor->SetLinha(0);
    editor->show();
    QApplication::processEvents();
    editor->pageCadastro()->setCurrentWidget(editor->Aba("&9.Integração"));
    QApplication::processEvents();
    auto* chave = editor->Controle<QCheckBox>("chkOmieAtivarIntegracao");
    ASSERT_TRUE(chave->isChecked());
    chave->setChecked(false);
    // Switching off reaches the shared component at once, before any OK, so Cancel has something
    // to undo.
    EXPECT_EQ(omie.Omie_AppKey(), "no_key");
    editor->btnCancelar()->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(omie.Omie_AppKey() + "/" + omie.Omie_AppSecret(), "chave-gravada/segredo-gravado");
    EXPECT_EQ(Valor(sql), "chave-gravada/segredo-gravado");
  }
  // The slot belongs to the host, which outlives this test's local component; left filled, it
  // would keep a dangling pointer.
  slot->SetValor(std::any());
}

}  // namespace
}  // namespace packages::configuracoes::ui
