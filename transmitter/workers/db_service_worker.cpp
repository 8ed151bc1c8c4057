/*
 * Paces a sender's passes by three cases, tested in order: the first wait returns at once, a wait
 * after unhandled errors backs off, and any other lasts until a recount finds rows. ErroNaoTratado
 * raises the error count that selects the second case, and PassagemConcluida clears it.
 */
#include "transmitter/workers/db_service_worker.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "shared/funcoes/funcoes.h"

namespace transmitter {

DbServiceWorker::DbServiceWorker(std::string nomeClasse, platform::db::ConnectionParams parametros,
                                 std::chrono::milliseconds intervaloRecontagem, platform::UiPoster postToUi)
    : ServiceWorker(std::move(nomeClasse), std::move(postToUi)),
      parametros_(std::move(parametros)),
      intervaloRecontagem_(intervaloRecontagem) {}

bool DbServiceWorker::Conectar() {
  try {
    conexao_ = platform::db::Connection::Open(parametros_);
    if (!conexao_.Ping()) throw std::runtime_error("#Não conectado ao BD#");
    // Later reconnections keep the first date. If reading it throws, `conectado_` stays false and
    // the next attempt reads it again.
    if (!conectado_) dataReferencia_ = shared::TFuncoes::DataServidor(conexao_, false);
    conectado_ = true;
    return true;
  } catch (const std::exception& e) {
    GravarLog(std::string("Não foi possível conectar no banco de dados. [") + e.what() + "]");
    return false;
  }
}

void DbServiceWorker::ErroNaoTratado(const std::string& mensagem) {
  // Capped so it cannot overflow; the pause reaches its limit after a few errors anyway.
  if (errosSeguidos_ < 1000) ++errosSeguidos_;
  ServiceWorker::ErroNaoTratado(mensagem);
}

std::chrono::milliseconds DbServiceWorker::EsperaAposErros(int erros, std::chrono::milliseconds intervalo) {
  if (erros <= 0) return std::chrono::milliseconds(0);
  // With an interval of 10000 ms, errors 1 to 4 give 1250, 2500, 5000 and 10000, and later ones
  // stay at 10000. The 1 ms floor matters below 8 ms, where the division gives 0 and doubling
  // would never raise it.
  std::chrono::milliseconds espera = std::max(intervalo / 8, std::chrono::milliseconds(1));
  for (int i = 1; i < erros && espera < intervalo; ++i) espera *= 2;
  return std::min(espera, intervalo);
}

void DbServiceWorker::AguardarTrabalho() {
  if (primeiraPassagem_) {
    primeiraPassagem_ = false;
    return;
  }
  if (errosSeguidos_ > 0) {
    // The failed pass is tried again after the pause, whatever a recount says.
    const std::chrono::milliseconds espera = EsperaAposErros(errosSeguidos_, intervaloRecontagem_);
    GravarLog("#Esperar após erro:" + std::to_string(espera.count()) + "ms#");
    Esperar(espera);
    return;
  }
  GravarLog("#Esperar#");
  // About fourteen days: in practice the wait ends by termination or by a
  // recount that finds work.
  AguardarComChecagem(std::chrono::milliseconds(1215752191), intervaloRecontagem_, [this] {
    // A failed connection counts as no work, so the wait goes on and the next recount tries again.
    if (!Conectar()) return false;
    if (ContarPendentes() > 0) return true;
    if (aparaMemoria_) aparaMemoria_();
    return false;
  });
}

}  // namespace transmitter
