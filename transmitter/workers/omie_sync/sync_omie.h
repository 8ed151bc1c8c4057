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
// directly (tests) without starting the thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/counters_file.h"
#include "platform/core/log_writer.h"
#include "platform/core/worker_thread.h"
#include "platform/db/connection.h"
#include "shared/funcoes/funcoes.h"
#include "shared/omie_client/omie_interface.h"

namespace transmitter {

class TSyncOmie : public platform::WorkerThread {
 public:
  // Clones the connection of `funcoes` (company and user copied) for the
  // cycle's transaction. A failed connection is logged once a log path is
  // set and leaves the worker terminated. `omie` must outlive the worker.
  TSyncOmie(shared::TFuncoes& funcoes, shared::omie::TOmieInterface& omie, bool semLog,
            platform::UiPoster postToUi = {});
  ~TSyncOmie() override;

  // Values the creator hands over before Start.
  void SetPastaPrograma(std::filesystem::path pasta) { pastaPrograma_ = std::move(pasta); }
  void SetArquivoLog(std::filesystem::path arquivo) { log_ = platform::LogWriter(std::move(arquivo), 100); }
  void SetArquivoStatus(std::filesystem::path arquivo) { status_ = platform::CountersFile(std::move(arquivo), 100); }
  // Minutes between cycles; below 1 is taken as 5.
  void SetIntervalo(int minutos) { intervaloMinutos_ = minutos < 1 ? 5 : minutos; }
  int Intervalo() const { return intervaloMinutos_; }
  const std::filesystem::path& PastaPrograma() const { return pastaPrograma_; }
  bool Conectado() const { return conectado_; }

  // One cycle (see above). Exceptions of the steps escape after the script
  // step, the transaction then decided and the working lists freed.
  void OmieFullSincronize();
  // Records the server's time of the last cycle in the status file (on the
  // user-interface thread when there is one).
  void LogSincronismo();
  // A cycle and its record: what the loop runs between waits.
  void RunOnePass();

  // The script path and the error file of the last rolled-back cycle.
  std::filesystem::path CaminhoScript() const { return pastaPrograma_ / "omie_sync.sql"; }
  const std::filesystem::path& UltimoArquivoErro() const { return ultimoArquivoErro_; }
  // Time the last cycle's script took to run.
  std::chrono::nanoseconds TempoScript() const { return tempoScript_; }

 protected:
  void Execute() override;

 private:
  void Ciclos();
  void GravaLog(std::string_view texto) const;
  // Creates a missing sequence and starts it after the highest key the
  // table holds for the company, so new rows never take an existing key.
  void ReiniciaSequencia(const std::string& nome, const std::string& tabela, const std::string& colunaId,
                         const std::string& colunaEmpresa);

  shared::omie::TOmieInterface& omie_;
  std::unique_ptr<platform::db::Connection> conexao_;
  shared::TFuncoes funcoes_;
  bool semLog_;
  bool conectado_ = false;
  int intervaloMinutos_ = 5;
  std::filesystem::path pastaPrograma_;
  platform::LogWriter log_{std::filesystem::path{}, 100};
  platform::CountersFile status_{std::filesystem::path{}, 100};
  std::filesystem::path ultimoArquivoErro_;
  std::chrono::nanoseconds tempoScript_{0};
};

}  // namespace transmitter
