// OrquestradorServicos: starts and stops the uplinker's worker threads as the
// main window's four service switches go on and off, keeps the five worker
// references (NFC-e, Omie NFC-e, Omie sync, SaibWeb, dashboard), logs their
// start and end, keeps the tray icon in step, runs the forced Omie
// synchronisation and the stop-and-wait of closing. Plain C++: the window
// side (switch states, counters timer, message pump) comes in through
// PainelServicos, the workers through factories. Owns the running workers;
// a reference is cleared (and its worker released) only by that worker's end
// notification. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "platform/core/dialogs.h"
#include "platform/core/log_writer.h"
#include "platform/core/worker_thread.h"
#include "platform/desktop/tray_icon.h"
#include "transmitter/workers/service_worker.h"

namespace transmitter {

// What the window says while this transmitter does not hold the queue.
inline constexpr char kFilaLivre[] =
    "Este uplinker não está com a fila de transmissão: nenhum serviço dele está em execução, e a fila fica livre "
    "para o uplinker de outro usuário ou estação. Ligue um serviço para tomá-la.";

// The four service switches of the main window.
enum class Servico { kNfce, kSyncOmie, kSaib, kDashboard };

// The five worker references.
enum class Referencia { kNfce, kOmieNfce, kSyncOmie, kSaib, kDashboard };
inline constexpr size_t kReferencias = 5;

// What a start hands its worker before it runs.
struct InicioWorker {
  std::filesystem::path pastaPrograma;
  // Where the worker writes its own files (the run-time folder).
  std::filesystem::path pastaExecucao;
  std::filesystem::path arquivoLog;
  std::filesystem::path arquivoContadores;
  // Omie synchronisation only: minutes between runs (1 or more).
  int intervaloMinutos = 0;
  // Runs end notifications and other calls on the user-interface thread.
  platform::UiPoster postToUi;
};

// Builds a worker, hands it `inicio` and whatever else it needs, and returns
// it not yet started; null, or an exception whose message says why (it
// reaches the caller of the start, which logs it), when it cannot be built. An empty factory means
// the worker is not available in this build: its start creates nothing.
using FabricaWorker = std::function<std::unique_ptr<ServiceWorker>(const InicioWorker& inicio)>;

struct FabricasWorkers {
  FabricaWorker nfce;       // TEnviaNFCE
  FabricaWorker omieNfce;   // TEnviaOMIE
  FabricaWorker syncOmie;   // TSyncOmie
  FabricaWorker saib;       // TEnviaSAIB
  FabricaWorker dashboard;  // TEnviaAPP
};

// The window side the orchestration works through.
class PainelServicos {
 public:
  virtual ~PainelServicos() = default;
  virtual bool Ligado(Servico servico) const = 0;
  // Sets the switch; a change raises its on- or off-event, which calls back
  // into the orchestrator (Iniciar/Parar), before this returns.
  virtual void Ligar(Servico servico, bool ligado) = 0;
  // Enables the main window's counters timer.
  virtual void HabilitarEstatistica() = 0;
  // Lets pending user-interface events run (end notifications among them).
  virtual void ProcessarMensagens() = 0;
};

struct ConfigOrquestrador {
  std::filesystem::path pastaPrograma;
  // The logs and the counters file live here; the program folder when empty.
  std::filesystem::path pastaExecucao;
  // The shell log "log_zozerirorad.txt"; required.
  const platform::LogWriter* log = nullptr;
  // Alerta and the wait box; required.
  platform::Dialogs* dialogs = nullptr;
  // Required.
  platform::TrayIcon* tray = nullptr;
  platform::UiPoster postToUi;
  // Activation answers of the data module (an empty one answers false).
  std::function<bool()> omieAtivo;
  std::function<bool()> saibWebAtivo;
  // Whether the company may use the dashboard service (it also configures
  // the dashboard client), asked before the probe. It raises when the
  // activation itself failed; the switch then shows that text and goes off.
  std::function<bool()> dashboardAtivo;
  // The dashboard's online probe; run off the window's thread (its tries and
  // time-outs take seconds), so it must not touch the window. Its outcome is
  // handled through postToUi.
  std::function<bool()> dashboardOnline;
  // The stored Omie interval (LerIntervaloOmie).
  std::function<int()> lerIntervaloOmie;
  FabricasWorkers fabricas;
  // Each sender's hold, where the program keeps them (empty: none, and every
  // start goes ahead). `tomarFila` takes the service's before it starts: an
  // empty text when it is held, else the words saying why not (who holds
  // it), and the switch then goes back off with that said. `liberarFila`
  // gives a service's up once none of its workers runs: a transmitter that
  // does not run a sender never keeps it from another that would. `filaTomada`
  // answers whether the service's is held now. `aoMudarFila` runs after one
  // was taken, refused or given up.
  std::function<std::string(Servico servico)> tomarFila;
  std::function<void(Servico servico)> liberarFila;
  std::function<bool(Servico servico)> filaTomada;
  std::function<void()> aoMudarFila;
  // Receives the message of an exception raised while an end notification
  // ran (a start that had waited for it failed); those run from the event
  // loop, where nothing may escape.
  std::function<void(const char* mensagem)> aoExcecao;
};

class OrquestradorServicos {
 public:
  // `painel` must outlive this object.
  OrquestradorServicos(ConfigOrquestrador config, PainelServicos& painel);
  OrquestradorServicos(const OrquestradorServicos&) = delete;
  OrquestradorServicos& operator=(const OrquestradorServicos&) = delete;
  // Requests termination of every running worker and waits for each thread.
  ~OrquestradorServicos();

  // Switch events.
  void IniciarNfce();
  void PararNfce();
  void IniciarSyncOmie();
  void PararSyncOmie();
  void IniciarSaib();
  void PararSaib();
  void IniciarDashboard();
  void PararDashboard();
  void Iniciar(Servico servico);
  void Parar(Servico servico);

  // The close sequence: requests termination of every set reference, turns
  // the four switches off, shows "Finalizando..." and pumps messages until
  // all five references are clear (no time limit).
  void PararTodosEAguardar();
  // The forced Omie synchronisation: stops NFC-e, SaibWeb and the Omie
  // synchronisation, waits for their four references, then turns the Omie
  // synchronisation switch on again, which starts a new synchronisation.
  // The dashboard worker is left running. A request while one waits, or once
  // the close sequence ran, does nothing.
  void ForcarSincronismo();

  // The dashboard's online probe runs: the switch is on and its outcome
  // (the worker started, or the switch back off with the alert) is to come.
  bool SondandoDashboard() const { return sonda_.valid(); }

  // Gives up the hold of each service none of whose workers runs nor is
  // about to (a pending start, the dashboard's probe, a forced
  // synchronisation under way).
  void LiberarFilaSeOciosa();
  // What the window says of the holds: the refusal of the last take of each
  // service this transmitter does not hold, else, holding none, kFilaLivre;
  // empty while it holds a service and no other was refused.
  std::string AvisoFila() const;
  // The service's hold passed to another uplinker while this one runs other
  // services: `texto` (which sender, who holds it now) is said as a refused
  // take is, and its switch goes off; the other services run on.
  void FilaPerdida(Servico servico, const std::string& texto);

  bool AlgumaReferencia() const;
  bool ReferenciaDefinida(Referencia referencia) const;
  // The running worker of a reference (null when clear).
  ServiceWorker* Worker(Referencia referencia) const;
  // How many workers of a reference were started so far: a restart shows as a
  // new number (a worker's address may be handed to its successor).
  uint64_t Geracao(Referencia referencia) const { return slots_[Index(referencia)].geracao; }
  // Tray icon shown and animated exactly while a reference is set.
  void AtualizarBandeja();

  // The Omie interval a synchronisation start uses: the stored minutes, or 5
  // when below 1 (0 is what a held counters file reads as).
  static int IntervaloOmieEfetivo(int lido);

 private:
  struct Slot {
    std::unique_ptr<ServiceWorker> worker;
    uint64_t geracao = 0;
    // This object asked the worker to stop; one that ends without being
    // asked (its connection failed at start) no longer runs its service.
    bool paradaPedida = false;
  };
  static size_t Index(Referencia referencia) { return static_cast<size_t>(referencia); }
  bool Criar(Referencia referencia, const FabricaWorker& fabrica, InicioWorker inicio, const std::string& nomeLog);
  // The end notifications, one per reference: each logs its "finalizado"
  // line with the worker's thread id, clears the reference and updates the
  // tray icon.
  void NfceTerminate(ServiceWorker* worker) { Terminou(Referencia::kNfce, worker); }
  void NfceOmieTerminate(ServiceWorker* worker) { Terminou(Referencia::kOmieNfce, worker); }
  void SyncOmieTerminate(ServiceWorker* worker) { Terminou(Referencia::kSyncOmie, worker); }
  void SaibTerminate(ServiceWorker* worker) { Terminou(Referencia::kSaib, worker); }
  void DashboardTerminate(ServiceWorker* worker) { Terminou(Referencia::kDashboard, worker); }
  // The end notification attached to a worker of `referencia`.
  using Notificacao = void (OrquestradorServicos::*)(ServiceWorker*);
  static Notificacao NotificacaoDe(Referencia referencia);
  void Terminou(Referencia referencia, ServiceWorker* worker);
  // Requests termination of the reference's worker, when it is set.
  void PedirParada(Referencia referencia);
  void IniciarPendentes();
  // True (and the start is remembered) when a worker of the service is still
  // ending: the start then runs from that worker's end notification.
  bool AdiarInicio(Servico servico);
  // True (and the switch turned back off) while a wait blocks the service.
  bool Bloqueado(Servico servico);
  bool ReferenciasLivres(Servico servico) const;
  void AguardarReferencias(const std::function<bool()>& livres);
  InicioWorker Inicio(const char* arquivoLog) const;
  void GravarLog(const std::string& texto) const;
  bool Pergunta(const std::function<bool()>& funcao) const { return funcao && funcao(); }
  // Takes the service's hold for a start; false (said, and the switch back
  // off) when another holds it or it cannot be asked.
  bool TomarFila(Servico servico);
  // The dashboard start once its online probe answered.
  void ConcluirInicioDashboard(bool online);

  ConfigOrquestrador config_;
  PainelServicos& painel_;
  std::array<Slot, kReferencias> slots_;
  std::array<bool, 4> inicioPendente_{};
  // Services whose workers a wait is ending: a switch turned on meanwhile
  // (the user can still use the window) goes back off instead of starting a
  // worker the wait would then wait for.
  std::array<bool, 4> bloqueado_{};
  // The forced synchronisation is waiting for its workers to end.
  bool forcando_ = false;
  // The close sequence ran: no service starts again.
  bool encerrando_ = false;
  // Why the last take of each service's hold failed (empty after one that
  // went through).
  std::array<std::string, 4> recusaFila_;
  // The dashboard's online probe under way (valid until its outcome is handled).
  std::future<void> sonda_;
  // Lets end notifications that arrive after this object went do nothing.
  std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

}  // namespace transmitter
