// ProcessadorComandosNfe: runs the command mailbox's command (WindowsParams
// of the helper) on the emission module's note list without a screen: loads
// and marks the notes the command names, runs send, query, cancellation or
// printing on them and leaves the reply in WindowsReturn. The main form owns
// one and runs it from its command timer; it then shows the list as loaded
// here. Works on the form's data module and emission road (not owned). UI
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "packages/nfe/comandos_nfe.h"
#include "packages/nfe/dm_nfe.h"
#include "packages/nfe/emissao_nfe.h"

namespace packages::nfe {

class ProcessadorComandosNfe {
 public:
  ProcessadorComandosNfe(TdmNfe& dm, EmissaoNfe& emissao);

  // The cancellation of the marked rows with the command's reason: cancels
  // authorised notes and deletes the others, leaving its outcome in
  // WindowsReturn ("OK;" after a deletion, the failure text, or nothing
  // beyond the log texts on success). Set by the main form; without it a
  // "CANCELAR" answers that cancelling is not available.
  std::function<void(const std::vector<size_t>& marcadas, const std::string& motivo)> CancelarMarcadas;

  // Runs the pending command once. Returns true when the form is to close
  // (every recognised caller); false for a line without a caller tag, which
  // leaves the form to the user and the reply untouched. Throws what loading
  // the notes throws (the form then stays open).
  bool Executar();

  // The caller of the pending command line.
  TCaller Chamador() const;

  // Loads cdsNotaFiscal with the notes of order `pedido` of `origem` (when
  // it is not kSemId), else with note `nota` of that origin.
  void AtualizaNotasPelaOrigem(int origem, int32_t pedido, int32_t nota);
  // Marks the only row whatever its status, else every row at status 0; the
  // current row is then the only or the last one.
  void SelecionaNotas();
  const std::vector<size_t>& Marcadas() const { return marcadas_; }

  void ProcessarComandosPedidoVendas(const std::string& comando, const std::string& extra);
  void ProcessarComandosServiceorders(const std::string& comando, const std::string& extra);
  void ProcessarEnvioNFE();
  void ProcessarConsultaNFE();
  void ProcessarCancelamentoNFE(const std::string& motivo);
  void ProcessarImprimirNFE();

 private:
  void Despacha(const std::string& comando, const std::string& extra);
  int SituacaoAtual() const;
  // The stored status of a note of the company; -1 when it is gone.
  int SituacaoGravada(int32_t id);

  TdmNfe& dm_;
  EmissaoNfe& emissao_;
  std::vector<size_t> marcadas_;
};

}  // namespace packages::nfe
