// EncerramentoOS: closing a service order in progress. It checks the order
// (right, cash session unless the till closes it, equipment, value, nothing
// left to pay), writes it once more, has a closing phase (or a till phase)
// chosen, and leaves the order closed (state 2) or at the till (state 1)
// for the save; a closing can be taken back. Without a chosen phase the
// order gets its phase and state back. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "packages/serviceorders/dm_os_simplificada.h"
#include "packages/serviceorders/estoque_os.h"

namespace packages::serviceorders {

class EncerramentoOS {
 public:
  EncerramentoOS(TdmOs_Simplificada& dm, EstoqueOS& estoque);

  // The phase chooser: writes the chosen phase into the order (OSSP_OSFS_ID,
  // OSSP_OSFS_EMPR_ID, FASE, OSSP_STATUS) or leaves OSSP_OSFS_ID empty.
  // Unset: the search window over cdsPesq_Encerr.
  std::function<void(TdmOs_Simplificada&)> OnEscolheFase;
  // The edit form's line checks and write of an order in state 0 or 1;
  // false stops the closing. Unset: the data module's GravaOS.
  std::function<bool()> OnGravaAndamento;

  // Closing; true when a phase was chosen and the order now waits for the
  // save in state 2 (or 1 in till mode).
  bool Encerrar();
  // Taking a closing back (asks first when the order has payments); true
  // when it was taken back and written.
  bool CancelaEncerramento();

  // The phase remembered at the start of the closing.
  int64_t intOSSP_OSFS_ID = 0;
  int64_t intOSSP_OSFS_EMPR_ID = 0;
  std::string strFASE;
  int64_t intTipoFase = 0;

 private:
  void Restaura();
  void EscolheFase();

  // The phase's company as the order stored it: a company 0 goes back as 0,
  // a phase stored without its company goes back without it.
  platform::db::Value empresaFaseLida_;

  TdmOs_Simplificada& dm_;
  EstoqueOS& estoque_;
  TFuncoes& f_;
};

}  // namespace packages::serviceorders
