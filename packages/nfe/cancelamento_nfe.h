// CancelamentoNfe: what the cancellation dialog (TfCancelamento) does with
// the notes marked in the main list, apart from any screen. An authorised
// note (3) is cancelled at the tax authority with a cancellation event and,
// on 135, stored as cancelled (4) with the processed event; a note that never
// reached the authority is deleted; a note whose authorisation answer may
// have been lost is queried first; cancelled (4) and contingency (6) notes
// are kept. A cancellation the authority accepted but whose store failed is
// finished by the next try: the authority then refuses the event as a
// duplicate (or the note was set to 4 by a query), and the event it holds,
// listed by the situation query, is stored. Every outcome is written to the
// note's log. Serves the command
// mailbox too ("CANCELAR"): Comando() gives the reply. Works on the data
// module's note list (not owned); UI thread.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "packages/nfe/dm_nfe.h"
#include "packages/nfe/emissao_nfe.h"

namespace nfe {
class TRetInfEvento;
}

namespace packages::nfe {

inline constexpr char kMotivoCancelamentoCurto[] = "Motivo para cancelamento tem que ter pelo menos 15 caracteres!";
inline constexpr char kNenhumaNotaParaCancelar[] = "Nenhuma nota fiscal foi selecionada.";

// What the clerk is told after the dialog's walk: one paragraph per note
// handled (cancelled with its protocol, deleted, or why not) and the box's
// kind (platform::kAlertaInformacao when all went well, kAlertaAviso when a
// note was not cancelled, kAlertaErro when one was cancelled at the
// authority but not stored). Empty when no note was handled.
struct ResumoCancelamento {
  std::string texto;
  int tipo = 0;
};

class CancelamentoNfe {
 public:
  // `emissao` supplies the situation query and the hook run after each
  // configuration of the component (EmissaoNfe::AposConfigurar).
  CancelamentoNfe(TdmNfe& dm, EmissaoNfe& emissao);

  // The dialog's confirm step over the rows `marcadas` of cdsNotaFiscal.
  // A reason of 14 characters or fewer (blanks around not counted) does
  // nothing: with a mailbox command pending WindowsReturn gets the message,
  // otherwise it is shown; false is returned (the dialog stays open).
  // Otherwise each marked note is handled in its own transaction and true is
  // returned; failures of one note are logged on it and never stop the walk.
  bool Confirmar(const std::string& motivo, const std::vector<size_t>& marcadas);

  // The mailbox "CANCELAR": runs Confirmar with the command's reason and
  // returns the reply, also left in WindowsReturn: "OK;" followed by the
  // collected log texts for a cancellation ("Nfe cancelada com sucesso." ...),
  // "OK;" alone for a deleted note, "ERROR;" followed by the text otherwise
  // (short reason, no marked note, refusal, a kept note).
  std::string Comando(const std::string& motivo, const std::vector<size_t>& marcadas);

  // The last Confirmar's outcome for the clerk (nothing is shown by
  // Confirmar itself: the dialog shows it once the list shows the notes).
  const ResumoCancelamento& Resumo() const { return resumo_; }

  // Cancels the current note (in edit) at the authority and, on 135, sets the
  // cancellation columns and status 4 on the row (the caller stores it).
  // Logs every outcome. Throws what reading the stored XML throws (nothing
  // was sent), and NaoGravado when the authority cancelled the note but the
  // processed event could not be put on the row.
  void CancelarNfe(const std::string& motivo);

  // Passes with the key of the file name after a refused pass whose loaded
  // XML carries another key (the first pass included).
  static constexpr int kMaximoPassagens = 2;

  // The authority cancelled the note (135) but the local store failed.
  struct NaoGravado : std::runtime_error {
    NaoGravado(const std::string& protocolo, const std::string& motivo)
        : std::runtime_error(motivo), protocolo(protocolo) {}
    std::string protocolo;
  };

 private:
  bool ComandoPendente() const;
  // Adds the current note's outcome to the summary.
  void Resume(const std::string& texto, int tipo);
  void Erro(const std::string& texto);
  void ConfiguraParaNota();
  void CancelaAutorizada(const std::string& motivo);
  // A note stored as cancelled without its event: true when the authority's
  // event was found and stored (or found and its store failed, which is
  // logged and told), false when there is nothing to finish.
  bool ConcluiCancelamento(const std::string& motivo);
  // Asks the authority for the note `chave` and, when it lists the note's
  // cancellation event, puts it on the current row (in edit) and sets
  // `mensagem` to the success text saying why (`porque`). False when the
  // query fails or lists no cancellation. Throws NaoGravado when the row
  // does not take the event.
  bool CancelamentoDaSefaz(const std::string& chave, const std::string& motivo, const std::string& porque,
                           std::string& mensagem);
  // Logs `texto` on the current note in a transaction of its own.
  void LogaAParte(const std::string& texto);
  // Puts the processed event and the cancellation columns on the row.
  void GuardaCancelamento(const ::nfe::TRetInfEvento& ret, const std::string& chave, const std::string& motivo);
  void Exclui();
  void ConsultaOuExclui();
  std::string Texto(std::string_view campo) const;
  int64_t Inteiro(std::string_view campo, int64_t padrao) const;

  TdmNfe& dm_;
  EmissaoNfe& emissao_;
  bool cancelada_ = false;
  std::string protocolo_;
  std::string mensagemSucesso_;
  // The last pass's refusal or failure, told to the clerk when the note
  // stays authorised.
  std::string ultimaFalha_;
  ResumoCancelamento resumo_;
  // The mailbox reply's parts: the first failure, the success texts.
  std::string falhas_;
  std::string sucessos_;
};

}  // namespace packages::nfe
