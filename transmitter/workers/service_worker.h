// ServiceWorker: the frame every uplinker worker thread shares (the NFC-e,
// Omie, SaibWeb and dashboard senders and the Omie synchronisation). It is a
// thin shell over platform::WorkerThread: Execute waits for work and runs one
// pass at a time until termination is requested; RunOnePass holds the work
// and is called directly by tests. The creator hands the paths over before
// Start; the end notification (SetOnTerminate) runs on the user-interface
// thread. A worker owns everything it uses; no object is shared with other
// threads except the files it names.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/counters_file.h"
#include "platform/core/log_writer.h"
#include "platform/core/worker_thread.h"

namespace transmitter {

class ServiceWorker : public platform::WorkerThread {
 public:
  // `nomeClasse` names the worker in its unhandled-error lines
  // ("TEnviaSAIB->Erro não tratado!!!!").
  ServiceWorker(std::string nomeClasse, platform::UiPoster postToUi);
  // Requests termination and waits for the thread.
  ~ServiceWorker() override;

  const std::string& NomeClasse() const { return nomeClasse_; }

  // Values the creator hands over before Start.
  void SetPastaPrograma(std::filesystem::path pasta) { pastaPrograma_ = std::move(pasta); }
  // Where the worker writes its own files (kept copies, pending lists): the
  // installation's run-time folder; the program folder when none is given.
  void SetPastaExecucao(std::filesystem::path pasta) { pastaExecucao_ = std::move(pasta); }
  void SetArquivoLog(std::filesystem::path arquivo) { log_ = platform::LogWriter(std::move(arquivo)); }
  void SetArquivoContadores(std::filesystem::path arquivo) { contadores_ = platform::CountersFile(std::move(arquivo)); }
  const std::filesystem::path& PastaPrograma() const { return pastaPrograma_; }
  const std::filesystem::path& PastaExecucao() const {
    return pastaExecucao_.empty() ? pastaPrograma_ : pastaExecucao_;
  }
  // Asked before each pass's work: false (the queue passed to another
  // uplinker, or its holder cannot be confirmed now) skips the pass. Empty:
  // every pass runs (tests, the demo's single pass without a window).
  void SetConfirmaPosse(std::function<bool()> confirma) { confirmaPosse_ = std::move(confirma); }
  const platform::LogWriter& Log() const { return log_; }
  platform::CountersFile& Contadores() { return contadores_; }

  // One pass of the worker's work. Failures it does not handle itself escape
  // as exceptions; Execute reports them and goes on with the next cycle.
  virtual void RunOnePass() = 0;

  // What holds the worker's work back, in words for the user and with where
  // to fix it; empty when nothing does. The windows show it. Any thread.
  std::string Aviso() const;
  // The same for the worker's cancellations, where it has any.
  std::string AvisoCancelamentos() const;
  // What the program's banner tells whatever view is open: money an outside
  // service took whose record the worker could not keep. Empty when none.
  std::string Alerta() const;

 protected:
  // The loop: Iniciar; then, until termination is requested, AguardarTrabalho
  // and one pass (also the pass of a cycle whose wait ended by termination,
  // unless PassaAoTerminar says no); then Finalizar.
  void Execute() override;
  // Whether a wait that termination ended is still followed by its pass.
  virtual bool PassaAoTerminar() const { return true; }
  virtual void Iniciar() {}
  virtual void Finalizar() {}
  // The pause between passes. The default waits until termination.
  virtual void AguardarTrabalho();
  // An error that escaped a pass. The default logs the class name,
  // "->Erro não tratado!!!!", a CR and the message.
  virtual void ErroNaoTratado(const std::string& mensagem);
  // A pass that ended without an error escaping it.
  virtual void PassagemConcluida() {}

  // Waits up to `limite`, asking `haTrabalho` every `checagem`; returns true
  // as soon as it answers yes, false at the limit or at termination.
  bool AguardarComChecagem(std::chrono::milliseconds limite, std::chrono::milliseconds checagem,
                           const std::function<bool()>& haTrabalho);

  void DefinirAviso(std::string texto);
  void DefinirAvisoCancelamentos(std::string texto);
  void DefinirAlerta(std::string texto);

  // Runs one change of the counters file. The counts are the windows' record,
  // never a condition of the work: a file that cannot be written (a full
  // disk, something else under its name) is logged, once for each new
  // reason, and the work goes on. Returns what `contar` returned; false when
  // it threw. Never throws.
  bool ContarSemParar(const std::function<bool(platform::CountersFile&)>& contar) noexcept;
  // Whether this process still holds the queue (true without a confirmation
  // handed over). A pass asks it again after an exchange was held back: a
  // holder that lost the queue while it was stopped ends the pass it had
  // begun, on rows another holder may have settled since, writing nothing.
  bool PosseConfirmada() const { return !confirmaPosse_ || confirmaPosse_(); }
  // For a pass's per-item loop: true, after one line in the log, when the
  // queue is no longer confirmed with this process; the pass then ends, and
  // what it read stays for the holder.
  bool SemPosseNaPassagem() const;

  // Appends a line to the worker's log (dropped when no log was handed over
  // or the file stays held by another writer).
  void GravarLog(std::string_view texto) const;
  // Lines made one right after the other, appended in their order at once.
  void GravarLog(std::initializer_list<std::string_view> linhas) const;

 private:
  std::string nomeClasse_;
  std::function<bool()> confirmaPosse_;
  std::filesystem::path pastaPrograma_;
  std::filesystem::path pastaExecucao_;
  platform::LogWriter log_{std::filesystem::path{}};
  platform::CountersFile contadores_{std::filesystem::path{}};
  mutable std::mutex avisoMutex_;
  std::string aviso_;
  std::string avisoCancelamentos_;
  std::string alerta_;
  std::mutex contadoresMutex_;
  std::string ultimaFalhaContadores_;
};

}  // namespace transmitter
