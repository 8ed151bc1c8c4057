// The deletion of notes that were never authorised, apart from any screen:
// each chosen note's number is voided at the tax authority and recorded
// before the note, its items and installments are deleted, so no skipped
// number is left without a voiding. A failure leaves the note and says on
// its log how far the deletion went. Works on the data module's note list
// (TdmNfe::cdsNotaFiscal). UI thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "packages/nfe/dm_nfe.h"

namespace packages::nfe {

class ExclusaoNfe {
 public:
  explicit ExclusaoNfe(TdmNfe& dm);

  // Called after each configuration of the component from CONF_NFE (tests
  // point it at a fake authority and a test certificate).
  std::function<void(::nfe::TFiscalNFe&)> AposConfigurar;

  // The confirm button: a reason of fewer than 15 characters (blanks around
  // it not counted) is refused with a message and false. Otherwise the
  // component is configured and every row of `marcadas` not stored as
  // authorised, cancelled or contingency (3, 4, 6) goes through ExcluirNfe;
  // true. Throws what the configuration throws.
  bool Confirmar(const std::string& motivo, const std::vector<size_t>& marcadas);

  // Voids the current row's number (year of the workstation's clock, model 55
  // for type 0, else 65), records the voiding and deletes the note. A note
  // never numbered has no number to void, and a number the company already
  // recorded as voided this year (an earlier deletion that failed after the
  // record) is not voided again: both notes are deleted at once. Failures
  // are logged on the note, never raised.
  void ExcluirNfe(const std::string& motivo, int tipoNfe);

 private:
  // True when INUTILIZACAO_NFE holds a range of the company covering the number.
  bool JaInutilizado(int ano, int modelo, int serie, int numero);

  TdmNfe& dm_;
};

}  // namespace packages::nfe
