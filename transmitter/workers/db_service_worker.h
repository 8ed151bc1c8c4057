// DbServiceWorker: the frame of the uplinker senders that work from a
// database connection of their own and wait, between passes, for pending
// rows to appear (the SaibWeb and dashboard senders). It opens the
// connection from the creator's settings, reads the reference date (the
// server's day) on the first connection, and between passes reconnects and
// recounts the pending rows now and then. After an unhandled error it waits
// before the next pass, longer after each error in a row (up to the recount
// interval), so a fault that repeats never spins the loop. The sender says
// what is pending in ContarPendentes. The NFC-e sender, its authorisation
// writer and the two Omie workers reconnect in ways of their own, each saying
// why where it does.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/db/connection.h"
#include "transmitter/workers/service_worker.h"

namespace transmitter {

class DbServiceWorker : public ServiceWorker {
 public:
  // `intervaloRecontagem`: the default pause between idle recounts.
  DbServiceWorker(std::string nomeClasse, platform::db::ConnectionParams parametros,
                  std::chrono::milliseconds intervaloRecontagem, platform::UiPoster postToUi);

  // Opens the connection and, the first time, reads the reference date.
  // False, with "Não foi possível conectar no banco de dados. [...]" in the
  // log, when it cannot.
  bool Conectar();

  platform::TDateTime DataReferencia() const { return dataReferencia_; }
  void SetIntervaloRecontagem(std::chrono::milliseconds intervalo) { intervaloRecontagem_ = intervalo; }

  // The pause after the `erros`-th unhandled error in a row: an eighth of the
  // recount interval, doubled for each further error, never above the
  // interval; none without errors.
  static std::chrono::milliseconds EsperaAposErros(int erros, std::chrono::milliseconds intervalo);
  // Gives unused memory back to the system after a recount that found
  // nothing (a long-running tray program); must be safe on this thread.
  void SetAparaMemoria(std::function<void()> aparar) { aparaMemoria_ = std::move(aparar); }

 protected:
  // The pending rows, counted on the open connection.
  virtual int ContarPendentes() = 0;

  // Skipped before the first pass; after an unhandled error waits
  // EsperaAposErros (logged "#Esperar após erro:<ms>ms#"); otherwise waits
  // until a recount finds work or termination is requested.
  void AguardarTrabalho() override;
  // Logs "<class>->Erro não tratado!!!!\r<message>"; the next pass comes
  // after the back-off.
  void ErroNaoTratado(const std::string& mensagem) override;
  void PassagemConcluida() override { errosSeguidos_ = 0; }
  // Switched off, these senders end as soon as their wait does: a pass then
  // would send sales after the user stopped the service.
  bool PassaAoTerminar() const override { return false; }

  platform::db::Connection& Conexao() { return conexao_; }

 private:
  platform::db::ConnectionParams parametros_;
  platform::db::Connection conexao_;
  platform::TDateTime dataReferencia_ = 0;
  bool conectado_ = false;
  std::function<void()> aparaMemoria_;
  bool primeiraPassagem_ = true;  // runs at once
  int errosSeguidos_ = 0;         // unhandled errors since the last whole pass
  std::chrono::milliseconds intervaloRecontagem_;
};

}  // namespace transmitter
