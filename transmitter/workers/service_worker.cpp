#include "transmitter/workers/service_worker.h"

#include <exception>

#include "platform/net/http_transfer.h"

namespace transmitter {

ServiceWorker::ServiceWorker(std::string nomeClasse, platform::UiPoster postToUi)
    : platform::WorkerThread(std::move(postToUi)), nomeClasse_(std::move(nomeClasse)) {}

ServiceWorker::~ServiceWorker() { StopAndJoin(); }

void ServiceWorker::Execute() {
  // Every exchange of this worker asks for its own sender's hold: the
  // process may hold some senders and not others.
  const platform::net::ConfirmacaoDaThread confirmacaoDoEnvio(confirmaPosse_);
  Iniciar();
  while (!Terminated()) {
    try {
      AguardarTrabalho();
      if (Terminated() && !PassaAoTerminar()) break;
      if (confirmaPosse_ && !confirmaPosse_()) {
        // Not this process's queue now: no work, and a pause before asking
        // again so a wait that returns at once never spins.
        (void)Esperar(std::chrono::seconds(1));
        continue;
      }
      RunOnePass();
      PassagemConcluida();
    } catch (const std::exception& e) {
      ErroNaoTratado(e.what());
    } catch (...) {
      ErroNaoTratado("erro desconhecido");
    }
  }
  Finalizar();
}

bool ServiceWorker::SemPosseNaPassagem() const {
  if (PosseConfirmada()) return false;
  try {
    GravarLog("A fila de transmissão não está confirmada com este programa: a passagem termina aqui; o que ela leu "
              "fica para quem tem a fila.");
  } catch (...) {
    // The pass ends all the same.
  }
  return true;
}

void ServiceWorker::AguardarTrabalho() {
  while (!Esperar(std::chrono::hours(24))) {
  }
}

void ServiceWorker::ErroNaoTratado(const std::string& mensagem) {
  try {
    GravarLog(nomeClasse_ + "->Erro não tratado!!!!\r" + mensagem);
  } catch (...) {
    // The log itself failed: there is nowhere left to report to, and the
    // loop must go on.
  }
}

bool ServiceWorker::AguardarComChecagem(std::chrono::milliseconds limite, std::chrono::milliseconds checagem,
                                        const std::function<bool()>& haTrabalho) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  while (!Terminated()) {
    const auto agora = std::chrono::steady_clock::now();
    if (agora >= fim) return false;
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - agora);
    if (Esperar(std::min(checagem, resta))) return false;
    if (haTrabalho()) return true;
  }
  return false;
}

std::string ServiceWorker::Aviso() const {
  std::lock_guard<std::mutex> trava(avisoMutex_);
  return aviso_;
}

void ServiceWorker::DefinirAviso(std::string texto) {
  std::lock_guard<std::mutex> trava(avisoMutex_);
  aviso_ = std::move(texto);
}

std::string ServiceWorker::AvisoCancelamentos() const {
  std::lock_guard<std::mutex> trava(avisoMutex_);
  return avisoCancelamentos_;
}

void ServiceWorker::DefinirAvisoCancelamentos(std::string texto) {
  std::lock_guard<std::mutex> trava(avisoMutex_);
  avisoCancelamentos_ = std::move(texto);
}

std::string ServiceWorker::Alerta() const {
  std::lock_guard<std::mutex> trava(avisoMutex_);
  return alerta_;
}

void ServiceWorker::DefinirAlerta(std::string texto) {
  std::lock_guard<std::mutex> trava(avisoMutex_);
  alerta_ = std::move(texto);
}

bool ServiceWorker::ContarSemParar(const std::function<bool(platform::CountersFile&)>& contar) noexcept {
  try {
    return contar(contadores_);
  } catch (const std::exception& e) {
    try {
      const std::string motivo = e.what();
      std::lock_guard lock(contadoresMutex_);
      if (motivo != ultimaFalhaContadores_) {
        ultimaFalhaContadores_ = motivo;
        GravarLog("#contadores# - " + motivo);
      }
    } catch (...) {
      // Not even the log: the work goes on all the same.
    }
  } catch (...) {
  }
  return false;
}

void ServiceWorker::GravarLog(std::string_view texto) const { (void)log_.Write(texto); }

void ServiceWorker::GravarLog(std::initializer_list<std::string_view> linhas) const {
  (void)log_.WriteLines(linhas);
}

}  // namespace transmitter
