// TSyncOmie: the uplinker worker that pulls the Omie master data into the
// local database on its interval. One cycle (OmieFullSincronize) makes sure
// the sequences the statements use exist, opens one transaction on the
// worker's own connection, numbers the batch, lets the Omie client page
// through clients, sellers, products with prices, barcodes and search codes,
// price tables and their items, stock and characteristics, writes every
// statement to "omie_sync.sql", runs them in that transaction and commits,
// or rolls back and leaves "omie_err_<yyyymmddhhnnss>.txt". The Omie client
// is lent by the creator and used by this worker alone; the worker owns its
// connection and TFuncoes. OmieFullSincronize and RunOnePass may be called
// directly (tests) without starting the thread. The creator hands over the
// program folder, the log ("log_sincronismo_omie_zozerirorad.txt"), the
// counters file and the interval before Start.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <functional>
#include <optional>
#include <stop_token>

#include "platform/db/connection.h"
#include "shared/funcoes/funcoes.h"
#include "shared/omie_client/omie_interface.h"
#include "transmitter/workers/service_worker.h"

namespace transmitter {

class TSyncOmie : public ServiceWorker {
 public:
  // Clones the connection of `funcoes` (company and user copied) for the
  // cycle's transaction. A failed connection is logged once a log path is
  // set and leaves the worker terminated. `omie` must outlive the worker.
  TSyncOmie(shared::TFuncoes& funcoes, shared::omie::TOmieInterface& omie, bool semLog,
            platform::UiPoster postToUi = {});
  ~TSyncOmie() override;

  // Minutes between cycles; below 1 is taken as 5.
  void SetIntervalo(int minutos) { intervaloMinutos_ = minutos < 1 ? 5 : minutos; }
  int Intervalo() const { return intervaloMinutos_; }
  bool Conectado() const { return conectado_; }

  // One cycle (see above). Exceptions of the steps escape after the script
  // step, the transaction then decided and the working lists freed.
  void OmieFullSincronize();
  // Records the server's time of the last cycle in the status file (on the
  // user-interface thread when there is one).
  void LogSincronismo();
  // True when the company's Omie keys still stand (taken by the client);
  // otherwise the cycle pulls nothing, and why is logged once.
  bool ChavesDoOmieAtuais();
  // A cycle and its record: what the loop runs between waits (nothing once
  // termination was requested).
  void RunOnePass() override;

  // The script path (in the run-time folder, where the cycle writes it) and
  // the error file of the last rolled-back cycle.
  std::filesystem::path CaminhoScript() const { return PastaExecucao() / "omie_sync.sql"; }
  const std::filesystem::path& UltimoArquivoErro() const { return ultimoArquivoErro_; }
  // Time the last cycle's script took to run.
  std::chrono::nanoseconds TempoScript() const { return tempoScript_; }

  // The clock and the pause of the wait between cycles. Empty (the default):
  // the steady clock and the thread's own wait. A test puts a clock of its
  // own in, so the interval's wait is observed without being waited:
  // `esperar` pauses up to its limit and answers true when termination ended
  // the pause. Set before Start.
  using RelogioEspera = std::function<std::chrono::steady_clock::time_point()>;
  using PausaEspera = std::function<bool(std::chrono::milliseconds limite)>;
  void SetEspera(RelogioEspera agora, PausaEspera esperar) {
    relogioEspera_ = std::move(agora);
    pausaEspera_ = std::move(esperar);
  }

 protected:
  // Logs the start and lets a stop request cut a running Omie call short.
  void Iniciar() override;
  // Renews the client's transports once the loop has ended.
  void Finalizar() override;
  // No wait before the first cycle; then the interval, or a short pause
  // after a cycle that failed.
  void AguardarTrabalho() override;
  void ErroNaoTratado(const std::string& mensagem) override;

 private:
  void GravaLog(std::string_view texto) const { GravarLog(texto); }
  // Before a cycle: the worker's and the client's connections opened afresh
  // when the database no longer answers on them.
  void RenovarConexaoPerdida();
  shared::omie::TOmieInterface& omie_;
  std::unique_ptr<platform::db::Connection> conexao_;
  shared::TFuncoes funcoes_;
  bool semLog_;
  bool conectado_ = false;
  int intervaloMinutos_ = 5;
  bool primeiroCiclo_ = true;
  bool ultimoFalhou_ = false;
  // Why the last cycle pulled nothing (the company's Omie keys cleared or
  // unreadable): logged once for each new reason.
  std::string semChavesDito_;
  std::optional<std::stop_callback<std::function<void()>>> abortarAoParar_;
  std::chrono::steady_clock::time_point AgoraEspera() const;
  bool PausarEspera(std::chrono::milliseconds limite);
  RelogioEspera relogioEspera_;
  PausaEspera pausaEspera_;
  std::filesystem::path ultimoArquivoErro_;
  std::chrono::nanoseconds tempoScript_{0};
};

}  // namespace transmitter
