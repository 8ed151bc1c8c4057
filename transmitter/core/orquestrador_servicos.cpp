#include "transmitter/core/orquestrador_servicos.h"

#include <chrono>
#include <future>
#include <thread>

namespace transmitter {
namespace {

// Start and end log names per reference, as the shell log has always shown
// them (the SaibWeb end line carries "Omie" too).
struct NomesLog {
  const char* inicio;
  const char* fim;
};
constexpr std::array<NomesLog, kReferencias> kNomes = {{
    {"Envio de NFCe SEFAZ", "Envio de NFCe SEFAZ"},
    {"Envio de NFCe Omie", "Envio de NFCe Omie"},
    {"Sincronismo OMIE", "Sincronismo OMIE"},
    {"Envio de SAIB", "Envio de SAIB Omie"},
    {"Sincronismo DASHBOARD", "Sincronismo Dashboard"},
}};

// Runs `fn` when the scope ends, also on an exception.
template <typename Fn>
class AoSair {
 public:
  explicit AoSair(Fn fn) : fn_(std::move(fn)) {}
  ~AoSair() { fn_(); }
  AoSair(const AoSair&) = delete;
  AoSair& operator=(const AoSair&) = delete;

 private:
  Fn fn_;
};

}  // namespace

OrquestradorServicos::OrquestradorServicos(ConfigOrquestrador config, PainelServicos& painel)
    : config_(std::move(config)), painel_(painel) {}

OrquestradorServicos::~OrquestradorServicos() {
  *vivo_ = false;
  // The probe uses what the window lent; its late outcome finds nothing.
  if (sonda_.valid()) sonda_.wait();
  for (Slot& slot : slots_) {
    if (slot.worker) slot.worker->Terminate();
  }
  for (Slot& slot : slots_) slot.worker.reset();  // each waits for its thread
}

int OrquestradorServicos::IntervaloOmieEfetivo(int lido) { return lido < 1 ? 5 : lido; }

bool OrquestradorServicos::AlgumaReferencia() const {
  for (const Slot& slot : slots_) {
    if (slot.worker) return true;
  }
  return false;
}

bool OrquestradorServicos::ReferenciaDefinida(Referencia referencia) const {
  return slots_[Index(referencia)].worker != nullptr;
}

ServiceWorker* OrquestradorServicos::Worker(Referencia referencia) const {
  return slots_[Index(referencia)].worker.get();
}

void OrquestradorServicos::AtualizarBandeja() {
  const bool algum = AlgumaReferencia();
  config_.tray->SetAnimado(algum);
  config_.tray->SetVisivel(algum);
}

void OrquestradorServicos::GravarLog(const std::string& texto) const {
  if (config_.log != nullptr) (void)config_.log->Write(texto);
}

InicioWorker OrquestradorServicos::Inicio(const char* arquivoLog) const {
  InicioWorker inicio;
  inicio.pastaPrograma = config_.pastaPrograma;
  inicio.pastaExecucao = config_.pastaExecucao.empty() ? config_.pastaPrograma : config_.pastaExecucao;
  inicio.arquivoLog = inicio.pastaExecucao / arquivoLog;
  inicio.arquivoContadores = inicio.pastaExecucao / "status_zozerirorad.txt";
  inicio.postToUi = config_.postToUi;
  return inicio;
}

bool OrquestradorServicos::Criar(Referencia referencia, const FabricaWorker& fabrica, InicioWorker inicio,
                                 const std::string& nomeLog) {
  if (!fabrica) return false;
  std::unique_ptr<ServiceWorker> worker = fabrica(inicio);
  if (!worker) return false;
  ServiceWorker* bruto = worker.get();
  std::weak_ptr<bool> vivo = vivo_;
  const Notificacao notificacao = NotificacaoDe(referencia);
  bruto->SetOnTerminate([this, notificacao, bruto, vivo] {
    const std::shared_ptr<bool> ainda = vivo.lock();
    if (!ainda || !*ainda) return;
    try {
      (this->*notificacao)(bruto);
    } catch (const std::exception& e) {
      if (config_.aoExcecao) config_.aoExcecao(e.what());
    } catch (...) {
      if (config_.aoExcecao) config_.aoExcecao("erro desconhecido");
    }
  });
  slots_[Index(referencia)].worker = std::move(worker);
  slots_[Index(referencia)].paradaPedida = false;
  ++slots_[Index(referencia)].geracao;
  bruto->Start();
  GravarLog("#" + nomeLog + " - iniciado:" + std::to_string(bruto->ThreadId()) + "#");
  return true;
}

OrquestradorServicos::Notificacao OrquestradorServicos::NotificacaoDe(Referencia referencia) {
  switch (referencia) {
    case Referencia::kNfce:
      return &OrquestradorServicos::NfceTerminate;
    case Referencia::kOmieNfce:
      return &OrquestradorServicos::NfceOmieTerminate;
    case Referencia::kSyncOmie:
      return &OrquestradorServicos::SyncOmieTerminate;
    case Referencia::kSaib:
      return &OrquestradorServicos::SaibTerminate;
    case Referencia::kDashboard:
      return &OrquestradorServicos::DashboardTerminate;
  }
  return &OrquestradorServicos::NfceTerminate;
}

void OrquestradorServicos::Terminou(Referencia referencia, ServiceWorker* worker) {
  Slot& slot = slots_[Index(referencia)];
  // Only the reference that still points at this worker is cleared.
  if (slot.worker.get() != worker) return;
  GravarLog(std::string("#") + kNomes[Index(referencia)].fim + " - finalizado:" + std::to_string(worker->ThreadId()) +
            "#");
  std::unique_ptr<ServiceWorker> ended = std::move(slot.worker);
  ended.reset();  // the thread has left Execute: this only joins it
  const bool pedida = slot.paradaPedida;
  AtualizarBandeja();
  // A service whose worker ended by itself no longer runs: its switch, the
  // live state of the service, goes back off (the NFC-e switch's off-event
  // also stops the Omie NFC-e sender that lives with it). The Omie NFC-e
  // sender alone leaves NFC-e sending as it is.
  if (!pedida && referencia != Referencia::kOmieNfce) {
    const Servico servico = referencia == Referencia::kNfce       ? Servico::kNfce
                            : referencia == Referencia::kSyncOmie ? Servico::kSyncOmie
                            : referencia == Referencia::kSaib     ? Servico::kSaib
                                                                  : Servico::kDashboard;
    if (painel_.Ligado(servico)) painel_.Ligar(servico, false);
  }
  IniciarPendentes();
  LiberarFilaSeOciosa();
}

void OrquestradorServicos::PedirParada(Referencia referencia) {
  Slot& slot = slots_[Index(referencia)];
  if (!slot.worker) return;
  slot.paradaPedida = true;
  slot.worker->Terminate();
}

void OrquestradorServicos::IniciarPendentes() {
  // A start that came while a worker was ending runs now, when its
  // service's references are all clear and the switch is still on.
  for (Servico servico : {Servico::kNfce, Servico::kSyncOmie, Servico::kSaib, Servico::kDashboard}) {
    bool& pendente = inicioPendente_[static_cast<size_t>(servico)];
    if (!pendente || !ReferenciasLivres(servico)) continue;
    pendente = false;
    if (painel_.Ligado(servico)) Iniciar(servico);
  }
}

bool OrquestradorServicos::ReferenciasLivres(Servico servico) const {
  switch (servico) {
    case Servico::kNfce:
      return !ReferenciaDefinida(Referencia::kNfce) && !ReferenciaDefinida(Referencia::kOmieNfce);
    case Servico::kSyncOmie:
      return !ReferenciaDefinida(Referencia::kSyncOmie);
    case Servico::kSaib:
      return !ReferenciaDefinida(Referencia::kSaib);
    case Servico::kDashboard:
      return !ReferenciaDefinida(Referencia::kDashboard);
  }
  return true;
}

bool OrquestradorServicos::AdiarInicio(Servico servico) {
  if (ReferenciasLivres(servico)) return false;
  inicioPendente_[static_cast<size_t>(servico)] = true;
  return true;
}

bool OrquestradorServicos::Bloqueado(Servico servico) {
  if (!bloqueado_[static_cast<size_t>(servico)]) return false;
  painel_.Ligar(servico, false);
  return true;
}

void OrquestradorServicos::Iniciar(Servico servico) {
  if (Bloqueado(servico)) return;
  const bool tinhaFila = !config_.filaTomada || config_.filaTomada(servico);
  if (!TomarFila(servico)) return;
  // Taken for a start that runs nothing (the service not active for the
  // company): given up again at once.
  AoSair ociosa([this, tinhaFila] {
    if (!tinhaFila) LiberarFilaSeOciosa();
  });
  switch (servico) {
    case Servico::kNfce:
      return IniciarNfce();
    case Servico::kSyncOmie:
      return IniciarSyncOmie();
    case Servico::kSaib:
      return IniciarSaib();
    case Servico::kDashboard:
      return IniciarDashboard();
  }
}

bool OrquestradorServicos::TomarFila(Servico servico) {
  if (!config_.tomarFila) return true;
  std::string recusa = config_.tomarFila(servico);
  const bool tomada = recusa.empty();
  std::string& anterior = recusaFila_[static_cast<size_t>(servico)];
  const bool mudou = recusa != anterior;
  anterior = std::move(recusa);
  if (!tomada) {
    // The box may wait for an answer while the window's events run: the
    // text is copied first.
    const std::string texto = anterior;
    GravarLog(texto);
    painel_.Ligar(servico, false);
    config_.dialogs->Alerta(texto, platform::kAlertaAviso);
  }
  if (config_.aoMudarFila && (mudou || tomada)) config_.aoMudarFila();
  return tomada;
}

void OrquestradorServicos::FilaPerdida(Servico servico, const std::string& texto) {
  recusaFila_[static_cast<size_t>(servico)] = texto;
  GravarLog(texto);
  painel_.Ligar(servico, false);
  if (config_.aoMudarFila) config_.aoMudarFila();
  config_.dialogs->Alerta(texto, platform::kAlertaAviso);
}

void OrquestradorServicos::LiberarFilaSeOciosa() {
  // Closing, the program gives the holds up as it ends; a forced
  // synchronisation gives up, once it is done, what it left stopped.
  if (!config_.liberarFila || encerrando_ || forcando_) return;
  bool mudou = false;
  for (Servico servico : {Servico::kNfce, Servico::kSyncOmie, Servico::kSaib, Servico::kDashboard}) {
    if (!ReferenciasLivres(servico) || inicioPendente_[static_cast<size_t>(servico)]) continue;
    if (servico == Servico::kDashboard && sonda_.valid()) continue;
    if (config_.filaTomada && !config_.filaTomada(servico)) continue;
    config_.liberarFila(servico);
    mudou = true;
  }
  if (mudou && config_.aoMudarFila) config_.aoMudarFila();
}

std::string OrquestradorServicos::AvisoFila() const {
  if (!config_.filaTomada) return {};
  std::string aviso;
  bool alguma = false;
  for (Servico servico : {Servico::kNfce, Servico::kSyncOmie, Servico::kSaib, Servico::kDashboard}) {
    const std::string& recusa = recusaFila_[static_cast<size_t>(servico)];
    if (config_.filaTomada(servico)) {
      alguma = true;
    } else if (!recusa.empty()) {
      aviso += (aviso.empty() ? "" : "\n") + recusa;
    }
  }
  return alguma || !aviso.empty() ? aviso : std::string(kFilaLivre);
}

void OrquestradorServicos::Parar(Servico servico) {
  switch (servico) {
    case Servico::kNfce:
      return PararNfce();
    case Servico::kSyncOmie:
      return PararSyncOmie();
    case Servico::kSaib:
      return PararSaib();
    case Servico::kDashboard:
      return PararDashboard();
  }
}

void OrquestradorServicos::IniciarNfce() {
  AoSair bandeja([this] { AtualizarBandeja(); });
  if (painel_.Ligado(Servico::kNfce) || painel_.Ligado(Servico::kSyncOmie)) painel_.HabilitarEstatistica();
  config_.tray->SetAnimado(true);
  if (AdiarInicio(Servico::kNfce)) return;
  Criar(Referencia::kNfce, config_.fabricas.nfce, Inicio("log_nfce_zozerirorad.txt"), kNomes[0].inicio);
  if (Pergunta(config_.omieAtivo)) {
    Criar(Referencia::kOmieNfce, config_.fabricas.omieNfce, Inicio("log_nfce_omie_zozerirorad.txt"),
          kNomes[1].inicio);
  }
}

void OrquestradorServicos::PararNfce() {
  inicioPendente_[static_cast<size_t>(Servico::kNfce)] = false;
  PedirParada(Referencia::kNfce);
  PedirParada(Referencia::kOmieNfce);
}

void OrquestradorServicos::IniciarSyncOmie() {
  if (painel_.Ligado(Servico::kNfce) || painel_.Ligado(Servico::kSyncOmie)) painel_.HabilitarEstatistica();
  if (!Pergunta(config_.omieAtivo)) {
    painel_.Ligar(Servico::kSyncOmie, false);
    return;
  }
  if (AdiarInicio(Servico::kSyncOmie)) return;
  config_.tray->SetAnimado(true);
  InicioWorker inicio = Inicio("log_sincronismo_omie_zozerirorad.txt");
  inicio.intervaloMinutos = IntervaloOmieEfetivo(config_.lerIntervaloOmie ? config_.lerIntervaloOmie() : 0);
  AoSair bandeja([this] { AtualizarBandeja(); });
  // A switch left on with nothing running would tell the user it syncs. The
  // factory's reason goes on to the caller, which logs it.
  bool criado = false;
  try {
    criado = Criar(Referencia::kSyncOmie, config_.fabricas.syncOmie, inicio, kNomes[2].inicio);
  } catch (...) {
    painel_.Ligar(Servico::kSyncOmie, false);
    throw;
  }
  if (!criado) painel_.Ligar(Servico::kSyncOmie, false);
}

void OrquestradorServicos::PararSyncOmie() {
  inicioPendente_[static_cast<size_t>(Servico::kSyncOmie)] = false;
  PedirParada(Referencia::kSyncOmie);
}

void OrquestradorServicos::IniciarSaib() {
  AoSair depois([this] {
    // Only ever enables the counters timer: another service may need it.
    if (ReferenciaDefinida(Referencia::kSaib)) painel_.HabilitarEstatistica();
    AtualizarBandeja();
  });
  if (!Pergunta(config_.saibWebAtivo)) return;
  if (AdiarInicio(Servico::kSaib)) return;
  Criar(Referencia::kSaib, config_.fabricas.saib, Inicio("log_sincronismo_saibweb.txt"), kNomes[3].inicio);
}

void OrquestradorServicos::PararSaib() {
  inicioPendente_[static_cast<size_t>(Servico::kSaib)] = false;
  PedirParada(Referencia::kSaib);
}

void OrquestradorServicos::IniciarDashboard() {
  bool ativo = false;
  try {
    ativo = Pergunta(config_.dashboardAtivo);
  } catch (const std::exception& e) {
    // Not a company without the service: its settings could not be read.
    // The user is told what failed, in the activation's own words.
    GravarLog(std::string("#Sincronismo DASHBOARD - não iniciado# - ") + e.what());
    config_.dialogs->Alerta(e.what(), platform::kAlertaErro);
    painel_.Ligar(Servico::kDashboard, false);
    return;
  }
  if (!ativo) {
    GravarLog("#Dashboard não ativa para esta empresa# - O seu Varejon não tem autorização para sincronizar as vendas "
              "com o aplicativo.");
    config_.dialogs->Alerta("O seu Varejon não tem autorização para sincronizar as vendas com o aplicativo.",
                            platform::kAlertaAviso);
    painel_.Ligar(Servico::kDashboard, false);
    return;
  }
  // A start while the probe runs (the switch turned off and on again) leaves
  // the decision to that probe, which reads the switch when it ends.
  if (sonda_.valid()) return;
  const std::function<bool()> online = config_.dashboardOnline;
  if (!online) {
    ConcluirInicioDashboard(false);
    return;
  }
  // The probe's tries, pauses and time-outs run on a thread of their own, so
  // the window keeps answering; its outcome comes back to this thread.
  const std::weak_ptr<bool> vivo = vivo_;
  const platform::UiPoster poster = config_.postToUi;
  sonda_ = std::async(std::launch::async, [this, online, poster, vivo] {
    bool respondeu = false;
    try {
      respondeu = online();
    } catch (const std::exception&) {
      respondeu = false;
    }
    poster([this, vivo, respondeu] {
      const std::shared_ptr<bool> ainda = vivo.lock();
      if (!ainda || !*ainda) return;
      sonda_.wait();  // the thread ends right after posting this
      sonda_ = {};
      try {
        ConcluirInicioDashboard(respondeu);
        // A probe that started nothing leaves the queue to whoever would work it.
        LiberarFilaSeOciosa();
      } catch (const std::exception& e) {
        if (config_.aoExcecao) config_.aoExcecao(e.what());
      }
    });
  });
}

void OrquestradorServicos::ConcluirInicioDashboard(bool online) {
  // Turned off (or the program closing) while the probe ran: nothing to start.
  if (!painel_.Ligado(Servico::kDashboard)) return;
  if (!online) {
    GravarLog("#Sincronismo DASHBOARD - servidor dashboard não respondeu ao comando de inicialização#");
    config_.dialogs->Alerta("O servidor dashboard não respondeu ao comando de inicialização.", platform::kAlertaErro);
    painel_.Ligar(Servico::kDashboard, false);
    return;
  }
  try {
    if (painel_.Ligado(Servico::kNfce) || painel_.Ligado(Servico::kSyncOmie) ||
        painel_.Ligado(Servico::kDashboard)) {
      painel_.HabilitarEstatistica();
    }
    config_.tray->SetAnimado(true);
    if (AdiarInicio(Servico::kDashboard)) {
      AtualizarBandeja();
      return;
    }
    AoSair bandeja([this] { AtualizarBandeja(); });
    Criar(Referencia::kDashboard, config_.fabricas.dashboard, Inicio("log_dashboard.txt"), kNomes[4].inicio);
  } catch (const std::exception& e) {
    config_.dialogs->Alerta(e.what(), platform::kAlertaErro);
  }
}

void OrquestradorServicos::PararDashboard() {
  inicioPendente_[static_cast<size_t>(Servico::kDashboard)] = false;
  PedirParada(Referencia::kDashboard);
}

void OrquestradorServicos::AguardarReferencias(const std::function<bool()>& livres) {
  while (!livres()) {
    painel_.ProcessarMensagens();
    if (livres()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void OrquestradorServicos::PararTodosEAguardar() {
  // Every set reference is asked to stop, also one whose switch is already
  // off (the forced synchronisation's): waiting on a worker nobody asked to
  // stop would never end.
  for (size_t i = 0; i < kReferencias; ++i) PedirParada(static_cast<Referencia>(i));
  for (Servico servico : {Servico::kNfce, Servico::kSaib, Servico::kDashboard, Servico::kSyncOmie}) {
    painel_.Ligar(servico, false);
  }
  inicioPendente_.fill(false);
  bloqueado_.fill(true);  // the program is closing: nothing starts again
  encerrando_ = true;
  config_.dialogs->MSGAguarde("Finalizando...", true, false);
  AguardarReferencias([this] { return !AlgumaReferencia(); });
  config_.dialogs->MSGAguarde("", false);
}

void OrquestradorServicos::ForcarSincronismo() {
  // A second request while the first still waits (the settings window opened
  // again meanwhile) is the same request: the first one starts the
  // synchronisation with the interval saved last. One after the close began
  // would start a worker the close no longer waits for.
  if (forcando_ || encerrando_) return;
  forcando_ = true;
  AoSair fim([this] {
    forcando_ = false;
    // A synchronisation that could not start leaves nothing running.
    LiberarFilaSeOciosa();
  });
  config_.dialogs->MSGAguarde(
      "Preparando para iniciar o sincronismo!\rFinalizando o processo de envio de NFC-e para SEFAZ e para o OMIE...",
      true, false);
  // Hidden on every way out: a synchronisation that cannot start says why in
  // its own dialog, and the box would stay saying it is about to.
  AoSair esconder([this] { config_.dialogs->MSGAguarde("", false); });
  const Servico parados[] = {Servico::kNfce, Servico::kSaib, Servico::kSyncOmie};
  for (Servico servico : parados) painel_.Ligar(servico, false);
  for (Referencia referencia : {Referencia::kNfce, Referencia::kOmieNfce, Referencia::kSyncOmie, Referencia::kSaib}) {
    PedirParada(referencia);
  }
  for (Servico servico : parados) bloqueado_[static_cast<size_t>(servico)] = true;
  AguardarReferencias([this] {
    return ReferenciasLivres(Servico::kNfce) && ReferenciasLivres(Servico::kSyncOmie) &&
           ReferenciasLivres(Servico::kSaib);
  });
  // The program began to close while this waited: its own wait has ended
  // every worker and nothing may start again.
  if (encerrando_) return;
  for (Servico servico : parados) bloqueado_[static_cast<size_t>(servico)] = false;
  // Through the switch, so that it shows the synchronisation that runs and a
  // later flip cannot start a second one over the same reference.
  painel_.Ligar(Servico::kSyncOmie, true);
}

}  // namespace transmitter
