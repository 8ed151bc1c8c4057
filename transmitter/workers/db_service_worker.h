// DbServiceWorker: the frame of the uplinker senders that work from a
// database connection of their own and wait, between passes, for pending
// rows to appear (the SaibWeb and dashboard senders). It opens the
// connection from the creator's settings, reads the reference date (the
// server's day) on the first connection, and between passes reconnects and
// recounts the pending rows now and then; a pass after an unhandled error
// runs at once. The sender says what is pending in ContarPendentes.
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
  // Gives unused memory back to the system after a recount that found
  // nothing (a long-running tray program); must be safe on this thread.
  void SetAparaMemoria(std::function<void()> aparar) { aparaMemoria_ = std::move(aparar); }

 protected:
  // The pending rows, counted on the open connection.
  virtual int ContarPendentes() = 0;

  // Skipped once after an error (and before the first pass); otherwise
  // waits until a recount finds work or termination is requested.
  void AguardarTrabalho() override;
  // Logs "<class>->Erro não tratado!!!!\r<message>" and lets the next pass
  // run without waiting.
  void ErroNaoTratado(const std::string& mensagem) override;

  platform::db::Connection& Conexao() { return conexao_; }

 private:
  platform::db::ConnectionParams parametros_;
  platform::db::Connection conexao_;
  platform::TDateTime dataReferencia_ = 0;
  bool conectado_ = false;
  std::function<void()> aparaMemoria_;
  bool semEspera_ = true;  // the first pass and the pass after an error run at once
  std::chrono::milliseconds intervaloRecontagem_;
};

}  // namespace transmitter
