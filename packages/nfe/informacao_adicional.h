// The complementary-information edit of the current note
// (NTFI_INFORMACAO_COMPL): the text as the memo shows it, the normalisation
// every change goes through (upper case, without the characters documents
// refuse, line breaks kept), storing it and dropping it. The caller hands the
// note over already in edit. UI thread.
#pragma once

#include <string>
#include <string_view>

#include "packages/nfe/dm_nfe.h"

namespace packages::nfe {

inline constexpr char kNotaFinalizada[] =
    "A nota fiscal foi autorizada ou cancelada enquanto as informações complementares eram alteradas: a alteração "
    "não foi gravada.";

class InformacaoAdicional {
 public:
  explicit InformacaoAdicional(TdmNfe& dm) : dm_(dm) {}
  TFuncoes& Funcoes() const { return dm_.Funcoes(); }

  // The current note's text with "\n" line breaks.
  std::string Texto() const;
  // Each line through EliminaCaracteres, in upper case; line breaks stay "\n".
  static std::string Normaliza(std::string_view texto);
  // Stores `texto` (normalised, lines joined with CR LF) into the note and
  // saves it; a refused row reaches the list's reconcile handler, its change
  // is dropped and false returned. When the note is stored as authorised or
  // cancelled by now, the change is dropped, kNotaFinalizada is shown and
  // false returned.
  bool Confirmar(std::string_view texto);
  // Drops the pending change of the note list.
  void Cancelar();

 private:
  TdmNfe& dm_;
};

}  // namespace packages::nfe
