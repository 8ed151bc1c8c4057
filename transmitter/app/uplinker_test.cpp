// The uplinker program run in-process, offscreen, on an embedded database in
// a temporary install folder, with the desktop services replaced by test
// doubles and the workers by test workers. One run per test: a script runs
// once the message loop has started and ends by closing the window.
#include "transmitter/app/uplinker.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>

#include "platform/core/counters_file.h"
#include "platform/core/ini_file.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/text_file.h"
#include "platform/core/whole_file.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/testing/engine_environment.h"
#include "platform/testing/fake_server.h"
#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"
#include "nfe_component/model/nfe.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/writer/nfe_w.h"
#include "shared/funcoes/funcoes.h"
#include "shared/omie_client/testing/fake_omie.h"
#include "shared/xmlzip/xml_zip.h"
#include "transmitter/app/demo_folder.h"
#include "transmitter/app/fabricas_rest.h"
#include "transmitter/app/fabricas_workers.h"
#include "transmitter/ui/flog.h"
#include "transmitter/ui/fremocao_fila.h"
#include "transmitter/ui/fprincipal.h"
#include "transmitter/workers/nfce/autorizacao_guardada.h"
#include "transmitter/workers/nfce/envia_nfce.h"
#include "transmitter/workers/regras_fila_banco.h"
#include "transmitter/workers/testing/passagem_imediata.h"
#include "platform/testing/source_tree.h"

namespace transmitter {
namespace {

namespace dbt = platform::db::testing;
using namespace std::chrono_literals;

// A worker whose passes hold while the test says so (a send still running).
class WorkerTeste : public transmitter::testing::WorkerDePassagemImediata {
 public:
  WorkerTeste(const InicioWorker& inicio, bool segurar)
      : WorkerDePassagemImediata("TWorkerTeste", inicio.postToUi), segurar_(segurar) {}
  ~WorkerTeste() override { StopAndJoin(); }
  void RunOnePass() override {
    std::unique_lock lock(mutex_);
    emPasso_ = true;
    mudou_.notify_all();
    mudou_.wait(lock, [this] { return !segurar_; });
    emPasso_ = false;
  }
  void Liberar() {
    std::lock_guard lock(mutex_);
    segurar_ = false;
    mudou_.notify_all();
  }
  bool EmPasso() {
    std::lock_guard lock(mutex_);
    return emPasso_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable mudou_;
  bool segurar_;
  bool emPasso_ = false;
};

// Pumps events until `pronto` holds; false after `limite` (generous: a
// loaded machine is slow, and a wait that holds ends at once).
bool EsperarAte(const std::function<bool()>& pronto, int limite = 60000) {
  QElapsedTimer relogio;
  relogio.start();
  while (!pronto()) {
    if (relogio.elapsed() > limite) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

TFPrincipal* Principal() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "TFPrincipal") return static_cast<TFPrincipal*>(w);
  }
  return nullptr;
}

template <typename T>
T* Achar(const char* nome) {
  TFPrincipal* janela = Principal();
  return janela == nullptr ? nullptr : janela->findChild<T*>(nome);
}

void Clicar(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton);
}

size_t TarefasDoProcesso() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entrada : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Saves a PNG of `janela` when VAREJON_SCREENSHOTS names a folder (off by default).
void Fotografar(QWidget* janela, const char* nome) {
  const char* pasta = std::getenv("VAREJON_SCREENSHOTS");
  if (pasta == nullptr || *pasta == '\0' || janela == nullptr) return;
  std::filesystem::create_directories(pasta);
  QCoreApplication::processEvents();  // pending layout requests first
  janela->grab().save(QString::fromStdString((std::filesystem::path(pasta) / nome).string()));
}

class UplinkerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::ui::TestApplication();
    demo_ = new dbt::TestDatabase(dbt::TestDatabase::Content::kSchemaAndDemoData);
    // Kept attached so that the engine's own threads live through every run.
    aberta_ = new platform::db::Connection(demo_->Connect());
  }
  static void TearDownTestSuite() {
    delete aberta_;
    delete demo_;
  }

  void SetUp() override {
    EscreverIni(demo_->File().string());
    servicos_.keepAwake = &keepAwake_;
    servicos_.autostart = &autostart_;
    servicos_.memoria = &memoria_;
    servicos_.navegador = &navegador_;
    servicos_.tray = &tray_;
    servicos_.dialogs = &dialogs_;
    fabricas_.nfce = [this](const InicioWorker& inicio) -> std::unique_ptr<ServiceWorker> {
      auto worker = std::make_unique<WorkerTeste>(inicio, segurar_);
      criados_.push_back(worker.get());
      inicios_.push_back(inicio);
      return worker;
    };
    fabricas_.syncOmie = fabricas_.nfce;
    servicos_.fabricas = [this](TDmZozerirorad& dm) {
      dmDasFabricas_ = &dm;
      return fabricas_;
    };
  }

  void EscreverIni(const std::string& database, const std::string& senha = {}) {
    platform::IniFile ini;
    ini.WriteString("DBConfig", "DataBase", database);
    ini.WriteString("DBConfig", "User_Name", "SYSDBA");
    if (!senha.empty()) ini.WriteString("DBConfig", "Password", senha);
    ini.WriteString("DBConfig", "SQLDialect", "1");
    ini.Save(pasta_ / "varejon.ini");
  }

  // Runs the program with `argumentos`; `roteiro` runs once the loop has
  // started and must close the window (a run that hangs ends after 60 s).
  int Rodar(std::vector<std::string> argumentos, const std::function<void(TFPrincipal&)>& roteiro = {}) {
    LinhaComando linha;
    linha.pasta = pasta_.Path();
    linha.argumentos = std::move(argumentos);
    linha.comando = {"/opt/varejon/uplinker"};
    QTimer salvaguarda;
    salvaguarda.setSingleShot(true);
    QObject::connect(&salvaguarda, &QTimer::timeout, [] {
      ADD_FAILURE() << "the run did not end";
      QCoreApplication::exit(99);
    });
    salvaguarda.start(60000);
    if (roteiro) {
      QTimer::singleShot(0, [roteiro] {
        if (TFPrincipal* janela = Principal()) roteiro(*janela);
      });
    }
    return RunUplinker(linha, servicos_);
  }

  std::string Log() const { return platform::ReadTextFile(pasta_ / "log_zozerirorad.txt").value_or(""); }
  // The log's markers ("#...#" texts) in order.
  std::vector<std::string> Marcadores() const {
    std::vector<std::string> linhas;
    const std::string log = Log();
    size_t inicio = 0;
    while (inicio < log.size()) {
      size_t fim = log.find("\r\n", inicio);
      if (fim == std::string::npos) fim = log.size();
      const std::string linha = log.substr(inicio, fim - inicio);
      const size_t texto = linha.find("]-");
      // The hold on the queue has its own words; the markers are the run's.
      if (texto != std::string::npos && linha.compare(texto + 2, 21, "Fila de transmissão ") != 0) {
        linhas.push_back(linha.substr(texto + 2));
      }
      inicio = fim + 2;
    }
    return linhas;
  }

  // A statement on the suite's database, committed.
  static void Executar(std::string_view sql) {
    platform::db::Transaction t(*aberta_);
    t.Execute(sql);
    t.Commit();
  }

  static dbt::TestDatabase* demo_;
  static platform::db::Connection* aberta_;
  platform::testing::TempDir pasta_;
  platform::RecordingKeepAwake keepAwake_;
  platform::MemoryAutostart autostart_;
  platform::CountingTrimmer memoria_;
  platform::RecordingUrlOpener navegador_;
  platform::RecordingTrayIcon tray_;
  platform::ScriptedDialogs dialogs_;
  ServicosDesktop servicos_;
  FabricasWorkers fabricas_;
  TDmZozerirorad* dmDasFabricas_ = nullptr;
  bool segurar_ = false;
  std::vector<WorkerTeste*> criados_;
  std::vector<InicioWorker> inicios_;
};

dbt::TestDatabase* UplinkerTest::demo_ = nullptr;
platform::db::Connection* UplinkerTest::aberta_ = nullptr;

// A company with SaibWeb and the dashboard switched on, both services on a
// fake peer; the saved choices turn both switches on at show.
class UplinkerRestTest : public UplinkerTest {
 protected:
  // `servidorDashboard`/`timeoutDashboard`: another peer and time-out for the
  // dashboard service; `ligarAoMostrar`: the saved choices turn both switches on.
  void Preparar(bool dashboardResponde, const std::string& servidorDashboard = {}, int timeoutDashboard = 5000,
                bool ligarAoMostrar = true) {
    banco_ = std::make_unique<dbt::TestDatabase>(dbt::TestDatabase::Content::kSchema);
    platform::db::Connection conexao = banco_->Connect();
    platform::db::Transaction t(conexao);
    t.Execute("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (12, 'Loja Doze')");
    t.Execute("INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_FLG_INT_ATIVA, CSWE_TOKEN, CSWE_BASEURL) "
              "VALUES (1, 12, '1', 'tok-saib', :URL)",
              {{"URL", servidor_.BaseUrl()}});
    t.Execute("INSERT INTO CONF_DASHBOARD (CODA_ID, CODA_EMPR_ID, CODA_LOJA_ID, CODA_FLG_INT_ATIVA) "
              "VALUES (1, 12, 9, '1')");
    t.Execute("INSERT INTO GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, GEBL_BLOB1) "
              "VALUES (1, 0, 40, 1, :T)",
              {{"T", "[SERVER-RESTCONFIG]\r\nTOKEN=tok-dash\r\nSERVER=" +
                         (servidorDashboard.empty() ? servidor_.BaseUrl() : servidorDashboard) +
                         "\r\nTIMEOUT=" + std::to_string(timeoutDashboard) + "\r\n"}});
    t.Commit();
    EscreverIni(banco_->File().string());
    platform::IniFile servicos;
    servicos.WriteString("START", "SyncSaib", ligarAoMostrar ? "1" : "0");
    servicos.WriteString("START", "SyncDashboard", ligarAoMostrar ? "1" : "0");
    servicos.Save(pasta_ / "servicos_zozerirorad.ini");
    platform::testing::ScriptedReply online;
    online.status = dashboardResponde ? 200 : 500;
    online.body = R"({"sucesso":true,"mensagem":"ok","erro":null,"dados":{}})";
    servidor_.SetReply("/v1/accounts/validartoken", online);
    platform::testing::ScriptedReply aceito;
    aceito.body = R"({"sucesso":true,"mensagem":"ok","erro":null,"dados":{}})";
    servidor_.SetDefaultReply(aceito);
    servicos_.fabricas = [](TDmZozerirorad& dm) {
      FabricasWorkers fabricas;
      AdicionarFabricasRest(fabricas, dm);
      return fabricas;
    };
  }
  std::string Arquivo(const char* nome) const { return platform::ReadTextFile(pasta_ / nome).value_or(""); }

  platform::testing::FakeServer servidor_;
  std::unique_ptr<dbt::TestDatabase> banco_;
};

TEST_F(UplinkerRestTest, SaibWebAndDashboardSwitchesRunBothWorkers) {
  Preparar(true);
  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  ASSERT_TRUE(contadores.GravarContador(platform::Now(), platform::kSaibSucesso, 4));
  ASSERT_TRUE(contadores.GravarContador(platform::Now(), platform::kDashboardSucesso, 6));
  bool saib = false, dashboard = false;
  // What the auxiliary windows show and store for a company with both services.
  bool inicioSaib = false, inicioDashboard = false, botaoSaib = false, botaoDashboard = false;
  std::string saibDesligado, dashboardDesligado;
  QString logSaib, logDashboard, enviadosSaib, enviadosDashboard;
  bool tiles = false;
  Rodar({"12"}, [&](TFPrincipal& janela) {
    EsperarAte([&] {
      return Arquivo("log_sincronismo_saibweb.txt").find("#Esperar#") != std::string::npos &&
             Arquivo("log_dashboard.txt").find("#Esperar#") != std::string::npos;
    });
    saib = janela.findChild<QCheckBox*>("chkEnvioSaib")->isChecked();
    dashboard = janela.findChild<QCheckBox*>("chkSincronismoDashboard")->isChecked();

    janela.ExecutarMenu("lblConfig");
    QWidget* config = janela.FormFilho();
    if (config == nullptr) return janela.close(), void();
    auto* chkSaib = config->findChild<QCheckBox*>("chkIniciarSincronismoSaib");
    auto* chkDashboard = config->findChild<QCheckBox*>("chkIniciarDashboard");
    inicioSaib = chkSaib->isVisibleTo(config) && chkSaib->isChecked();
    inicioDashboard = chkDashboard->isVisibleTo(config) && chkDashboard->isChecked();
    chkSaib->click();
    chkDashboard->click();
    const platform::IniFile escolhas = platform::IniFile::Load(pasta_ / "servicos_zozerirorad.ini");
    saibDesligado = escolhas.ReadString("START", "SyncSaib");
    dashboardDesligado = escolhas.ReadString("START", "SyncDashboard");

    janela.ExecutarMenu("lbllLog");
    QWidget* log = janela.FormFilho();
    botaoSaib = log->findChild<QPushButton*>("btnSaib")->isVisibleTo(log);
    botaoDashboard = log->findChild<QPushButton*>("btnDashboard")->isVisibleTo(log);
    log->findChild<QPushButton*>("btnSaib")->click();
    logSaib = log->findChild<QPlainTextEdit*>("memLog")->toPlainText();
    log->findChild<QPushButton*>("btnDashboard")->click();
    logDashboard = log->findChild<QPlainTextEdit*>("memLog")->toPlainText();

    janela.ExecutarMenu("lblDashboard");
    QWidget* painel = janela.FormFilho();
    auto* numeroSaib = painel->findChild<QLabel*>("lblEnviadosSaib");
    auto* numeroDashboard = painel->findChild<QLabel*>("lblEnviadosDashboard");
    EsperarAte([&] { return numeroSaib->text() == "4" && numeroDashboard->text() == "6"; });
    tiles = painel->findChild<QWidget*>("panelSaib")->isVisibleTo(painel) &&
            painel->findChild<QWidget*>("panelDashboard")->isVisibleTo(painel);
    enviadosSaib = numeroSaib->text();
    enviadosDashboard = numeroDashboard->text();
    janela.close();
  });
  EXPECT_TRUE(saib);
  EXPECT_TRUE(dashboard);
  EXPECT_TRUE(inicioSaib);
  EXPECT_TRUE(inicioDashboard);
  EXPECT_EQ(saibDesligado, "0");
  EXPECT_EQ(dashboardDesligado, "0");
  EXPECT_TRUE(botaoSaib);
  EXPECT_TRUE(botaoDashboard);
  EXPECT_TRUE(logSaib.contains("#Esperar#")) << logSaib.toStdString();
  EXPECT_TRUE(logDashboard.contains("#Esperar#")) << logDashboard.toStdString();
  EXPECT_TRUE(tiles);
  EXPECT_EQ(enviadosSaib, "4");
  EXPECT_EQ(enviadosDashboard, "6");
  const std::string log = Log();
  for (const char* linha : {"#Envio de SAIB - iniciado:", "#Envio de SAIB Omie - finalizado:",
                            "#Sincronismo DASHBOARD - iniciado:", "#Sincronismo Dashboard - finalizado:"}) {
    EXPECT_NE(log.find(linha), std::string::npos) << linha << "\n" << log;
  }
  EXPECT_NE(Arquivo("log_sincronismo_saibweb.txt").find("Encerrando envio Saibweb..."), std::string::npos);
  EXPECT_NE(Arquivo("log_dashboard.txt").find("Encerrando envio DASHBOARD..."), std::string::npos);
  for (const char* arquivo : {"log_zozerirorad.txt", "log_sincronismo_saibweb.txt", "log_dashboard.txt"}) {
    EXPECT_EQ(Arquivo(arquivo).find("tok-"), std::string::npos) << arquivo;
  }
  for (const auto& a : dialogs_.Alertas()) {
    EXPECT_TRUE(a.confirmar) << a.mensagem;  // only the closing question
  }
}

TEST_F(UplinkerRestTest, DashboardSwitchTurnsItselfOffWhenTheProbeFails) {
  Preparar(false);
  bool dashboard = true;
  Rodar({"12"}, [&](TFPrincipal& janela) {
    // The probe runs off the window's thread: its outcome comes a moment later.
    auto* chave = janela.findChild<QCheckBox*>("chkSincronismoDashboard");
    EsperarAte([&] { return !chave->isChecked(); });
    dashboard = chave->isChecked();
    janela.close();
  });
  EXPECT_FALSE(dashboard);
  EXPECT_NE(Log().find("#Sincronismo DASHBOARD - servidor dashboard não respondeu ao comando de inicialização#"),
            std::string::npos);
  EXPECT_EQ(Log().find("#Sincronismo DASHBOARD - iniciado:"), std::string::npos);
  const auto alertas = dialogs_.Alertas();
  ASSERT_FALSE(alertas.empty());
  EXPECT_EQ(alertas[0].mensagem, "O servidor dashboard não respondeu ao comando de inicialização.");
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaErro);
}

// The company may use the dashboard, but what the switch needs cannot be had
// while the program runs: its access settings went missing, or the company's
// row cannot be read (here a column the query names is gone). Turning the
// switch on says what failed and where, never that the company has no
// authorisation, and leaves the switch off with nothing started.
TEST_F(UplinkerRestTest, DashboardSwitchSaysWhichSettingsAreMissing) {
  struct Caso {
    const char* nome;
    const char* comando;
    std::string mensagem;  // the whole message, or its start when `inicio`
    bool inicio;
  };
  const Caso casos[] = {
      {"access settings missing", "DELETE FROM GENERICA_BLOB WHERE GEBL_GENE_TGEN_ID = 40",
       "Não foi possível buscar as configurações de acesso à Dashboard, verifique a tabela generica_blob.", false},
      {"the company's row cannot be read",
       "ALTER TABLE CONF_DASHBOARD ALTER COLUMN CODA_FLG_INT_ATIVA TO CODA_FLG_INT_ATIVA_OUTRA",
       "Não foi possível ler as configurações da Dashboard da empresa 12 (tabela CONF_DASHBOARD): ", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::filesystem::remove(pasta_ / "log_zozerirorad.txt");
    const size_t antes = dialogs_.Alertas().size();
    Preparar(true, {}, 5000, false);
    bool ligado = true;
    Rodar({"12"}, [&](TFPrincipal& janela) {
      {
        platform::db::Connection conexao = banco_->Connect();
        platform::db::Transaction t(conexao);
        t.Execute(caso.comando);
        t.Commit();
      }
      auto* chave = janela.findChild<QCheckBox*>("chkSincronismoDashboard");
      chave->click();
      EsperarAte([&] { return !chave->isChecked(); });
      ligado = chave->isChecked();
      janela.close();
    });
    EXPECT_FALSE(ligado);
    EXPECT_NE(Log().find("#Sincronismo DASHBOARD - não iniciado# - " + caso.mensagem), std::string::npos) << Log();
    EXPECT_EQ(Log().find("#Sincronismo DASHBOARD - iniciado:"), std::string::npos);
    EXPECT_EQ(Log().find("não tem autorização"), std::string::npos) << Log();
    const auto alertas = dialogs_.Alertas();
    ASSERT_GT(alertas.size(), antes);
    const auto& alerta = alertas[antes];
    if (caso.inicio) {
      EXPECT_TRUE(alerta.mensagem.starts_with(caso.mensagem)) << alerta.mensagem;
      EXPECT_NE(alerta.mensagem.find("Verifique a conexão com o banco de dados"), std::string::npos);
    } else {
      EXPECT_EQ(alerta.mensagem, caso.mensagem);
    }
    EXPECT_EQ(alerta.tipo, platform::kAlertaErro);
  }
}

// The dashboard switch turned on while the service's peer takes the request
// and never answers: the probe's tries, pauses and time-outs run while the
// window keeps answering, and the outcome is the probe's as before.
class UplinkerSondaDashboardTest : public UplinkerRestTest {};

TEST_F(UplinkerSondaDashboardTest, TheWindowKeepsAnsweringWhileTheProbeWaitsForAPeerThatNeverAnswers) {
  platform::testing::FakeServer mudo;
  platform::testing::ScriptedReply nunca;
  nunca.delay = std::chrono::hours(1);  // Stop() cuts it short
  mudo.SetDefaultReply(nunca);
  Preparar(true, mudo.BaseUrl(), 5000, false);
  int batidas = 0;
  bool respondeu = false, ligado = true;
  Rodar({"12"}, [&](TFPrincipal& janela) {
    QTimer relogio;
    relogio.setInterval(20);
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start();
    auto* chave = janela.findChild<QCheckBox*>("chkSincronismoDashboard");
    chave->setChecked(true);
    // The peer holds the request (each try waits out its time-out): the
    // window's timer ticks meanwhile and the probe has not decided yet.
    EsperarAte([&] { return !mudo.Requests().empty() && batidas >= 3; });
    respondeu = batidas >= 3 && chave->isChecked() && dialogs_.Alertas().empty();
    // The peer goes away: the probe ends as with a peer that was lost.
    mudo.Stop();
    EsperarAte([&] { return !chave->isChecked(); });
    relogio.stop();
    ligado = chave->isChecked();
    janela.close();
  });
  EXPECT_FALSE(mudo.Requests().empty());
  EXPECT_TRUE(respondeu);
  EXPECT_FALSE(ligado);
  EXPECT_NE(Log().find("#Sincronismo DASHBOARD - servidor dashboard não respondeu ao comando de inicialização#"),
            std::string::npos);
  const auto alertas = dialogs_.Alertas();
  ASSERT_FALSE(alertas.empty());
  EXPECT_EQ(alertas[0].mensagem, "O servidor dashboard não respondeu ao comando de inicialização.");
}

// Another uplinker took NFC-e from this one, which runs SaibWeb on: the
// dashboard switch turned on afterwards takes the dashboard's hold, and its
// activation and probe, made off the sender's thread, go out on the holds
// this process still has, not refused for the sender it gave up.
class UplinkerPosseDashboardTest : public UplinkerRestTest {};

TEST_F(UplinkerPosseDashboardTest, TheDashboardTurnedOnAfterAnotherUplinkerTookNfceStarts) {
  Preparar(true, {}, 5000, false);
  {
    platform::IniFile ini = platform::IniFile::Load(pasta_ / "varejon.ini");
    ini.WriteString(platform::kSecaoInstalacao, kChavePrazoPosseFila, "3");
    ini.Save(pasta_ / "varejon.ini");
    platform::IniFile servicos;
    servicos.WriteString("START", "EnvioNFCE", "1");
    servicos.WriteString("START", "SyncSaib", "1");
    servicos.WriteString("START", "SyncDashboard", "0");
    servicos.Save(pasta_ / "servicos_zozerirorad.ini");
  }
  // NFC-e runs on a worker that only passes, beside the REST senders.
  servicos_.fabricas = [this](TDmZozerirorad& dm) {
    FabricasWorkers fabricas;
    AdicionarFabricasRest(fabricas, dm);
    fabricas.nfce = fabricas_.nfce;
    return fabricas;
  };
  const std::string perdida = std::string("Envio de NFC-e: ") + kFilaPerdida + "o usuário bia na máquina caixa-2";
  bool perdeu = false, ligado = false, saib = false;
  Rodar({"12"}, [&](TFPrincipal& janela) {
    {
      platform::db::Connection conexao = banco_->Connect();
      platform::db::Transaction t(conexao);
      t.Execute("UPDATE UPLINKER_POSSE_SERVICO SET UPPS_DETENTOR = 'outro-caixa-2', UPPS_MAQUINA = 'caixa-2', "
                "UPPS_USUARIO_SO = 'bia', UPPS_PID = 4242, UPPS_DESDE = CURRENT_TIMESTAMP, "
                "UPPS_ULTIMO_SINAL = CURRENT_TIMESTAMP, UPPS_PRAZO = 600 WHERE UPPS_SERVICO = 'NFCE'");
      t.Commit();
    }
    perdeu = EsperarAte([&] { return Log().find(perdida) != std::string::npos; });
    auto* chave = janela.findChild<QCheckBox*>("chkSincronismoDashboard");
    chave->click();
    EsperarAte([&] {
      return Log().find("#Sincronismo DASHBOARD - iniciado:") != std::string::npos || !chave->isChecked();
    });
    ligado = chave->isChecked();
    saib = janela.findChild<QCheckBox*>("chkEnvioSaib")->isChecked();
    janela.close();
  });
  ASSERT_TRUE(perdeu) << Log();
  EXPECT_TRUE(ligado) << Log();
  EXPECT_TRUE(saib) << Log();
  EXPECT_NE(Log().find("#Sincronismo DASHBOARD - iniciado:"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("não respondeu ao comando de inicialização"), std::string::npos) << Log();
  const auto pedidos = servidor_.Requests();
  EXPECT_TRUE(std::any_of(pedidos.begin(), pedidos.end(), [](const platform::testing::RecordedRequest& pedido) {
    return pedido.target.find("/v1/accounts/validartoken") != std::string::npos;
  }));
}

// An installation whose run-time folder is named in its varejon.ini.
class UplinkerPastaExecucaoTest : public UplinkerTest {
 protected:
  void NomearPastaExecucao(const std::filesystem::path& pasta) {
    platform::IniFile ini = platform::IniFile::Load(pasta_ / "varejon.ini");
    ini.WriteString(platform::kSecaoInstalacao, platform::kChavePastaExecucao, pasta.string());
    ini.Save(pasta_ / "varejon.ini");
  }
};

TEST_F(UplinkerPastaExecucaoTest, AClosedCountersFileShowsNoCountAndTheBannerNamesTheFile) {
  platform::testing::TempDir execucao;
  const std::filesystem::path status = execucao / "status_zozerirorad.txt";
  const platform::TDateTime hoje = platform::Now();
  ASSERT_TRUE(platform::CountersFile(status).GravarContador(hoje, platform::kNfceSefazAguardando, 1));
  NomearPastaExecucao(execucao.Path());
  // The folder stays open (a closed one ends the start: the installation's
  // claim cannot be checked there); the counters file is closed.
  ::chmod(status.c_str(), 0);
  QString enviados, aguardando, banner, avisoTile;
  {
    // This thread (the window's) obeys the folder's permissions as a user would.
    const platform::testing::SemPassarPermissoes comoUsuario;
    Rodar({"2"}, [&](TFPrincipal& janela) {
      janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(true);
      auto* rotulo = janela.findChild<QLabel*>("lblAvisoNfce");
      EsperarAte([&] { return !rotulo->text().isEmpty(); });
      enviados = janela.findChild<QLabel*>("lblEnviadosSefaz")->text();
      banner = rotulo->text();
      janela.ExecutarMenu("imgDashboard");
      if (QWidget* painel = janela.FormFilho()) {
        auto* tile = painel->findChild<QLabel*>("lblAguardandoSefaz");
        EsperarAte([&] { return tile->text() != "0" && !tile->text().isEmpty(); }, 5000);
        aguardando = tile->text();
        avisoTile = painel->findChild<QLabel*>("lblAvisoSefaz")->text();
      }
      janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(false);
      janela.close();
    });
  }
  ::chmod(status.c_str(), 0600);
  const QString dash = QString::fromUtf8("\u2014");
  EXPECT_EQ(enviados, dash);
  EXPECT_EQ(aguardando, dash);
  const QString arquivo = QString::fromStdString(status.string());
  EXPECT_EQ(banner.count(arquivo), 1) << banner.toStdString();
  EXPECT_TRUE(banner.contains(QString::fromUtf8("sem permissão de acesso"))) << banner.toStdString();
  EXPECT_TRUE(avisoTile.contains(arquivo)) << avisoTile.toStdString();
}

// What another member planted in the shared run-time folder: a FIFO under the
// counters file's name and a link under the log's. Neither holds the window nor
// sends a line elsewhere; the banner names each file and what stands there.
TEST_F(UplinkerPastaExecucaoTest, APlantedFifoOrLinkStopsOnlyItsWorkAndTheBannerNamesIt) {
  platform::testing::TempDir execucao;
  ASSERT_EQ(::chmod(execucao.Path().c_str(), 02770), 0);
  NomearPastaExecucao(execucao.Path());
  const std::filesystem::path status = execucao / "status_zozerirorad.txt";
  const std::filesystem::path log = execucao / "log_zozerirorad.txt";
  ASSERT_EQ(::mkfifo(status.c_str(), 0660), 0);
  platform::ReplaceFileAtomically(pasta_ / "privado.txt", "de quem roda\n");
  std::filesystem::create_symlink(pasta_ / "privado.txt", log);
  QString enviados, banner;
  Rodar({"2"}, [&](TFPrincipal& janela) {
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(true);
    auto* rotulo = janela.findChild<QLabel*>("lblAvisoNfce");
    EsperarAte([&] {
      return rotulo->text().contains(QString::fromStdString(log.string())) &&
             rotulo->text().contains(QString::fromStdString(status.string()));
    });
    enviados = janela.findChild<QLabel*>("lblEnviadosSefaz")->text();
    banner = rotulo->text();
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(false);
    janela.close();
  });
  EXPECT_EQ(enviados, QString::fromUtf8("\u2014"));
  for (const auto& [arquivo, oQue] : {std::pair{status, "um FIFO"}, std::pair{log, "um link para"}}) {
    EXPECT_TRUE(banner.contains(QString::fromStdString("\"" + arquivo.string() + "\": no lugar dele há " + oQue)))
        << banner.toStdString();
  }
  EXPECT_EQ(platform::ReadWholeFile(pasta_ / "privado.txt"), "de quem roda\n");
}

// A start choice, the Omie interval (something else stands under the file's
// name) or the queue rules (the database refuses them) that cannot be
// written: never shown as stored; the user is told what was not kept and
// why, and the rules typed stay in the editor.
// The program remembers what it refused for its whole run: this suite keeps
// such plantings apart from the other runs of the windows.
TEST_F(UplinkerPastaExecucaoTest, AChoiceIntervalOrRuleThatCannotBeWrittenIsSaidAndNeverShownAsStored) {
  std::filesystem::create_directories(pasta_ / "servicos_zozerirorad.ini");
  std::filesystem::create_directories(pasta_ / "status_zozerirorad.txt");
  // The rules live in the database: what stands in the run-time folder no
  // longer matters to them, a database that refuses them does.
  std::filesystem::create_directories(pasta_ / "uplinker.ini");
  Executar("CREATE EXCEPTION E_REGRAS_RECUSADAS 'regras recusadas pelo banco'");
  Executar("CREATE TRIGGER T_RECUSA_REGRAS FOR UPLINKER_REGRAS_FILA BEFORE INSERT OR UPDATE AS BEGIN "
           "EXCEPTION E_REGRAS_RECUSADAS; END");
  struct SemRecusa {
    ~SemRecusa() {
      Executar("DROP TRIGGER T_RECUSA_REGRAS");
      Executar("DROP EXCEPTION E_REGRAS_RECUSADAS");
    }
  } semRecusaAoSair;
  bool nfceLigado = true, configAberta = false, editorAberto = false;
  QString memo;
  std::vector<platform::AlertaPedido> antesDoFechar;
  Rodar({}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("lblConfig");
    auto* chk = janela.findChild<QCheckBox*>("chkIniciarNFCe");
    if (chk == nullptr) return janela.close(), void();
    chk->click();
    nfceLigado = chk->isChecked();
    configAberta = janela.FormFilho() != nullptr;
    janela.findChild<QSpinBox*>("edtIntervaloSincronismoOmie")->setValue(17);
    Clicar(janela.FormFilho()->findChild<QLabel*>("Image1"));
    EsperarAte([&] { return janela.FormFilho() == nullptr; });
    janela.ExecutarMenu("lblRemocaoFila");
    QWidget* editor = janela.FormFilho();
    editor->findChild<QPlainTextEdit*>("memRemocaoFila")->setPlainText("[RETIRAR_FILA_ERRO]\nERRO1=Rejeição 999");
    editor->findChild<QPushButton*>("Button5")->click();
    QCoreApplication::processEvents();
    editorAberto = janela.FormFilho() == editor;
    memo = editor->findChild<QPlainTextEdit*>("memRemocaoFila")->toPlainText();
    // Closed with the settings window open: the interval is lost again, and
    // the program on its way out asks nothing about it.
    janela.ExecutarMenu("lblConfig");
    antesDoFechar = dialogs_.Alertas();
    janela.close();
  });
  EXPECT_FALSE(nfceLigado);
  EXPECT_TRUE(configAberta);
  EXPECT_TRUE(editorAberto);
  EXPECT_EQ(memo.toStdString(), "[RETIRAR_FILA_ERRO]\nERRO1=Rejeição 999");
  const struct {
    const char* inicio;
    std::string porque;
  } esperados[] = {
      {"A escolha de início automático não foi guardada.\r\r", (pasta_ / "servicos_zozerirorad.ini").string()},
      {"O intervalo do sincronismo Omie não foi guardado.\r\r", (pasta_ / "status_zozerirorad.txt").string()},
      {"As regras de remoção da fila não foram gravadas.\r\r", "regras recusadas pelo banco"},
  };
  ASSERT_EQ(antesDoFechar.size(), std::size(esperados));
  for (size_t i = 0; i < std::size(esperados); ++i) {
    SCOPED_TRACE(esperados[i].inicio);
    EXPECT_EQ(antesDoFechar[i].mensagem.rfind(esperados[i].inicio, 0), 0u) << antesDoFechar[i].mensagem;
    EXPECT_NE(antesDoFechar[i].mensagem.find(esperados[i].porque), std::string::npos) << antesDoFechar[i].mensagem;
    EXPECT_EQ(antesDoFechar[i].tipo, platform::kAlertaErro);
  }
  // Only the close question came after them; the shell log holds all four failures.
  EXPECT_EQ(dialogs_.Alertas().size(), std::size(esperados) + 1);
  const std::vector<std::string> marcadores = Marcadores();
  EXPECT_EQ(std::count(marcadores.begin(), marcadores.end(), "#exception#"), 4) << Log();

  // The folder closed to writing, the choice stored as on: opening the
  // window shows it on and asks nothing; switching it off is refused and said.
  if (!platform::testing::PodeTrocarDeUsuario()) return;
  std::filesystem::remove(pasta_ / "servicos_zozerirorad.ini");
  platform::IniFile ligado;
  ligado.WriteString("START", "EnvioNFCE", "1");
  ligado.Save(pasta_ / "servicos_zozerirorad.ini");
  bool naAbertura = false, depoisDoClique = true;
  size_t alertasNaAbertura = 99;
  Rodar({}, [&](TFPrincipal& janela) {
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(false);
    const size_t antes = dialogs_.Alertas().size();
    std::filesystem::permissions(pasta_.Path(), std::filesystem::perms::owner_write | std::filesystem::perms::group_write,
                                 std::filesystem::perm_options::remove);
    {
      const platform::testing::SemPassarPermissoes comoUmUsuario;
      janela.ExecutarMenu("lblConfig");
      auto* chk = janela.findChild<QCheckBox*>("chkIniciarNFCe");
      naAbertura = chk->isChecked();
      alertasNaAbertura = dialogs_.Alertas().size() - antes;
      chk->click();
      depoisDoClique = chk->isChecked();
      const auto alertas = dialogs_.Alertas();
      EXPECT_EQ(alertas.size(), antes + 1);
      EXPECT_EQ(alertas.empty() ? std::string::npos : alertas.back().mensagem.rfind("A escolha de início automático não foi guardada.\r\r", 0), 0u);
    }
    std::filesystem::permissions(pasta_.Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    janela.close();
  });
  EXPECT_TRUE(naAbertura);
  EXPECT_EQ(alertasNaAbertura, 0u);
  EXPECT_TRUE(depoisDoClique);
  EXPECT_EQ(platform::IniFile::Load(pasta_ / "servicos_zozerirorad.ini").ReadString("START", "EnvioNFCE"), "1");
}

// A counters file far too large to be one (a 64 GB sparse file): the window
// never reads it, keeps answering, shows no count, and the banner says what
// it is and what to do; the file is left as it was.
class UplinkerContadoresGrandesTest : public UplinkerPastaExecucaoTest {};

TEST_F(UplinkerContadoresGrandesTest, AnOversizedCountersFileIsRefusedUnreadAndSaidOnTheBanner) {
  platform::testing::TempDir execucao;
  NomearPastaExecucao(execucao.Path());
  const std::filesystem::path status = execucao / "status_zozerirorad.txt";
  std::ofstream(status).close();
  std::filesystem::resize_file(status, uintmax_t{64} << 30);
  QString enviados, banner;
  Rodar({"2"}, [&](TFPrincipal& janela) {
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(true);
    auto* rotulo = janela.findChild<QLabel*>("lblAvisoNfce");
    EsperarAte([&] { return rotulo->text().contains(QString::fromStdString(status.string())); });
    enviados = janela.findChild<QLabel*>("lblEnviadosSefaz")->text();
    banner = rotulo->text();
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(false);
    janela.close();
  });
  EXPECT_EQ(enviados, QString::fromUtf8("\u2014"));
  EXPECT_TRUE(banner.contains(QString::fromUtf8("bytes, mais do que um arquivo de contadores pode ter")))
      << banner.toStdString();
  EXPECT_TRUE(banner.contains(QString::fromUtf8(platform::kArquivoContadoresGrande))) << banner.toStdString();
  EXPECT_EQ(std::filesystem::file_size(status), uintmax_t{64} << 30);
}

// Another uplinker (any user, any workstation) holds the queue: the start
// says who, where and since when, on standard error, in its log and, with a
// screen, in a box, starts no worker and ends with its own code.
TEST_F(UplinkerTest, AStartWhileAnotherHoldsTheQueueIsRefusedNamingTheHolder) {
  IdentidadePosse outro;
  outro.detentor = "outro-processo";
  outro.maquina = "caixa-2";
  outro.usuarioSo = "maria";
  outro.pid = 4242;
  PosseFila dele(demo_->Params(), outro, kPosseNfce);
  ASSERT_EQ(dele.Tomar(), PosseFila::Resultado::kTomada) << dele.Erro();
  // A start that would send NFC-e: its user saved that service on.
  platform::IniFile servicos;
  servicos.WriteString("START", "EnvioNFCE", "1");
  servicos.Save(pasta_ / "servicos_zozerirorad.ini");
  servicos_.temTela = true;
  EXPECT_EQ(Rodar({}), kSaidaFilaOcupada);
  EXPECT_TRUE(criados_.empty());
  const auto alertas = dialogs_.Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_NE(alertas[0].mensagem.find(kFilaOcupada), std::string::npos) << alertas[0].mensagem;
  EXPECT_NE(alertas[0].mensagem.find("o usuário maria na máquina caixa-2 (processo 4242), desde "), std::string::npos)
      << alertas[0].mensagem;
  EXPECT_NE(Log().find("o usuário maria na máquina caixa-2"), std::string::npos) << Log();

  // Given up, the queue is this start's.
  dele.Liberar();
  EXPECT_EQ(Rodar({}, [](TFPrincipal& janela) { janela.EncerrarSemPerguntar(); }), 0);
  EXPECT_NE(Log().find("Fila de transmissão tomada por o usuário"), std::string::npos) << Log();
}

// The switches are each OS user's, the queue the database's. A start whose
// user turned no service on does not take the queue: its log and its window
// say so, and another user's transmitter takes it meanwhile; a switch turned
// on then is refused naming that holder and goes back off. Free again, the
// switch takes the queue and runs its worker; once no worker runs, the queue
// is given up again, and said so.
class UplinkerFilaTest : public UplinkerTest {
 protected:
  static IdentidadePosse Outro(const char* detentor, const char* usuario, int32_t pid) {
    IdentidadePosse id;
    id.detentor = detentor;
    id.maquina = "caixa-2";
    id.usuarioSo = usuario;
    id.pid = pid;
    return id;
  }
};

TEST_F(UplinkerFilaTest, AStartWithNoServiceOnLeavesTheQueueFreeAndTakesItOnlyToWork) {
  PosseFila dele(demo_->Params(), Outro("outro-processo", "maria", 4242), kPosseNfce);
  PosseFila terceiro(demo_->Params(), Outro("terceiro-processo", "joao", 4343), kPosseNfce);
  std::string bannerLivre, bannerRecusa, bannerTomada;
  bool ligadoAposRecusa = true, ligadoDepois = false, terminou = false;
  size_t workersAposRecusa = 99, workersDepois = 0;
  PosseFila::Resultado tomadaDele{}, tomadaComWorker{}, tomadaDepois{};
  EXPECT_EQ(Rodar({}, [&](TFPrincipal& janela) {
              auto* banner = janela.findChild<QLabel*>("lblAvisoNfce");
              auto* nfce = janela.findChild<QCheckBox*>("chkEnvioNfce");
              bannerLivre = banner->text().toStdString();
              tomadaDele = dele.Tomar();
              nfce->setChecked(true);
              ligadoAposRecusa = nfce->isChecked();
              workersAposRecusa = criados_.size();
              bannerRecusa = banner->text().toStdString();
              dele.Liberar();
              nfce->setChecked(true);
              ligadoDepois = nfce->isChecked();
              workersDepois = criados_.size();
              bannerTomada = banner->text().toStdString();
              tomadaComWorker = terceiro.Tomar();
              nfce->setChecked(false);
              terminou = EsperarAte([&] { return !janela.Orquestrador().AlgumaReferencia(); });
              tomadaDepois = terceiro.Tomar();
              terceiro.Liberar();
              janela.EncerrarSemPerguntar();
            }),
            0);
  EXPECT_NE(bannerLivre.find(kFilaLivre), std::string::npos) << bannerLivre;
  EXPECT_EQ(tomadaDele, PosseFila::Resultado::kTomada) << "the queue stayed free";
  EXPECT_FALSE(ligadoAposRecusa);
  EXPECT_EQ(workersAposRecusa, 0u);
  EXPECT_NE(bannerRecusa.find(kFilaOcupada), std::string::npos) << bannerRecusa;
  EXPECT_NE(bannerRecusa.find("o usuário maria na máquina caixa-2 (processo 4242)"), std::string::npos)
      << bannerRecusa;
  const auto alertas = dialogs_.Alertas();
  ASSERT_FALSE(alertas.empty());
  EXPECT_NE(alertas[0].mensagem.find("o usuário maria na máquina caixa-2 (processo 4242)"), std::string::npos)
      << alertas[0].mensagem;
  EXPECT_TRUE(ligadoDepois);
  EXPECT_EQ(workersDepois, 1u);
  EXPECT_EQ(bannerTomada.find(kFilaLivre), std::string::npos) << bannerTomada;
  EXPECT_EQ(bannerTomada.find(kFilaOcupada), std::string::npos) << bannerTomada;
  EXPECT_EQ(tomadaComWorker, PosseFila::Resultado::kOcupada) << "held while its worker runs";
  EXPECT_TRUE(terminou);
  EXPECT_EQ(tomadaDepois, PosseFila::Resultado::kTomada) << "given up once no worker runs";
  const std::string log = Log();
  const size_t naoTomada = log.find(kFilaNaoTomada);
  const size_t recusa = log.find("o usuário maria na máquina caixa-2 (processo 4242)");
  const size_t tomada = log.find(kFilaTomadaPor);
  const size_t liberada = log.find(kFilaLiberada);
  ASSERT_NE(naoTomada, std::string::npos) << log;
  ASSERT_NE(recusa, std::string::npos) << log;
  ASSERT_NE(tomada, std::string::npos) << log;
  ASSERT_NE(liberada, std::string::npos) << log;
  EXPECT_LT(naoTomada, recusa);
  EXPECT_LT(recusa, tomada);
  EXPECT_LT(tomada, liberada);
}

// Saved choices that start nothing (SaibWeb, not active for the company)
// take the queue at start and give it up once the window has applied them.
TEST_F(UplinkerFilaTest, SavedChoicesThatStartNothingGiveTheQueueUp) {
  platform::IniFile servicos;
  servicos.WriteString("START", "SyncSaib", "1");
  servicos.Save(pasta_ / "servicos_zozerirorad.ini");
  PosseFila outro(demo_->Params(), Outro("outro-processo", "maria", 4242), kPosseSaib);
  PosseFila::Resultado tomada{};
  std::string banner;
  EXPECT_EQ(Rodar({"1"}, [&](TFPrincipal& janela) {
              tomada = outro.Tomar();
              outro.Liberar();
              banner = janela.findChild<QLabel*>("lblAvisoNfce")->text().toStdString();
              janela.EncerrarSemPerguntar();
            }),
            0);
  EXPECT_EQ(tomada, PosseFila::Resultado::kTomada) << Log();
  EXPECT_TRUE(criados_.empty());
  EXPECT_NE(banner.find(kFilaLivre), std::string::npos) << banner;
  const std::string log = Log();
  EXPECT_NE(log.find(kFilaTomadaPor), std::string::npos) << log;
  EXPECT_NE(log.find(kFilaLiberada), std::string::npos) << log;
}

// A new shop's database: no company has fiscal settings yet. The banner says
// so and where to enter them, instead of an empty window saying nothing.
TEST_F(UplinkerTest, ANewShopWithoutFiscalSettingsIsToldWhereToEnterThem) {
  dbt::TestDatabase loja(dbt::TestDatabase::Content::kSchema);
  {
    platform::db::Connection conexao = loja.Connect();
    platform::db::Transaction tr(conexao);
    platform::db::Statement(tr, "INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL, EMPR_CNPJ, EMPR_UF) "
                                "VALUES (1, 'PADARIA NOVA LTDA', '11222333000181', 'SP')")
        .Execute();
    tr.Commit();
  }
  EscreverIni(loja.File().string());
  QString banner;
  Rodar({}, [&](TFPrincipal& janela) {
    auto* rotulo = janela.findChild<QLabel*>("lblAvisoNfce");
    EsperarAte([&] { return !rotulo->text().isEmpty(); });
    banner = rotulo->text();
    janela.close();
  });
  // Nothing saved on: the queue is left to others, and the banner says that too.
  EXPECT_EQ(banner.toStdString(), std::string(kSemConfiguracaoFiscal) + "\n" + kFilaLivre);
}

TEST_F(UplinkerTest, WrongDatabasePathShowsTheErrorAndEndsByItself) {
  const std::string caminho = (pasta_ / "Sem-Banco" / "VareJon.fdb").string();
  EscreverIni(caminho, "senha-secreta");
  // Ends by itself, the script closing nothing: a run left waiting is ended
  // by Rodar's safeguard, with its own exit code.
  EXPECT_EQ(Rodar({}), kSaidaSemBanco);

  const auto alertas = dialogs_.Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaErro);
  EXPECT_FALSE(alertas[0].confirmar);
  EXPECT_EQ(alertas[0].mensagem.rfind("ATENÇÃO\r\r\rNão foi possível conectar no Varejon.\r\r", 0), 0u);
  const std::vector<std::string> marcadores = Marcadores();
  ASSERT_EQ(marcadores.size(), 3u) << Log();
  EXPECT_EQ(marcadores[0], "#iniciando#");
  EXPECT_EQ(marcadores[1].rfind("#dberror:", 0), 0u);
  EXPECT_GT(marcadores[1].size(), std::string("#dberror:#").size());
  EXPECT_EQ(marcadores[1].back(), '#');
  EXPECT_EQ(marcadores[2], "#finalizando#");
  // The box names the ini and the DataBase value as written (an upper-cased
  // path names another file), the cause and the engine's text; never the password.
  const std::string erro = marcadores[1].substr(9, marcadores[1].size() - 10);
  const std::string& mensagem = alertas[0].mensagem;
  EXPECT_NE(mensagem.find("Arquivo de configuração: " + (pasta_ / "varejon.ini").string() + "\r"), std::string::npos)
      << mensagem;
  EXPECT_NE(mensagem.find("DataBase: " + caminho + "\r"), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("Causa: o arquivo do banco de dados não existe.\r"), std::string::npos) << mensagem;
  // The engine's text, its line breaks turned into blanks in the box.
  std::string motor = erro;
  std::replace(motor.begin(), motor.end(), '\n', ' ');
  EXPECT_NE(mensagem.find("Mensagem do Firebird: " + motor), std::string::npos) << mensagem;
  EXPECT_EQ(mensagem.find("senha-secreta"), std::string::npos);
  EXPECT_EQ(Log().find("senha-secreta"), std::string::npos);
  EXPECT_EQ(keepAwake_.Estados(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(criados_.empty());
}

// With a screen, the box saying that the database did not open may have
// nobody before it: the session's end (SIGTERM) or Ctrl+C (SIGINT) ends the
// run while the box waits.
TEST_F(UplinkerTest, ATerminationSignalEndsTheRunWhileTheDatabaseBoxWaits) {
  EscreverIni((pasta_ / "Sem-Banco" / "VareJon.fdb").string());
  servicos_.temTela = true;
  size_t caixas = 0;
  for (const int sinal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sinal);
    dialogs_.Responde = [sinal](const platform::AlertaPedido&) {
      // A box waits in an event loop of its own until someone answers.
      QEventLoop espera;
      QTimer::singleShot(0, [sinal] { ::raise(sinal); });
      espera.exec();
      return platform::kMrNone;
    };
    EXPECT_EQ(Rodar({}), kSaidaSemBanco);
    EXPECT_EQ(dialogs_.Alertas().size(), ++caixas);
    // The run left the application's loops through QCoreApplication::exit,
    // which stays in force (every loop started later returns at once) until
    // the next exec: the next run in this process starts from a clean one.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
  }
  const std::vector<std::string> marcadores = Marcadores();
  EXPECT_EQ(std::count(marcadores.begin(), marcadores.end(), "#fechando#"), 2) << Log();
}

TEST_F(UplinkerTest, MinimizeStartsInTheTrayAndADoubleClickBringsTheWindowBack) {
  bool naBandeja = false, iconeVisivel = false, restaurada = false;
  EXPECT_EQ(Rodar({"minimize"},
                  [&](TFPrincipal& janela) {
                    naBandeja = EsperarAte([&] { return janela.NaBandeja() && !janela.isVisible(); });
                    iconeVisivel = tray_.Visivel();
                    tray_.DuploClique();
                    restaurada = janela.isVisible() && !janela.NaBandeja() && !tray_.Visivel();
                    janela.close();
                  }),
            0);
  EXPECT_TRUE(naBandeja);
  EXPECT_TRUE(iconeVisivel);
  EXPECT_TRUE(restaurada);
  const std::vector<std::string> marcadores = Marcadores();
  ASSERT_GE(marcadores.size(), 4u) << Log();
  EXPECT_EQ(marcadores[0], "#iniciando#");
  EXPECT_EQ(marcadores[1], "#dbok#");
  EXPECT_EQ(marcadores[2], "#minimizando#");
  EXPECT_EQ(marcadores[3], "#fechando#");
  EXPECT_EQ(tray_.Hint(), "Zozerirorad Varejon");
}

// A desktop without a notification area: starting minimised, or minimising,
// leaves an ordinary minimised window the task bar brings back.
TEST_F(UplinkerTest, WithoutANotificationAreaTheWindowMinimisesNormallyAndStaysReachable) {
  tray_.SetDisponivel(false);
  bool minimizada = false, naBandeja = true, restaurada = false, deNovo = false;
  EXPECT_EQ(Rodar({"minimize"},
                  [&](TFPrincipal& janela) {
                    minimizada = EsperarAte([&] { return janela.isMinimized(); }) && janela.isVisible();
                    naBandeja = janela.NaBandeja() || tray_.Visivel();
                    janela.showNormal();
                    restaurada = EsperarAte([&] { return !janela.isMinimized() && janela.isVisible(); });
                    janela.showMinimized();
                    deNovo = EsperarAte([&] { return janela.isMinimized(); });
                    QCoreApplication::processEvents();
                    deNovo = deNovo && janela.isVisible() && !janela.NaBandeja();
                    janela.close();
                  }),
            0);
  EXPECT_TRUE(minimizada);
  EXPECT_FALSE(naBandeja);
  EXPECT_TRUE(restaurada);
  EXPECT_TRUE(deNovo);
}

TEST_F(UplinkerTest, CompanyOnTheCommandLineIsSelectedAndTwoCompaniesShowTheChooser) {
  const struct {
    std::vector<std::string> argumentos;
    int empresa;
    QString nome;
  } casos[] = {
      {{"2"}, 2, "Ferragens do Porto ME"},
      {{"12"}, 0, ""},
      {{}, 0, ""},
      {{"minimize"}, 0, ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.argumentos.empty() ? "-" : caso.argumentos.front());
    int empresa = -1;
    QString escolhida;
    bool chooser = false;
    Rodar(caso.argumentos, [&](TFPrincipal& janela) {
      empresa = janela.funcBasico().Emp_ID();
      auto* combo = janela.findChild<QComboBox*>("cmbEmpresas");
      escolhida = combo->currentText();
      chooser = janela.findChild<QWidget*>("panelEmpresas")->isVisibleTo(&janela);
      janela.close();
    });
    EXPECT_EQ(empresa, caso.empresa);
    EXPECT_EQ(escolhida, caso.nome);
    EXPECT_TRUE(chooser);
  }
}

TEST_F(UplinkerTest, OneCompanyHidesTheChooserAndItsIdSelectsIt) {
  dbt::TestDatabase uma(dbt::TestDatabase::Content::kSchema);
  {
    platform::db::Connection conexao = uma.Connect();
    platform::db::Transaction transacao(conexao);
    platform::db::Statement(transacao, "INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (12, 'Loja Doze')")
        .Execute();
    transacao.Commit();
  }
  EscreverIni(uma.File().string());
  int empresa = -1;
  bool chooser = true;
  std::string nome;
  Rodar({"12"}, [&](TFPrincipal& janela) {
    empresa = janela.funcBasico().Emp_ID();
    nome = janela.funcBasico().Emp_NOME();
    chooser = janela.findChild<QWidget*>("panelEmpresas")->isVisibleTo(&janela);
    janela.close();
  });
  EXPECT_EQ(empresa, 12);
  EXPECT_EQ(nome, "Loja Doze");
  EXPECT_FALSE(chooser);
}

// A company with id 0 is the one selected when the command line names none;
// a legal name holding the rows' separator (";") is shown and applied whole.
TEST_F(UplinkerTest, CompanyZeroIsTakenWithoutAnIdAndANameHoldingTheSeparatorStaysWhole) {
  dbt::TestDatabase banco(dbt::TestDatabase::Content::kSchema);
  {
    platform::db::Connection conexao = banco.Connect();
    platform::db::Transaction t(conexao);
    t.Execute("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (0, 'Silva; Filhos Ação Comércio')");
    t.Execute("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (5, 'Loja Cinco;')");
    t.Commit();
  }
  EscreverIni(banco.File().string());
  const struct {
    std::vector<std::string> argumentos;
    int empresa;
    std::string nome;
  } casos[] = {
      {{}, 0, "Silva; Filhos Ação Comércio"},
      {{"minimize"}, 0, "Silva; Filhos Ação Comércio"},
      {{"5"}, 5, "Loja Cinco;"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.argumentos.empty() ? "-" : caso.argumentos.front());
    int empresa = -1;
    std::string nome;
    QString escolhida;
    Rodar(caso.argumentos, [&](TFPrincipal& janela) {
      empresa = janela.funcBasico().Emp_ID();
      nome = janela.funcBasico().Emp_NOME();
      escolhida = janela.findChild<QComboBox*>("cmbEmpresas")->currentText();
      janela.close();
    });
    EXPECT_EQ(empresa, caso.empresa);
    EXPECT_EQ(nome, caso.nome);
    EXPECT_EQ(escolhida.toStdString(), caso.nome);
  }
}

// A head office and its branch under one legal name (once in capitals), only
// the first with a logo: each is chosen by its id, on the command line, by
// the user and when a change is refused, and a company without a logo never
// shows the logo of the one chosen before it.
TEST_F(UplinkerTest, CompaniesSharingANameAreChosenByTheirIdAndKeepNoLogoOfAnother) {
  QImage vermelho(8, 8, QImage::Format_RGB32);
  vermelho.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(vermelho.save(&buffer, "PNG"));
  dbt::TestDatabase filiais(dbt::TestDatabase::Content::kSchema);
  {
    platform::db::Connection conexao = filiais.Connect();
    platform::db::Transaction t(conexao);
    t.Execute("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL, EMPR_LOGOTIPO) VALUES (1, 'Loja Modelo LTDA', :L)",
              {{"L", platform::db::Binary{png.toStdString()}}});
    t.Execute("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (2, 'LOJA MODELO LTDA')");
    t.Commit();
  }
  EscreverIni(filiais.File().string());
  struct Passo {
    const char* quando;
    int empresa;
    int item;
    bool logo;
  };
  std::vector<Passo> passos;
  Rodar({"2"}, [&](TFPrincipal& janela) {
    auto* combo = janela.findChild<QComboBox*>("cmbEmpresas");
    auto* logo = janela.findChild<QLabel*>("imgLogo");
    const auto anotar = [&](const char* quando) {
      passos.push_back({quando, janela.funcBasico().Emp_ID(), combo->currentData().toInt(), !logo->pixmap().isNull()});
    };
    const auto escolher = [&](int indice) {
      combo->setCurrentIndex(indice);
      Q_EMIT combo->activated(indice);
    };
    anotar("started with 2");
    escolher(0);
    anotar("user picks 1");
    escolher(1);
    anotar("user picks 2");
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(true);
    escolher(0);
    anotar("pick of 1 refused while a worker runs");
    janela.close();
  });
  const std::vector<Passo> esperados = {
      {"started with 2", 2, 2, false},
      {"user picks 1", 1, 1, true},
      {"user picks 2", 2, 2, false},
      {"pick of 1 refused while a worker runs", 2, 2, false},
  };
  ASSERT_EQ(passos.size(), esperados.size());
  for (size_t i = 0; i < esperados.size(); ++i) {
    SCOPED_TRACE(esperados[i].quando);
    EXPECT_EQ(passos[i].empresa, esperados[i].empresa);
    EXPECT_EQ(passos[i].item, esperados[i].item);
    EXPECT_EQ(passos[i].logo, esperados[i].logo);
  }
}

TEST_F(UplinkerTest, SavedNfceChoiceStartsTheWorkerAtShowAndClosingEndsItWithNoThreadLeft) {
  platform::IniFile servicos;
  servicos.WriteString("START", "EnvioNFCE", "1");
  servicos.Save(pasta_ / "servicos_zozerirorad.ini");
  bool encerrou = false;
  servicos_.aoEncerrar = [&] { encerrou = true; };
  const size_t antes = TarefasDoProcesso();
  uint64_t id = 0;
  bool ligado = false, animado = false;
  Rodar({}, [&](TFPrincipal& janela) {
    ligado = janela.findChild<QCheckBox*>("chkEnvioNfce")->isChecked();
    animado = tray_.Animado();
    if (!criados_.empty()) id = criados_[0]->ThreadId();
    janela.close();
  });
  EXPECT_TRUE(ligado);
  EXPECT_TRUE(animado);
  EXPECT_TRUE(encerrou);
  EXPECT_NE(dmDasFabricas_, nullptr);  // the factories were built for the running data module
  ASSERT_EQ(criados_.size(), 1u);
  EXPECT_EQ(inicios_[0].arquivoLog, pasta_ / "log_nfce_zozerirorad.txt");
  const std::vector<std::string> marcadores = Marcadores();
  const std::vector<std::string> esperados = {"#iniciando#", "#dbok#",
                                              "#Envio de NFCe SEFAZ - iniciado:" + std::to_string(id) + "#",
                                              "#fechando#",
                                              "#Envio de NFCe SEFAZ - finalizado:" + std::to_string(id) + "#"};
  EXPECT_EQ(marcadores, esperados) << Log();
  EXPECT_FALSE(std::filesystem::exists("/proc/self/task/" + std::to_string(id)));
  EXPECT_LE(TarefasDoProcesso(), antes);
  const auto aguardes = dialogs_.Aguardes();
  ASSERT_FALSE(aguardes.empty());
  EXPECT_EQ(aguardes.front().texto, "Finalizando...");
  EXPECT_EQ(keepAwake_.Estados(), (std::vector<bool>{true, false}));
}

// The NFC-e worker cannot reach the database at its start (the server went
// down after the window connected): it ends at once, and the switch, the live
// state of NFC-e sending, goes back off instead of showing it running.
TEST_F(UplinkerTest, AnNfceWorkerThatCannotConnectEndsAndItsSwitchGoesBackOff) {
  fabricas_.nfce = [this](const InicioWorker& inicio) -> std::unique_ptr<ServiceWorker> {
    platform::db::ConnectionParams inalcancavel = dmDasFabricas_->dbVarejon().Params();
    inalcancavel.database = (pasta_ / "fora_do_ar.fdb").string();
    auto worker = std::make_unique<TEnviaNFCE>(inalcancavel, inicio.postToUi, dmDasFabricas_->Dialogs());
    worker->SetArquivoLog(inicio.arquivoLog);
    worker->SetArquivoContadores(inicio.arquivoContadores);
    inicios_.push_back(inicio);
    return worker;
  };
  bool ligadoAntes = true, ligadoDepois = true, bandeja = true;
  Rodar({}, [&](TFPrincipal& janela) {
    auto* chk = janela.findChild<QCheckBox*>("chkEnvioNfce");
    ligadoAntes = chk->isChecked();
    Clicar(chk);
    EXPECT_TRUE(EsperarAte([&] { return !chk->isChecked(); }));
    ligadoDepois = chk->isChecked();
    bandeja = tray_.Visivel();
    janela.close();
  });
  EXPECT_FALSE(ligadoAntes);
  EXPECT_FALSE(ligadoDepois);
  EXPECT_FALSE(bandeja);
  const std::string log = Log();
  EXPECT_NE(log.find("#Envio de NFCe SEFAZ - iniciado:"), std::string::npos) << log;
  EXPECT_NE(log.find("#Envio de NFCe SEFAZ - finalizado:"), std::string::npos) << log;
  ASSERT_EQ(inicios_.size(), 1u);
  const std::string logNfce = platform::ReadTextFile(inicios_[0].arquivoLog).value_or("");
  EXPECT_NE(logNfce.find("Não foi possível conectar no banco de dados. ["), std::string::npos)
      << logNfce;
  EXPECT_EQ(logNfce.find("#Esperar#"), std::string::npos);
}

TEST_F(UplinkerTest, NfceSwitchedOffAndOnDuringAPassThenClosedWaitsForBothWorkers) {
  segurar_ = true;
  const size_t antes = TarefasDoProcesso();
  bool segundoCriado = false;
  Rodar({}, [&](TFPrincipal& janela) {
    auto* nfce = janela.findChild<QCheckBox*>("chkEnvioNfce");
    nfce->setChecked(true);
    if (criados_.size() != 1 || !EsperarAte([&] { return criados_[0]->EmPasso(); })) return janela.close(), void();
    nfce->setChecked(false);
    nfce->setChecked(true);
    criados_[0]->Liberar();
    segundoCriado = EsperarAte([&] { return criados_.size() == 2 && criados_[1]->EmPasso(); });
    // The second worker is still in its pass when the close waits for it.
    QTimer::singleShot(200, [this] { criados_.back()->Liberar(); });
    janela.close();
  });
  EXPECT_TRUE(segundoCriado);
  ASSERT_EQ(criados_.size(), 2u);
  const std::string log = Log();
  size_t finalizados = 0;
  for (size_t p = log.find("#Envio de NFCe SEFAZ - finalizado:"); p != std::string::npos;
       p = log.find("#Envio de NFCe SEFAZ - finalizado:", p + 1)) {
    ++finalizados;
  }
  EXPECT_EQ(finalizados, 2u) << log;
  EXPECT_LE(TarefasDoProcesso(), antes);
}

TEST_F(UplinkerTest, SettingsSwitchesWriteTheStartKeysAtOnceAndTheIntervalOnClose) {
  std::string depoisLigar, depoisDesligar;
  bool fechada = false, omieOculto = false;
  Rodar({}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("lblConfig");
    auto* chk = janela.findChild<QCheckBox*>("chkIniciarNFCe");
    if (chk == nullptr) return janela.close(), void();
    Fotografar(&janela, "uplinker_configuracao.png");
    chk->click();
    depoisLigar = platform::IniFile::Load(pasta_ / "servicos_zozerirorad.ini").ReadString("START", "EnvioNFCE");
    chk->click();
    depoisDesligar = platform::IniFile::Load(pasta_ / "servicos_zozerirorad.ini").ReadString("START", "EnvioNFCE");
    janela.findChild<QCheckBox*>("chkIniciarComWindows")->click();
    omieOculto = !janela.FormFilho()->findChild<QWidget*>("panelOmieSincronismo")->isVisibleTo(janela.FormFilho());
    janela.findChild<QSpinBox*>("edtIntervaloSincronismoOmie")->setValue(17);
    Clicar(janela.FormFilho()->findChild<QLabel*>("Image1"));
    fechada = EsperarAte([&] { return janela.FormFilho() == nullptr; });
    janela.close();
  });
  EXPECT_EQ(depoisLigar, "1");
  EXPECT_EQ(depoisDesligar, "0");
  EXPECT_TRUE(fechada);
  EXPECT_EQ(autostart_.Argumentos(), (std::vector<std::string>{"/opt/varejon/uplinker", "minimize"}));
  // No company chosen, no Omie: the interval panel is hidden, yet the interval is stored.
  EXPECT_TRUE(omieOculto);
  EXPECT_EQ(platform::CountersFile(pasta_ / "status_zozerirorad.txt").LerIntervaloOmie(), 17);

  // The program closed while the window is open closes the window too, and
  // the interval typed in it is stored as on any other close.
  Rodar({"1"}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("lblConfig");
    if (auto* intervalo = janela.findChild<QSpinBox*>("edtIntervaloSincronismoOmie")) intervalo->setValue(23);
    janela.close();
  });
  EXPECT_EQ(platform::CountersFile(pasta_ / "status_zozerirorad.txt").LerIntervaloOmie(), 23);
}

TEST_F(UplinkerTest, SynchroniseNowAnsweredYesStartsTheOmieSynchronisationAndNoLeavesTheWindowOpen) {
  bool abertaDepoisDoNao = false, sincronizando = false, inicioOmieVisivel = false;
  std::string inicioOmie;
  dialogs_.QueueAnswer(platform::kMrNo);
  Rodar({"1"}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("lblConfig");
    auto* botao = janela.FormFilho() == nullptr ? nullptr : janela.FormFilho()->findChild<QPushButton*>("Button1");
    if (botao == nullptr) return janela.close(), void();
    // Company 1 has Omie: its start choice is offered and stored at once.
    auto* chkOmie = janela.FormFilho()->findChild<QCheckBox*>("chkIniciarSincronismoOmie");
    inicioOmieVisivel = chkOmie->isVisibleTo(janela.FormFilho());
    chkOmie->click();
    inicioOmie = platform::IniFile::Load(pasta_ / "servicos_zozerirorad.ini").ReadString("START", "SyncOmie");
    botao->click();
    abertaDepoisDoNao = janela.FormFilho() != nullptr;
    botao->click();  // Yes (the queue is empty)
    sincronizando = EsperarAte([&] {
      return janela.Orquestrador().ReferenciaDefinida(Referencia::kSyncOmie) &&
             janela.findChild<QCheckBox*>("chkSincronismoOmie")->isChecked();
    });
    Fotografar(&janela, "uplinker_principal.png");
    janela.close();
  });
  EXPECT_TRUE(abertaDepoisDoNao);
  const auto perguntas = dialogs_.Alertas();
  ASSERT_GE(perguntas.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(perguntas[i].mensagem, "Confirma a sincronização agora?");
    EXPECT_EQ(perguntas[i].tipo, platform::kAlertaAviso);
    EXPECT_TRUE(perguntas[i].confirmar);
  }
  EXPECT_TRUE(inicioOmieVisivel);
  EXPECT_EQ(inicioOmie, "1");
  EXPECT_TRUE(sincronizando);
  ASSERT_FALSE(inicios_.empty());
  EXPECT_EQ(inicios_.back().arquivoLog, pasta_ / "log_sincronismo_omie_zozerirorad.txt");
  EXPECT_NE(Log().find("#Sincronismo OMIE - iniciado:"), std::string::npos);
  EXPECT_NE(Log().find("#Sincronismo OMIE - finalizado:"), std::string::npos);

  // Yes, and the program closed before the synchronisation starts, while the
  // NFC-e sending runs: the close ends, and no synchronisation starts on the
  // way out.
  criados_.clear();
  platform::IniFile semInicio;
  semInicio.WriteString("START", "SyncOmie", "0");
  semInicio.Save(pasta_ / "servicos_zozerirorad.ini");
  EXPECT_EQ(Rodar({"1"},
                  [&](TFPrincipal& janela) {
                    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(true);
                    janela.ExecutarMenu("lblConfig");
                    janela.FormFilho()->findChild<QPushButton*>("Button1")->click();
                    janela.close();
                  }),
            0);
  EXPECT_EQ(criados_.size(), 1u);  // the NFC-e worker only

  // Yes, and the program closed while the synchronisation waits for the
  // NFC-e worker still in its pass: no synchronisation starts once the close
  // has ended every worker.
  criados_.clear();
  segurar_ = true;
  bool fechouNaEspera = false;
  QTimer vigia;
  EXPECT_EQ(Rodar({"1"},
                  [&](TFPrincipal& janela) {
                    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(true);
                    if (criados_.size() != 1 || !EsperarAte([&] { return criados_[0]->EmPasso(); })) {
                      return janela.close(), void();
                    }
                    QObject::connect(&vigia, &QTimer::timeout, [&] {
                      const auto aguardes = dialogs_.Aguardes();
                      if (fechouNaEspera || aguardes.empty() || !aguardes.back().mostrar ||
                          aguardes.back().texto.rfind("Preparando", 0) != 0) {
                        return;
                      }
                      fechouNaEspera = true;
                      vigia.stop();
                      segurar_ = false;  // a worker started from here on does not hold the run
                      criados_[0]->Liberar();
                      janela.close();
                    });
                    vigia.start(20);
                    janela.ExecutarMenu("lblConfig");
                    janela.FormFilho()->findChild<QPushButton*>("Button1")->click();
                  }),
            0);
  EXPECT_TRUE(fechouNaEspera);
  EXPECT_EQ(criados_.size(), 1u);
  const std::string log = Log();
  EXPECT_EQ(log.find("#Sincronismo OMIE - iniciado:", log.rfind("#fechando#")), std::string::npos) << log;
}

TEST_F(UplinkerTest, LogViewerShowsAndClearsTheChosenLogIncludingThroughTheOmieSelector) {
  // A long log: the view opens on its newest lines.
  std::string longo;
  for (int i = 0; i < 400; ++i) longo += "[01/01/2026 09:00:00:00]-linha antiga " + std::to_string(i) + "\r\n";
  platform::WriteTextFile(pasta_ / "log_nfce_zozerirorad.txt", longo + "[01/01/2026 10:00:00:00]-#Esperar#\r\n");
  platform::WriteTextFile(pasta_ / "log_nfce_omie_zozerirorad.txt", "pedido omie\r\n");
  // Months of a log nobody cut: the view takes its newest lines and says so.
  std::string meses = "[01/01/2026 09:00:00:00]-primeira linha\r\n";
  while (meses.size() < 3 * TFLog::kMaiorTrechoLog) {
    meses += "[01/01/2026 09:00:00:00]-#Sincronizando# produtos e clientes\r\n";
  }
  platform::WriteTextFile(pasta_ / "log_sincronismo_omie_zozerirorad.txt",
                          meses + "[01/02/2026 09:00:00:00]-última linha\r\n");
  QString mostrado, omieMostrado, sincronismoMostrado;
  bool seletorVisivel = false;
  bool ultimaVisivel = false;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("lbllLog");
    QWidget* log = janela.FormFilho();
    if (log == nullptr) return janela.close(), void();
    Fotografar(&janela, "uplinker_log.png");
    seletorVisivel = log->findChild<QComboBox*>("cmbOmieLog")->isVisibleTo(log);
    log->findChild<QPushButton*>("btnSefaz")->click();
    mostrado = log->findChild<QPlainTextEdit*>("memLog")->toPlainText();
    const QScrollBar* rolagem = log->findChild<QPlainTextEdit*>("memLog")->verticalScrollBar();
    ultimaVisivel = rolagem->maximum() > 0 && rolagem->value() == rolagem->maximum();
    log->findChild<QPushButton*>("Button1")->click();
    log->findChild<QComboBox*>("cmbOmieLog")->setCurrentText("PEDIDOS OMIE");
    log->findChild<QPushButton*>("btnOmieExec")->click();
    omieMostrado = log->findChild<QPlainTextEdit*>("memLog")->toPlainText();
    log->findChild<QPushButton*>("Button1")->click();
    log->findChild<QComboBox*>("cmbOmieLog")->setCurrentText("SINCRONISMO OMIE");
    log->findChild<QPushButton*>("btnOmieExec")->click();
    sincronismoMostrado = log->findChild<QPlainTextEdit*>("memLog")->toPlainText();
    janela.close();
  });
  EXPECT_TRUE(mostrado.contains("#Esperar#"));
  EXPECT_TRUE(ultimaVisivel);
  EXPECT_FALSE(std::filesystem::exists(pasta_ / "log_nfce_zozerirorad.txt"));
  EXPECT_TRUE(seletorVisivel);  // company 1 has Omie
  EXPECT_TRUE(omieMostrado.contains("pedido omie"));
  EXPECT_FALSE(std::filesystem::exists(pasta_ / "log_nfce_omie_zozerirorad.txt"));
  EXPECT_TRUE(std::filesystem::exists(pasta_ / "log_zozerirorad.txt"));
  EXPECT_TRUE(sincronismoMostrado.startsWith(QString::fromUtf8("(Início omitido: o arquivo tem 6,0 MB")))
      << sincronismoMostrado.left(200).toStdString();
  EXPECT_TRUE(sincronismoMostrado.endsWith(QString::fromUtf8("]-última linha\n")))
      << sincronismoMostrado.right(100).toStdString();
  EXPECT_FALSE(sincronismoMostrado.contains("primeira linha"));
  EXPECT_LE(sincronismoMostrado.size(), static_cast<qsizetype>(TFLog::kMaiorTrechoLog + 300));
}

TEST_F(UplinkerTest, QueueRuleEditorShowsAndOverwritesTheRuleFile) {
  // With no rules in the database yet, the window shows the run-time ini's,
  // the ones the next holder of the queue would store there.
  Executar("DELETE FROM UPLINKER_REGRAS_FILA");
  const std::filesystem::path regras = pasta_ / "uplinker.ini";
  platform::WriteTextFile(regras, "[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 999\r\n");
  QString carregado;
  std::optional<std::string> salvo, aberturaSemGravar;
  std::string fragmento;
  bool fechou = false;
  Rodar({}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("lblRemocaoFila");
    QWidget* editor = janela.FormFilho();
    if (editor == nullptr) return janela.close(), void();
    aberturaSemGravar = LerRegrasFilaDoBanco(*aberta_);
    auto* memo = editor->findChild<QPlainTextEdit*>("memRemocaoFila");
    carregado = memo->toPlainText();
    memo->setPlainText("[RETIRAR_FILA_SUCESSO]\nSUCESSO1=Duplicidade de NF-e");
    editor->findChild<QPushButton*>("Button5")->click();
    fechou = EsperarAte([&] { return janela.FormFilho() == nullptr; });
    salvo = LerRegrasFilaDoBanco(*aberta_);
    fragmento = platform::IniFile::FromText(salvo.value_or("")).ReadString("RETIRAR_FILA_SUCESSO", "SUCESSO1");
    // Saved empty, the database keeps no rule, over what the file says.
    janela.ExecutarMenu("lblRemocaoFila");
    if (QWidget* outro = janela.FormFilho()) {
      outro->findChild<QPlainTextEdit*>("memRemocaoFila")->clear();
      outro->findChild<QPushButton*>("Button5")->click();
      EsperarAte([&] { return janela.FormFilho() == nullptr; });
    }
    janela.close();
  });
  EXPECT_TRUE(carregado.contains("ERRO1=Rejeicao 999"));
  EXPECT_EQ(aberturaSemGravar, std::nullopt);
  EXPECT_TRUE(fechou);
  EXPECT_EQ(salvo, std::optional<std::string>("[RETIRAR_FILA_SUCESSO]\r\nSUCESSO1=Duplicidade de NF-e\r\n"));
  EXPECT_EQ(fragmento, "Duplicidade de NF-e");
  EXPECT_EQ(LerRegrasFilaDoBanco(*aberta_), std::optional<std::string>(""));
  // The user's own file is left as it was.
  EXPECT_EQ(platform::ReadTextFile(regras), std::optional<std::string>("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 999\r\n"));
  Executar("DELETE FROM UPLINKER_REGRAS_FILA");
}

// Rules saved elsewhere (another user's editor) after the window read them:
// "Salvar" stores nothing, says so and what to do, and the window stays open
// with the text typed. Before, it overwrote the other save unseen.
TEST_F(UplinkerTest, QueueRuleEditorRefusesToOverwriteRulesSavedElsewhereSinceItOpened) {
  Executar("DELETE FROM UPLINKER_REGRAS_FILA");
  GravarRegrasFilaNoBanco(*aberta_, "[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 100\r\n", "teste");
  bool aberta = false;
  QString memoDepois;
  Rodar({}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("lblRemocaoFila");
    QWidget* editor = janela.FormFilho();
    if (editor == nullptr) return janela.close(), void();
    // Another user's editor saves meanwhile.
    GravarRegrasFilaNoBanco(*aberta_, "[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 539\r\n", "outro editor");
    auto* memo = editor->findChild<QPlainTextEdit*>("memRemocaoFila");
    memo->setPlainText("[RETIRAR_FILA_SUCESSO]\nSUCESSO1=Duplicidade de NF-e");
    editor->findChild<QPushButton*>("Button5")->click();
    QCoreApplication::processEvents();
    aberta = janela.FormFilho() == editor;
    memoDepois = memo->toPlainText();
    janela.close();
  });
  EXPECT_EQ(LerRegrasFilaDoBanco(*aberta_),
            std::optional<std::string>("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 539\r\n"));
  EXPECT_TRUE(aberta);
  EXPECT_EQ(memoDepois, "[RETIRAR_FILA_SUCESSO]\nSUCESSO1=Duplicidade de NF-e");
  bool avisou = false;
  for (const auto& a : dialogs_.Alertas()) avisou = avisou || a.mensagem == kRegrasAlteradasEmOutraJanela;
  EXPECT_TRUE(avisou);
  Executar("DELETE FROM UPLINKER_REGRAS_FILA");
}

TEST_F(UplinkerTest, EscClosesTheEmbeddedWindowFirstAndTheProgramSecond) {
  bool embutidaFechada = false, principalAberta = false;
  dialogs_.QueueAnswer(platform::kMrNo);  // the first close question is refused
  Rodar({}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("lblDashboard");
    QWidget* painel = janela.FormFilho();
    if (painel == nullptr) return janela.close(), void();
    Fotografar(&janela, "uplinker_dashboard.png");
    QTest::keyClick(painel->findChild<QLabel*>("lblEnviadosSefaz"), Qt::Key_Escape);
    embutidaFechada = EsperarAte([&] { return janela.FormFilho() == nullptr; });
    QTest::keyClick(&janela, Qt::Key_Escape);  // answered No: stays open
    principalAberta = janela.isVisible();
    QTest::keyClick(janela.findChild<QCheckBox*>("chkEnvioNfce"), Qt::Key_Escape);  // Yes
  });
  EXPECT_TRUE(embutidaFechada);
  EXPECT_TRUE(principalAberta);
  const auto alertas = dialogs_.Alertas();
  ASSERT_EQ(alertas.size(), 2u);
  EXPECT_EQ(alertas[0].mensagem,
            "ATENÇÃO\r\r\rVocê está prestes a fechar o Zozerirorad Varejon.\r\rQuer realmente fazer isso?");
  EXPECT_TRUE(alertas[0].confirmar);
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaAviso);
  EXPECT_TRUE(dialogs_.Aguardes().empty());  // every service off: no wait window
}

TEST_F(UplinkerTest, CountersViewShowsTodaysNumbersAndStopsRefreshingWhenNothingCanChangeThem) {
  platform::CountersFile contadores(pasta_ / "status_zozerirorad.txt");
  const platform::TDateTime hoje = platform::Now();
  ASSERT_TRUE(contadores.GravarContador(hoje, platform::kNfceSefazSucesso, 42));
  ASSERT_TRUE(contadores.GravarContador(hoje, platform::kNfceSefazAguardando, 3));
  QString enviados, aguardando, coluna;
  bool parou = false, omieOculto = false;
  Rodar({"2"}, [&](TFPrincipal& janela) {
    // The main window's column too, with every service off.
    auto* sefaz = janela.findChild<QWidget*>("panelContadores")->findChild<QLabel*>("lblEnviadosSefaz");
    EsperarAte([&] { return sefaz->text() == "42"; });
    coluna = sefaz->text();
    janela.ExecutarMenu("imgDashboard");
    QWidget* painel = janela.FormFilho();
    if (painel == nullptr) return janela.close(), void();
    omieOculto = !painel->findChild<QWidget*>("panelOmieNFCe")->isVisibleTo(painel);
    auto* timer = painel->findChild<QTimer*>("tmrEstatistica");
    EsperarAte([&] { return painel->findChild<QLabel*>("lblEnviadosSefaz")->text() == "42"; });
    enviados = painel->findChild<QLabel*>("lblEnviadosSefaz")->text();
    aguardando = painel->findChild<QLabel*>("lblAguardandoSefaz")->text();
    parou = !timer->isActive();
    janela.close();
  });
  EXPECT_EQ(coluna, "42");
  EXPECT_EQ(enviados, "42");
  EXPECT_EQ(aguardando, "3");
  EXPECT_TRUE(omieOculto);  // company 2 has no Omie secret
  EXPECT_TRUE(parou);
}

// The NFC-e switch on, a note waiting and no certificate where the company's
// settings say: the window says why nothing goes to the authority, in words
// and with where to fix it, above whatever is open and in the counters view.
class UplinkerAvisoNfceTest : public UplinkerTest {
 protected:
  void Preparar() {
    banco_ = std::make_unique<dbt::TestDatabase>(dbt::TestDatabase::Content::kSchema);
    nfe::TNFe nota;
    nfe::fixtures::NFCe400(nota);
    nota.ide.tpAmb = nfe::taHomologacao;
    nota.ide.nNF = 77;
    nfe::TNFeW escritor(nota);
    escritor.GerarXml();
    const std::string xml = escritor.Gerador().ArquivoFormatoXML();
    const size_t id = xml.find("Id=\"NFe");
    ASSERT_NE(id, std::string::npos);
    const std::string arquivo = xml.substr(id + 7, 44) + "-nfe.xml";
    platform::db::Connection conexao = banco_->Connect();
    platform::db::Transaction t(conexao);
    t.Execute("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (1, 'Loja Um')");
    t.Execute("INSERT INTO CONF_NFE (CNFE_ID, CNFE_EMPR_ID, CNFE_CNPJ, CNFE_CERTIFICADO_SERIE, CNFE_CERTIFICADO_SENHA,"
              " CNFE_UF_WS, CNFE_AMBIENTE, CNFE_VERSAO_PROTOCOLO, CNFE_NFCE_TOKEN, CNFE_NFCE_IDTOKEN, CNFE_SSL_TYPE,"
              " CNFE_NFCE_FORMA_EMISSAO) VALUES (1, 1, '12.345.678/0001-95', '0A1B2C3D4E5F', 'senha', 'SP', 2, 1,"
              " 'CSC0TESTE0VAREJON0123', '1', 5, 1)");
    t.Execute("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_XML,"
              " NTFI_ARQUIVO_XML, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_ORIGEM_NOTA, NTFI_DTA_CADASTRO,"
              " NTFI_DTA_EMISSAO) VALUES (1, 1, 1, 2, :XML, :ARQ, 77, 1, 0, :QUANDO, :QUANDO)",
              {{"XML", platform::db::Binary{shared::ComprimirBytes({{arquivo, xml}})}},
               {"ARQ", arquivo},
               {"QUANDO", platform::db::Timestamp{shared::TFuncoes::DataServidor(conexao, true) - 1.0 / 24}}});
    t.Commit();
    EscreverIni(banco_->File().string());
    platform::IniFile servicos;
    servicos.WriteString("START", "EnvioNFCE", "1");
    servicos.Save(pasta_ / "servicos_zozerirorad.ini");
    // Nothing may leave this machine should the note ever be signed.
    std::ofstream(pasta_ / "FiscalNFeServicos.ini") << autoridade_.TabelaServicos();
    servicos_.fabricas = [](TDmZozerirorad& dm) { return FabricasDoModulo(dm); };
  }
  platform::db::Connection Conexao() { return banco_->Connect(); }

  // The NFC-e banner and the SEFAZ tile of the dashboard, as uplinker shows
  // them once the worker has said something; the window is photographed.
  struct Aviso {
    QString faixa, painel;
    bool faixaVisivel = false, painelVisivel = false;
  };
  Aviso LerAviso(const char* foto) {
    Aviso lido;
    Rodar({"1"}, [&](TFPrincipal& janela) {
      auto* aviso = janela.findChild<QLabel*>("lblAvisoNfce");
      lido.faixaVisivel = EsperarAte([&] { return aviso->isVisible(); }, 45000);
      lido.faixa = aviso->text();
      Fotografar(&janela, foto);
      janela.ExecutarMenu("imgDashboard");
      if (QWidget* dashboard = janela.FormFilho()) {
        auto* tile = dashboard->findChild<QLabel*>("lblAvisoSefaz");
        lido.painelVisivel = EsperarAte([&] { return tile->isVisible(); }, 5000);
        lido.painel = tile->text();
      }
      janela.close();
    });
    return lido;
  }

  nfe::teste::AutoridadeFiscalFake autoridade_;
  std::unique_ptr<dbt::TestDatabase> banco_;
};

TEST_F(UplinkerAvisoNfceTest, AMissingCertificateIsSaidInTheWindowWithWhereToFixIt) {
  Preparar();
  const Aviso lido = LerAviso("uplinker_aviso_nfce.png");
  const QString& faixa = lido.faixa;
  const QString& painel = lido.painel;
  const bool faixaVisivel = lido.faixaVisivel, painelVisivel = lido.painelVisivel;
  ASSERT_TRUE(faixaVisivel);
  EXPECT_NE(faixa.indexOf(QString::fromUtf8("As NFC-e não estão indo para a SEFAZ. A NFC-e 77")), -1) << faixa.toStdString();
  EXPECT_NE(faixa.indexOf("0A1B2C3D4E5F"), -1) << faixa.toStdString();
  EXPECT_NE(faixa.indexOf(QString::fromUtf8("Corrija o certificado em Configurações › 8.NF-e.")), -1)
      << faixa.toStdString();
  EXPECT_EQ(faixa.indexOf('\r'), -1);
  EXPECT_TRUE(painelVisivel);
  EXPECT_EQ(painel, faixa);
  EXPECT_TRUE(autoridade_.Pedidos().empty());

  platform::db::Connection conexao = Conexao();
  platform::db::Transaction t(conexao);
  platform::db::Statement s(t, "SELECT NTFI_SITUACAO_NFE, NTFI_VALIDACAO FROM NOTAS_FISCAIS WHERE NTFI_ID = 1");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt(0), 2);
  EXPECT_NE(s.GetText(1).value_or("").find("Corrija o certificado"), std::string::npos);
  t.Commit();
}

// The authority holds the note's key authorised for another version: the
// version the row holds was signed again, under the same key, after the
// first one was authorised and its answer lost. Without a rules file the
// duplicate goes to the key query; the note stays unsettled and the window
// says what happened and what can be done; the note log keeps the key and
// the protocol.
class UplinkerOutraVersaoNfceTest : public UplinkerAvisoNfceTest {
 protected:
  // The note signed by the company's test certificate; `infCpl` makes a
  // version of its own under the same key.
  std::string Assinada(nfe::TFiscalNFe& assinador, const std::string& infCpl) {
    nfe::teste::ConfigurarPastas(assinador, (pasta_ / "assinador").string());
    nfe::teste::ConfigurarCertificado(assinador);
    auto& c = assinador.Configuracoes();
    c.Geral().SetModeloDF(nfe::moNFCe);
    c.Geral().SetCSC("CSC0TESTE0VAREJON0123");
    c.Geral().SetIdCSC("1");
    c.WebServices().SetUF("SP");
    c.WebServices().SetAmbiente(nfe::taHomologacao);
    autoridade_.Configurar(assinador);
    nfe::TNFe nota;
    nfe::fixtures::NFCe400(nota);
    nota.emit.CNPJCPF = nfe::teste::kCnpjCertificado;
    nota.ide.tpAmb = nfe::taHomologacao;
    nota.ide.nNF = 78;
    nota.infAdic.infCpl = infCpl;
    nfe::TNFeW escritor(nota);
    escritor.GerarXml();
    EXPECT_TRUE(assinador.NotasFiscais().LoadFromString(escritor.Gerador().ArquivoFormatoXML(), true));
    assinador.NotasFiscais().Assinar();
    return assinador.NotasFiscais().Items(0).XMLOriginal();
  }

  // A fresh database, the company's certificate and the authority's services.
  void CriarBancoECertificado() {
    banco_ = std::make_unique<dbt::TestDatabase>(dbt::TestDatabase::Content::kSchema);
    const std::filesystem::path certificados = pasta_ / "Certificados" / "CurrentUser" / "My";
    std::filesystem::create_directories(certificados);
    std::filesystem::copy_file(nfe::teste::TestPki().clientP12, certificados / "empresa.p12");
    std::ofstream(pasta_ / "FiscalNFeServicos.ini") << autoridade_.TabelaServicos();
  }

  // The company, its NF-e settings and note 78 holding `xml` under chave_.
  void GravarNota(platform::db::Connection& conexao, const std::string& xml) {
    const std::string arquivo = chave_ + "-nfe.xml";
    platform::db::Transaction t(conexao);
    t.Execute("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (1, 'Loja Um')");
    t.Execute("INSERT INTO CONF_NFE (CNFE_ID, CNFE_EMPR_ID, CNFE_CNPJ, CNFE_CERTIFICADO_SERIE, CNFE_CERTIFICADO_SENHA,"
              " CNFE_UF_WS, CNFE_AMBIENTE, CNFE_VERSAO_PROTOCOLO, CNFE_PATH_SCHEMA, CNFE_NFCE_TOKEN,"
              " CNFE_NFCE_IDTOKEN, CNFE_SSL_LIB, CNFE_CRYPT_LIB, CNFE_HTTP_LIB, CNFE_XML_SIGN_LIB, CNFE_SSL_TYPE,"
              " CNFE_NFCE_FORMA_EMISSAO) VALUES (1, 1, '12.345.678/0001-95', :SERIE, :SENHA, 'SP', 2, 1, :SCHEMAS,"
              " 'CSC0TESTE0VAREJON0123', '1', 1, 1, 3, 4, 5, 1)",
              {{"SERIE", nfe::teste::TestPki().clientSerial},
               {"SENHA", nfe::teste::TestPki().senha},
               {"SCHEMAS", platform::testing::SchemasDir()}});
    t.Execute("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_XML,"
              " NTFI_ARQUIVO_XML, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_ORIGEM_NOTA, NTFI_DTA_CADASTRO,"
              " NTFI_DTA_EMISSAO, NTFI_CHAVE_ACESSO_NFE) VALUES (1, 1, 1, 2, :XML, :ARQ, 78, 1, 0, :QUANDO, :QUANDO,"
              " :CHAVE)",
              {{"XML", platform::db::Binary{shared::ComprimirBytes({{arquivo, xml}})}},
               {"ARQ", arquivo},
               {"QUANDO", platform::db::Timestamp{shared::TFuncoes::DataServidor(conexao, true) - 1.0 / 24}},
               {"CHAVE", chave_}});
    t.Commit();
  }

  // The ini files pointing the uplinker at the database and starting the
  // NFC-e sender.
  void EscreverConfiguracao() {
    EscreverIni(banco_->File().string());
    platform::IniFile ini = platform::IniFile::Load(pasta_ / "varejon.ini", platform::IniEncoding::kWin1252);
    ini.WriteString("NFe", "ArquivoCA", nfe::teste::TestPki().caCert);
    ini.Save(pasta_ / "varejon.ini");
    platform::IniFile servicos;
    servicos.WriteString("START", "EnvioNFCE", "1");
    servicos.Save(pasta_ / "servicos_zozerirorad.ini");
    servicos_.fabricas = [](TDmZozerirorad& dm) { return FabricasDoModulo(dm); };
  }

  void Preparar() {
    CriarBancoECertificado();
    // Version A reaches the authority and is authorised.
    nfe::TFiscalNFe primeira;
    Assinada(primeira, "Versao A");
    ASSERT_TRUE(primeira.Enviar(1, false, true));
    chave_ = primeira.NotasFiscais().Items(0).NumID();
    protocolo_ = autoridade_.ProtocoloEmitido(chave_);
    ASSERT_FALSE(protocolo_.empty());
    // Version B, corrected, is what the row holds.
    nfe::TFiscalNFe segunda;
    const std::string xml = Assinada(segunda, "Versao B");
    ASSERT_EQ(segunda.NotasFiscais().Items(0).NumID(), chave_);
    platform::db::Connection conexao = banco_->Connect();
    GravarNota(conexao, xml);
    EscreverConfiguracao();
  }

  std::string chave_, protocolo_;
};

TEST_F(UplinkerOutraVersaoNfceTest, AnAuthorisationOfAnotherVersionIsSaidInTheWindowAndNeverStored) {
  Preparar();
  ASSERT_FALSE(HasFatalFailure());
  const Aviso lido = LerAviso("uplinker_outra_versao_nfce.png");
  const QString& faixa = lido.faixa;
  const QString& painel = lido.painel;
  const bool faixaVisivel = lido.faixaVisivel, painelVisivel = lido.painelVisivel;
  ASSERT_TRUE(faixaVisivel);
  EXPECT_NE(faixa.indexOf(QString::fromUtf8("A SEFAZ autorizou outra versão da NFC-e 78")), -1) << faixa.toStdString();
  EXPECT_NE(faixa.indexOf(QString::fromStdString(protocolo_)), -1) << faixa.toStdString();
  EXPECT_NE(faixa.indexOf(QString::fromStdString(chave_)), -1) << faixa.toStdString();
  EXPECT_NE(faixa.indexOf(QString::fromUtf8("O que fazer:")), -1) << faixa.toStdString();
  EXPECT_TRUE(painelVisivel);
  EXPECT_EQ(painel, faixa);

  platform::db::Connection conexao = Conexao();
  platform::db::Transaction t(conexao);
  platform::db::Statement s(t, "SELECT NTFI_SITUACAO_NFE, NTFI_NUM_PROTOCOLO_NFE, NTFI_VALIDACAO FROM NOTAS_FISCAIS "
                               "WHERE NTFI_ID = 1");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt(0), 2);
  EXPECT_EQ(s.GetText(1).value_or(""), "");
  const std::string validacao = s.GetText(2).value_or("");
  EXPECT_NE(validacao.find("Chave: " + chave_), std::string::npos) << validacao;
  EXPECT_NE(validacao.find("Protocolo: " + protocolo_), std::string::npos) << validacao;
  t.Commit();
}

// The authority authorises the note, but its row refuses the store (a
// trigger standing in for a full disk or a lock): the banner and the SEFAZ
// tile say that the note was authorised, with its protocol, but not stored,
// and why; the note is sent once.
class UplinkerAutorizacaoRetidaNfceTest : public UplinkerOutraVersaoNfceTest {
 protected:
  void PrepararRetida() {
    CriarBancoECertificado();
    nfe::TFiscalNFe assinador;
    const std::string xml = Assinada(assinador, "Venda do caixa");
    chave_ = assinador.NotasFiscais().Items(0).NumID();
    platform::db::Connection conexao = banco_->Connect();
    GravarNota(conexao, xml);
    platform::db::ExecuteAutoCommit(conexao, "CREATE EXCEPTION E_DISCO_CHEIO 'disco cheio'");
    platform::db::ExecuteAutoCommit(conexao,
                                    "CREATE TRIGGER T_DISCO_CHEIO FOR NOTAS_FISCAIS BEFORE UPDATE AS BEGIN "
                                    "IF (NEW.NTFI_SITUACAO_NFE = 3) THEN EXCEPTION E_DISCO_CHEIO; END");
    EscreverConfiguracao();
  }
};

TEST_F(UplinkerAutorizacaoRetidaNfceTest, AnAuthorisationNotStoredIsSaidInTheWindowAndTheNoteIsSentOnce) {
  PrepararRetida();
  ASSERT_FALSE(HasFatalFailure());
  const Aviso lido = LerAviso("uplinker_autorizacao_retida_nfce.png");
  ASSERT_TRUE(lido.faixaVisivel);
  const std::string protocolo = autoridade_.ProtocoloEmitido(chave_);
  ASSERT_FALSE(protocolo.empty());
  const std::string esperado = "NFC-e 78 autorizada pela SEFAZ (protocolo " + protocolo + ") mas não gravada";
  EXPECT_NE(lido.faixa.indexOf(QString::fromStdString(esperado)), -1) << lido.faixa.toStdString();
  EXPECT_NE(lido.faixa.indexOf("disco cheio"), -1) << lido.faixa.toStdString();
  EXPECT_NE(lido.faixa.indexOf(QString::fromUtf8("O que fazer:")), -1) << lido.faixa.toStdString();
  EXPECT_TRUE(lido.painelVisivel);
  EXPECT_EQ(lido.painel, lido.faixa);
  int envios = 0;
  for (const auto& p : autoridade_.Pedidos()) envios += p.servico == "NFeAutorizacao4";
  EXPECT_EQ(envios, 1);
}

// A sale cancelled after its authorisation whose note holds no XML (as the
// demo's note 124 did): no cancellation can leave, and the Cancelados tile
// of the counters view says which note, why and what to do; the note log
// says it once. A note of a sale cancelled after the window in which the
// worker cancels is said there too, with what to do.
// A kept authorisation planted in the run-time folder (another database's
// uplinker left it, or a hand) for the pending note: never stored, set
// aside, and the banner says which file and why.
class UplinkerGuardadaRecusadaTest : public UplinkerAvisoNfceTest {};

TEST_F(UplinkerGuardadaRecusadaTest, APlantedKeptAuthorisationIsSetAsideAndSaidOnTheBannerNeverStored) {
  Preparar();
  platform::testing::TempDir execucao;
  {
    platform::IniFile ini = platform::IniFile::Load(pasta_ / "varejon.ini");
    ini.WriteString(platform::kSecaoInstalacao, platform::kChavePastaExecucao, execucao.Path().string());
    ini.Save(pasta_ / "varejon.ini");
  }
  AutorizacaoGuardada plantada;
  plantada.id = 1;
  plantada.empresa = 1;
  plantada.numero = 77;
  plantada.arquivo = "plantada-nfe.xml";
  plantada.aut.chave = "35240312345678000195650010000000771000000770";
  plantada.aut.protocolo = "135240000009999";
  plantada.aut.status = 100;
  plantada.aut.nfeProc = "<nfeProc><protNFe><infProt><nProt>135240000009999</nProt></infProt></protNFe></nfeProc>";
  const std::filesystem::path arquivo = execucao / "AutorizacoesNaoGravadas" / "NFCe-1-1.Zip";
  std::filesystem::create_directories(arquivo.parent_path());
  std::ofstream(arquivo, std::ios::binary) << BytesAutorizacaoGuardada(plantada);
  const QString esperado =
      QString::fromUtf8("O arquivo de autorização guardada \"") + QString::fromStdString(arquivo.string());
  QString banner;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(true);
    auto* rotulo = janela.findChild<QLabel*>("lblAvisoNfce");
    EsperarAte([&] { return rotulo->text().contains(esperado); }, 45000);
    banner = rotulo->text();
    Fotografar(&janela, "uplinker_guardada_recusada.png");
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(false);
    janela.close();
  });
  EXPECT_TRUE(banner.contains(esperado)) << banner.toStdString();
  EXPECT_TRUE(banner.contains(QString::fromUtf8("O que fazer:"))) << banner.toStdString();
  platform::db::Connection conexao = Conexao();
  platform::db::Transaction t(conexao, {.readOnly = true});
  platform::db::Statement s(t, "SELECT NTFI_SITUACAO_NFE, COALESCE(NTFI_NUM_PROTOCOLO_NFE, '') FROM NOTAS_FISCAIS"
                               " WHERE NTFI_ID = 1 AND NTFI_EMPR_ID = 1");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt(0).value_or(0), 2);
  EXPECT_EQ(s.GetText(1).value_or("?"), "");
  EXPECT_FALSE(std::filesystem::exists(arquivo));
  EXPECT_TRUE(std::filesystem::exists(arquivo.string() + ".recusado"));
}

class UplinkerCancelamentoNfceTest : public UplinkerAvisoNfceTest {
 protected:
  void PrepararCancelada() {
    banco_ = std::make_unique<dbt::TestDatabase>(dbt::TestDatabase::Content::kSchema);
    platform::db::Connection conexao = banco_->Connect();
    platform::db::Transaction t(conexao);
    t.Execute("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (1, 'Loja Um')");
    t.Execute("INSERT INTO CONF_NFE (CNFE_ID, CNFE_EMPR_ID, CNFE_CNPJ, CNFE_CERTIFICADO_SERIE, CNFE_CERTIFICADO_SENHA,"
              " CNFE_UF_WS, CNFE_AMBIENTE, CNFE_VERSAO_PROTOCOLO, CNFE_NFCE_TOKEN, CNFE_NFCE_IDTOKEN, CNFE_SSL_TYPE,"
              " CNFE_NFCE_FORMA_EMISSAO) VALUES (1, 1, '12.345.678/0001-95', '0A1B2C3D4E5F', 'senha', 'SP', 2, 1,"
              " 'CSC0TESTE0VAREJON0123', '1', 5, 1)");
    t.Execute("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_STATUS_ID, PDFT_OMIE_STATUS_ID)"
              " VALUES (4, 1, 4, 0)");
    t.Execute("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_NUMERO_NOTA,"
              " NTFI_SERIE_NOTA, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA, NTFI_ORIGEM_NOTA, NTFI_DTA_CADASTRO,"
              " NTFI_DTA_EMISSAO, NTFI_NUM_PROTOCOLO_NFE, NTFI_COD_STATUS) VALUES (1, 1, 1, 3, 124, 1, 4, 1, 0,"
              " :QUANDO, :QUANDO, '135240000000124', 100)",
              {{"QUANDO", platform::db::Timestamp{shared::TFuncoes::DataServidor(conexao, true) - 1.0 / 24}}});
    // Another sale cancelled two days after its note was authorised: past
    // the window in which the worker cancels.
    t.Execute("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_STATUS_ID, PDFT_OMIE_STATUS_ID)"
              " VALUES (5, 1, 4, 0)");
    t.Execute("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_NUMERO_NOTA,"
              " NTFI_SERIE_NOTA, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA, NTFI_ORIGEM_NOTA, NTFI_DTA_CADASTRO,"
              " NTFI_DTA_EMISSAO, NTFI_NUM_PROTOCOLO_NFE, NTFI_COD_STATUS) VALUES (2, 1, 1, 3, 125, 1, 5, 1, 0,"
              " :QUANDO, :QUANDO, '135240000000125', 100)",
              {{"QUANDO", platform::db::Timestamp{shared::TFuncoes::DataServidor(conexao, true) - 2}}});
    t.Commit();
    EscreverIni(banco_->File().string());
    platform::IniFile servicos;
    servicos.WriteString("START", "EnvioNFCE", "1");
    servicos.Save(pasta_ / "servicos_zozerirorad.ini");
    std::ofstream(pasta_ / "FiscalNFeServicos.ini") << autoridade_.TabelaServicos();
    servicos_.fabricas = [](TDmZozerirorad& dm) { return FabricasDoModulo(dm); };
  }
};

TEST_F(UplinkerCancelamentoNfceTest, ACancellationThatCannotLeaveIsSaidOnTheCanceladosTile) {
  PrepararCancelada();
  QString texto;
  bool visivel = false;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("imgDashboard");
    if (QWidget* dashboard = janela.FormFilho()) {
      auto* tile = dashboard->findChild<QLabel*>("lblAvisoSefazCancelados");
      visivel = EsperarAte(
          [&] {
            return tile->isVisible() && tile->text().contains("NFC-e 124") && tile->text().contains("NFC-e 125");
          },
          45000);
      texto = tile->text();
      Fotografar(&janela, "uplinker_cancelamento_nfce.png");
    }
    janela.close();
  });
  ASSERT_TRUE(visivel);
  for (const char* trecho : {"A venda da NFC-e 124 foi cancelada, mas a nota continua autorizada na SEFAZ",
                             "Motivo: ", "O que fazer: o cancelamento precisa do XML autorizado",
                             "Nova tentativa às ",
                             "A venda da NFC-e 125 foi cancelada, mas a nota continua autorizada na SEFAZ, e passou "
                             "o prazo em que o uplinker a cancela",
                             "O que fazer: cancele a NFC-e no portal da SEFAZ do estado"}) {
    EXPECT_NE(texto.indexOf(QString::fromUtf8(trecho)), -1) << trecho << "\n" << texto.toStdString();
  }
  EXPECT_EQ(texto.indexOf('\r'), -1);
  EXPECT_TRUE(autoridade_.Pedidos().empty());

  platform::db::Connection conexao = Conexao();
  platform::db::Transaction t(conexao);
  platform::db::Statement s(t, "SELECT NTFI_SITUACAO_NFE, NTFI_VALIDACAO FROM NOTAS_FISCAIS WHERE NTFI_ID = 1");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt(0), 3);
  const std::string validacao = s.GetText(1).value_or("");
  const std::string entrada = "Nfe não pode ser cancelada";
  EXPECT_NE(validacao.find(entrada), std::string::npos) << validacao;
  EXPECT_EQ(validacao.find(entrada), validacao.rfind(entrada)) << "said once: " << validacao;
  t.Commit();
}

// The demo's company with Omie on, a sale whose stored note is an empty
// container and Omie on a fake peer: the Omie tile says why the sale waits.
class UplinkerOmieTest : public UplinkerTest {
 protected:
  void Preparar() {
    banco_ = std::make_unique<dbt::TestDatabase>(dbt::TestDatabase::Content::kSchemaAndDemoData);
    platform::db::Connection conexao = banco_->Connect();
    platform::db::Transaction t(conexao);
    t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 2 AND NTFI_EMPR_ID = 1",
              {{"XML", platform::db::Binary{""}}});
    t.Commit();
    EscreverIni(banco_->File().string());
    platform::IniFile ini = platform::IniFile::Load(pasta_ / "varejon.ini", platform::IniEncoding::kWin1252);
    ini.WriteString("OMIE", "URL", omie_.BaseUrl());
    ini.Save(pasta_ / "varejon.ini");
    platform::IniFile servicos;
    servicos.WriteString("START", "EnvioNFCE", "1");
    servicos.Save(pasta_ / "servicos_zozerirorad.ini");
    // Nothing may leave this machine should a demo note ever be sent.
    std::ofstream(pasta_ / "FiscalNFeServicos.ini") << autoridade_.TabelaServicos();
    servicos_.fabricas = [](TDmZozerirorad& dm) { return FabricasDoModulo(dm); };
  }

  shared::omie::testing::FakeOmie omie_;
  nfe::teste::AutoridadeFiscalFake autoridade_;
  std::unique_ptr<dbt::TestDatabase> banco_;
};

TEST_F(UplinkerOmieTest, ASaleTheOmieSenderCannotBuildIsSaidOnTheOmieTile) {
  Preparar();
  QString texto;
  bool visivel = false;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    janela.ExecutarMenu("imgDashboard");
    if (QWidget* dashboard = janela.FormFilho()) {
      auto* tile = dashboard->findChild<QLabel*>("lblAvisoOmie");
      visivel = tile != nullptr && EsperarAte([&] { return tile->isVisible(); }, 45000);
      if (tile != nullptr) texto = tile->text();
      Fotografar(&janela, "uplinker_aviso_omie.png");
    }
    janela.close();
  });
  ASSERT_TRUE(visivel);
  EXPECT_NE(texto.indexOf(QString::fromUtf8("O Omie ainda não recebeu a venda do pedido 2:\nXmlZip truncado: "
                                            "contêiner vazio")),
            -1)
      << texto.toStdString();
  EXPECT_EQ(omie_.Chamadas("IncluirNfce"), 0u);
}

// Omie took a closed till's deposit but the database refused to record it:
// the banner and the Omie tile say which till and how much, and the deposit
// is not sent again.
TEST_F(UplinkerOmieTest, ADepositOmieTookWhoseStateWasNotWrittenIsSaidOnTheBannerAndTheOmieTile) {
  Preparar();
  {
    platform::db::Connection conexao = banco_->Connect();
    platform::db::ExecuteAutoCommit(conexao, "UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = 1 WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
    platform::db::ExecuteAutoCommit(conexao, "CREATE EXCEPTION E_SEM_ESTADO 'estado do caixa recusado'");
    platform::db::ExecuteAutoCommit(conexao, "CREATE TRIGGER T_SEM_ESTADO FOR CAIXA BEFORE UPDATE AS BEGIN"
                                             " IF (NEW.CAIX_OMIE_STATUS_ID = 2) THEN EXCEPTION E_SEM_ESTADO; END");
  }
  const QString esperado = QString::fromUtf8(
      "O Omie recebeu a devolução do saldo de abertura do caixa 1 (R$ 150,00), mas o banco de dados não a "
      "registrou; ela não será enviada de novo.");
  QString banner, tile;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    auto* rotulo = janela.findChild<QLabel*>("lblAvisoNfce");
    EsperarAte([&] { return rotulo->text().contains(esperado); }, 45000);
    banner = rotulo->text();
    janela.ExecutarMenu("imgDashboard");
    if (QWidget* dashboard = janela.FormFilho()) {
      auto* aviso = dashboard->findChild<QLabel*>("lblAvisoOmie");
      if (aviso != nullptr) {
        EsperarAte([&] { return aviso->isVisible() && aviso->text().contains(esperado); }, 45000);
        tile = aviso->text();
      }
    }
    janela.close();
  });
  EXPECT_TRUE(banner.contains(esperado)) << banner.toStdString();
  EXPECT_TRUE(tile.contains(esperado)) << tile.toStdString();
  EXPECT_EQ(omie_.Lancamentos().size(), 1u);
}

// A till whose code of its own Omie holds for a movement that is not its
// deposit (changed in Omie): nothing is sent, and the banner and the Omie
// tile say which till, what differs and what to check.
class UplinkerDepositoEmDuvidaTest : public UplinkerOmieTest {};

TEST_F(UplinkerDepositoEmDuvidaTest, ADepositInDoubtIsSaidOnTheBannerAndTheOmieTileAndNothingIsSent) {
  Preparar();
  {
    platform::db::Connection conexao = banco_->Connect();
    platform::db::ExecuteAutoCommit(conexao, "UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = 1,"
                                             " CAIX_OMIE_COD_INT_LANC = '4-00C0FFEE' WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
  }
  omie_.AdicionarLancamento({0, "4-00C0FFEE", 1001, "16/03/2024", "999", "2.01.01",
                             "Lançamento referente à Sangria de Fechamento do Caixa 1 no PDV 1"});
  const QString esperado = QString::fromUtf8(
      "O Omie tem um lançamento com o código de integração 4-00C0FFEE do caixa 1, mas não se pode dizer que seja a "
      "devolução do saldo de abertura deste caixa (R$ 150,00): o valor é R$ 999,00, não R$ 150,00.");
  QString banner, tile;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    auto* rotulo = janela.findChild<QLabel*>("lblAvisoNfce");
    EsperarAte([&] { return rotulo->text().contains(esperado); }, 45000);
    banner = rotulo->text();
    janela.ExecutarMenu("imgDashboard");
    if (QWidget* dashboard = janela.FormFilho()) {
      auto* aviso = dashboard->findChild<QLabel*>("lblAvisoOmie");
      if (aviso != nullptr) {
        EsperarAte([&] { return aviso->isVisible() && aviso->text().contains(esperado); }, 45000);
        tile = aviso->text();
      }
    }
    janela.close();
  });
  EXPECT_TRUE(banner.contains(esperado)) << banner.toStdString();
  EXPECT_TRUE(tile.contains(esperado)) << tile.toStdString();
  EXPECT_EQ(omie_.Chamadas("IncluirLancCC"), 0u);
  EXPECT_EQ(omie_.Lancamentos().size(), 1u);
}

// The last Omie synchronisation, under the counters, shows its whole text
// in the menu column (it read "Último sincronismo Omie ainda não sir").
TEST_F(UplinkerOmieTest, TheLastOmieSynchronisationShowsItsWholeText) {
  QString texto;
  bool visivel = false, inteiro = false;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    auto* rotulo = janela.findChild<QLabel*>("lblUltimoSincronismoOmie");
    visivel = EsperarAte([&] { return rotulo->isVisible(); }, 5000);
    janela.resize(1366, 768);
    QCoreApplication::processEvents();
    texto = rotulo->text();
    // A label breaks lines at LF only: a CR is drawn as a space.
    inteiro = !texto.contains('\r');
    if (rotulo->wordWrap()) {
      inteiro = inteiro && rotulo->heightForWidth(rotulo->width()) <= rotulo->height();
    } else {
      for (const QString& linha : texto.split('\n')) {
        inteiro = inteiro && rotulo->fontMetrics().horizontalAdvance(linha) <= rotulo->contentsRect().width();
      }
    }
    janela.close();
  });
  ASSERT_TRUE(visivel);  // company 1 has Omie
  EXPECT_TRUE(inteiro) << texto.toStdString();
  EXPECT_TRUE(texto.startsWith(QString::fromUtf8("Último sincronismo Omie\n"))) << texto.toStdString();
}

// Two companies of one shop on the same transmitter, each with Omie settings
// of its own: company 1 on Omie; company 2 on a second Omie account (its own
// key, secret and till account) with a closed till whose fund's return waits
// for Omie, or not on Omie at all. Company 1 is chosen at start; the user
// switches every service off, picks company 2 in the window and switches on
// again, as a person changes the company the transmitter works for.
class UplinkerOmieEmpresasTest : public UplinkerOmieTest {
 protected:
  void PrepararEmpresa2(bool comOmie) {
    Preparar();
    platform::db::Connection conexao = banco_->Connect();
    platform::db::Transaction t(conexao);
    if (comOmie) {
      t.Execute("UPDATE CONF_OMIE SET COOM_APP_KEY = 'chave-empresa-2', COOM_SECRET_KEY = 'segredo-empresa-2',"
                " COOM_ORIGEM_PROD_PADRAO = '0', COOM_COD_CC_CAIXA = 2001, COMM_COD_CATEGORIA_SANGRIA = '2.02.02'"
                " WHERE COOM_EMPR_ID = 2");
    } else {
      t.Execute("UPDATE CONF_OMIE SET COOM_APP_KEY = NULL, COOM_SECRET_KEY = NULL, COOM_ORIGEM_PROD_PADRAO = '-1'"
                " WHERE COOM_EMPR_ID = 2");
    }
    t.Execute("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA)"
              " VALUES (7, 2, 'TERM-0002', 1, 80)");
    t.Commit();
  }
  // Company `id` picked in the window's list, as the user picks it.
  static void Escolher(TFPrincipal& janela, int id) {
    auto* combo = janela.findChild<QComboBox*>("cmbEmpresas");
    const int indice = combo->findData(id);
    combo->setCurrentIndex(indice);
    Q_EMIT combo->activated(indice);
  }
  int EstadoOmieCaixa7() {
    platform::db::Connection conexao = banco_->Connect();
    platform::db::Transaction t(conexao, {.readOnly = true});
    platform::db::Statement s(t, "SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 7 AND CAIX_EMPR_ID = 2");
    s.Execute();
    return s.Fetch() ? s.GetInt(0).value_or(-1) : -1;
  }
};

// Company 2's till fund goes back to company 2's Omie account, under its own
// key, once the NFC-e switch is on for company 2: never left waiting while
// company 1's client goes on working under company 2's name.
TEST_F(UplinkerOmieEmpresasTest, AfterTheCompanyChangesTheOmieSenderWorksForTheChosenCompany) {
  PrepararEmpresa2(true);
  bool primeiro = false, livre = false, depositado = false;
  int empresa = 0;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    auto* nfce = janela.findChild<QCheckBox*>("chkEnvioNfce");
    primeiro = EsperarAte([&] { return janela.Orquestrador().ReferenciaDefinida(Referencia::kOmieNfce); });
    Clicar(nfce);
    livre = EsperarAte([&] { return !janela.Orquestrador().AlgumaReferencia(); });
    Escolher(janela, 2);
    empresa = janela.funcBasico().Emp_ID();
    Clicar(nfce);
    depositado = EsperarAte([&] { return EstadoOmieCaixa7() == 2; }, 45000);
    janela.close();
  });
  ASSERT_TRUE(primeiro);
  ASSERT_TRUE(livre);
  EXPECT_EQ(empresa, 2);
  EXPECT_TRUE(depositado) << "the till of company 2 stayed " << EstadoOmieCaixa7();
  const std::string deposito = omie_.UltimoPedido("IncluirLancCC");
  EXPECT_NE(deposito.find("chave-empresa-2"), std::string::npos) << deposito;
  EXPECT_NE(deposito.find("2001"), std::string::npos) << deposito;
}

// A company without Omie, picked after one whose Omie synchronisation ran,
// starts no Omie work: nothing is pulled from the first company's Omie
// account into it, nor sent there under its name.
TEST_F(UplinkerOmieEmpresasTest, ACompanyWithoutOmiePickedAfterOneWithOmieStartsNoOmieWork) {
  PrepararEmpresa2(false);
  platform::IniFile nada;
  nada.WriteString("START", "EnvioNFCE", "0");
  nada.Save(pasta_ / "servicos_zozerirorad.ini");
  bool primeiro = false, livre = false, sincronismo = true, ligado = true, envioOmie = true;
  size_t chamadasAntes = 0;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    auto* omie = janela.findChild<QCheckBox*>("chkSincronismoOmie");
    Clicar(omie);
    primeiro = EsperarAte([&] { return omie_.Chamadas("ListarClientes") > 0; });
    Clicar(omie);
    livre = EsperarAte([&] { return !janela.Orquestrador().AlgumaReferencia(); });
    chamadasAntes = omie_.TotalChamadas();
    Escolher(janela, 2);
    Clicar(omie);
    QCoreApplication::processEvents();
    sincronismo = janela.Orquestrador().ReferenciaDefinida(Referencia::kSyncOmie);
    ligado = omie->isChecked();
    Clicar(janela.findChild<QCheckBox*>("chkEnvioNfce"));
    QCoreApplication::processEvents();
    envioOmie = janela.Orquestrador().ReferenciaDefinida(Referencia::kOmieNfce);
    janela.close();
  });
  ASSERT_TRUE(primeiro);
  ASSERT_TRUE(livre);
  EXPECT_FALSE(sincronismo);
  EXPECT_FALSE(ligado);
  EXPECT_FALSE(envioOmie);
  EXPECT_EQ(omie_.TotalChamadas(), chamadasAntes);
  EXPECT_EQ(EstadoOmieCaixa7(), 1);
}

// The window's switches follow the company picked: the Omie sync switch
// shows for a company with Omie only, the SaibWeb one for a company with
// SaibWeb only, whichever company was chosen first.
TEST_F(UplinkerOmieEmpresasTest, TheServiceSwitchesFollowTheCompanyPicked) {
  PrepararEmpresa2(false);
  {
    platform::db::Connection conexao = banco_->Connect();
    platform::db::ExecuteAutoCommit(conexao, "UPDATE CONF_SAIBWEB SET CSWE_FLG_INT_ATIVA = '0'");
    platform::db::ExecuteAutoCommit(
        conexao, "INSERT INTO CONF_SAIBWEB (CSWE_ID, CSWE_EMPR_ID, CSWE_FLG_INT_ATIVA, CSWE_TOKEN, CSWE_BASEURL)"
                 " VALUES (9, 2, '1', 'tok-saib-2', 'http://127.0.0.1:9/')");
  }
  platform::IniFile nada;
  nada.WriteString("START", "EnvioNFCE", "0");
  nada.Save(pasta_ / "servicos_zozerirorad.ini");
  struct Visto {
    int empresa;
    bool omie, saib;
  };
  std::vector<Visto> vistos;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    auto* omie = janela.findChild<QCheckBox*>("chkSincronismoOmie");
    auto* saib = janela.findChild<QCheckBox*>("chkEnvioSaib");
    const auto anotar = [&] {
      vistos.push_back({janela.funcBasico().Emp_ID(), omie->isVisibleTo(&janela), saib->isVisibleTo(&janela)});
    };
    anotar();
    Escolher(janela, 2);
    anotar();
    Escolher(janela, 1);
    anotar();
    janela.close();
  });
  ASSERT_EQ(vistos.size(), 3u);
  EXPECT_EQ(vistos[0].empresa, 1);
  EXPECT_TRUE(vistos[0].omie);
  EXPECT_FALSE(vistos[0].saib);
  EXPECT_EQ(vistos[1].empresa, 2);
  EXPECT_FALSE(vistos[1].omie);
  EXPECT_TRUE(vistos[1].saib);
  EXPECT_EQ(vistos[2].empresa, 1);
  EXPECT_TRUE(vistos[2].omie);
  EXPECT_FALSE(vistos[2].saib);
}

// A sale Omie took, cancelled afterwards: Omie is told which coupon by the
// note's whole access key as uplinker stores it at the authorisation (the 44
// digits alone), never by one cut three digits short.
class UplinkerCancelamentoOmieTest : public UplinkerOmieTest {};

TEST_F(UplinkerCancelamentoOmieTest, OmieIsToldOfTheCancellationUnderTheNotesWholeAccessKey) {
  Preparar();
  const std::string chave = "35240111222333000181650010000001241000001244";
  {
    platform::db::Connection conexao = banco_->Connect();
    platform::db::Transaction t(conexao);
    t.Execute("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID,"
              " ACPF_GENE_ID_TIPO_PGTO, ACPF_VALOR_DOC) VALUES (8, 1, 4, 1, 1, 10)");
    t.Execute("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_CAMPO1_TAB_MOV,"
              " CAMV_CAMPO2_TAB_MOV, CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV)"
              " VALUES (9, 1, 1, 1, 8, 1, 0, 21, 1)");
    t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4, NTFI_OMIE_CUPOM_ID = '5005',"
              " NTFI_ARQUIVO_XML = :ARQUIVO, NTFI_CHAVE_ACESSO_NFE = :CHAVE, NTFI_NUM_PROTOCOLO_NFE_CANC = '135240000000999',"
              " NTFI_CHAVE_ACESSO_NFE_CANC = :CHAVE, NTFI_DTA_HORA_NFE_CANC = CURRENT_TIMESTAMP, NTFI_XML_CANCELAMENTO = :XML"
              " WHERE NTFI_PEDIDO = 4 AND NTFI_PEDIDO_EMPRESA = 1",
              {{"ARQUIVO", chave + "-nfe.xml"},
               {"CHAVE", chave},
               {"XML", platform::db::Binary{shared::ComprimirBytes(
                           {{chave + "-nfe_Cancelamento.xml", "<procEventoNFe/>"}})}}});
    t.Commit();
  }
  omie_.respostas["CancelarNFCE"] =
      "<cfCancelarNfceResponse><nIdCupom>5005</nIdCupom><cCodStatus>0</cCodStatus></cfCancelarNfceResponse>";
  bool enviado = false;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    enviado = EsperarAte([&] { return omie_.Chamadas("CancelarNFCE") > 0; }, 45000);
    janela.close();
  });
  ASSERT_TRUE(enviado);
  const std::string pedido = omie_.UltimoPedido("CancelarNFCE");
  EXPECT_NE(pedido.find("<nChaveNFCE>" + chave + "</nChaveNFCE>"), std::string::npos) << pedido;
}

// The shop enters another Omie account's keys while uplinker runs: what the
// sender sends from then on goes under them (a till's fund returned to the
// new account); then it clears them, switching Omie off: nothing more goes
// to Omie, and the sender's log says why once.
class UplinkerChavesOmieTest : public UplinkerOmieTest {
 protected:
  void Executar(const std::string& sql) {
    platform::db::Connection conexao = banco_->Connect();
    platform::db::ExecuteAutoCommit(conexao, sql);
  }
  int EstadoOmieCaixa(int id) {
    platform::db::Connection conexao = banco_->Connect();
    platform::db::Transaction t(conexao, {.readOnly = true});
    platform::db::Statement s(t, "SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = 1");
    s.Set("ID", id);
    s.Execute();
    return s.Fetch() ? s.GetInt(0).value_or(-1) : -1;
  }
  std::string LogOmie() const {
    return platform::ReadTextFile(pasta_ / "log_nfce_omie_zozerirorad.txt").value_or("");
  }
};

TEST_F(UplinkerChavesOmieTest, KeysChangedOrClearedWhileItRunsTakeEffectAtTheSendersNextPass) {
  Preparar();
  const std::string desligado =
      "O Omie foi desligado nas configurações da empresa 1 (sem a chave ou o segredo): nada é enviado ao Omie até "
      "que sejam informados de novo.";
  bool rodando = false, depositado = false, dito = false;
  size_t depositosAntes = 0;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    rodando = EsperarAte([&] { return janela.Orquestrador().ReferenciaDefinida(Referencia::kOmieNfce); });
    Executar("UPDATE CONF_OMIE SET COOM_APP_KEY = 'chave-nova', COOM_SECRET_KEY = 'segredo-novo' WHERE COOM_EMPR_ID = 1");
    Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA)"
             " VALUES (7, 1, 'TERM-0001', 1, 80)");
    depositado = EsperarAte([&] { return EstadoOmieCaixa(7) == 2; }, 25000);
    depositosAntes = omie_.Chamadas("IncluirLancCC");
    Executar("UPDATE CONF_OMIE SET COOM_APP_KEY = NULL, COOM_SECRET_KEY = NULL WHERE COOM_EMPR_ID = 1");
    Executar("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_OMIE_STATUS_ID, CAIX_VALOR_ABERTURA)"
             " VALUES (8, 1, 'TERM-0001', 1, 90)");
    dito = EsperarAte([&] { return LogOmie().find(desligado) != std::string::npos; }, 25000);
    janela.close();
  });
  ASSERT_TRUE(rodando);
  ASSERT_TRUE(depositado) << "till 7 stayed " << EstadoOmieCaixa(7);
  const std::string deposito = omie_.UltimoPedido("IncluirLancCC");
  EXPECT_NE(deposito.find(">chave-nova<"), std::string::npos) << deposito;
  EXPECT_NE(deposito.find(">segredo-novo<"), std::string::npos) << deposito;
  EXPECT_TRUE(dito) << LogOmie();
  EXPECT_EQ(omie_.Chamadas("IncluirLancCC"), depositosAntes);
  EXPECT_EQ(EstadoOmieCaixa(8), 1);
  const std::string log = LogOmie();
  EXPECT_EQ(log.find(desligado), log.rfind(desligado)) << "said once: " << log;
}

TEST_F(UplinkerTest, ChangingCompanyWhileAWorkerRunsIsRefusedAndTheProductLogoOpensTheSite) {
  std::string empresaDepois;
  QString nomeDepois;
  Rodar({"2"}, [&](TFPrincipal& janela) {
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(true);
    auto* combo = janela.findChild<QComboBox*>("cmbEmpresas");
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    empresaDepois = janela.funcBasico().Emp_NOME();
    nomeDepois = combo->currentText();
    Clicar(janela.findChild<QLabel*>("imgProduto"));
    janela.close();
  });
  EXPECT_EQ(empresaDepois, "Ferragens do Porto ME");
  EXPECT_EQ(nomeDepois, "Ferragens do Porto ME");
  const auto alertas = dialogs_.Alertas();
  ASSERT_FALSE(alertas.empty());
  EXPECT_EQ(alertas[0].mensagem, "Antes de mudar a empresa desative as tarefas do zozerirorad.");
  EXPECT_EQ(navegador_.Abertos(), (std::vector<std::string>{kSiteProduto}));
}

TEST_F(UplinkerTest, AFailedStartIsLoggedAsAnExceptionWithoutADialogAndIdleMemoryIsTrimmed) {
  fabricas_.nfce = [](const InicioWorker&) -> std::unique_ptr<ServiceWorker> {
    throw std::runtime_error("certificado ausente");
  };
  bool trimmed = false, parado = false;
  Rodar({}, [&](TFPrincipal& janela) {
    auto* limpar = janela.findChild<QTimer*>("tmrLimparMemoria");
    limpar->setInterval(1);  // every service is off: the idle trim runs
    trimmed = EsperarAte([&] { return memoria_.chamadas.load() > 0; });
    janela.findChild<QCheckBox*>("chkEnvioNfce")->setChecked(true);
    parado = EsperarAte([&] { return !limpar->isActive(); });
    janela.close();
  });
  EXPECT_TRUE(trimmed);
  EXPECT_TRUE(parado);  // a service switched on stops the trimming for good
  const std::vector<std::string> marcadores = Marcadores();
  const auto excecao = std::find(marcadores.begin(), marcadores.end(), "#exception#");
  ASSERT_NE(excecao, marcadores.end()) << Log();
  ASSERT_NE(excecao + 1, marcadores.end());
  EXPECT_EQ(*(excecao + 1), "certificado ausente");
  EXPECT_EQ(dialogs_.Alertas().size(), 1u);  // only the close question
  EXPECT_FALSE(tray_.Visivel());
}

// An Omie synchronisation whose client cannot be prepared: the switch goes
// back off and the reason is in the shell log.
TEST_F(UplinkerTest, AnOmieSynchronisationThatCannotStartTurnsItsSwitchBackOffAndLogsWhy) {
  fabricas_.syncOmie = [](const InicioWorker&) -> std::unique_ptr<ServiceWorker> {
    throw std::runtime_error("cliente Omie não preparado: sem conexão");
  };
  bool visivel = false, ligado = true;
  Rodar({"1"}, [&](TFPrincipal& janela) {
    auto* omie = janela.findChild<QCheckBox*>("chkSincronismoOmie");
    visivel = omie->isVisibleTo(&janela);
    omie->setChecked(true);
    QCoreApplication::processEvents();
    ligado = omie->isChecked();
    janela.close();
  });
  EXPECT_TRUE(visivel);  // company 1 has Omie
  EXPECT_FALSE(ligado);
  const std::vector<std::string> marcadores = Marcadores();
  const auto excecao = std::find(marcadores.begin(), marcadores.end(), "#exception#");
  ASSERT_NE(excecao, marcadores.end()) << Log();
  ASSERT_NE(excecao + 1, marcadores.end());
  EXPECT_EQ(*(excecao + 1), "cliente Omie não preparado: sem conexão");
  EXPECT_FALSE(tray_.Visivel());
}

TEST(LerLinhaComando, ProgramOptionsAreTakenOutAndTheRestIsTheTransmittersArguments) {
  const char* argv[] = {"/opt/varejon/uplinker", "--demo", "/tmp/loja", "12", "--resumo"};
  const LinhaComando linha = LerLinhaComando(5, argv, "/opt/varejon/uplinker");
  EXPECT_EQ(linha.pasta, "/tmp/loja");
  EXPECT_TRUE(linha.demo);
  EXPECT_TRUE(linha.resumo);
  EXPECT_EQ(linha.argumentos, (std::vector<std::string>{"12"}));
  EXPECT_EQ(linha.comando, (std::vector<std::string>{"/opt/varejon/uplinker", "--demo", "/tmp/loja"}));

  const char* simples[] = {"/opt/varejon/uplinker", "minimize"};
  const LinhaComando padrao = LerLinhaComando(2, simples, "/opt/varejon/uplinker");
  EXPECT_EQ(padrao.pasta, "/opt/varejon");
  EXPECT_FALSE(padrao.demo);
  EXPECT_EQ(padrao.argumentos, (std::vector<std::string>{"minimize"}));
}

// The real program, on a demo installation of its own, started as a shop's
// session starts it. Each wait ends on what the program does, never on a
// clock: a busy machine only makes it slower.
class UplinkerPrograma : public ::testing::Test {
 protected:
  UplinkerPrograma() {
    PrepararPastaDemo(demo_.Path());
    ambiente_ = {"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0", "XDG_RUNTIME_DIR=" + runtime_.Path().string(),
                 "XDG_CONFIG_HOME=" + runtime_.Path().string(), "HOME=" + runtime_.Path().string()};
    if (const char* path = std::getenv("PATH")) ambiente_.push_back(std::string("PATH=") + path);
    for (const std::string& variavel : platform::testing::EngineEnvironment()) ambiente_.push_back(variavel);
  }

  pid_t Iniciar() { return Iniciar(demo_.Path()); }
  // The program on the installation in `pasta`, `argumentos` after it.
  pid_t Iniciar(const std::filesystem::path& pasta, const std::vector<std::string>& argumentos = {}) {
    std::vector<std::string> args = {UPLINKER_EXE, "--demo", pasta.string()};
    args.insert(args.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> ambiente = ambiente_;
    std::vector<char*> env;
    for (std::string& e : ambiente) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, UPLINKER_EXE, nullptr, nullptr, argv.data(), env.data()), 0);
    return pid;
  }

  std::string Log() const { return Log(demo_.Path()); }
  static std::string Log(const std::filesystem::path& pasta) {
    return platform::ReadTextFile(pasta / "log_zozerirorad.txt").value_or("");
  }

  // SIGTERM, then the program must end by itself, in order: code 0 and its
  // closing in the log (of the installation in `pasta`) after what `antes` held.
  void TerminarEmOrdem(pid_t pid, const std::string& antes) const { TerminarEmOrdem(pid, antes, demo_.Path()); }
  static void TerminarEmOrdem(pid_t pid, const std::string& antes, const std::filesystem::path& pasta) {
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string depois = Log(pasta);
    EXPECT_NE(depois.find("#fechando#", antes.size()), std::string::npos) << depois;
  }

  platform::testing::TempDir runtime_;
  platform::testing::TempDir demo_;
  std::vector<std::string> ambiente_;
};

// Whether SIGTERM is, in `pid`'s status, held (SigBlk) or given to a handler
// (SigCgt): one of the two from the first line of the program's main() on.
bool TermHeldOrCaught(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string linha;
  bool sim = false;
  while (std::getline(status, linha)) {
    if (linha.rfind("SigBlk:", 0) == 0 || linha.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mascara = std::stoull(linha.substr(7), nullptr, 16);
      sim = sim || (mascara & (1ULL << (SIGTERM - 1))) != 0;
    }
  }
  return sim;
}

// A second start while one runs is refused by the hold on the queue: it ends
// by itself with its own code, naming the first (this user, this machine) in
// its log; the first ends in order when the session asks it to (SIGTERM).
TEST_F(UplinkerPrograma, SecondStartIsRefusedNamingTheFirstWhileTheFirstRuns) {
  // The first works the queue: its user saved NFC-e sending on, and what it
  // sends goes to a fake authority on this machine.
  nfe::teste::AutoridadeFiscalFake autoridade;
  std::ofstream(demo_.Path() / "FiscalNFeServicos.ini") << autoridade.TabelaServicos();
  {
    platform::IniFile servicos;
    servicos.WriteString("START", "EnvioNFCE", "1");
    servicos.Save(demo_.Path() / "servicos_zozerirorad.ini");
  }
  const pid_t primeiro = Iniciar();
  int status = -1;
  while (Log().find("Fila de transmissão tomada") == std::string::npos) {
    ASSERT_EQ(waitpid(primeiro, &status, WNOHANG), 0) << "the first instance ended before taking the queue: " << Log();
    QThread::msleep(20);
  }
  const std::string estavel = Log();

  // One that took the first's place would never end, and the test's time-out
  // says so.
  const pid_t segundo = Iniciar();
  ASSERT_EQ(waitpid(segundo, &status, 0), segundo);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kSaidaFilaOcupada);
  const std::string depois = Log();
  const size_t recusa = depois.find(kFilaOcupada, estavel.size());
  ASSERT_NE(recusa, std::string::npos) << depois;
  const std::string processo = "(processo " + std::to_string(primeiro) + ")";
  EXPECT_NE(depois.find(processo, recusa), std::string::npos) << depois;
  TerminarEmOrdem(primeiro, depois);
}

// Another OS user's installation of the programs on the demo's database: its
// own folder (its varejon.ini, its saved switches, its logs), the demo's
// signing certificate and authority table copied in.
void PastaDeOutroUsuario(const std::filesystem::path& pasta, const std::filesystem::path& demo,
                         const std::vector<std::string>& ligados) {
  std::filesystem::create_directories(pasta);
  std::filesystem::copy(demo / "Certificados", pasta / "Certificados", std::filesystem::copy_options::recursive);
  if (std::filesystem::exists(demo / "FiscalNFeServicos.ini")) {
    std::filesystem::copy_file(demo / "FiscalNFeServicos.ini", pasta / "FiscalNFeServicos.ini");
  }
  platform::IniFile ini;
  ini.WriteString("DBConfig", "DataBase", (demo / "varejon.fdb").string());
  ini.WriteString("DBConfig", "User_Name", "SYSDBA");
  ini.WriteString("DBConfig", "SQLDialect", "1");
  ini.Save(pasta / "varejon.ini");
  platform::IniFile servicos;
  for (const std::string& chave : ligados) servicos.WriteString("START", chave, "1");
  servicos.Save(pasta / "servicos_zozerirorad.ini");
}

// Kills, on the way out, the programs a failed test left running.
struct ProgramasDoTeste {
  std::vector<pid_t> pids;
  ~ProgramasDoTeste() {
    for (pid_t pid : pids) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
  }
};

// The switches are each OS user's, each sender's hold the database's. Two
// users' uplinkers on one database: one runs SaibWeb only, the other NFC-e
// only; both run, each its own sender, and the NFC-e goes out. A third that
// would send NFC-e too is refused, naming the process that sends them. Once
// NFC-e is free, a start with NFC-e and SaibWeb on sends NFC-e and leaves
// SaibWeb to its holder, saying whose it is.
TEST_F(UplinkerPrograma, UsersWhoseSendersDoNotOverlapBothRunAndASenderHeldElsewhereIsLeftToItsHolder) {
  nfe::teste::AutoridadeFiscalFake autoridade;
  std::ofstream(demo_.Path() / "FiscalNFeServicos.ini") << autoridade.TabelaServicos();
  platform::testing::FakeServer saibweb;
  platform::testing::ScriptedReply aceito;
  aceito.body = R"({"sucesso":true,"mensagem":"ok","erro":null,"dados":{}})";
  saibweb.SetDefaultReply(aceito);
  // The first company sells with the test certificate, and a note of its
  // till waits, signed, to be sent.
  std::filesystem::copy_file(nfe::teste::TestPki().clientP12,
                             demo_.Path() / "Certificados" / "CurrentUser" / "My" / "empresa.p12");
  {
    platform::IniFile ini = platform::IniFile::Load(demo_.Path() / "varejon.ini", platform::IniEncoding::kWin1252);
    ini.WriteString("NFe", "ArquivoCA", nfe::teste::TestPki().caCert);
    ini.Save(demo_.Path() / "varejon.ini");
  }
  platform::testing::TempDir assinatura;
  nfe::TFiscalNFe assinador;
  nfe::teste::ConfigurarPastas(assinador, assinatura.Path().string());
  nfe::teste::ConfigurarCertificado(assinador);
  assinador.Configuracoes().Geral().SetModeloDF(nfe::moNFCe);
  assinador.Configuracoes().Geral().SetCSC("CSC0TESTE0VAREJON0123");
  assinador.Configuracoes().Geral().SetIdCSC("1");
  assinador.Configuracoes().WebServices().SetUF("SP");
  assinador.Configuracoes().WebServices().SetAmbiente(nfe::taHomologacao);
  autoridade.Configurar(assinador);
  nfe::TNFe nota;
  nfe::fixtures::NFCe400(nota);
  nota.emit.CNPJCPF = nfe::teste::kCnpjCertificado;
  nota.ide.tpAmb = nfe::taHomologacao;
  nota.ide.nNF = 901;
  {
    nfe::TNFeW escritor(nota);
    escritor.GerarXml();
    ASSERT_TRUE(assinador.NotasFiscais().LoadFromString(escritor.Gerador().ArquivoFormatoXML(), true));
  }
  assinador.NotasFiscais().Assinar();
  const std::string chave = assinador.NotasFiscais().Items(0).NumID();
  const std::string xml = assinador.NotasFiscais().Items(0).XMLOriginal();
  {
    platform::db::ConnectionParams params;
    params.database = (demo_.Path() / "varejon.fdb").string();
    platform::db::Connection conexao = platform::db::Connection::Open(params);
    platform::db::Transaction t(conexao);
    t.Execute("UPDATE CONF_SAIBWEB SET CSWE_FLG_INT_ATIVA = '1', CSWE_BASEURL = :URL", {{"URL", saibweb.BaseUrl()}});
    t.Execute("UPDATE CONF_NFE SET CNFE_CNPJ = '12.345.678/0001-95', CNFE_CERTIFICADO_SERIE = :SERIE, "
              "CNFE_CERTIFICADO_SENHA = :SENHA, CNFE_UF_WS = 'SP', CNFE_AMBIENTE = 2, CNFE_VERSAO_PROTOCOLO = 1, "
              "CNFE_PATH_SCHEMA = :SCHEMAS, CNFE_NFCE_TOKEN = 'CSC0TESTE0VAREJON0123', CNFE_NFCE_IDTOKEN = '1', "
              "CNFE_SSL_LIB = 1, CNFE_CRYPT_LIB = 1, CNFE_HTTP_LIB = 3, CNFE_XML_SIGN_LIB = 4, CNFE_SSL_TYPE = 5, "
              "CNFE_NFCE_FORMA_EMISSAO = 1 WHERE CNFE_EMPR_ID = 1",
              {{"SERIE", nfe::teste::TestPki().clientSerial},
               {"SENHA", nfe::teste::TestPki().senha},
               {"SCHEMAS", platform::testing::SchemasDir()}});
    const std::string arquivo = chave + "-nfe.xml";
    t.Execute("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_XML,"
              " NTFI_ARQUIVO_XML, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_ORIGEM_NOTA, NTFI_DTA_CADASTRO,"
              " NTFI_DTA_EMISSAO, NTFI_CHAVE_ACESSO_NFE) VALUES (9001, 1, 1, 2, :XML, :ARQ, 901, 1, 0, :QUANDO,"
              " :QUANDO, :CHAVE)",
              {{"XML", platform::db::Binary{shared::ComprimirBytes({{arquivo, xml}})}},
               {"ARQ", arquivo},
               {"QUANDO", platform::db::Timestamp{shared::TFuncoes::DataServidor(conexao, true) - 1.0 / 24}},
               {"CHAVE", chave}});
    t.Commit();
  }
  platform::testing::TempDir pastas;
  const std::filesystem::path soSaib = pastas.Path() / "ana", terceiro = pastas.Path() / "joao",
                              ambos = pastas.Path() / "pedro";
  PastaDeOutroUsuario(soSaib, demo_.Path(), {"SyncSaib"});
  PastaDeOutroUsuario(terceiro, demo_.Path(), {"EnvioNFCE"});
  PastaDeOutroUsuario(ambos, demo_.Path(), {"EnvioNFCE", "SyncSaib"});
  {
    platform::IniFile servicos;
    servicos.WriteString("START", "EnvioNFCE", "1");
    servicos.Save(demo_.Path() / "servicos_zozerirorad.ini");
  }
  ProgramasDoTeste programas;
  int status = -1;
  // Waits, while `pid` runs, for its log (in `pasta`) to hold `texto`.
  const auto esperarLog = [&status](pid_t pid, const std::filesystem::path& pasta, const std::string& texto) {
    while (Log(pasta).find(texto) == std::string::npos) {
      if (waitpid(pid, &status, WNOHANG) != 0) return false;
      QThread::msleep(20);
    }
    return true;
  };
  const std::string tomadaSaib = "; serviço: Envio SaibWeb.";
  const std::string tomadaNfce = "; serviço: Envio de NFC-e.";

  const pid_t saib = Iniciar(soSaib, {"1"});
  programas.pids.push_back(saib);
  ASSERT_TRUE(esperarLog(saib, soSaib, tomadaSaib)) << "ended with " << status << ": " << Log(soSaib);
  const std::string processoSaib = "(processo " + std::to_string(saib) + ")";
  EXPECT_NE(Log(soSaib).find(kFilaTomadaPor), std::string::npos) << Log(soSaib);
  EXPECT_NE(Log(soSaib).find(processoSaib), std::string::npos) << Log(soSaib);
  EXPECT_EQ(Log(soSaib).find(tomadaNfce), std::string::npos) << "a sender its user left off: " << Log(soSaib);

  const pid_t nfce = Iniciar(demo_.Path(), {"1"});
  programas.pids.push_back(nfce);
  ASSERT_TRUE(esperarLog(nfce, demo_.Path(), tomadaNfce)) << "ended with " << status << ": " << Log();
  // The NFC-e goes out while the SaibWeb sender still runs.
  const auto autorizacoes = [&autoridade] {
    size_t n = 0;
    for (const auto& pedido : autoridade.Pedidos()) n += pedido.servico == "NFeAutorizacao4";
    return n;
  };
  while (autorizacoes() == 0) {
    ASSERT_EQ(waitpid(nfce, &status, WNOHANG), 0) << "the NFC-e sender ended: " << Log();
    QThread::msleep(20);
  }
  ASSERT_EQ(waitpid(saib, &status, WNOHANG), 0) << "the SaibWeb sender ended: " << Log(soSaib);

  // A third that would send NFC-e: refused, naming the process that does.
  const pid_t recusado = Iniciar(terceiro);
  programas.pids.push_back(recusado);
  ASSERT_EQ(waitpid(recusado, &status, 0), recusado);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kSaidaFilaOcupada);
  const std::string recusa = Log(terceiro);
  const size_t ocupada = recusa.find(std::string("Envio de NFC-e: ") + kFilaOcupada);
  ASSERT_NE(ocupada, std::string::npos) << recusa;
  EXPECT_NE(recusa.find("(processo " + std::to_string(nfce) + ")", ocupada), std::string::npos) << recusa;
  TerminarEmOrdem(nfce, Log());

  // NFC-e free, SaibWeb still held: the start sends NFC-e only and says
  // whose SaibWeb is.
  const pid_t semSaib = Iniciar(ambos, {"1"});
  programas.pids.push_back(semSaib);
  const std::string saibOcupada = std::string("Envio SaibWeb: ") + kFilaOcupada;
  ASSERT_TRUE(esperarLog(semSaib, ambos, tomadaNfce)) << "ended with " << status << ": " << Log(ambos);
  ASSERT_TRUE(esperarLog(semSaib, ambos, saibOcupada)) << "ended with " << status << ": " << Log(ambos);
  const std::string log = Log(ambos);
  EXPECT_NE(log.find(processoSaib, log.find(saibOcupada)), std::string::npos) << log;
  EXPECT_EQ(log.find(tomadaSaib), std::string::npos) << log;
  EXPECT_EQ(log.find("#Envio de SAIB - iniciado"), std::string::npos) << log;
  TerminarEmOrdem(semSaib, log, ambos);
  TerminarEmOrdem(saib, Log(soSaib), soSaib);
}

// One user's uplinker runs NFC-e and SaibWeb. Another takes NFC-e from it
// (as a start that found it silent past its bound does): only the NFC-e
// switch goes off, naming the new holder, and SaibWeb, which nobody else
// runs, goes on. When an older uplinker then takes the whole queue, it yields
// SaibWeb too, says an older version took it, and, holding nothing, ends with
// its own exit code.
TEST_F(UplinkerPrograma, ALostSenderStopsAloneAndTheProgramEndsOnlyWhenItHoldsNothing) {
  platform::testing::FakeServer saibweb;
  platform::testing::ScriptedReply aceito;
  aceito.body = R"({"sucesso":true,"mensagem":"ok","erro":null,"dados":{}})";
  saibweb.SetDefaultReply(aceito);
  {
    platform::IniFile ini = platform::IniFile::Load(demo_.Path() / "varejon.ini", platform::IniEncoding::kWin1252);
    ini.WriteString("Instalacao", "PrazoPosseFila", "3");
    ini.Save(demo_.Path() / "varejon.ini");
    platform::IniFile servicos;
    servicos.WriteString("START", "EnvioNFCE", "1");
    servicos.WriteString("START", "SyncSaib", "1");
    servicos.Save(demo_.Path() / "servicos_zozerirorad.ini");
  }
  platform::db::ConnectionParams params;
  params.database = (demo_.Path() / "varejon.fdb").string();
  const auto executar = [&params](const std::string& sql) {
    platform::db::Connection conexao = platform::db::Connection::Open(params);
    platform::db::Transaction t(conexao);
    t.Execute(sql);
    t.Commit();
  };
  executar("UPDATE CONF_SAIBWEB SET CSWE_FLG_INT_ATIVA = '1', CSWE_BASEURL = '" + saibweb.BaseUrl() + "'");
  ProgramasDoTeste programas;
  const pid_t pid = Iniciar(demo_.Path(), {"1"});
  programas.pids.push_back(pid);
  int status = -1;
  const auto esperarLog = [this, pid, &status](const std::string& texto, size_t desde) {
    while (Log().find(texto, desde) == std::string::npos) {
      if (waitpid(pid, &status, WNOHANG) != 0) return false;
      QThread::msleep(20);
    }
    return true;
  };
  ASSERT_TRUE(esperarLog("; serviço: Envio de NFC-e.", 0)) << Log();
  ASSERT_TRUE(esperarLog("#Envio de SAIB - iniciado", 0)) << Log();

  const size_t antes = Log().size();
  executar("UPDATE UPLINKER_POSSE_SERVICO SET UPPS_DETENTOR = 'outro-caixa-2', UPPS_MAQUINA = 'caixa-2', "
           "UPPS_USUARIO_SO = 'bia', UPPS_PID = 4242, UPPS_DESDE = CURRENT_TIMESTAMP, "
           "UPPS_ULTIMO_SINAL = CURRENT_TIMESTAMP, UPPS_PRAZO = 600 WHERE UPPS_SERVICO = 'NFCE'");
  const std::string perdida = std::string("Envio de NFC-e: ") + kFilaPerdida + "o usuário bia na máquina caixa-2";
  ASSERT_TRUE(esperarLog(perdida, antes)) << "ended with " << status << ": " << Log();
  ASSERT_TRUE(esperarLog("#Envio de NFCe SEFAZ - finalizado", antes)) << "ended with " << status << ": " << Log();
  ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "losing NFC-e ended SaibWeb too: " << Log();
  {
    platform::db::Connection conexao = platform::db::Connection::Open(params);
    EXPECT_EQ(platform::db::testing::Conta(conexao,
                                           "SELECT UPPS_PID FROM UPLINKER_POSSE_SERVICO WHERE UPPS_SERVICO = 'SAIBWEB'"),
              pid);
  }
  EXPECT_EQ(Log().find("#Envio de SAIB Omie - finalizado", antes), std::string::npos) << Log();

  const size_t depoisNfce = Log().size();
  executar("UPDATE UPLINKER_POSSE_FILA SET UPPF_DETENTOR = 'versao-anterior', UPPF_MAQUINA = 'caixa-9', "
           "UPPF_USUARIO_SO = 'pedro', UPPF_PID = 909, UPPF_DESDE = CURRENT_TIMESTAMP, UPPF_PRAZO = 60, "
           "UPPF_ULTIMO_SINAL = CURRENT_TIMESTAMP");
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kSaidaFilaPerdida);
  const std::string log = Log();
  const size_t cedida = log.find(std::string("Envio SaibWeb: ") + kFilaCedidaVersaoAnterior, depoisNfce);
  ASSERT_NE(cedida, std::string::npos) << log;
  EXPECT_NE(log.find("o usuário pedro na máquina caixa-9 (processo 909)", cedida), std::string::npos) << log;
}

// A shop database that dbupgrader has not brought to this version has no
// table for the senders' holds: the start is refused saying to run it, not
// with the engine's words alone.
TEST_F(UplinkerPrograma, ADatabaseNotYetUpgradedIsRefusedSayingToRunDbupgrader) {
  {
    platform::db::ConnectionParams params;
    params.database = (demo_.Path() / "varejon.fdb").string();
    platform::db::Connection conexao = platform::db::Connection::Open(params);
    platform::db::Transaction t(conexao);
    t.Execute("DROP TABLE UPLINKER_POSSE_SERVICO");
    t.Commit();
    platform::IniFile servicos;
    servicos.WriteString("START", "EnvioNFCE", "1");
    servicos.Save(demo_.Path() / "servicos_zozerirorad.ini");
  }
  const pid_t pid = Iniciar();
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kSaidaFilaNaoVerificada);
  EXPECT_NE(Log().find(std::string(kFilaNaoVerificada) + kBancoSemTabelaPosse), std::string::npos) << Log();
}

// The session may end while the program is still starting: the database
// engine loading (which puts handlers of its own on the signal), the window
// not made yet. The signal then waits for the program's handler and the run
// ends as it does later.
TEST_F(UplinkerPrograma, ATerminationSignalDuringStartUpEndsTheRunInOrder) {
  const pid_t pid = Iniciar();
  int status = -1;
  // Once one of the two, always one of the two: the poll cannot miss it.
  while (!TermHeldOrCaught(pid)) {
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended by itself";
    QThread::usleep(500);
  }
  TerminarEmOrdem(pid, "");
}

}  // namespace
}  // namespace transmitter
