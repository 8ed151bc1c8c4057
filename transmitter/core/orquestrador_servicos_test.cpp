/*
 * Exercises the orchestrator that starts and stops the transmitter's worker threads, with a fake
 * window panel, scripted dialogs, a recording tray icon and a temporary log folder around it. A
 * switch change in the panel calls the orchestrator, which builds workers through the fixture's
 * factories. What happens off the test's thread, a worker ending or the dashboard probe answering,
 * comes back as a task on `ui_`, so nothing of it is seen until the test pumps that queue. Most
 * checks therefore follow one path: flip a switch, release the held worker, pump, then look at
 * references, switches, log and dialogs.
 */
#include "transmitter/core/orquestrador_servicos.h"
#include "transmitter/workers/testing/passagem_imediata.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <array>
#include <atomic>
#include <condition_variable>
#include <future>
#include <thread>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/text_file.h"
#include "platform/testing/temp_dir.h"

namespace transmitter {
namespace {

using namespace std::chrono_literals;

// A worker whose first pass holds until the test lets it go, as a real pass
// that is still sending when the switch goes off.
class PassoPreso : public transmitter::testing::WorkerDePassagemImediata {
 public:
  // Keeps its own copy of the start data, so that a test can read back the log path, counters file
  // and interval the orchestrator chose for this worker.
  PassoPreso(std::string nome, const InicioWorker& inicio, bool segurar)
      : WorkerDePassagemImediata(std::move(nome), inicio.postToUi), inicio_(inicio), segurar_(segurar) {}
  // The thread has to be joined here, while `mutex_` and `mudou_` still exist, because RunOnePass
  // uses them. A pass that is still held would keep the join waiting: Liberar is what opens it.
  ~PassoPreso() override { StopAndJoin(); }

  // The wait gives up the mutex, which is what lets AguardarPasso see `emPasso_` and Liberar
  // change `segurar_`. Nothing sets `segurar_` back to true, so once released, later passes go
  // straight through.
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
  // Meant for a held worker. One that is not held keeps the mutex from setting `emPasso_` to
  // clearing it, so this call could not see it inside a pass and would give false after 60
  // seconds.
  bool AguardarPasso() {
    std::unique_lock lock(mutex_);
    return mudou_.wait_for(lock, 60s, [this] { return emPasso_; });
  }
  const InicioWorker& Inicio() const { return inicio_; }

 private:
  InicioWorker inicio_;
  std::mutex mutex_;
  std::condition_variable mudou_;
  // Guarded by `mutex_`, as is `emPasso_`. It is set per worker at construction, so changing the
  // fixture's `segurar` later does not release a worker that already exists.
  bool segurar_;
  bool emPasso_ = false;
};

// A worker that ends by itself before its first cycle, as one whose database
// connection failed at start.
class SaiSozinho : public ServiceWorker {
 public:
  SaiSozinho(std::string nome, const InicioWorker& inicio) : ServiceWorker(std::move(nome), inicio.postToUi) {}
  ~SaiSozinho() override { StopAndJoin(); }
  void RunOnePass() override {}

 protected:
  void Iniciar() override { Terminate(); }
};

// The main window's switches: an event only on a change, as the real ones.
class PainelTeste : public PainelServicos {
 public:
  explicit PainelTeste(platform::TaskQueue& ui) : ui_(ui) {}
  // Not owned. It must point at the current orchestrator before a switch changes, and be set again
  // whenever a test replaces the orchestrator.
  OrquestradorServicos* orquestrador = nullptr;
  int estatistica = 0;

  bool Ligado(Servico s) const override { return ligado_[static_cast<size_t>(s)]; }
  // The new state is stored before the orchestrator is called, because Iniciar may turn the same
  // switch back off before it returns. With the old state still in place, that nested call would
  // look like no change and be dropped. An exception from Iniciar passes through to the caller.
  void Ligar(Servico s, bool ligado) override {
    if (ligado_[static_cast<size_t>(s)] == ligado) return;
    ligado_[static_cast<size_t>(s)] = ligado;
    if (ligado) {
      orquestrador->Iniciar(s);
    } else {
      orquestrador->Parar(s);
    }
  }
  void HabilitarEstatistica() override { ++estatistica; }
  void ProcessarMensagens() override {
    // The slot is emptied before the callback runs. A callback that itself waits, and so pumps
    // again, is not entered twice, and it may put a new callback in the slot for the next pump.
    if (duranteEspera) std::exchange(duranteEspera, nullptr)();
    ui_.RunPending();
  }
  // Runs once in the next message pump, as a user's click during a wait.
  std::function<void()> duranteEspera;

 private:
  platform::TaskQueue& ui_;
  // Indexed by the numeric value of Servico, so a new service needs a larger array.
  std::array<bool, 4> ligado_{};
};

class OrquestradorServicosTest : public ::testing::Test {
 protected:
  // `log_` takes its path from `pasta_` and `painel_` refers to `ui_`, so both sources must stay
  // declared ahead of their users.
  OrquestradorServicosTest() : log_(pasta_ / "log_zozerirorad.txt"), painel_(ui_) {}

  // The settings every orchestrator here shares: folder, log, dialogs, tray
  // and the window's thread.
  ConfigOrquestrador ConfigBase() {
    ConfigOrquestrador config;
    config.pastaPrograma = pasta_.Path();
    config.log = &log_;
    config.dialogs = &dialogs_;
    config.tray = &tray_;
    config.postToUi = ui_.Poster();
    return config;
  }

  // The lambdas read the fixture's fields when they are called, so a test may change `omie`,
  // `saib`, `intervalo` or `segurar` after this and the next start sees it. `semNfce` and
  // `motivoSyncOmie` are looked at here, once, and must be set beforehand.
  void Criar() {
    ConfigOrquestrador config = ConfigBase();
    config.omieAtivo = [this] { return omie; };
    config.saibWebAtivo = [this] { return saib; };
    config.dashboardAtivo = [this] { return dashboardAtivo; };
    config.dashboardOnline = [this] { return dashboardOnline; };
    config.lerIntervaloOmie = [this] { return intervalo; };
    auto fabrica = [this](const char* nome) {
      return [this, nome](const InicioWorker& inicio) -> std::unique_ptr<ServiceWorker> {
        // A worker that ends by itself is not recorded in `criados`, whose entries are all
        // PassoPreso.
        if (saemSozinhos.count(nome) != 0) return std::make_unique<SaiSozinho>(nome, inicio);
        auto worker = std::make_unique<PassoPreso>(nome, inicio, segurar);
        criados.push_back(worker.get());
        return worker;
      };
    };
    config.fabricas = {fabrica("TEnviaNFCE"), fabrica("TEnviaOMIE"), fabrica("TSyncOmie"), fabrica("TEnviaSAIB"),
                       fabrica("TEnviaAPP")};
    if (semNfce) config.fabricas.nfce = nullptr;
    if (!motivoSyncOmie.empty()) {
      config.fabricas.syncOmie = [this](const InicioWorker&) -> std::unique_ptr<ServiceWorker> {
        throw std::runtime_error(motivoSyncOmie);
      };
    }
    orquestrador_ = std::make_unique<OrquestradorServicos>(std::move(config), painel_);
    // The panel and the orchestrator need each other: the panel goes in by reference above, and
    // the way back is closed here, before a test touches a switch.
    painel_.orquestrador = orquestrador_.get();
  }

  // Turns the dashboard switch on and lets its probe, which runs off this
  // thread, come back with its outcome.
  void LigarDashboard() {
    // When the orchestrator refuses the dashboard without probing, the condition already holds and
    // the wait returns at once.
    painel_.Ligar(Servico::kDashboard, true);
    EXPECT_TRUE(Aguardar([this] { return !orquestrador_->SondandoDashboard(); }));
  }

  // A log that cannot be read counts as empty text, so checks that a line is absent also pass when
  // nothing was written.
  std::string Log() const { return platform::ReadTextFile(pasta_ / "log_zozerirorad.txt").value_or(""); }
  // Runs end notifications until `pronto` holds (a minute at most: generous
  // for a loaded machine, and a wait that holds ends at once).
  bool Aguardar(const std::function<bool()>& pronto) {
    // The condition is tested before each task, so the wait stops at the first task that makes it
    // true and leaves later ones queued. Tasks run on the calling thread, which plays the window's
    // thread.
    const auto limite = std::chrono::steady_clock::now() + 60s;
    while (!pronto()) {
      if (std::chrono::steady_clock::now() > limite) return false;
      ui_.RunOne(10ms);
    }
    return true;
  }
  // Needs a living worker. Tests save the text before the worker ends, to look for its end line
  // afterwards.
  static std::string Id(const ServiceWorker* w) { return std::to_string(w->ThreadId()); }

  bool omie = false;
  bool saib = false;
  bool dashboardAtivo = true;
  bool dashboardOnline = true;
  int intervalo = 5;
  bool segurar = false;
  bool semNfce = false;
  // Not empty: the Omie synchronisation's factory fails with this reason.
  std::string motivoSyncOmie;
  // Workers (by class name) that end by themselves at start.
  std::set<std::string> saemSozinhos;
  // In order of creation and not owned: the orchestrator holds the workers. An entry dangles once
  // the end of its worker has been handled, so a test that goes on after that clears the list or
  // avoids the old entries.
  std::vector<PassoPreso*> criados;

  platform::testing::TempDir pasta_;
  platform::LogWriter log_;
  platform::TaskQueue ui_;
  platform::ScriptedDialogs dialogs_;
  platform::RecordingTrayIcon tray_;
  PainelTeste painel_;
  // Declared last so that it is destroyed first: its workers stop while the panel, queue, log and
  // dialogs it uses are still there.
  std::unique_ptr<OrquestradorServicos> orquestrador_;
};

// Holds both workers in their pass so that the state between the request to stop and the real end
// can be looked at. The SEFAZ sender is created first, the Omie one second.
TEST_F(OrquestradorServicosTest, NfceWithOmieStartsTwoWorkersAndEachEndsWithItsOwnLine) {
  omie = true;
  segurar = true;
  Criar();
  painel_.Ligar(Servico::kNfce, true);
  ASSERT_EQ(criados.size(), 2u);
  PassoPreso* nfce = criados[0];
  PassoPreso* omieNfce = criados[1];
  EXPECT_EQ(orquestrador_->Worker(Referencia::kNfce), nfce);
  EXPECT_EQ(orquestrador_->Worker(Referencia::kOmieNfce), omieNfce);
  EXPECT_EQ(nfce->Inicio().arquivoLog, pasta_ / "log_nfce_zozerirorad.txt");
  EXPECT_EQ(omieNfce->Inicio().arquivoLog, pasta_ / "log_nfce_omie_zozerirorad.txt");
  EXPECT_EQ(nfce->Inicio().arquivoContadores, pasta_ / "status_zozerirorad.txt");
  EXPECT_TRUE(tray_.Visivel());
  EXPECT_TRUE(tray_.Animado());
  EXPECT_GE(painel_.estatistica, 1);
  // Taken now because the workers are gone by the time their end lines are checked.
  const std::string idNfce = Id(nfce), idOmie = Id(omieNfce);
  EXPECT_NE(Log().find("#Envio de NFCe SEFAZ - iniciado:" + idNfce + "#"), std::string::npos);
  EXPECT_NE(Log().find("#Envio de NFCe Omie - iniciado:" + idOmie + "#"), std::string::npos);

  // Turning the switch off asks both workers to stop but does not wait. They are still held, and
  // no end has been handled, so the pointers stay valid for the calls below.
  painel_.Ligar(Servico::kNfce, false);
  EXPECT_TRUE(nfce->Terminated());
  EXPECT_TRUE(omieNfce->Terminated());
  nfce->Liberar();
  omieNfce->Liberar();
  ASSERT_TRUE(Aguardar([&] { return !orquestrador_->AlgumaReferencia(); }));
  EXPECT_NE(Log().find("#Envio de NFCe SEFAZ - finalizado:" + idNfce + "#"), std::string::npos);
  EXPECT_NE(Log().find("#Envio de NFCe Omie - finalizado:" + idOmie + "#"), std::string::npos);
  EXPECT_FALSE(tray_.Visivel());
  EXPECT_FALSE(tray_.Animado());
}

TEST_F(OrquestradorServicosTest, SwitchedOffAndOnWhileEndingTheNewWorkerStartsOnlyAfterTheOldOneEnded) {
  segurar = true;
  Criar();
  painel_.Ligar(Servico::kNfce, true);
  ASSERT_EQ(criados.size(), 1u);
  PassoPreso* primeiro = criados[0];
  // Makes sure the worker is inside its pass when the switch goes off; otherwise it might end
  // before a first pass and the overlap under test would not exist.
  ASSERT_TRUE(primeiro->AguardarPasso());
  const std::string idPrimeiro = Id(primeiro);
  painel_.Ligar(Servico::kNfce, false);
  // Applies to workers built from now on. The first one carries its own flag and stays held until
  // Liberar.
  segurar = false;
  painel_.Ligar(Servico::kNfce, true);
  // The reference still points at the ending worker: no second one over it.
  EXPECT_EQ(criados.size(), 1u);
  EXPECT_EQ(orquestrador_->Worker(Referencia::kNfce), primeiro);

  primeiro->Liberar();
  // Handling the first worker's end is what starts the second, so the pump itself has to bring
  // `criados` to 2.
  ASSERT_TRUE(Aguardar([&] { return criados.size() == 2; }));
  PassoPreso* segundo = criados[1];
  EXPECT_EQ(orquestrador_->Worker(Referencia::kNfce), segundo);
  // The generation counts workers started for this reference: 1 for the first, 2 for its
  // successor.
  EXPECT_EQ(orquestrador_->Geracao(Referencia::kNfce), 2u);
  const std::string log = Log();
  const size_t fim = log.find("#Envio de NFCe SEFAZ - finalizado:" + idPrimeiro + "#");
  const size_t inicio = log.find("#Envio de NFCe SEFAZ - iniciado:" + Id(segundo) + "#");
  ASSERT_NE(fim, std::string::npos);
  ASSERT_NE(inicio, std::string::npos);
  // The position in the log gives the order of events: the first worker's end line must come
  // before the second one's start line.
  EXPECT_LT(fim, inicio);

  const std::string idSegundo = Id(segundo);
  orquestrador_->PararTodosEAguardar();
  EXPECT_FALSE(orquestrador_->AlgumaReferencia());
  EXPECT_FALSE(painel_.Ligado(Servico::kNfce));
  EXPECT_NE(Log().find("#Envio de NFCe SEFAZ - finalizado:" + idSegundo + "#"), std::string::npos);
  const auto aguardes = dialogs_.Aguardes();
  // One closing gives two wait-box records, the first showing the text and the second hiding it.
  ASSERT_EQ(aguardes.size(), 2u);
  EXPECT_EQ(aguardes[0].texto, "Finalizando...");
  EXPECT_TRUE(aguardes[0].mostrar);
  EXPECT_FALSE(aguardes[1].mostrar);
}

TEST_F(OrquestradorServicosTest, OffThenOnCancelsNothingWhenSwitchedOffAgainBeforeTheEnd) {
  segurar = true;
  Criar();
  painel_.Ligar(Servico::kNfce, true);
  PassoPreso* primeiro = criados.at(0);
  painel_.Ligar(Servico::kNfce, false);
  painel_.Ligar(Servico::kNfce, true);
  painel_.Ligar(Servico::kNfce, false);  // the pending start goes with the switch
  primeiro->Liberar();
  ASSERT_TRUE(Aguardar([&] { return !orquestrador_->AlgumaReferencia(); }));
  // Runs whatever is still queued, so that a start left pending would show up as a second entry in
  // `criados`.
  ui_.RunPending();
  EXPECT_EQ(criados.size(), 1u);
}

TEST_F(OrquestradorServicosTest, ClosingStopsAWorkerWhoseSwitchIsOffAndWaitsForAllFive) {
  omie = true;
  saib = true;
  Criar();
  painel_.Ligar(Servico::kNfce, true);
  painel_.Ligar(Servico::kSaib, true);
  LigarDashboard();
  orquestrador_->IniciarSyncOmie();  // started directly, its switch stays off
  // NFC-e gives two workers because Omie is active; SAIB, dashboard and the Omie synchronisation
  // give one each, 2 + 1 + 1 + 1 = 5.
  ASSERT_EQ(criados.size(), 5u);
  EXPECT_FALSE(painel_.Ligado(Servico::kSyncOmie));
  // The synchronisation has a worker but its switch is off, so stopping by switches alone would
  // leave it running. Its end line is among those checked below.
  orquestrador_->PararTodosEAguardar();
  EXPECT_FALSE(orquestrador_->AlgumaReferencia());
  const std::string log = Log();
  for (const char* linha : {"#Envio de NFCe SEFAZ - finalizado:", "#Envio de NFCe Omie - finalizado:",
                            "#Sincronismo OMIE - finalizado:", "#Envio de SAIB Omie - finalizado:",
                            "#Sincronismo Dashboard - finalizado:"}) {
    EXPECT_NE(log.find(linha), std::string::npos) << linha;
  }
  for (Servico s : {Servico::kNfce, Servico::kSaib, Servico::kDashboard, Servico::kSyncOmie}) {
    EXPECT_FALSE(painel_.Ligado(s));
  }
}

TEST_F(OrquestradorServicosTest, ASwitchTurnedOnDuringAWaitGoesBackOffInsteadOfStartingAWorker) {
  omie = true;
  segurar = true;
  Criar();
  // Lets every running worker finish its pass.
  auto liberarVivos = [&] {
    for (Referencia r : {Referencia::kNfce, Referencia::kOmieNfce, Referencia::kSyncOmie, Referencia::kSaib,
                         Referencia::kDashboard}) {
      if (auto* w = static_cast<PassoPreso*>(orquestrador_->Worker(r))) w->Liberar();
    }
  };
  painel_.Ligar(Servico::kNfce, true);
  LigarDashboard();
  ASSERT_EQ(criados.size(), 3u);
  // Runs from inside the wait of ForcarSincronismo. The workers are released only after the two
  // switches are flipped, so the wait is certainly still going on when the clicks arrive.
  painel_.duranteEspera = [&] {
    painel_.Ligar(Servico::kSaib, true);
    painel_.Ligar(Servico::kNfce, true);
    liberarVivos();
  };
  orquestrador_->ForcarSincronismo();
  EXPECT_FALSE(painel_.Ligado(Servico::kNfce));
  EXPECT_FALSE(painel_.Ligado(Servico::kSaib));
  EXPECT_FALSE(orquestrador_->ReferenciaDefinida(Referencia::kNfce));
  EXPECT_TRUE(painel_.Ligado(Servico::kSyncOmie));
  // Three workers before (SEFAZ, Omie NFC-e, dashboard) plus one synchronisation make 4. A start
  // from either click would make it at least 5.
  EXPECT_EQ(criados.size(), 4u);  // only the new synchronisation

  // The new synchronisation was also built with `segurar` true, so closing would wait on it for
  // good unless it is released during the wait.
  painel_.duranteEspera = [&] {
    painel_.Ligar(Servico::kNfce, true);
    liberarVivos();
  };
  orquestrador_->PararTodosEAguardar();
  EXPECT_FALSE(painel_.Ligado(Servico::kNfce));
  EXPECT_EQ(criados.size(), 4u);
  EXPECT_FALSE(orquestrador_->AlgumaReferencia());
}

// A switch is the live state of its service: a worker that ends without
// being asked to (its connection failed at start) puts its switch back off;
// the Omie NFC-e sender ending alone leaves NFC-e sending on.
TEST_F(OrquestradorServicosTest, AWorkerThatEndsByItselfPutsItsSwitchBackOff) {
  struct Caso {
    const char* sozinho;
    Servico servico;
    Referencia referencia;
    bool switchFica;
  };
  const Caso casos[] = {
      {"TEnviaNFCE", Servico::kNfce, Referencia::kNfce, false},
      {"TEnviaOMIE", Servico::kNfce, Referencia::kOmieNfce, true},
      {"TSyncOmie", Servico::kSyncOmie, Referencia::kSyncOmie, false},
      {"TEnviaSAIB", Servico::kSaib, Referencia::kSaib, false},
      {"TEnviaAPP", Servico::kDashboard, Referencia::kDashboard, false},
  };
  omie = true;
  saib = true;
  // Each case gets a new orchestrator over the same panel. The switches must be off again by the
  // end of a case, or the next Ligar would be no change and start nothing.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sozinho);
    saemSozinhos = {c.sozinho};
    criados.clear();
    Criar();
    if (c.servico == Servico::kDashboard) {
      LigarDashboard();
    } else {
      painel_.Ligar(c.servico, true);
    }
    ASSERT_TRUE(Aguardar([&] { return !orquestrador_->ReferenciaDefinida(c.referencia); }));
    EXPECT_EQ(painel_.Ligado(c.servico), c.switchFica);
    if (c.servico == Servico::kNfce) {
      // The partner lives and ends with the NFC-e switch.
      const Referencia parceiro = c.referencia == Referencia::kNfce ? Referencia::kOmieNfce : Referencia::kNfce;
      // When the SEFAZ sender ends alone its switch goes off, which asks the Omie sender to stop
      // too. That end arrives as a later task, so it needs a wait of its own.
      if (c.switchFica) {
        EXPECT_TRUE(orquestrador_->ReferenciaDefinida(parceiro));
      } else {
        EXPECT_TRUE(Aguardar([&] { return !orquestrador_->ReferenciaDefinida(parceiro); }));
      }
    } else {
      EXPECT_FALSE(orquestrador_->AlgumaReferencia());
      EXPECT_FALSE(tray_.Visivel());
    }
    orquestrador_->PararTodosEAguardar();
    // Destroyed before the next case so that two orchestrators do not exist side by side. The
    // panel's pointer is stale until Criar sets it, and no switch is touched in between.
    orquestrador_.reset();
  }
}

// Each service's worker writes its own log, and the shell log carries its
// start and end lines with the worker's thread id.
TEST_F(OrquestradorServicosTest, EachServiceLogsItsStartAndEndWithTheWorkersThreadId) {
  struct Caso {
    Servico servico;
    Referencia referencia;
    const char* log;
    const char* iniciado;
    const char* finalizado;
  };
  // The start and end texts are listed separately because they do not share one service name: SAIB
  // starts as "#Envio de SAIB" and ends as "#Envio de SAIB Omie".
  const Caso casos[] = {
      {Servico::kNfce, Referencia::kNfce, "log_nfce_zozerirorad.txt", "#Envio de NFCe SEFAZ - iniciado:",
       "#Envio de NFCe SEFAZ - finalizado:"},
      {Servico::kSyncOmie, Referencia::kSyncOmie, "log_sincronismo_omie_zozerirorad.txt",
       "#Sincronismo OMIE - iniciado:", "#Sincronismo OMIE - finalizado:"},
      {Servico::kSaib, Referencia::kSaib, "log_sincronismo_saibweb.txt", "#Envio de SAIB - iniciado:",
       "#Envio de SAIB Omie - finalizado:"},
      {Servico::kDashboard, Referencia::kDashboard, "log_dashboard.txt", "#Sincronismo DASHBOARD - iniciado:",
       "#Sincronismo Dashboard - finalizado:"},
  };
  omie = true;
  saib = true;
  Criar();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.log);
    // Makes `criados[0]` the worker of this case. NFC-e adds the Omie sender after it, as entry 1.
    criados.clear();
    if (c.servico == Servico::kDashboard) {
      LigarDashboard();
    } else {
      painel_.Ligar(c.servico, true);
    }
    ASSERT_FALSE(criados.empty());
    PassoPreso* worker = criados[0];
    ASSERT_EQ(orquestrador_->Worker(c.referencia), worker);
    EXPECT_EQ(worker->Inicio().arquivoLog, pasta_ / c.log);
    EXPECT_EQ(worker->Inicio().arquivoContadores, pasta_ / "status_zozerirorad.txt");
    const std::string id = Id(worker);
    painel_.Ligar(c.servico, false);
    ASSERT_TRUE(Aguardar([&] { return !orquestrador_->AlgumaReferencia(); }));
    EXPECT_NE(Log().find(c.iniciado + id + "#"), std::string::npos);
    EXPECT_NE(Log().find(c.finalizado + id + "#"), std::string::npos);
  }
}

// A dashboard worker that cannot be built: the reason shown as an error, the
// switch left on, nothing running.
TEST_F(OrquestradorServicosTest, ADashboardWorkerThatCannotBeBuiltIsShownWithItsReason) {
  ConfigOrquestrador config = ConfigBase();
  config.dashboardAtivo = [] { return true; };
  config.dashboardOnline = [] { return true; };
  config.fabricas.dashboard = [](const InicioWorker&) -> std::unique_ptr<ServiceWorker> {
    throw std::runtime_error("token do dashboard ausente");
  };
  orquestrador_ = std::make_unique<OrquestradorServicos>(std::move(config), painel_);
  painel_.orquestrador = orquestrador_.get();
  // The worker is built once the probe has answered, not inside Ligar, so there is no caller to
  // receive the exception and the reason becomes an alert.
  LigarDashboard();
  EXPECT_TRUE(painel_.Ligado(Servico::kDashboard));
  EXPECT_FALSE(orquestrador_->AlgumaReferencia());
  EXPECT_FALSE(tray_.Visivel());
  const auto alertas = dialogs_.Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_EQ(alertas[0].mensagem, "token do dashboard ausente");
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaErro);
}

TEST_F(OrquestradorServicosTest, OmieSyncWithoutOmieTurnsItselfOffWithNoWorkerAndNoLine) {
  Criar();
  painel_.Ligar(Servico::kSyncOmie, true);
  // The switch went on and came back off within the one Ligar call above; no pumping is needed to
  // see it.
  EXPECT_FALSE(painel_.Ligado(Servico::kSyncOmie));
  EXPECT_TRUE(criados.empty());
  EXPECT_EQ(Log().find("Sincronismo OMIE"), std::string::npos);
}

TEST_F(OrquestradorServicosTest, OmieIntervalBelowOneMinuteIsTakenAsFive) {
  omie = true;
  Criar();
  // Pairs of the value read and the value used: 0 and -3 fall back to 5, 1 is the lowest value
  // kept, and 7 passes unchanged.
  const std::pair<int, int> casos[] = {{0, 5}, {-3, 5}, {1, 1}, {7, 7}};
  for (auto [lido, usado] : casos) {
    SCOPED_TRACE(lido);
    // The interval is read again at each start, so one orchestrator serves all the cases.
    intervalo = lido;
    criados.clear();
    painel_.Ligar(Servico::kSyncOmie, true);
    ASSERT_EQ(criados.size(), 1u);
    EXPECT_EQ(criados[0]->Inicio().intervaloMinutos, usado);
    EXPECT_EQ(criados[0]->Inicio().arquivoLog, pasta_ / "log_sincronismo_omie_zozerirorad.txt");
    painel_.Ligar(Servico::kSyncOmie, false);
    ASSERT_TRUE(Aguardar([&] { return !orquestrador_->AlgumaReferencia(); }));
  }
  EXPECT_EQ(OrquestradorServicos::IntervaloOmieEfetivo(0), 5);
}

TEST_F(OrquestradorServicosTest, SaibWebStartsOnlyWhenActiveAndNeverStopsTheCountersTimer) {
  Criar();
  painel_.Ligar(Servico::kNfce, true);
  // Counts the calls to HabilitarEstatistica so far. A start that creates no worker must leave it
  // alone, and one that does must raise it.
  const int antes = painel_.estatistica;
  painel_.Ligar(Servico::kSaib, true);  // not active: stays on with no worker
  EXPECT_TRUE(painel_.Ligado(Servico::kSaib));
  EXPECT_FALSE(orquestrador_->ReferenciaDefinida(Referencia::kSaib));
  EXPECT_EQ(painel_.estatistica, antes);
  // Needed before the next attempt: the panel passes on changes only, so turning on a switch that
  // is already on would start nothing.
  painel_.Ligar(Servico::kSaib, false);

  saib = true;
  painel_.Ligar(Servico::kSaib, true);
  ASSERT_TRUE(orquestrador_->ReferenciaDefinida(Referencia::kSaib));
  EXPECT_EQ(static_cast<PassoPreso*>(orquestrador_->Worker(Referencia::kSaib))->Inicio().arquivoLog, pasta_ / "log_sincronismo_saibweb.txt");
  EXPECT_GT(painel_.estatistica, antes);
  EXPECT_NE(Log().find("#Envio de SAIB - iniciado:"), std::string::npos);
  orquestrador_->PararTodosEAguardar();
}

TEST_F(OrquestradorServicosTest, DashboardThatDoesNotAnswerIsLoggedShownAndSwitchedOff) {
  dashboardOnline = false;
  Criar();
  LigarDashboard();
  EXPECT_FALSE(painel_.Ligado(Servico::kDashboard));
  EXPECT_TRUE(criados.empty());
  EXPECT_NE(Log().find("#Sincronismo DASHBOARD - servidor dashboard não respondeu ao comando de inicialização#"),
            std::string::npos);
  const auto alertas = dialogs_.Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_EQ(alertas[0].mensagem, "O servidor dashboard não respondeu ao comando de inicialização.");
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaErro);
}

// Adds nothing to the fixture; it gives the probe's test a suite name of its own, which gtest can
// filter on.
class OrquestradorSondaDashboardTest : public OrquestradorServicosTest {};

// Holds the probe's answer back with a shared future, so that the switch can be turned off while
// the question is still open.
TEST_F(OrquestradorSondaDashboardTest, RunsOffTheWindowsThreadAndASwitchTurnedOffMeanwhileStartsNothing) {
  std::promise<void> liberar;
  std::shared_future<void> liberado = liberar.get_future().share();
  std::atomic<bool> outraThread{false};
  const std::thread::id janela = std::this_thread::get_id();
  Criar();
  // Rebuilt with a probe that holds until the test lets it answer.
  ConfigOrquestrador config = ConfigBase();
  config.dashboardAtivo = [] { return true; };
  // Captures locals of the test by reference, so the probe has to finish before the test returns.
  // If it ran on the window's thread, the wait inside would block Ligar and `set_value` would not
  // be reached.
  config.dashboardOnline = [&] {
    outraThread = std::this_thread::get_id() != janela;
    liberado.wait();
    return true;
  };
  orquestrador_ = std::make_unique<OrquestradorServicos>(std::move(config), painel_);
  // The assignment above destroyed the orchestrator Criar built, so the panel must be pointed at
  // the new one before the switch is used.
  painel_.orquestrador = orquestrador_.get();
  painel_.Ligar(Servico::kDashboard, true);
  // Back at once, the switch on and its outcome to come.
  EXPECT_TRUE(orquestrador_->SondandoDashboard());
  EXPECT_TRUE(painel_.Ligado(Servico::kDashboard));
  painel_.Ligar(Servico::kDashboard, false);
  // Released after the switch is off: the probe answers that the server is online, and that late
  // answer must bring neither a worker nor an alert.
  liberar.set_value();
  EXPECT_TRUE(Aguardar([this] { return !orquestrador_->SondandoDashboard(); }));
  EXPECT_TRUE(outraThread);
  EXPECT_FALSE(orquestrador_->ReferenciaDefinida(Referencia::kDashboard));
  EXPECT_FALSE(painel_.Ligado(Servico::kDashboard));
  EXPECT_TRUE(dialogs_.Alertas().empty());
}

TEST_F(OrquestradorServicosTest, DashboardNotAuthorisedForTheCompanyIsLoggedShownAndSwitchedOffBeforeTheProbe) {
  // The server would still answer, as `dashboardOnline` stays true, so the refusal comes from the
  // authorisation alone.
  dashboardAtivo = false;
  Criar();
  LigarDashboard();
  EXPECT_FALSE(painel_.Ligado(Servico::kDashboard));
  EXPECT_TRUE(criados.empty());
  EXPECT_NE(Log().find("#Dashboard não ativa para esta empresa# - O seu Varejon não tem autorização para sincronizar "
                       "as vendas com o aplicativo."),
            std::string::npos);
  EXPECT_EQ(Log().find("não respondeu"), std::string::npos);
  const auto alertas = dialogs_.Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_EQ(alertas[0].mensagem, "O seu Varejon não tem autorização para sincronizar as vendas com o aplicativo.");
}

TEST_F(OrquestradorServicosTest, AWorkerMissingFromThisBuildStartsNothing) {
  // Must come before Criar, which then leaves the SEFAZ factory empty. The switch may go on, but
  // there is nothing to build, log or show in the tray.
  semNfce = true;
  Criar();
  painel_.Ligar(Servico::kNfce, true);
  EXPECT_TRUE(criados.empty());
  EXPECT_FALSE(orquestrador_->AlgumaReferencia());
  EXPECT_EQ(Log().find("iniciado"), std::string::npos);
  EXPECT_FALSE(tray_.Visivel());
}

TEST_F(OrquestradorServicosTest, ForcedSynchronisationRestartsOnlyTheOmieSynchronisation) {
  omie = true;
  saib = true;
  Criar();
  painel_.Ligar(Servico::kNfce, true);
  painel_.Ligar(Servico::kSaib, true);
  painel_.Ligar(Servico::kSyncOmie, true);
  LigarDashboard();
  ServiceWorker* dashboard = orquestrador_->Worker(Referencia::kDashboard);
  const uint64_t geracaoSync = orquestrador_->Geracao(Referencia::kSyncOmie);
  const uint64_t geracaoDashboard = orquestrador_->Geracao(Referencia::kDashboard);
  const size_t criadosAntes = criados.size();
  EXPECT_EQ(geracaoSync, 1u);
  // Changed while the old synchronisation runs, so that finding 9 in the last worker proves it was
  // built anew with the current setting.
  intervalo = 9;
  orquestrador_->ForcarSincronismo();
  EXPECT_FALSE(painel_.Ligado(Servico::kNfce));
  EXPECT_FALSE(painel_.Ligado(Servico::kSaib));
  EXPECT_TRUE(painel_.Ligado(Servico::kSyncOmie));
  EXPECT_FALSE(orquestrador_->ReferenciaDefinida(Referencia::kNfce));
  EXPECT_FALSE(orquestrador_->ReferenciaDefinida(Referencia::kOmieNfce));
  EXPECT_FALSE(orquestrador_->ReferenciaDefinida(Referencia::kSaib));
  ASSERT_TRUE(orquestrador_->ReferenciaDefinida(Referencia::kSyncOmie));
  // The allocator may hand the freed worker's address to its successor: the
  // generation tells a restart.
  EXPECT_EQ(orquestrador_->Geracao(Referencia::kSyncOmie), geracaoSync + 1);
  // Five workers ran before; one more, the new synchronisation, makes 6. The dashboard keeps its
  // generation and address, so it was not restarted.
  EXPECT_EQ(criados.size(), criadosAntes + 1);
  EXPECT_EQ(criados.back()->Inicio().intervaloMinutos, 9);
  EXPECT_EQ(orquestrador_->Geracao(Referencia::kDashboard), geracaoDashboard);
  EXPECT_EQ(orquestrador_->Worker(Referencia::kDashboard), dashboard);
  EXPECT_FALSE(dashboard->Terminated());
  const auto aguardes = dialogs_.Aguardes();
  ASSERT_EQ(aguardes.size(), 2u);
  EXPECT_EQ(aguardes[0].texto,
            "Preparando para iniciar o sincronismo!\rFinalizando o processo de envio de NFC-e para SEFAZ e para o "
            "OMIE...");
  orquestrador_->PararTodosEAguardar();
}

// What the user can still do while the forced synchronisation waits for the
// senders to end: close the program, or ask for the synchronisation again
// from the settings window. Either way one wait ends and nothing starts that
// no one waits for.
TEST_F(OrquestradorServicosTest, AForcedSynchronisationInterruptedDuringItsWait) {
  struct Caso {
    const char* nome;
    bool fecha;            // the program closes during the wait; otherwise "Sincronizar AGORA!" again
    bool syncDepois;       // an Omie synchronisation runs afterwards
    size_t workersDepois;  // workers created in all
  };
  const Caso casos[] = {
      {"closed meanwhile", true, false, 3},
      {"asked again meanwhile", false, true, 4},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    criados.clear();
    omie = true;
    // Set again for each case because the callback below turns it off, and the wait under test
    // needs workers that are still held.
    segurar = true;
    Criar();
    painel_.Ligar(Servico::kNfce, true);
    painel_.Ligar(Servico::kSyncOmie, true);
    ASSERT_EQ(criados.size(), 3u);
    // A wait that never ends fails the case instead of hanging the run.
    int bombas = 0;
    std::function<void()> vigia = [&] {
      // The limit allows 3000 pumps of at least 1 ms each. The throw comes before the slot is
      // filled again, so the guard does not fire a second time while the exception unwinds.
      if (++bombas > 3000) throw std::runtime_error("a espera não termina");
      painel_.duranteEspera = vigia;
      std::this_thread::sleep_for(1ms);
    };
    painel_.duranteEspera = [&] {
      for (PassoPreso* w : criados) w->Liberar();
      // Workers made from here on run free: the ones above are freed once
      // they end, so nothing may reach them through `criados` afterwards.
      segurar = false;
      // Armed before the nested call, since that call pumps its own wait, and again after it
      // returns, for the outer wait that is still going on.
      painel_.duranteEspera = vigia;
      if (caso.fecha) {
        orquestrador_->PararTodosEAguardar();
      } else {
        orquestrador_->ForcarSincronismo();
      }
      painel_.duranteEspera = vigia;
    };
    // The first synchronisation's start line is already in the log. Cutting at this length leaves
    // only what the forced one wrote.
    const size_t inicio = Log().size();
    EXPECT_NO_THROW(orquestrador_->ForcarSincronismo());
    // The guard refers to locals of this loop pass and re-arms itself, so it must be removed
    // before the later pumps and before those locals go away.
    painel_.duranteEspera = nullptr;
    // Three workers existed. Closing adds none, and asking twice adds one, not two: 3 + 1 = 4.
    EXPECT_EQ(criados.size(), caso.workersDepois);
    EXPECT_EQ(orquestrador_->ReferenciaDefinida(Referencia::kSyncOmie), caso.syncDepois);
    EXPECT_EQ(painel_.Ligado(Servico::kSyncOmie), caso.syncDepois);
    const std::string log = Log().substr(inicio);
    EXPECT_EQ(log.find("#Sincronismo OMIE - iniciado:") != std::string::npos, caso.syncDepois) << log;
    EXPECT_FALSE(painel_.Ligado(Servico::kNfce));
    orquestrador_->PararTodosEAguardar();
    EXPECT_FALSE(orquestrador_->AlgumaReferencia());
  }
}

TEST_F(OrquestradorServicosTest, AnOmieSynchronisationThatCannotBePreparedTurnsItsSwitchBackOffWithTheReason) {
  omie = true;
  // Must be set before Criar, which swaps in the throwing factory when this text is not empty.
  motivoSyncOmie = "cliente Omie não preparado: sem conexão";
  Criar();
  // The reason reaches the window's handler, which logs it.
  try {
    painel_.Ligar(Servico::kSyncOmie, true);
    ADD_FAILURE() << "the reason was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), motivoSyncOmie);
  }
  EXPECT_FALSE(painel_.Ligado(Servico::kSyncOmie));
  EXPECT_FALSE(orquestrador_->ReferenciaDefinida(Referencia::kSyncOmie));
  // A factory that throws does not count as a start, so the generation stays at 0.
  EXPECT_EQ(orquestrador_->Geracao(Referencia::kSyncOmie), 0u);
  EXPECT_FALSE(tray_.Visivel());
  EXPECT_FALSE(tray_.Animado());

  // The same failure in the forced synchronisation: the reason goes on and its
  // wait box does not stay saying the synchronisation is about to start.
  EXPECT_THROW(orquestrador_->ForcarSincronismo(), std::runtime_error);
  EXPECT_FALSE(painel_.Ligado(Servico::kSyncOmie));
  const auto aguardes = dialogs_.Aguardes();
  ASSERT_FALSE(aguardes.empty());
  // The last wait-box record must be a hide, even though the exception left ForcarSincronismo
  // halfway.
  EXPECT_FALSE(aguardes.back().mostrar);
}

TEST_F(OrquestradorServicosTest, GoingAwayStopsAndJoinsRunningWorkersAndLateNotificationsDoNothing) {
  // The workers must not be held, as destroying the orchestrator joins them and nothing would
  // release them.
  segurar = false;
  Criar();
  painel_.Ligar(Servico::kNfce, true);
  LigarDashboard();
  ASSERT_EQ(criados.size(), 2u);
  orquestrador_.reset();
  ui_.RunPending();  // the end notifications posted meanwhile find nothing
  // End lines are written when the notification is handled, not by the worker's thread. With the
  // orchestrator gone, the notifications run without writing any.
  EXPECT_EQ(Log().find("finalizado"), std::string::npos);
}

}  // namespace
}  // namespace transmitter
